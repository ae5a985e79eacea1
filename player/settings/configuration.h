// The configuration file and the four settings it keeps (shuffle, continuous play, the background
// picture, the transparency of the main window's controls), and the settings window's handlers,
// which write every change to the file at once.
#pragma once

#include <string>

namespace tavu {

struct MainWindow;
struct SettingsWindow;

// "appdata"/tavu_player and the file config.ini in it, formed afresh at each call.
std::string config_folder();
std::string config_file();

// At start: creates the folder when missing, reads the four settings and applies them to the main
// window. Writes nothing to the file.
void load_configuration();
// The opacity `value` on the fourteen skinned controls of the main window (never the hint label).
void apply_transparency(int value);
// Shows the picture file at `path` as the main window's background once it has been read and
// decoded off the UI thread, the window showing what it showed until then; the built-in background
// when the file cannot be read or holds no picture.
void show_background_picture(const std::string& path);
void show_default_background();

// Handlers: the main window's settings button, and the settings window's load and controls.
void open_settings_window();
void fill_settings_window();
void repeat_box_changed();
void shuffle_box_changed();
void transparency_slider_changed();
void choose_background_picture();
void clear_background_picture();
void bind_settings_button(MainWindow& m);
void bind_settings_window_handlers(SettingsWindow& s);

}  // namespace tavu

// The settings window: play order (continuous play, shuffle), the main window's background
// picture and the transparency of the main window's controls. Loaded from the main window's
// settings button; every change takes effect at once, so it has no OK or Cancel.
#pragma once

#include <functional>

#include "platform/ui/button_ex.h"
#include "platform/ui/choicebox_ex.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/form_window.h"
#include "platform/ui/label_ex.h"
#include "platform/ui/sliderbar_ex.h"
#include "platform/ui/window_ex.h"

namespace tavu {

// The controls of the open settings window, by their form names. Each lives as long as the window.
struct SettingsWindow {
  ui::FormWindow* window;
  ui::WindowEx* 窗口EX2;
  ui::LabelEx* 标签EX3;
  ui::ChoiceboxEx* 选择框EX1;  // continuous play
  ui::ChoiceboxEx* 选择框EX2;  // shuffle
  ui::LabelEx* 标签EX1;
  ui::LabelEx* 标签EX2;   // the background picture's file name
  ui::ButtonEx* 按钮EX1;  // choose a picture
  ui::ButtonEx* 按钮EX2;  // back to the built-in picture
  ui::LabelEx* 标签EX4;
  ui::SliderbarEx* 滑块条EX1;  // transparency
  ui::FileDialog 通用对话框1;
};

// The open settings window, or null.
SettingsWindow* settings_window();
// `binder` binds handlers to the settings window's controls at each load, before window_loaded.
void bind_settings_window(std::function<void(SettingsWindow&)> binder);
// Creates the settings window from its form and shows it; if it is open, only brings it to the
// front, its controls as the user left them.
SettingsWindow& load_settings_window();

}  // namespace tavu

// The folders the player finds by the user's environment: the application-data folder, the
// user's profile and music folders, and the folder that holds the program itself. Each is formed
// afresh at every call, without a trailing "/".
#pragma once

#include <string>

namespace tavu {

// "appdata": $APPDATA when set, else $XDG_CONFIG_HOME, else the profile's ".config".
std::string appdata_folder();
// "userprofile": $USERPROFILE when set, else $HOME.
std::string userprofile_folder();
// The user's music folder: XDG_MUSIC_DIR of the user's user-dirs.dirs when it names one, else
// "Music" in the profile folder.
std::string music_folder();
// The folder of the running executable; tests may put another in its place.
std::string program_folder();
// Puts `folder` in place of the executable's folder; empty restores it.
void set_program_folder(const std::string& folder);

}  // namespace tavu

// The folders the player finds by the user's environment: the application-data folder, the
// user's profile and music folders, and the folder that holds the program itself. Each is formed
// afresh at every call, without a trailing "/".
#pragma once

#include <string>

#include "platform/runtime/seam.h"

namespace tavu {

// "appdata": $APPDATA when set, else $XDG_CONFIG_HOME, else the profile's ".config".
std::string appdata_folder();
// "userprofile": $USERPROFILE when set, else $HOME.
std::string userprofile_folder();
// The user's music folder: XDG_MUSIC_DIR of the user's user-dirs.dirs when it names one, else
// "Music" in the profile folder.
std::string music_folder();
// The folder of the running executable, unless a test put another in its place.
std::string program_folder();
// A folder in place of the executable's (tests).
extern Seam<std::string> program_folder_seam;

}  // namespace tavu

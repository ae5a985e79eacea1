/*
 * Finds the user's folders from environment variables, the password database, the XDG
 * user-dirs.dirs file and /proc/self/exe, forming each path again at every call. home_folder is
 * the shared fallback: the configuration folder, the profile and, through it, the music folder
 * rest on it when their own variables are unset or empty.
 */
#include "platform/runtime/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tavu {

namespace {

// A variable that is set and not empty, else "".
std::string environment_get(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string home_folder() {
  std::string home = environment_get("HOME");
  // An unset or empty HOME falls back to the passwd entry of the real user id; with neither, the
  // result is empty.
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
  }
  return home;
}

std::string without_trailing_slash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The value of `key` in user-dirs.dirs ("XDG_MUSIC_DIR="$HOME/Music""), "$HOME" expanded;
// "" when the file or the line is missing.
std::string user_dirs_value(const std::string& key) {
  std::string config = environment_get("XDG_CONFIG_HOME");
  if (config.empty()) config = home_folder() + "/.config";
  std::ifstream file(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(file, line)) {
    // Only a line that starts exactly with the key and "=" counts, and the first such line wins.
    if (!line.starts_with(key + "=")) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // Only a leading "$HOME" is expanded.
    if (value.starts_with("$HOME")) value = home_folder() + value.substr(5);
    return value;
  }
  return {};
}

}  // namespace

constinit Seam<std::string> program_folder_seam;

std::string appdata_folder() {
  for (const char* name : {"APPDATA", "XDG_CONFIG_HOME"}) {
    if (std::string folder = environment_get(name); !folder.empty()) {
      return without_trailing_slash(folder);
    }
  }
  return home_folder() + "/.config";
}

std::string userprofile_folder() {
  std::string profile = environment_get("USERPROFILE");
  return without_trailing_slash(profile.empty() ? home_folder() : profile);
}

std::string music_folder() {
  std::string music = user_dirs_value("XDG_MUSIC_DIR");
  return without_trailing_slash(music.empty() ? userprofile_folder() + "/Music" : music);
}

std::string program_folder() {
  // A folder set through the seam comes before the one found through /proc.
  if (const std::string* folder = program_folder_seam.get()) return *folder;
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // When /proc/self/exe cannot be read, the current folder "." is returned.
  return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace tavu

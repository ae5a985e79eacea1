// The files the player keeps in its folder while it runs: "user.dll", a small INI text that
// nothing reads. The audio library's nine files are named here for the library, which is built
// in: they are neither written nor removed.
#pragma once

#include <array>
#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

// The audio library and its add-ons, in the order they are offered to the library.
inline constexpr std::array<const char*, 9> kAudioLibraryFiles = {
    "bass.dll",     "basscd.dll",   "BASSMOD.dll",  "basswma.dll", "bass_aac.dll",
    "bass_ac3.dll", "bass_ape.dll", "bass_mpc.dll", "bass_tta.dll"};

inline constexpr const char* kUserFileName = "user.dll";
// Its 54 bytes: GBK text, written as bytes.
const ByteSet& user_file_bytes();

// Writes "user.dll" into `folder` unless a file of that name is there: one with its bytes (a
// killed run's) is taken as this run's, any other is the user's and stays as it is. Whether this
// run has the file. An exit() before remove_user_file (the display's loss) removes it too, on
// the same terms.
bool deploy_user_file(const std::string& folder);
// Removes "user.dll" from `folder` when it is still the file this run wrote or took, with its
// bytes; called only when the run has one.
void remove_user_file(const std::string& folder);

}  // namespace tavu

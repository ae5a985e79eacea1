// Real audio files made at test time by Debian's encoders (ffmpeg, lame, flac, oggenc).
#pragma once

#include <string>

namespace tavu::test {

// Runs a shell command line; true when it exited with status 0. Output goes to /dev/null.
bool run_quietly(const std::string& command);

// A sine tone of `seconds` at `rate` Hz with `channels`, encoded by ffmpeg into `path`; the
// extra arguments go before the output name (codec, bit rate, metadata). True on success.
bool make_tone(const std::string& path, double seconds, int rate = 44100, int channels = 2,
               const std::string& extra_arguments = "");

// A sweep of `seconds` at `rate` Hz with `channels` (two distinct sweeps where there are two),
// written into `path` in the format its extension names: no stretch of it repeats an earlier one,
// so a sample read from the wrong place shows. True on success.
bool make_sweep(const std::string& path, double seconds, int rate = 44100, int channels = 2);

// A tone made as WAV by ffmpeg beside `path`, then encoded into `path` by a command-line encoder
// that takes "-o OUTPUT INPUT" after `encoder_command` (flac, oggenc). True on success.
bool encode_tone(const std::string& path, double seconds, int rate, int channels,
                 const std::string& encoder_command);

// Quotes a text for the shell.
std::string shell_quote(const std::string& text);

}  // namespace tavu::test

/*
 * Builds ffmpeg and encoder command lines as strings, quotes every path and source for the shell,
 * and runs them through std::system with their output discarded. Tones and sweeps come from
 * ffmpeg's lavfi sources. encode_tone runs the second encoder only when its WAV was made.
 */
#include "tests/support/encoders.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

namespace tavu::test {

std::string shell_quote(const std::string& text) {
  std::string out = "'";
  // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool run_quietly(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  // A status of -1 means no shell ran; a command killed by a signal also fails.
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// Renders ffmpeg's lavfi source `source` into `path` with `channels`.
bool make_sound(const std::string& path, const std::string& source, int channels,
                const std::string& extra_arguments) {
  std::ostringstream command;
  command << "ffmpeg -nostdin -y -v error -f lavfi -i " << shell_quote(source) << " -ac "
          << channels << " " << extra_arguments << " " << shell_quote(path);
  return run_quietly(command.str());
}

}  // namespace

bool make_tone(const std::string& path, double seconds, int rate, int channels,
               const std::string& extra_arguments) {
  std::ostringstream source;
  source << "sine=frequency=440:sample_rate=" << rate << ":duration=" << seconds;
  return make_sound(path, source.str(), channels, extra_arguments);
}

bool make_sweep(const std::string& path, double seconds, int rate, int channels) {
  // Left rises from 220 Hz by 200 Hz a second, right from 330 Hz by 120 Hz a second.
  std::ostringstream source;
  // The phase 220t+100t² has a derivative of 220+200t, the left channel's rising frequency;
  // 330t+60t² gives 330+120t for the right channel.
  source << "aevalsrc=0.4*sin(2*PI*(220*t+100*t*t))|0.4*sin(2*PI*(330*t+60*t*t)):s=" << rate
         << ":d=" << seconds;
  return make_sound(path, source.str(), channels, "");
}

bool encode_tone(const std::string& path, double seconds, int rate, int channels,
                 const std::string& encoder_command) {
  std::string wav = path + ".wav";
  // && skips the encoder when the WAV failed; nothing here removes the WAV afterwards.
  return make_tone(wav, seconds, rate, channels) &&
         run_quietly(encoder_command + " -o " + shell_quote(path) + " " + shell_quote(wav));
}

}  // namespace tavu::test

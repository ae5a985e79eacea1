// A system mixer for tests: records every call in order and keeps the volume last set, so no
// test ever changes the real sound card. Put it in place through system_mixer_seam.
#pragma once

#include <string>
#include <vector>

#include "platform/mixer/system_mixer.h"

namespace tavu::test {

class FakeSystemMixer : public SystemMixer {
 public:
  // A mixer with a speakers' line whose volume goes up to `maximum`, or one without any line.
  explicit FakeSystemMixer(int maximum = 65536, bool has_line = true)
      : maximum_(maximum), has_line_(has_line) {}

  bool mixer_select_line(int line_kind) override {
    calls.push_back("select " + std::to_string(line_kind));
    selected_ = has_line_ && line_kind == 4;
    return selected_;
  }
  int mixer_volume_maximum() override {
    calls.push_back("maximum");
    return selected_ ? maximum_ : 0;
  }
  bool mixer_set_volume(int left_volume, int right_volume) override {
    calls.push_back("set " + std::to_string(left_volume) + " " + std::to_string(right_volume));
    if (on_set_volume != nullptr) on_set_volume();
    if (!selected_) return false;
    left = left_volume;
    right = right_volume;
    return true;
  }

  std::vector<std::string> calls;  // "select 4", "maximum", "set 65536 65536"
  int left = -1;                   // the volumes last set; -1 while none was
  int right = -1;
  void (*on_set_volume)() = nullptr;  // called at each mixer_set_volume

 private:
  int maximum_;
  bool has_line_;
  bool selected_ = false;
};

}  // namespace tavu::test

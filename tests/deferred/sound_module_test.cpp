// The program's own sound module: only the one built with it is taken; without it the player
// stays mute, says why on standard error and tells the user once, when the first song should
// play. Loading it ahead of need takes a thread of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/deferred/deferred_loader.h"
#include "platform/mixer/system_mixer.h"
#include "platform/runtime/user_folders.h"
#include "platform/ui/message_box.h"
#include "player/playback/playback.h"
#include "tests/support/fake_system_mixer.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

// With the module at `module`, whether the first start of the sound leaves the player mute and
// tells the user once, and a later start does not tell again.
bool mute_and_told_once(const std::string& module, const std::string& program_folder) {
  const ScopedSeam module_path(deferred_module_path_seam, module);
  set_program_folder(program_folder);
  set_system_mixer(std::make_unique<test::FakeSystemMixer>());
  std::vector<std::pair<std::string, std::string>> messages;
  ui::set_message_box_answerer([&](const std::string& text, const std::string& title) {
    messages.emplace_back(text, title);
  });
  ensure_audio_output();  // the first song of the run
  const std::string failure = deferred_layers_failure();
  const bool told = messages.size() == 1 && messages[0].second == "提示" &&
                    messages[0].first.find(failure) != std::string::npos;
  free_audio_output();
  ensure_audio_output();
  return deferred_layers_if_loaded() == nullptr && failure.find(module) != std::string::npos &&
         told && messages.size() == 1;
}

// Each case runs in a new process (the death-test child re-runs the binary), where no module has
// been loaded yet.
class SoundModule : public ::testing::Test {
 protected:
  SoundModule() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SoundModule, AMissingOrForeignModuleLeavesThePlayerMuteAndSaysSoOnce) {
  test::TempDir folder;
  const std::string missing = (folder.path() / "libtavu-deferred.so").string();
  for (const std::string& module : {missing, std::string(TAVU_OTHER_BUILD_MODULE_PATH)}) {
    // One line on standard error, and nothing else.
    EXPECT_EXIT(std::exit(mute_and_told_once(module, folder.path().string()) ? 0 : 1),
                ::testing::ExitedWithCode(0),
                "^tavu: no sound, media lengths or downloads: [^\n]*\n$")
        << module;
  }
}

TEST_F(SoundModule, ThisBuildsModuleLoadsOnAThreadOfItsOwn) {
  EXPECT_EXIT(
      {
        const ScopedSeam module_path(deferred_module_path_seam,
                                     std::string(TAVU_DEFERRED_MODULE_PATH));
        load_deferred_layers_in_background().join();
        std::exit(deferred_layers_if_loaded() != nullptr && deferred_layers_failure().empty() ? 0
                                                                                              : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavu

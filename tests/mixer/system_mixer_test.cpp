// The system mixer without a sound card, and the stand-in that tests put in its place.
#include "platform/mixer/system_mixer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/mixer/alsa_mixer.h"
#include "tests/support/fake_system_mixer.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using ::testing::ElementsAre;

// ALSA reads its configuration once per process, at first use: an empty one has no default card,
// on any machine, so the real mixer is exercised without ever touching a real sound card.
class NoSoundCard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static test::TempDir dir;
    ::setenv("ALSA_CONFIG_PATH", dir.write("alsa.conf", {}).c_str(), 1);
  }
};

TEST_F(NoSoundCard, NothingIsSelectedAndNothingChanges) {
  auto mixer = make_alsa_mixer();
  for (int kind : {4, 0, -1}) {
    EXPECT_FALSE(mixer->mixer_select_line(kind)) << kind;
    EXPECT_EQ(mixer->mixer_volume_maximum(), 0);
    EXPECT_FALSE(mixer->mixer_set_volume(100, 100));
  }
  // Without a selection at all.
  EXPECT_EQ(make_alsa_mixer()->mixer_volume_maximum(), 0);
  EXPECT_FALSE(make_alsa_mixer()->mixer_set_volume(1, 1));
}

test::FakeSystemMixer& fake_mixer() {
  static test::FakeSystemMixer mixer(65536);
  return mixer;
}

TEST_F(NoSoundCard, AStandInTakesTheRealMixersPlaceUntilRemoved) {
  {
    const ScopedSeam stand_in(system_mixer_seam, []() -> SystemMixer& { return fake_mixer(); });
    SystemMixer& mixer = system_mixer();
    EXPECT_EQ(&mixer, &fake_mixer());
    mixer.mixer_select_line(4);
    int a = mixer.mixer_volume_maximum();
    int b = mixer.mixer_volume_maximum();
    mixer.mixer_set_volume(a, b);
    EXPECT_THAT(fake_mixer().calls,
                ElementsAre("select 4", "maximum", "maximum", "set 65536 65536"));
  }
  // The real one again: it finds no card, where the stand-in had one.
  EXPECT_FALSE(system_mixer().mixer_select_line(4));
}

}  // namespace
}  // namespace tavu

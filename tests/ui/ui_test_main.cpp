// The user-interface tests run inside one QApplication on Qt's offscreen platform, so they need
// no display; windows that play sound play it on the null output.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/skin.h"
#include "tests/support/seam_reset.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  tavu::ui::use_skin_font_everywhere();
  testing::InitGoogleTest(&argc, argv);
  tavu::test::reset_seams_after_each_test();
  return RUN_ALL_TESTS();
}

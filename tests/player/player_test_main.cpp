// The player's tests run inside one QApplication on Qt's offscreen platform, with audio on the
// null output (SDL finds no device under the dummy driver).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/ui/skin.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  QApplication app(argc, argv);
  tavu::ui::use_skin_font_everywhere();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

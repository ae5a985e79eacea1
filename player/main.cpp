// tavu-player: the music player. Opens the main window and runs until it is closed.
#include <QApplication>

#include "platform/ui/skin.h"
#include "player/lyrics/lyric_sync.h"
#include "player/windows/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tavu::ui::use_skin_font_everywhere();
  tavu::bind_lyric_timer();
  tavu::load_main_window();
  return QApplication::exec();
}

// tavu-player: the music player. Opens the main window and runs until the last window is closed;
// the session's SIGTERM, a terminal's Ctrl+C and the closing of that terminal (SIGHUP) close the
// windows the same way.
#include <QApplication>

#include "platform/ui/picture_loading.h"
#include "platform/ui/quit_signals.h"
#include "platform/ui/skin.h"
#include "player/program_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tavu::ui::use_skin_font_everywhere();
  tavu::ui::close_windows_on_quit_signals();
  const int status = tavu::program_main();
  tavu::cleanup_at_exit();
  // A background picture still being decoded must neither hold the end nor crash it.
  tavu::ui::end_here_while_pictures_decode(status);
  return status;
}

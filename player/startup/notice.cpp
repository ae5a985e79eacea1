/*
 * Shows a notice in a message box, except once g_shutting_down is set.
 */
#include "player/startup/notice.h"

#include "platform/ui/message_box.h"
#include "player/state.h"

namespace tavu {

void show_notice(const std::string& text) {
  if (g_shutting_down) return;
  ui::message_box(text, "提示");
}

}  // namespace tavu

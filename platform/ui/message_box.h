// The modal message box: a text, a title and an OK button. Tests put an answerer in place of the
// person so that nothing waits for a click.
#pragma once

#include <string>

#include "platform/runtime/seam.h"

namespace tavu::ui {

// Shows `text` under `title` and returns when the box has been closed.
void message_box(const std::string& text, const std::string& title);

// Answers in place of the person (tests): called with the text and the title, on the UI thread.
extern Seam<void(const std::string& text, const std::string& title)> message_box_answerer_seam;

}  // namespace tavu::ui

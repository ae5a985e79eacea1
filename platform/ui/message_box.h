// The modal message box: a text, a title and an OK button. Tests put an answerer in place of the
// person so that nothing waits for a click.
#pragma once

#include <functional>
#include <string>

namespace tavu::ui {

// Shows `text` under `title` and returns when the box has been closed.
void message_box(const std::string& text, const std::string& title);

// Replaces the box with `answerer`, called with the text and the title; an empty function
// brings the real box back.
using MessageBoxAnswerer = std::function<void(const std::string& text, const std::string& title)>;
void set_message_box_answerer(MessageBoxAnswerer answerer);

}  // namespace tavu::ui

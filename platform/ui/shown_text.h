// What a control hands to Qt of a text from outside. Tags, lyric lines and paths may be megabytes
// long, and laying a text out (to measure or elide it) costs time in proportion to its length at
// every paint; no screen shows more than a few thousand characters on one line, so only that much
// is laid out. The control keeps its whole text.
#pragma once

#include <QString>
#include <string_view>

namespace tavu::ui {

// The most UTF-16 code units laid out: several times what the widest screen shows on a line.
inline constexpr qsizetype kShownTextLimit = 4096;

// The start of UTF-8 `text`, at most kShownTextLimit UTF-16 units, ending on a whole character
// (never inside a surrogate pair or a UTF-8 sequence). Only the part shown is converted.
QString shown_text(std::string_view text);

}  // namespace tavu::ui

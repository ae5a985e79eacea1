#include "platform/ui/shown_text.h"

namespace tavu::ui {

QString shown_text(std::string_view text) {
  // A UTF-8 character of up to three bytes is one UTF-16 unit, a four-byte one two, so this many
  // bytes hold at least the limit.
  constexpr std::size_t kBytes = 3 * kShownTextLimit;
  if (text.size() > kBytes) {
    std::size_t cut = kBytes;
    // Back to the start of the character the cut falls in (a sequence is at most four bytes).
    for (int step = 0; step < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++step) {
      --cut;
    }
    text = text.substr(0, cut);
  }
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (shown.size() > kShownTextLimit) {
    qsizetype cut = kShownTextLimit;
    if (shown[cut - 1].isHighSurrogate()) --cut;
    shown.truncate(cut);
  }
  return shown;
}

}  // namespace tavu::ui

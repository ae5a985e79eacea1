#include "player/art/artwork.h"

#include <QBuffer>
#include <array>

#include "player/art/background.h"
#include "player/art/ico_encoder.h"
#include "player/art/note_icons.h"
#include "player/art/round_button.h"

namespace tavu {

namespace {

constexpr int kIconSide = 32;
constexpr double kTransportDiameter = 30;  // the transport buttons fill their icon
constexpr double kRowDiameter = 24;        // row buttons leave air between the list's rows

ByteSet encode_png(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return ByteSet(data.begin(), data.end());
}

ByteSet transport_icon(ButtonGlyph glyph) {
  return encode_ico(draw_round_button(kIconSide, kTransportDiameter, kBlueButton, glyph));
}

}  // namespace

const ByteSet& window_icon() {
  static const ByteSet icon = encode_ico(draw_window_icon());
  return icon;
}

const ByteSet& stop_icon() {
  static const ByteSet icon = transport_icon(ButtonGlyph::stop);
  return icon;
}

const ByteSet& play_icon() {
  static const ByteSet icon = transport_icon(ButtonGlyph::play);
  return icon;
}

const ByteSet& pause_icon() {
  static const ByteSet icon = transport_icon(ButtonGlyph::pause);
  return icon;
}

const ByteSet& default_background() {
  static const ByteSet picture = encode_png(draw_background());
  return picture;
}

const ByteSet& row_picture(int k) {
  static const std::array<ByteSet, 5> pictures = {
      encode_png(draw_song_icon(1)),
      encode_png(draw_song_icon(2)),
      encode_png(draw_song_icon(3)),
      encode_png(draw_round_button(kIconSide, kRowDiameter, kBlueButton, ButtonGlyph::play)),
      encode_png(draw_round_button(kIconSide, kRowDiameter, kRedButton, ButtonGlyph::cross)),
  };
  static const ByteSet none;
  return k >= 1 && k <= static_cast<int>(pictures.size()) ? pictures[k - 1] : none;
}

}  // namespace tavu

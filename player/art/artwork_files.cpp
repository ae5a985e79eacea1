/*
 * Draws every piece of the player's artwork with the art helpers and encodes it, giving a list of
 * named byte arrays for the build-time embedding step. The window icon and the three transport
 * icons become ICO files of 32 x 32 pixels; the background, the song icons and the two row buttons
 * become PNG files.
 */
#include "player/art/artwork_files.h"

#include <QBuffer>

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

std::vector<ArtworkFile> make_artwork_files() {
  // These names must match the ones artwork.cpp searches for, since a name it does not find makes
  // that accessor return an empty array.
  return {
      {"window_icon", encode_ico(draw_window_icon())},
      {"stop_icon", transport_icon(ButtonGlyph::stop)},
      {"play_icon", transport_icon(ButtonGlyph::play)},
      {"pause_icon", transport_icon(ButtonGlyph::pause)},
      {"default_background", encode_png(draw_background())},
      {"row_picture_1", encode_png(draw_song_icon(1))},
      {"row_picture_2", encode_png(draw_song_icon(2))},
      {"row_picture_3", encode_png(draw_song_icon(3))},
      {"row_picture_4",
       encode_png(draw_round_button(kIconSide, kRowDiameter, kBlueButton, ButtonGlyph::play))},
      {"row_picture_5",
       encode_png(draw_round_button(kIconSide, kRowDiameter, kRedButton, ButtonGlyph::cross))},
  };
}

}  // namespace tavu

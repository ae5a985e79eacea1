#include "tests/player/slow_picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstddef>
#include <cstdint>

namespace tavu::test {

namespace {

// Where the entropy-coded data that starts at `at` ends: at the next marker that is neither a
// stuffed zero nor a restart marker.
std::size_t entropy_end(const ByteSet& jpeg, std::size_t at) {
  while (at + 1 < jpeg.size() &&
         !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] & 0xF8) != 0xD0)) {
    ++at;
  }
  return at;
}

}  // namespace

ByteSet slow_jpeg(int side, int repeats) {
  QImage flat(side, side, QImage::Format_Grayscale8);
  flat.fill(128);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  if (!writer.write(flat)) return {};
  const ByteSet jpeg(encoded.begin(), encoded.end());

  // Segments after SOI: a marker and its length; a scan (SOS) is followed by its coded data. The
  // Huffman tables written just before a scan belong to it, so they are repeated with it.
  std::size_t at = 2;
  std::size_t tables_start = 0;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    const std::size_t length = jpeg[at + 2] << 8 | jpeg[at + 3];
    if (marker == 0xC4 && tables_start == 0) tables_start = at;
    if (marker != 0xDA) {
      if (marker != 0xC4) tables_start = 0;
      at += 2 + length;
      continue;
    }
    const std::size_t components = jpeg[at + 4];
    const std::size_t band_start = jpeg[at + 5 + 2 * components];
    const std::uint8_t approximation = jpeg[at + 7 + 2 * components];
    const std::size_t scan_end = entropy_end(jpeg, at + 2 + length);
    if (band_start > 0 && (approximation >> 4) == 0) {
      const std::size_t first = tables_start != 0 ? tables_start : at;
      ByteSet slow(jpeg.begin(), jpeg.begin() + scan_end);
      for (int i = 0; i < repeats; ++i) {
        slow.insert(slow.end(), jpeg.begin() + first, jpeg.begin() + scan_end);
      }
      slow.insert(slow.end(), jpeg.begin() + scan_end, jpeg.end());
      return slow;
    }
    tables_start = 0;
    at = scan_end;
  }
  return {};
}

}  // namespace tavu::test

#include "player/art/ico_encoder.h"

#include <cstdint>

namespace tavu {

namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kBitmapHeaderSize = 40;
constexpr int kMaxSide = 256;

void put(ByteSet& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

ByteSet encode_ico(const QImage& image) {
  const int w = image.width();
  const int h = image.height();
  if (image.isNull() || w > kMaxSide || h > kMaxSide) return {};

  // Icon pixels carry straight, not premultiplied, alpha.
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  const std::uint32_t colour_size = 4u * w * h;
  const std::uint32_t mask_stride = ((w + 31) / 32) * 4;  // rows padded to 32 bits
  const std::uint32_t mask_size = mask_stride * h;
  const std::uint32_t image_size = kBitmapHeaderSize + colour_size + mask_size;

  ByteSet out;
  out.reserve(kDirectorySize + kEntrySize + image_size);
  put(out, 0, 2);  // reserved
  put(out, 1, 2);  // resource type: icon
  put(out, 1, 2);  // one image

  put(out, w == kMaxSide ? 0 : w, 1);  // 0 stands for 256
  put(out, h == kMaxSide ? 0 : h, 1);
  put(out, 0, 1);   // no palette
  put(out, 0, 1);   // reserved
  put(out, 1, 2);   // colour planes
  put(out, 32, 2);  // bits per pixel
  put(out, image_size, 4);
  put(out, kDirectorySize + kEntrySize, 4);  // where the image starts

  put(out, kBitmapHeaderSize, 4);
  put(out, w, 4);
  put(out, 2 * h, 4);  // colour rows and mask rows together
  put(out, 1, 2);
  put(out, 32, 2);
  put(out, 0, 4);  // uncompressed
  put(out, colour_size + mask_size, 4);
  for (int i = 0; i < 4; ++i) put(out, 0, 4);  // resolution and palette counts unused

  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      put(out, qBlue(row[x]), 1);
      put(out, qGreen(row[x]), 1);
      put(out, qRed(row[x]), 1);
      put(out, qAlpha(row[x]), 1);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    ByteSet mask(mask_stride, 0);
    for (int x = 0; x < w; ++x) {
      if (qAlpha(row[x]) == 0) mask[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

}  // namespace tavu

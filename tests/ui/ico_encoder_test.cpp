#include "player/art/ico_encoder.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tavu {
namespace {

QImage decode_ico(const ByteSet& file) {
  return QImage::fromData(file.data(), static_cast<int>(file.size()), "ICO")
      .convertToFormat(QImage::Format_ARGB32);
}

// Every pixel distinct, with fully transparent, half transparent and opaque ones.
QImage patterned(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int alpha = (x + y) % 3 == 0 ? 0 : ((x + y) % 3 == 1 ? 255 : 128);
      image.setPixel(x, y, qRgba(x * 7 % 256, y * 11 % 256, (x * y) % 256, alpha));
    }
  }
  return image;
}

TEST(IcoEncoder, QtReadsBackTheSamePixels) {
  // 33 wide makes the AND mask rows need padding; 7 high is odd.
  for (const QSize size : {QSize(32, 32), QSize(33, 7), QSize(1, 1), QSize(256, 256)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    const QImage original = patterned(size.width(), size.height());
    const ByteSet file = encode_ico(original);
    const int mask_stride = (size.width() + 31) / 32 * 4;
    EXPECT_EQ(file.size(), 22u + 40u + 4u * size.width() * size.height() +
                               static_cast<unsigned>(mask_stride * size.height()));
    const QImage decoded = decode_ico(file);
    ASSERT_EQ(decoded.size(), size);
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QRgb want = original.pixel(x, y);
        const QRgb got = decoded.pixel(x, y);
        ASSERT_EQ(qAlpha(got), qAlpha(want)) << x << "," << y;
        // Qt's reader goes through premultiplied colour, which may round translucent ones by 1.
        const int slack = qAlpha(want) == 255 ? 0 : qAlpha(want) == 0 ? 255 : 1;
        ASSERT_NEAR(qRed(got), qRed(want), slack) << x << "," << y;
        ASSERT_NEAR(qGreen(got), qGreen(want), slack) << x << "," << y;
        ASSERT_NEAR(qBlue(got), qBlue(want), slack) << x << "," << y;
      }
    }
  }
}

TEST(IcoEncoder, MaskMarksOnlyTransparentPixelsBottomRowFirst) {
  QImage image(32, 2, QImage::Format_ARGB32);
  image.fill(qRgba(10, 20, 30, 255));
  image.setPixel(0, 1, qRgba(0, 0, 0, 0));  // bottom row, first pixel
  image.setPixel(9, 0, qRgba(0, 0, 0, 0));  // top row, tenth pixel
  const ByteSet file = encode_ico(image);
  const std::size_t mask = 22 + 40 + 4 * 32 * 2;
  ASSERT_EQ(file.size(), mask + 8);
  EXPECT_EQ((ByteSet(file.begin() + mask, file.end())), (ByteSet{0x80, 0, 0, 0, 0, 0x40, 0, 0}));
  // The first colour bytes are the bottom row's first pixel, then B, G, R, A of the next.
  EXPECT_EQ((ByteSet(file.begin() + 62 + 4, file.begin() + 62 + 8)), (ByteSet{30, 20, 10, 255}));
}

TEST(IcoEncoder, RefusesWhatAnIconCannotHold) {
  EXPECT_TRUE(encode_ico(QImage()).empty());
  EXPECT_TRUE(encode_ico(QImage(257, 16, QImage::Format_ARGB32)).empty());
}

}  // namespace
}  // namespace tavu

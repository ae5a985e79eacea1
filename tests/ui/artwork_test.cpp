#include "player/art/artwork.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/bytes.h"
#include "player/art/artwork_files.h"
#include "tests/ui/pixel_difference.h"

namespace tavu {
namespace {

QImage decode(const ByteSet& file, const char* format) {
  return QImage::fromData(file.data(), static_cast<int>(file.size()), format)
      .convertToFormat(QImage::Format_ARGB32);
}

struct Picture {
  const char* name;
  const ByteSet& (*bytes)();
};

const Picture kIcons[] = {
    {"window_icon", window_icon},
    {"stop_icon", stop_icon},
    {"play_icon", play_icon},
    {"pause_icon", pause_icon},
};

TEST(Artwork, IconsAreSingle32x32TrueColourIcoFiles) {
  for (const Picture& icon : kIcons) {
    SCOPED_TRACE(icon.name);
    const ByteSet& file = icon.bytes();
    ASSERT_EQ(file.size(), 4286u);
    EXPECT_EQ(bytes_read_value(file, 2, 1), 0);      // reserved
    EXPECT_EQ(bytes_read_value(file, 2, 3), 1);      // icon
    EXPECT_EQ(bytes_read_value(file, 2, 5), 1);      // one image
    EXPECT_EQ(bytes_read_value(file, 1, 7), 32);     // width
    EXPECT_EQ(bytes_read_value(file, 1, 8), 32);     // height
    EXPECT_EQ(bytes_read_value(file, 2, 11), 1);     // planes
    EXPECT_EQ(bytes_read_value(file, 2, 13), 32);    // bits per pixel
    EXPECT_EQ(bytes_read_value(file, 4, 15), 4264);  // image bytes
    EXPECT_EQ(bytes_read_value(file, 4, 19), 22);    // image offset
    EXPECT_EQ(bytes_read_value(file, 4, 23), 40);    // bitmap header size
    EXPECT_EQ(bytes_read_value(file, 4, 27), 32);
    EXPECT_EQ(bytes_read_value(file, 4, 31), 64);  // colour and mask rows
    EXPECT_EQ(bytes_read_value(file, 2, 37), 32);
    EXPECT_EQ(bytes_read_value(file, 4, 39), 0);  // uncompressed

    const QImage image = decode(file, "ICO");
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // rounded shapes leave the corners clear
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
    EXPECT_EQ(qAlpha(image.pixel(16, 6)), 255);  // solid inside
    EXPECT_EQ(qAlpha(image.pixel(6, 16)), 255);
  }
}

// The glyph's white pixels in the middle of the button; the button itself is blue.
int white_pixels(const QImage& image) {
  int count = 0;
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 24; ++x) {
      const QColor c = QColor::fromRgba(image.pixel(x, y));
      if (c.alpha() == 255 && c.red() > 230 && c.green() > 230 && c.blue() > 230) ++count;
    }
  }
  return count;
}

// The largest difference of a colour channel between the glyph area and its mirror image.
int mirror_difference(const QImage& image) {
  const QImage mirror = image.mirrored(true, false);
  int worst = 0;
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 24; ++x) {
      const QRgb a = image.pixel(x, y);
      const QRgb b = mirror.pixel(x, y);
      for (int d :
           {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b), qAlpha(a) - qAlpha(b)}) {
        worst = std::max(worst, std::abs(d));
      }
    }
  }
  return worst;
}

TEST(Artwork, TransportButtonsAreBlueAndTellTheirStateApart) {
  EXPECT_EQ(play_icon().size(), pause_icon().size());
  EXPECT_NE(play_icon(), pause_icon());
  EXPECT_NE(play_icon(), stop_icon());
  EXPECT_NE(pause_icon(), stop_icon());

  const QImage play = decode(play_icon(), "ICO");
  const QImage pause = decode(pause_icon(), "ICO");
  const QImage stop = decode(stop_icon(), "ICO");
  for (const QImage* button : {&play, &pause, &stop}) {
    const QColor rim = QColor::fromRgba(button->pixel(16, 4));
    EXPECT_GT(rim.blue(), rim.red() + 60);
    EXPECT_GT(white_pixels(*button), 20);
  }
  // Bars and square stand symmetric about the vertical axis; the triangle points one way.
  EXPECT_LE(mirror_difference(pause), 8);
  EXPECT_LE(mirror_difference(stop), 8);
  EXPECT_GT(mirror_difference(play), 128);
}

TEST(Artwork, RowPicturesArePngsOfTheirSizes) {
  const QSize sizes[] = {{28, 31}, {28, 31}, {28, 31}, {32, 32}, {32, 32}};
  std::vector<QImage> pictures;
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const ByteSet& file = row_picture(k);
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(bytes_left_part(file, 4), (ByteSet{0x89, 'P', 'N', 'G'}));
    const QImage image = decode(file, "PNG");
    ASSERT_EQ(image.size(), sizes[k - 1]);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    const QPoint middle(image.width() / 2, image.height() / 2);
    EXPECT_EQ(qAlpha(image.pixel(middle)), 255);
    pictures.push_back(image);
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  EXPECT_NE(pictures[0], pictures[2]);
  // The remove button is red, the play button blue.
  const QColor remove = QColor::fromRgba(pictures[4].pixel(16, 7));
  const QColor play = QColor::fromRgba(pictures[3].pixel(16, 7));
  EXPECT_GT(remove.red(), remove.blue() + 60);
  EXPECT_GT(play.blue(), play.red() + 60);

  for (int k : {0, 6, -1}) EXPECT_TRUE(row_picture(k).empty()) << k;
}

TEST(Artwork, TheProgramHoldsWhatTheDrawingCodeMakes) {
  // The build embeds the files: a stale or damaged embedding shows here.
  std::vector<std::pair<std::string, ByteSet>> held;
  for (const Picture& icon : kIcons) held.emplace_back(icon.name, icon.bytes());
  held.emplace_back("default_background", default_background());
  for (int k = 1; k <= 5; ++k)
    held.emplace_back("row_picture_" + std::to_string(k), row_picture(k));
  std::vector<std::pair<std::string, ByteSet>> drawn;
  for (const ArtworkFile& file : make_artwork_files()) drawn.emplace_back(file.name, file.bytes);
  EXPECT_EQ(held, drawn);
}

double luminance(QRgb pixel) {
  return (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255;
}

TEST(Artwork, BackgroundIsOpaqueLightAndNotPlain) {
  const QImage image = decode(default_background(), "PNG");
  ASSERT_EQ(image.size(), QSize(420, 422));
  double darkest = 1;
  double lightest = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      ASSERT_EQ(qAlpha(pixel), 255) << x << "," << y;
      darkest = std::min(darkest, luminance(pixel));
      lightest = std::max(lightest, luminance(pixel));
    }
  }
  // Dark labels need a light ground everywhere: at least 12:1 contrast against black.
  EXPECT_GT((darkest + 0.05) / 0.05, 12.0);
  EXPECT_GT(lightest - darkest, 0.05);
}

// The opaque pixels of a picture.
int opaque_pixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) == 255;
  }
  return count;
}

// Writes every picture into the build tree for a person to look at: each on its own, the small
// ones four times enlarged, and a sheet showing them at their true size on the background. Each
// file must read back as what it should show, and the sheet must show every picture, at each of
// its three sizes, standing out from the background where it was drawn.
TEST(Artwork, WritesPreviews) {
  QDir().mkpath(TAVU_ART_PREVIEW_DIR);
  const QString dir = QStringLiteral(TAVU_ART_PREVIEW_DIR "/");
  const QImage background = decode(default_background(), "PNG");
  ASSERT_TRUE(background.save(dir + "background.png"));
  ASSERT_TRUE(background.scaled(640, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .save(dir + "background_640x600.png"));
  EXPECT_EQ(QImage(dir + "background.png").convertToFormat(QImage::Format_ARGB32), background);
  EXPECT_EQ(QImage(dir + "background_640x600.png").size(), QSize(640, 600));

  std::vector<std::pair<std::string, QImage>> small;
  for (const Picture& icon : kIcons) small.emplace_back(icon.name, decode(icon.bytes(), "ICO"));
  for (int k = 1; k <= 5; ++k) {
    small.emplace_back("row_picture_" + std::to_string(k), decode(row_picture(k), "PNG"));
  }

  const QImage bare = background.copy(0, 0, 420, 140);
  QImage sheet = bare;
  QPainter painter(&sheet);
  std::vector<std::pair<std::string, QRect>> drawn;
  int x = 10;
  for (const auto& [name, image] : small) {
    const QString file = dir + QString::fromStdString(name) + ".png";
    const QImage enlarged = image.scaled(image.size() * 4);
    ASSERT_TRUE(enlarged.save(file));
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_ARGB32), enlarged) << name;
    EXPECT_GT(opaque_pixels(enlarged), enlarged.width() * enlarged.height() / 3) << name;
    const QRect places[] = {
        {QPoint(x, 10), image.size()},
        {x, 50, 24, 24},  // as the transport buttons show them
        {x, 90, image.width() * 4 / 3, image.height() * 4 / 3},
    };
    for (const QRect& place : places) {
      painter.drawImage(place, image);
      drawn.emplace_back(name, place);
    }
    x += 44;
  }
  painter.end();
  ASSERT_TRUE(sheet.save(dir + "sheet.png"));
  for (const auto& [name, place] : drawn) {
    ASSERT_TRUE(sheet.rect().contains(place)) << name;
    EXPECT_GT(test::pixels_differing(sheet, bare, place), place.width() * place.height() / 4)
        << name << " at " << place.x() << "," << place.y();
  }
}

}  // namespace
}  // namespace tavu

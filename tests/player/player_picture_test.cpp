// A picture of the player at work for a person to look at (build/tests/player_playing.png): six
// songs with Chinese and ASCII tags, one playing with its lyric line shown, a user's background
// picture and the transparency 150.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <fstream>

#include "player/state.h"
#include "tests/player/player_session.h"

namespace tavu {
namespace {

// A dusk sky: dark blue at the top to orange at the bottom, the same across each line.
QColor sky_at(double fraction) {
  const QColor top(0x1b, 0x26, 0x4f);
  const QColor bottom(0xf2, 0x8c, 0x38);
  auto mix = [&](int a, int b) { return static_cast<int>(a + (b - a) * fraction); };
  return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                mix(top.blue(), bottom.blue()));
}

ByteSet sky_picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const QRgb colour = sky_at(static_cast<double>(y) / (height - 1)).rgb();
    for (int x = 0; x < width; ++x) image.setPixel(x, y, colour);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return ByteSet(bytes.begin(), bytes.end());
}

using PlayerPicture = test::PlayerSession;

TEST_F(PlayerPicture, PlayingWithLyricsBackgroundAndTransparency) {
  const test::SongTags songs[] = {{"晴天", "周杰伦", "叶惠美"},
                                  {"后来", "刘若英", "我等你"},
                                  {"Yesterday", "The Beatles", "Help!"},
                                  {"月亮代表我的心", "邓丽君", "岛国之情歌"},
                                  {"Clair de lune", "Debussy", "Suite bergamasque"}};
  for (int i = 0; i < 5; ++i) {
    test::make_song(music_folder() / (std::to_string(i + 1) + ".mp3"), songs[i], 3 + i);
  }
  test::make_song(music_folder() / "6.ape");
  std::ofstream(music_folder() / "2.lrc")
      << "[00:00.50]后来 我总算学会了如何去爱\r\n[00:05.00]可惜你早已远去 消失在人海\r\n";
  const std::string background = home_.write("黄昏.png", sky_picture(420, 422));
  write_config("[设置]\n背景图片=" + background + "\n透明度=150\n");

  MainWindow& m = start();
  wait_for_scan();
  ASSERT_TRUE(test::process_events_until([&] { return !m.窗口EX1->background_loading(); }));
  // The APE file comes first: "后来" (2.mp3) is row 3.
  m.超级列表框EX1->item_double_clicked.raise(3, 3);
  test::wait_for_song_open();
  m.超级列表框EX1->set_selected_row(3);
  ASSERT_EQ(g_lyrics.size(), 2u);
  // The lyric timer shows the first line once its time has come.
  EXPECT_TRUE(test::process_events_until(
      [&] { return m.标签EX6->caption() == "后来 我总算学会了如何去爱"; }));
  EXPECT_EQ(m.标签EX7->caption(), "可惜你早已远去 消失在人海");

  EXPECT_EQ(g_play_state, "播放");
  EXPECT_EQ(m.超级列表框EX1->row_count(), 6);
  EXPECT_EQ(m.超级列表框EX1->cell_text(3, 3), "后来");
  EXPECT_EQ(m.滑块条EX1->alpha(), 150);
  const QImage shot = m.window->grab().toImage();
  ASSERT_TRUE(shot.save(QStringLiteral(TAVU_RENDER_DIR) + "/player_playing.png"));
  // The margin left of the list shows the user's picture, not the built-in one.
  for (int y : {160, 250, 350}) {
    const QColor shown = shot.pixelColor(8, y);
    const QColor sky = sky_at(static_cast<double>(y) / 421);
    EXPECT_NEAR(shown.red(), sky.red(), 6) << y;
    EXPECT_NEAR(shown.green(), sky.green(), 6) << y;
    EXPECT_NEAR(shown.blue(), sky.blue(), 6) << y;
  }
}

}  // namespace
}  // namespace tavu

// Settings through the real configuration file: read at start and applied, shown in the settings
// window, and written at each change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/ini/private_profile.h"
#include "platform/runtime/files.h"
#include "platform/runtime/small_file.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/picture_loading.h"
#include "player/art/artwork.h"
#include "player/state.h"
#include "player/windows/settings_window.h"
#include "tests/player/player_session.h"
#include "tests/support/held_gate.h"
#include "tests/ui/ui_test_support.h"

namespace tavu {
namespace {

class Settings : public test::PlayerSession {
 protected:
  std::string setting(const char* key) const {
    return ini_get(config_file().string(), "设置", key, "<missing>");
  }
  static std::vector<int> alphas(const MainWindow& m) {
    std::vector<int> values;
    for (const ui::Control* c : std::initializer_list<const ui::Control*>{
             m.分组框EX1, m.标签EX1, m.标签EX2, m.标签EX3, m.标签EX4, m.标签EX5, m.标签EX6,
             m.标签EX7, m.滑块条EX1, m.滑块条EX2, m.播放暂停按钮, m.停止按钮, m.超级列表框EX1,
             m.按钮EX2}) {
      values.push_back(c->alpha());
    }
    return values;
  }
  SettingsWindow& open_settings() {
    m_->按钮EX2->clicked.raise();
    return *settings_window();
  }
  // Answers the file dialog with `path`, or cancels it.
  void answer_dialog(std::optional<std::string> path) {
    answer_ = std::move(path);
    dialog_answerer_.emplace(ui::file_dialog_answerer_seam,
                             [](const ui::FileDialog&) { return answer_; });
  }
  // Waits until the main window's background picture has been read and decoded.
  void wait_for_background() const {
    ASSERT_TRUE(test::process_events_until([this] { return !m_->窗口EX1->background_loading(); }));
  }

  // What the file dialog answers, while dialog_answerer_ stands in for the person.
  static inline std::optional<std::string> answer_;
  std::optional<ScopedSeam<std::optional<std::string>(const ui::FileDialog&)>> dialog_answerer_;
};

TEST_F(Settings, FirstStartUsesTheDefaultsAndWritesNothing) {
  MainWindow& m = start();
  EXPECT_TRUE(std::filesystem::is_directory(config_file().parent_path()));
  EXPECT_FALSE(std::filesystem::exists(config_file()));
  EXPECT_FALSE(g_shuffle);
  EXPECT_FALSE(g_repeat);
  EXPECT_EQ(g_background_path, "");
  EXPECT_EQ(m.窗口EX1->background_picture(), default_background());
  EXPECT_EQ(m.窗口EX1->picture_mode(), 0);
  EXPECT_EQ(alphas(m), std::vector<int>(14, 200));
  EXPECT_EQ(m.标签EX8->alpha(), 255);

  SettingsWindow& s = open_settings();
  EXPECT_EQ(s.标签EX2->caption(), "无");
  EXPECT_FALSE(s.选择框EX1->check_state());
  EXPECT_FALSE(s.选择框EX2->check_state());
  EXPECT_EQ(s.滑块条EX1->position(), 200);
  close_main_window();
  EXPECT_FALSE(std::filesystem::exists(config_file()));
}

TEST_F(Settings, ValuesReadFromTheFile) {
  struct Case {
    const char* file;
    bool shuffle;
    bool repeat;
    int transparency;
  };
  const Case cases[] = {
      {"[设置]\n随机播放=真\n循环播放=真\n透明度=120\n", true, true, 120},
      {"[设置]\n随机播放=true\n循环播放=1\n透明度=abc\n", false, false, 0},
      {"[设置]\n随机播放=\n透明度=300\n", false, false, 300},
      {"[设置]\n透明度=\n", false, false, 0},
      {"[其他]\n随机播放=真\n", false, false, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_config(c.file);
    MainWindow& m = start();
    EXPECT_EQ(g_shuffle, c.shuffle);
    EXPECT_EQ(g_repeat, c.repeat);
    EXPECT_EQ(g_transparency, c.transparency);
    EXPECT_EQ(alphas(m), std::vector<int>(14, std::clamp(c.transparency, 0, 255)));
    close_main_window();
  }
}

TEST_F(Settings, ChangesAreWrittenAtOnceAndSurviveARestart) {
  start();
  SettingsWindow& s = open_settings();
  s.选择框EX1->clicked.raise();  // unticked: the handler reads the box as it stands
  EXPECT_EQ(setting("循环播放"), "假");
  s.选择框EX1->set_check_state(true);
  s.选择框EX1->clicked.raise();
  s.选择框EX2->set_check_state(true);
  s.选择框EX2->clicked.raise();
  EXPECT_EQ(setting("循环播放"), "真");
  EXPECT_EQ(setting("随机播放"), "真");
  EXPECT_TRUE(g_repeat);
  EXPECT_TRUE(g_shuffle);
  s.滑块条EX1->set_position(150);
  s.滑块条EX1->position_changed.raise();
  EXPECT_EQ(setting("透明度"), "150");
  EXPECT_EQ(s.滑块条EX1->second_position(), 150);
  EXPECT_EQ(alphas(*m_), std::vector<int>(14, 150));

  // Opening it again only brings it to the front: what the user set stays.
  s.滑块条EX1->set_position(90);
  EXPECT_EQ(&open_settings(), &s);
  EXPECT_EQ(s.滑块条EX1->position(), 90);

  test::close_now(s.window);
  close_main_window();
  g_repeat = g_shuffle = false;
  g_transparency = 0;
  MainWindow& again = start();
  EXPECT_TRUE(g_repeat);
  EXPECT_TRUE(g_shuffle);
  EXPECT_EQ(alphas(again), std::vector<int>(14, 150));
  SettingsWindow& refilled = open_settings();
  EXPECT_TRUE(refilled.选择框EX1->check_state());
  EXPECT_TRUE(refilled.选择框EX2->check_state());
  EXPECT_EQ(refilled.滑块条EX1->position(), 150);
}

TEST_F(Settings, AChangeRemovesOnlyOurOwnLeftTemporaries) {
  // The settings file itself, or a link to it in a dotfiles folder, where the files lie then.
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "linked" : "plain");
    write_config("[设置]\n透明度=200\n");
    std::filesystem::path folder = config_file().parent_path();
    if (linked) {
      folder = home_.path() / "dotfiles";
      std::filesystem::create_directories(folder);
      std::filesystem::rename(config_file(), folder / "config.ini");
      std::filesystem::create_symlink(folder / "config.ini", config_file());
    }
    const std::vector<std::string> users = {".config.ini.backup", ".config.ini.ORIG01",
                                            ".config.ini.202405"};
    for (const std::string& name : users) std::ofstream(folder / name) << "mine";
    std::ofstream(folder / ".config.ini.tavu-new-Ab3xY9") << "[设置]\n";  // a killed write's

    start();
    open_settings().选择框EX1->clicked.raise();  // 循环播放, unticked
    EXPECT_EQ(setting("循环播放"), "假");
    for (const std::string& name : users)
      EXPECT_EQ(file_load((folder / name).string()), to_bytes("mine")) << name;
    EXPECT_FALSE(std::filesystem::exists(folder / ".config.ini.tavu-new-Ab3xY9"));
    EXPECT_EQ(linked, std::filesystem::is_symlink(config_file()));
    close_main_window();
    std::filesystem::remove_all(config_file().parent_path());
    std::filesystem::remove_all(home_.path() / "dotfiles");
  }
}

// A settings file linked into a dotfiles folder not yet checked out is made where the link points;
// one that cannot be written (a read-only file, a link into a missing folder) stays as it is, with
// no message, and the session goes on with what the user chose.
TEST_F(Settings, AFileThatCannotBeWrittenLeavesTheSessionsChoices) {
  struct Case {
    const char* name;
    std::string link;  // where config.ini links to, under the home; none: a read-only file
    bool written;
  };
  const Case cases[] = {
      {"a dangling link", "dotfiles/config.ini", true},
      {"a link into a missing folder", "absent/config.ini", false},
      {"a read-only file", "", false},
  };
  const std::string before = "[设置]\n透明度=120\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(config_file().parent_path());
    std::filesystem::create_directories(home_.path() / "dotfiles");
    const std::filesystem::path file = c.link.empty() ? config_file() : home_.path() / c.link;
    if (c.link.empty()) {
      write_config(before);
      std::filesystem::permissions(config_file(), std::filesystem::perms(0444));
    } else {
      std::filesystem::create_symlink(file, config_file());
    }

    MainWindow& m = start();
    SettingsWindow& s = open_settings();
    s.选择框EX1->set_check_state(true);
    s.选择框EX1->clicked.raise();
    s.滑块条EX1->set_position(90);
    s.滑块条EX1->position_changed.raise();
    EXPECT_TRUE(g_repeat);
    EXPECT_EQ(alphas(m), std::vector<int>(14, 90));
    test::close_now(s.window);
    SettingsWindow& again = open_settings();
    EXPECT_TRUE(again.选择框EX1->check_state());
    EXPECT_EQ(again.滑块条EX1->position(), 90);
    EXPECT_TRUE(messages_.empty());

    EXPECT_EQ(std::filesystem::is_symlink(config_file()), !c.link.empty());
    if (c.written) {
      EXPECT_EQ(setting("循环播放"), "真");
      EXPECT_EQ(setting("透明度"), "90");
    } else if (c.link.empty()) {
      EXPECT_EQ(file_load(file.string()), to_bytes(before));
    } else {
      EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
    }
    test::close_now(again.window);
    close_main_window();
    std::filesystem::remove_all(config_file().parent_path());
    std::filesystem::remove_all(home_.path() / "dotfiles");
  }
}

TEST_F(Settings, BackgroundChosenThenCleared) {
  const std::string picture = home_.write("山水.png", test::picture_bytes(40, 30, Qt::darkGreen));
  MainWindow& m = start();
  SettingsWindow& s = open_settings();
  answer_dialog(picture);
  s.按钮EX1->clicked.raise();
  wait_for_background();
  EXPECT_EQ(m.窗口EX1->background_picture(), file_load(picture));
  EXPECT_EQ(m.窗口EX1->picture_mode(), 1);
  EXPECT_EQ(s.标签EX2->caption(), "山水.png");
  EXPECT_EQ(setting("背景图片"), picture);
  EXPECT_EQ(g_background_path, picture);

  // A cancelled dialog changes nothing.
  answer_dialog(std::nullopt);
  s.按钮EX1->clicked.raise();
  EXPECT_EQ(g_background_path, picture);

  s.按钮EX2->clicked.raise();
  EXPECT_EQ(setting("背景图片"), "");  // the key stays, empty
  EXPECT_EQ(g_background_path, "");
  EXPECT_EQ(m.窗口EX1->background_picture(), default_background());
  EXPECT_EQ(m.窗口EX1->picture_mode(), 0);
  EXPECT_EQ(s.标签EX2->caption(), "无");
}

TEST_F(Settings, AWindowClosedWhileItsFileDialogIsOpenTakesTheChoiceAlong) {
  const std::string picture = home_.write("p.png", test::picture_bytes(8, 8, Qt::red));
  MainWindow& m = start();
  SettingsWindow& s = open_settings();
  // The window goes (SIGTERM closes every window) while the dialog is open.
  answer_ = picture;
  dialog_answerer_.emplace(ui::file_dialog_answerer_seam, [](const ui::FileDialog&) {
    test::close_now(settings_window()->window);
    return answer_;
  });
  s.按钮EX1->clicked.raise();
  EXPECT_EQ(settings_window(), nullptr);
  EXPECT_EQ(g_background_path, "");
  EXPECT_EQ(setting("背景图片"), "<missing>");
  EXPECT_EQ(m.窗口EX1->background_picture(), default_background());
}

TEST_F(Settings, AWindowClosedWhileTheRealFileDialogIsOpenTakesTheDialogAlong) {
  start();
  SettingsWindow& s = open_settings();
  s.window->activateWindow();
  ASSERT_TRUE(test::process_events_until([&] { return QApplication::activeWindow() == s.window; }));
  // Once the dialog is up, its window closes; should the dialog outlive it, it is closed too,
  // so that the test ends either way.
  QTimer::singleShot(0, [] { test::close_now(settings_window()->window); });
  QTimer::singleShot(5000, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  s.按钮EX1->clicked.raise();
  EXPECT_EQ(settings_window(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(g_background_path, "");
}

void append_big_endian(ByteSet& to, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    to.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG file's chunk: length, type, data and the CRC-32 of type and data.
void append_png_chunk(ByteSet& png, std::string_view type, const ByteSet& data) {
  ByteSet typed = to_bytes(type);
  typed.insert(typed.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::uint8_t byte : typed) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  append_big_endian(png, static_cast<std::uint32_t>(data.size()));
  png.insert(png.end(), typed.begin(), typed.end());
  append_big_endian(png, ~crc);
}

// A few hundred bytes that declare an RGBA picture of `side` x `side` pixels.
ByteSet png_declaring(std::uint32_t side) {
  ByteSet png = to_bytes("\x89PNG\r\n\x1A\n");
  ByteSet header;
  append_big_endian(header, side);
  append_big_endian(header, side);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits RGBA, no interlace
  append_png_chunk(png, "IHDR", header);
  const QByteArray zeros = qCompress(QByteArray(4096, 0)).mid(4);  // a zlib stream
  append_png_chunk(png, "IDAT", ByteSet(zeros.begin(), zeros.end()));
  append_png_chunk(png, "IEND", {});
  return png;
}

// Files that give no picture, named in the file at start or chosen in the settings window: the
// built-in background shows and the path stays configured. Among them files that could end the
// player at every start, since the setting stays: 40 GB (sparse) and a few bytes declaring a
// picture of 60000 x 60000 pixels.
TEST_F(Settings, ABackgroundThatGivesNoPictureShowsTheBuiltInOneAndStaysConfigured) {
  const std::string picture = home_.write("p.png", test::picture_bytes(8, 8, Qt::red));
  const std::string paths[] = {
      home_.write("broken.png", to_bytes("no picture here")),
      (home_.path() / "gone" / "deleted.jpg").string(),
      home_.write_sparse("huge.jpg", {0xFF, 0xD8, 0xFF, 0xE0}, std::int64_t{40} << 30),
      home_.write("wide.png", png_declaring(60000)),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string name = std::filesystem::path(path).filename().string();
    write_config("[设置]\n背景图片=" + path + "\n");
    MainWindow& m = start();
    wait_for_background();
    EXPECT_EQ(g_background_path, path);
    EXPECT_EQ(m.窗口EX1->background_picture(), default_background());
    EXPECT_EQ(m.窗口EX1->picture_mode(), 0);
    SettingsWindow& s = open_settings();
    EXPECT_EQ(s.标签EX2->caption(), name);

    answer_dialog(picture);
    s.按钮EX1->clicked.raise();
    wait_for_background();
    ASSERT_EQ(m.窗口EX1->picture_mode(), 1);
    answer_dialog(path);
    s.按钮EX1->clicked.raise();
    wait_for_background();
    EXPECT_EQ(m.窗口EX1->background_picture(), default_background());
    EXPECT_EQ(m.窗口EX1->picture_mode(), 0);
    EXPECT_EQ(s.标签EX2->caption(), name);
    EXPECT_EQ(setting("背景图片"), path);
    EXPECT_EQ(g_background_path, path);
    test::close_now(s.window);
    close_main_window();
  }
}

// Holds the decode of every background picture while held.
class HeldDecodes {
 public:
  HeldDecodes() { gate().rearm(); }
  ~HeldDecodes() { gate().hold(false); }
  void hold(bool held) { gate().hold(held); }
  bool timed_out() const { return gate().timed_out(); }

 private:
  // Never destroyed: a decode let go at a test's end may pass it after the test.
  static test::HeldGate& gate() {
    static auto* const held = new test::HeldGate;
    return *held;
  }

  const ScopedSeam<void()> seam_{ui::picture_decode_gate_seam, [] { gate().pass(); }};
};

// The picture named at start and the one chosen in the settings window show once decoded; the
// window meanwhile shows what it showed (at start the built-in background), and closing it does
// not wait for a decode.
TEST_F(Settings, ABackgroundSlowToDecodeNeverHoldsTheWindow) {
  const std::string first = home_.write("first.png", test::picture_bytes(8, 8, Qt::red));
  const std::string second = home_.write("second.png", test::picture_bytes(8, 8, Qt::blue));
  write_config("[设置]\n背景图片=" + first + "\n");
  HeldDecodes decodes;
  MainWindow& m = start();
  EXPECT_TRUE(m.window->isVisible());
  EXPECT_TRUE(m.窗口EX1->background_loading());
  EXPECT_EQ(m.窗口EX1->background_picture(), default_background());
  EXPECT_EQ(m.窗口EX1->picture_mode(), 0);
  EXPECT_EQ(g_background_path, first);
  decodes.hold(false);
  wait_for_background();
  EXPECT_EQ(m.窗口EX1->background_picture(), file_load(first));
  EXPECT_EQ(m.窗口EX1->picture_mode(), 1);

  decodes.hold(true);
  SettingsWindow& s = open_settings();
  answer_dialog(second);
  s.按钮EX1->clicked.raise();
  EXPECT_EQ(s.标签EX2->caption(), "second.png");
  EXPECT_EQ(setting("背景图片"), second);
  EXPECT_EQ(g_background_path, second);
  EXPECT_EQ(m.窗口EX1->background_picture(), file_load(first));
  decodes.hold(false);
  wait_for_background();
  EXPECT_EQ(m.窗口EX1->background_picture(), file_load(second));
  EXPECT_EQ(m.窗口EX1->picture_mode(), 1);

  decodes.hold(true);
  answer_dialog(first);
  s.按钮EX1->clicked.raise();
  ASSERT_TRUE(m.窗口EX1->background_loading());
  close_main_window();  // returns with the decode still held
  EXPECT_EQ(main_window(), nullptr);
  EXPECT_FALSE(decodes.timed_out());
}

TEST_F(Settings, SettingsWindowOutlivingTheMainWindowOnlyWritesTheFile) {
  const std::string picture = home_.write("p.png", test::picture_bytes(8, 8, Qt::red));
  start();
  SettingsWindow& s = open_settings();
  close_main_window();
  ASSERT_EQ(main_window(), nullptr);

  s.滑块条EX1->set_position(77);
  s.滑块条EX1->position_changed.raise();
  answer_dialog(picture);
  s.按钮EX1->clicked.raise();
  EXPECT_EQ(setting("透明度"), "77");
  EXPECT_EQ(setting("背景图片"), picture);
  EXPECT_EQ(s.标签EX2->caption(), "p.png");
  s.按钮EX2->clicked.raise();
  EXPECT_EQ(setting("背景图片"), "");
  s.选择框EX2->set_check_state(true);
  s.选择框EX2->clicked.raise();
  EXPECT_EQ(setting("随机播放"), "真");
}

std::atomic<int> disk_flushes{0};

// Sends a mouse event of the left button to `slider` at x.
void send_mouse(ui::SliderbarEx* slider, QEvent::Type type, int x) {
  const QPointF at(x, 8);
  QMouseEvent event(type, at, slider->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
  QCoreApplication::sendEvent(slider, &event);
}

TEST_F(Settings, ATransparencyDragWritesEveryMoveAndFlushesTheDiskOnce) {
  start();
  SettingsWindow& s = open_settings();
  const ScopedSeam flushes(disk_flush_seam, [] { ++disk_flushes; });
  disk_flushes = 0;
  send_mouse(s.滑块条EX1, QEvent::MouseButtonPress, 0);
  int moves_written = 0;
  for (int x = 1; x <= 160; ++x) {
    send_mouse(s.滑块条EX1, QEvent::MouseMove, x);
    const std::string shown = std::to_string(s.滑块条EX1->position());
    moves_written += setting("透明度") == shown;
    EXPECT_EQ(g_transparency, s.滑块条EX1->position());
  }
  EXPECT_EQ(moves_written, 160) << "each move's value is in the file after it";
  EXPECT_EQ(s.滑块条EX1->position(), 255);
  send_mouse(s.滑块条EX1, QEvent::MouseButtonRelease, 160);
  EXPECT_LE(disk_flushes.load(), 4) << "a handful for the whole drag";
  EXPECT_GE(disk_flushes.load(), 2) << "the file and its folder once the drag ends";

  // A window closed amid a drag flushes too.
  disk_flushes = 0;
  send_mouse(s.滑块条EX1, QEvent::MouseButtonPress, 80);
  send_mouse(s.滑块条EX1, QEvent::MouseMove, 40);
  const int after_moves = disk_flushes.load();
  test::close_now(s.window);
  EXPECT_EQ(after_moves, 0);
  EXPECT_EQ(disk_flushes.load(), 2);
  EXPECT_EQ(setting("透明度"), std::to_string(g_transparency));
}

}  // namespace
}  // namespace tavu

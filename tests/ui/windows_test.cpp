// The two windows as their forms give them, the main window's layout, and pictures of both for
// a reviewer's eye.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_group.h"
#include "platform/ui/skin.h"
#include "player/art/artwork.h"
#include "player/windows/main_layout.h"
#include "player/windows/main_window.h"
#include "player/windows/settings_window.h"
#include "tests/ui/pixel_difference.h"
#include "tests/ui/ui_test_support.h"

namespace tavu {
namespace {

// One expected control: its object name, its parent widget's object name, and its outer place and
// size within that parent.
struct Placed {
  const char* name;
  const char* parent;
  int left, top, width, height;
};

// Checks a form window's object name and its outer place and size against the form's rectangle.
void expect_window(ui::FormWindow* window, const char* name, ui::Rect place) {
  EXPECT_EQ(window->name(), name);
  EXPECT_EQ(window->left_edge(), place.left);
  EXPECT_EQ(window->top_edge(), place.top);
  EXPECT_EQ(window->outer_width(), place.width);
  EXPECT_EQ(window->outer_height(), place.height);
}

// Finds a control of `window` by its name and checks its parent, place and size.
void expect_placed(QWidget* window, const Placed& p) {
  SCOPED_TRACE(p.name);
  // findChild searches all descendants, so controls inside the group box are found from the
  // window; a failed ASSERT returns only from this helper, so the caller's loop goes on to the
  // next control.
  auto* control = window->findChild<ui::PlacedWidget*>(QString::fromUtf8(p.name));
  ASSERT_NE(control, nullptr);
  // Parents are matched by object name, so a control inside the group box must name "分组框EX1" here.
  EXPECT_EQ(control->parentWidget()->objectName().toStdString(), p.parent);
  EXPECT_EQ(control->left_edge(), p.left);
  EXPECT_EQ(control->top_edge(), p.top);
  EXPECT_EQ(control->outer_width(), p.width);
  EXPECT_EQ(control->outer_height(), p.height);
}

class MainWindowTest : public testing::Test {
 protected:
  // load_main_window hands back the one main window; TearDown closes it so the next test's load
  // builds a new one from the form instead of reusing this one.
  void SetUp() override { m = &load_main_window(); }
  void TearDown() override {
    if (main_window() != nullptr) test::close_now(main_window()->window);
  }
  void resize_to(int width, int height) {
    m->window->resize(width, height);
    // Processing events delivers the resize, so the layout has run before the test reads any
    // position.
    QCoreApplication::processEvents();
  }

  MainWindow* m = nullptr;
};

TEST_F(MainWindowTest, ControlsAfterLoadAtTheFormSize) {
  expect_window(m->window, "main_window", {50, 50, 420, 422});
  EXPECT_EQ(m->window->windowTitle().toStdString(), "Tavu音乐播放器");
  // The form's places, with the layout's results for the form size where it moves a control.
  const Placed placed[] = {
      {"窗口EX1", "main_window", 0, 0, 420, 422},  // the skin covers the window
      {"分组框EX1", "main_window", 16, 16, 388, 120},
      {"标签EX5", "分组框EX1", 10, 24, 280, 16},
      {"标签EX4", "分组框EX1", 290, 24, 80, 16},
      {"标签EX6", "分组框EX1", 10, 48, 370, 16},
      {"标签EX7", "分组框EX1", 10, 66, 370, 16},
      {"标签EX2", "分组框EX1", 8, 88, 32, 24},
      {"滑块条EX1", "分组框EX1", 40, 88, 180, 24},
      {"播放暂停按钮", "分组框EX1", 224, 88, 24, 24},
      {"停止按钮", "分组框EX1", 252, 88, 24, 24},
      {"标签EX1", "分组框EX1", 284, 88, 32, 24},
      {"滑块条EX2", "分组框EX1", 314, 88, 64, 24},
      {"超级列表框EX1", "main_window", 16, 144, 388, 240},
      {"标签EX3", "main_window", 130, 232, 160, 24},
      {"按钮EX2", "main_window", 16, 392, 388, 24},
      {"标签EX8", "main_window", 120, 3, 200, 22},
  };
  for (const Placed& p : placed) expect_placed(m->window, p);

  // Values the form gives the skinned controls, read through the window's members rather than
  // found by name.
  EXPECT_EQ(m->窗口EX1->title(), "Tavu音乐播放器");
  EXPECT_EQ(m->窗口EX1->background_picture(), default_background());
  EXPECT_EQ(m->窗口EX1->picture_mode(), 0);
  EXPECT_EQ(m->标签EX5->caption(), "当前播放：");
  EXPECT_EQ(m->标签EX4->caption(), "00:00/00:00");
  EXPECT_EQ(m->标签EX6->caption(), "------未找到歌词------");
  EXPECT_EQ(m->标签EX7->caption(), "");
  EXPECT_EQ(m->标签EX2->caption(), "进度");
  EXPECT_EQ(m->标签EX1->caption(), "音量");
  EXPECT_EQ(m->标签EX3->caption(), "正在载入音乐：0");
  // 标签EX3 starts hidden; the hint 标签EX8 starts shown and, unlike the controls below, fully opaque.
  EXPECT_FALSE(m->标签EX3->shown());
  EXPECT_EQ(m->按钮EX2->caption(), "设置");
  EXPECT_EQ(m->标签EX8->caption(), "将歌曲拖入窗口即可添加");
  EXPECT_TRUE(m->标签EX8->shown());
  EXPECT_EQ(m->标签EX8->alpha(), 255);
  // Every other control starts at alpha 200.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           m->分组框EX1, m->标签EX1, m->标签EX2, m->标签EX3, m->标签EX4, m->标签EX5, m->标签EX6,
           m->标签EX7, m->滑块条EX1, m->滑块条EX2, m->播放暂停按钮, m->停止按钮, m->超级列表框EX1,
           m->按钮EX2}) {
    EXPECT_EQ(c->alpha(), 200) << c->name();
  }
  EXPECT_EQ(m->滑块条EX1->position(), 0);
  EXPECT_EQ(m->滑块条EX1->maximum(), 100);
  EXPECT_EQ(m->滑块条EX1->third_position(), 100);
  EXPECT_EQ(m->滑块条EX2->position(), 0);
  EXPECT_EQ(m->滑块条EX2->maximum(), 100);
  EXPECT_EQ(m->播放暂停按钮->shown_image(), play_icon());
  EXPECT_EQ(m->停止按钮->shown_image(), stop_icon());
  EXPECT_EQ(m->超级列表框EX1->column_count(), 0);
  EXPECT_EQ(m->超级列表框EX1->row_count(), 0);

  struct TimerForm {
    ui::Timer* timer;
    const char* name;
    int interval;
  };
  for (const TimerForm& t : {TimerForm{m->时钟1, "时钟1", 0}, TimerForm{m->时钟2, "时钟2", 100},
                             TimerForm{m->时钟3, "时钟3", 500}}) {
    EXPECT_EQ(t.timer->objectName().toStdString(), t.name);
    EXPECT_EQ(t.timer->interval_ms(), t.interval);
    // A timer runs from load only when its interval is above zero: 时钟1, at 0, stays stopped.
    EXPECT_EQ(t.timer->running(), t.interval > 0);
  }
  EXPECT_EQ(m->拖放对象1->objectName().toStdString(), "拖放对象1");
}

TEST_F(MainWindowTest, LoadingItAgainOnlyBringsItToTheFront) {
  // Changing a caption marks this instance: a second load that built a fresh window would show the
  // form's caption again.
  m->标签EX5->set_caption("当前播放：/music/a.mp3");
  EXPECT_EQ(&load_main_window(), m);
  EXPECT_EQ(m->标签EX5->caption(), "当前播放：/music/a.mp3");
}

// One window size and the place or size each listed control should take there; the fields follow
// the order of the checks below.
struct Layout {
  int width, height;
  int group_w, ex5_w, ex4_x, lyric_w, list_w, button_w, ex1_x, volume_x, list_h, button_y,
      progress_w, play_x, stop_x, hint_w, loading_x;
  bool hint_shown;
};

TEST_F(MainWindowTest, LayoutFollowsTheWindowSize) {
  // Worked from the cases: the group box is width - 32 (420 gives 388), the list is height - 182
  // (422 gives 240), and the loading label sits at (width - 160) / 2 rounded down (409 gives 124).
  // One pixel of width moves each width-bound value by one, and the hint hides between 410 and 409
  // wide. The last case's 288 and 58 show the window held at 320 by 240.
  const Layout cases[] = {
      {640, 600, 608, 500, 510, 590, 608, 608, 504, 534, 418, 570, 400, 444, 472, 420, 240, true},
      {420, 422, 388, 280, 290, 370, 388, 388, 284, 314, 240, 392, 180, 224, 252, 200, 130, true},
      {421, 422, 389, 281, 291, 371, 389, 389, 285, 315, 240, 392, 181, 225, 253, 201, 130, true},
      {410, 422, 378, 270, 280, 360, 378, 378, 274, 304, 240, 392, 170, 214, 242, 190, 125, true},
      {409, 422, 377, 269, 279, 359, 377, 377, 273, 303, 240, 392, 169, 213, 241, 189, 124, false},
      // The smallest size the window takes, also when asked for less.
      {100, 100, 288, 180, 190, 270, 288, 288, 184, 214, 58, 210, 80, 124, 152, 100, 80, false},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    resize_to(c.width, c.height);
    EXPECT_EQ(m->分组框EX1->outer_width(), c.group_w);
    EXPECT_EQ(m->标签EX5->outer_width(), c.ex5_w);
    EXPECT_EQ(m->标签EX4->left_edge(), c.ex4_x);
    EXPECT_EQ(m->标签EX6->outer_width(), c.lyric_w);
    EXPECT_EQ(m->标签EX7->outer_width(), c.lyric_w);
    EXPECT_EQ(m->超级列表框EX1->outer_width(), c.list_w);
    EXPECT_EQ(m->按钮EX2->outer_width(), c.button_w);
    EXPECT_EQ(m->标签EX1->left_edge(), c.ex1_x);
    EXPECT_EQ(m->滑块条EX2->left_edge(), c.volume_x);
    EXPECT_EQ(m->超级列表框EX1->outer_height(), c.list_h);
    EXPECT_EQ(m->按钮EX2->top_edge(), c.button_y);
    EXPECT_EQ(m->滑块条EX1->outer_width(), c.progress_w);
    EXPECT_EQ(m->播放暂停按钮->left_edge(), c.play_x);
    EXPECT_EQ(m->停止按钮->left_edge(), c.stop_x);
    EXPECT_EQ(m->标签EX8->outer_width(), c.hint_w);
    EXPECT_EQ(m->标签EX3->left_edge(), c.loading_x);
    EXPECT_EQ(m->标签EX8->shown(), c.hint_shown);
  }
}

// Every control's place and size, in the order the window holds them.
std::vector<QRect> geometries(QWidget* window) {
  // Collects geometries in findChildren's order; callers pair results by index, so the order must
  // be the same on each call.
  std::vector<QRect> all;
  for (QWidget* w : window->findChildren<QWidget*>()) all.push_back(w->geometry());
  return all;
}

// Growing from 422 to 500 high adds 78 to the list's height and moves the button down by 78; the
// skin, which covers the window, and the list's own child widgets are left out of the check.
TEST_F(MainWindowTest, AHeightOnlyResizeMovesOnlyTheListBottomAndTheButton) {
  const std::vector<QRect> before = geometries(m->window);
  resize_to(420, 500);
  const std::vector<QRect> after = geometries(m->window);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // Looks the widget up by the same index, relying on findChildren keeping its order between
    // calls.
    QWidget* w = m->window->findChildren<QWidget*>()[i];
    if (w == m->超级列表框EX1) {
      EXPECT_EQ(after[i], before[i].adjusted(0, 0, 0, 78));
    } else if (w == m->按钮EX2) {
      EXPECT_EQ(after[i], before[i].translated(0, 78));
    } else if (w != m->窗口EX1 && w->parentWidget() != m->超级列表框EX1) {
      EXPECT_EQ(after[i], before[i]) << w->objectName().toStdString();
    }
  }
}

// Binders stay for every later load, so they keep what they record alive themselves.
TEST(MainWindowLoad, LayoutRunsOnceRightAfterWindowLoaded) {
  auto order = std::make_shared<std::vector<std::string>>();
  // Each load runs the binder, which attaches handlers to the new window before window_loaded
  // fires, so the first entry shows the group box as it stood at that moment.
  bind_main_window([order](MainWindow& m) {
    m.window->window_loaded.bind([order, &m] {
      order->push_back("loaded at " + std::to_string(m.分组框EX1->outer_width()));
    });
    m.window->window_resized.bind([order] {
      order->push_back("resized");
      relayout_main_window();
    });
  });
  MainWindow& m = load_main_window();
  // Waits so the resize that follows the load is delivered and its handler lays the window out
  // again.
  QTest::qWait(50);
  // 328 is the group box's width when window_loaded runs, before any layout; the relayout on
  // resize then brings it to 388 for the 420-wide form.
  EXPECT_EQ(*order, (std::vector<std::string>{"loaded at 328", "resized"}));
  EXPECT_EQ(m.分组框EX1->outer_width(), 388);
  test::close_now(m.window);
  // Closing the window clears what main_window() returns.
  EXPECT_EQ(main_window(), nullptr);
}

TEST(SettingsWindowForm, ControlsAndInitialValues) {
  SettingsWindow& s = load_settings_window();
  expect_window(s.window, "settings_window", {50, 50, 291, 182});
  EXPECT_EQ(s.窗口EX2->title(), "设置");
  const Placed placed[] = {
      {"窗口EX2", "settings_window", 0, 0, 291, 182},  // the skin covers the window
      {"标签EX3", "settings_window", 16, 32, 88, 16},
      {"选择框EX1", "settings_window", 56, 64, 80, 16},
      {"选择框EX2", "settings_window", 184, 64, 80, 16},
      {"标签EX1", "settings_window", 16, 96, 88, 16},
      {"标签EX2", "settings_window", 104, 96, 160, 16},
      {"按钮EX1", "settings_window", 174, 118, 40, 20},
      {"按钮EX2", "settings_window", 226, 118, 40, 20},
      {"标签EX4", "settings_window", 16, 144, 88, 16},
      {"滑块条EX1", "settings_window", 104, 144, 160, 16},
  };
  for (const Placed& p : placed) expect_placed(s.window, p);
  EXPECT_EQ(s.标签EX3->caption(), "播放模式：");
  EXPECT_EQ(s.选择框EX1->caption(), "循环播放");
  EXPECT_EQ(s.选择框EX2->caption(), "随机播放");
  EXPECT_FALSE(s.选择框EX1->check_state());
  EXPECT_EQ(s.标签EX1->caption(), "背景图片：");
  EXPECT_EQ(s.标签EX2->caption(), "无");
  EXPECT_EQ(s.按钮EX1->caption(), "更换");
  EXPECT_EQ(s.按钮EX2->caption(), "清除");
  EXPECT_EQ(s.标签EX4->caption(), "界面透明：");
  // The slider beside 界面透明 starts at 200 of 255, the alpha the main window's controls start at.
  EXPECT_EQ(s.滑块条EX1->position(), 200);
  EXPECT_EQ(s.滑块条EX1->maximum(), 255);
  EXPECT_EQ(s.滑块条EX1->second_position(), 200);
  EXPECT_EQ(s.滑块条EX1->third_position(), 255);
  // Unlike the main window, every settings control starts opaque.
  for (ui::Control* c : s.window->findChildren<ui::Control*>()) EXPECT_EQ(c->alpha(), 255);
  EXPECT_EQ(s.通用对话框1.name(), "通用对话框1");
  EXPECT_EQ(s.通用对话框1.title(), "选择图片");
  // The filter holds a description and its patterns, split by '|'.
  EXPECT_EQ(s.通用对话框1.filter(),
            "图片文件（*.png, *.jpg, *.gif, *.ico, *.bmp, *.cur）|"
            "*.png;*.jpg;*.gif;*.ico;*.bmp;*.cur");
  test::close_now(s.window);
  EXPECT_EQ(settings_window(), nullptr);
}

TEST(SettingsWindowLoad, ASecondLoadKeepsTheOpenWindowAsTheUserLeftIt) {
  auto loads = std::make_shared<int>(0);
  // Counts runs of window_loaded to tell a fresh load from bringing the open window back.
  bind_settings_window(
      [loads](SettingsWindow& s) { s.window->window_loaded.bind([loads] { ++*loads; }); });
  SettingsWindow& first = load_settings_window();
  first.选择框EX2->set_check_state(true);
  // Minimising sets a state the second load has to undo.
  first.window->showMinimized();
  SettingsWindow& second = load_settings_window();
  EXPECT_EQ(&second, &first);
  EXPECT_EQ(*loads, 1);
  EXPECT_TRUE(second.选择框EX2->check_state());
  // The second load restores the minimised window and keeps the checked box, without a new
  // window_loaded.
  EXPECT_FALSE(second.window->isMinimized());
  test::close_now(second.window);
  // After a close the next load builds a new window from the form, so window_loaded runs again and
  // the box is unchecked.
  load_settings_window();
  EXPECT_EQ(*loads, 2);
  EXPECT_FALSE(settings_window()->选择框EX2->check_state()) << "a new load starts from the form";
  test::close_now(settings_window()->window);
}

// Whether `text` lays out in the skin's font, with Qt's fallbacks, without a missing glyph (the
// empty box a font without Chinese characters draws).
bool has_every_glyph(const std::string& text) {
  // Lays the text out on one line so Qt picks fallback fonts for characters the skin font lacks.
  QTextLayout layout(QString::fromStdString(text), ui::skin_font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  // No glyph runs at all counts as a failure.
  if (runs.isEmpty()) return false;
  for (const QGlyphRun& run : runs) {
    for (quint32 glyph : run.glyphIndexes()) {
      // Glyph index 0 is a font's missing-glyph entry.
      if (glyph == 0) return false;
    }
  }
  return true;
}

// Every shown control of `window` must stand out from the bare skin at its layout position: the
// window is grabbed once with its controls and once with only the skin.
void expect_controls_drawn(ui::FormWindow* window, QWidget* skin) {
  // Grabs with every control, then hides each visible direct child except the skin and grabs the
  // bare skin; hiding direct children also hides the controls inside the group box.
  const QImage full = test::grab_image(window);
  std::vector<QWidget*> hidden;
  for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w != skin && w->isVisible()) {
      w->hide();
      hidden.push_back(w);
    }
  }
  const QImage bare = test::grab_image(window);
  // Shows them again so the window is left as it was.
  for (QWidget* w : hidden) w->show();
  for (ui::Control* c : window->findChildren<ui::Control*>()) {
    // Controls hidden in the window, such as 标签EX3 at load, are skipped.
    if (c == skin || !c->isVisibleTo(window)) continue;
    // mapTo places controls inside the group box in window coordinates, matching the grabs.
    const QRect place(c->mapTo(window, QPoint(0, 0)), c->size());
    // More than 2% of the area must differ: a 24 by 24 button needs at least 12 of its 576 pixels,
    // since 576 / 50 is 11.
    EXPECT_GT(test::pixels_differing(full, bare, place), place.width() * place.height() / 50)
        << c->name() << " at " << place.x() << "," << place.y() << " of " << window->name();
  }
}

// Pictures for a reviewer, beside the test binary: both windows at their form size and the main
// window at 640 x 600, its playlist with the columns and a few rows as start-up and drops give.
// Each picture must show every control, and every text in it must have its glyphs.
TEST(WindowPictures, RenderBothWindows) {
  MainWindow& m = load_main_window();
  ui::SuperlistboxEx* list = m.超级列表框EX1;
  // Column titles and widths; column 1 is a picture, columns 7 and 8 clickable pictures and the
  // rest text.
  const std::pair<const char*, int> columns[] = {{"音乐", 30},    {"文件", 200}, {"歌曲名", 100},
                                                 {"艺术家", 100}, {"专辑", 100}, {"长度", 50},
                                                 {"播放", 30},    {"移除", 30}};
  for (int c = 0; c < 8; ++c) {
    const ui::ColumnKind kind = c == 0   ? ui::ColumnKind::picture
                                : c >= 6 ? ui::ColumnKind::clickable_picture
                                         : ui::ColumnKind::text;
    list->insert_column(c + 1, columns[c].second, columns[c].first, kind);
  }
  const std::vector<std::string> rows[] = {
      {"/home/user/Music/月亮代表我的心.mp3", "月亮代表我的心", "邓丽君", "淡淡幽情", "03:29"},
      {"/home/user/Music/Clair de lune.flac", "Clair de lune", "Debussy", "Suite bergamasque",
       "05:02"}};
  ui::ImageGroup row_icons;
  for (int k = 1; k <= 5; ++k) row_icons.add_picture(row_picture(k));
  for (const auto& row : rows) {
    const int r = list->append_row();
    // Each row's picture is chosen by its row number; columns 7 and 8 take the icons at 4 and 5.
    list->set_cell_picture(r, 1, row_icons.bitmap_handle(r));
    // The five strings fill columns 2 to 6 in order: file, song name, artist, album and length.
    for (int c = 0; c < 5; ++c) list->set_cell_text(r, c + 2, row[c]);
    list->set_cell_picture(r, 7, row_icons.bitmap_handle(4));
    list->set_cell_picture(r, 8, row_icons.bitmap_handle(5));
  }
  m.标签EX5->set_caption("当前播放：/home/user/Music/月亮代表我的心.mp3");
  m.标签EX6->set_caption("你问我爱你有多深");
  m.标签EX7->set_caption("我爱你有几分");
  m.滑块条EX2->set_position(50);
  m.滑块条EX2->set_second_position(50);
  m.滑块条EX2->set_third_position(100);

  // Gathers every text the pictures show, for the glyph check once both windows are drawn.
  std::vector<std::string> texts = {m.窗口EX1->title(), m.按钮EX2->caption()};
  for (ui::LabelEx* label :
       {m.标签EX1, m.标签EX2, m.标签EX4, m.标签EX5, m.标签EX6, m.标签EX7, m.标签EX8}) {
    texts.push_back(label->caption());
  }
  for (const auto& [title, width] : columns) texts.emplace_back(title);
  for (const auto& row : rows) texts.insert(texts.end(), row.begin(), row.end());

  // TAVU_RENDER_DIR is a macro the build must define as a string literal.
  const QString dir = QStringLiteral(TAVU_RENDER_DIR) + "/";
  ASSERT_TRUE(m.window->grab().save(dir + "main_window.png"));
  // Checked after the save, so a failing control still leaves its picture for the reviewer.
  expect_controls_drawn(m.window, m.窗口EX1);
  m.window->resize(640, 600);
  QCoreApplication::processEvents();
  ASSERT_TRUE(m.window->grab().save(dir + "main_window_640x600.png"));
  expect_controls_drawn(m.window, m.窗口EX1);

  SettingsWindow& s = load_settings_window();
  ASSERT_TRUE(s.window->grab().save(dir + "settings_window.png"));
  expect_controls_drawn(s.window, s.窗口EX2);
  texts.push_back(s.窗口EX2->title());
  for (ui::LabelEx* label : {s.标签EX1, s.标签EX2, s.标签EX3, s.标签EX4}) {
    texts.push_back(label->caption());
  }
  for (ui::ChoiceboxEx* box : {s.选择框EX1, s.选择框EX2}) texts.push_back(box->caption());
  for (ui::ButtonEx* button : {s.按钮EX1, s.按钮EX2}) texts.push_back(button->caption());
  // Checked last, once the settings window's texts are in too.
  for (const std::string& text : texts) EXPECT_TRUE(has_every_glyph(text)) << text;

  test::close_now(s.window);
  test::close_now(m.window);
}

}  // namespace
}  // namespace tavu

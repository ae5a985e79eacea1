// The skinned controls: what their events report and when, and how alpha draws them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/button_ex.h"
#include "platform/ui/choicebox_ex.h"
#include "platform/ui/drop_target.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/form_window.h"
#include "platform/ui/image_group.h"
#include "platform/ui/label_ex.h"
#include "platform/ui/message_box.h"
#include "platform/ui/minutesbox_ex.h"
#include "platform/ui/picture_ex.h"
#include "platform/ui/sliderbar_ex.h"
#include "platform/ui/superlistbox_ex.h"
#include "platform/ui/timer.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_ex.h"
#include "tests/ui/ui_test_support.h"

namespace tavu::ui {
namespace {

using test::drop_files;
using test::make_host;

// Whether `timer` ticks within `limit_ms` from now.
bool ticks_within(Timer& timer, int limit_ms) {
  // The handler sets the flag and the loop reads it; QTest::qWait runs the event loop between
  // checks, and that is what lets the timer fire at all.
  bool ticked = false;
  timer.tick.bind([&] { ticked = true; });
  QElapsedTimer clock;
  clock.start();
  while (!ticked && clock.elapsed() < limit_ms) QTest::qWait(5);
  // The bound handler holds a reference to the local flag, so it is unbound before the flag goes
  // out of scope; a later tick would otherwise write to a dead local.
  timer.tick.bind(nullptr);
  return ticked;
}

TEST(Timer, NegativeAndZeroStopIt) {
  Timer timer(nullptr, "时钟", 100);
  EXPECT_TRUE(timer.running());
  EXPECT_EQ(timer.objectName().toStdString(), "时钟");
  // A negative interval is held as 0 and stops the timer just as 0 does, and the 250 ms quiet
  // window below confirms that no tick arrives.
  timer.set_interval_ms(-7);
  EXPECT_EQ(timer.interval_ms(), 0);
  EXPECT_FALSE(timer.running());
  EXPECT_FALSE(ticks_within(timer, 250));
  timer.set_interval_ms(30);
  EXPECT_TRUE(timer.running());
  // A minute is far above the 30 ms period, so only a timer that never ticks fails here, not a
  // slow machine.
  EXPECT_TRUE(ticks_within(timer, 60000));
  timer.set_interval_ms(0);
  EXPECT_FALSE(timer.running());
  // A timer built with interval 0 is not running from the start.
  EXPECT_FALSE(Timer(nullptr, "off", 0).running());
}

// A 1000 ms timer rewritten 600 ms after its start: the same value leaves the tick due 400 ms
// after the write, another value restarts the period from the write. Told by the order of the
// first tick among timers of 500 and 900 ms started at the write: Qt fires timers in the order
// they fell due, however late a busy machine lets it look.
TEST(Timer, RewritingThePeriod) {
  // Worked: with 1000 the tick stays due at 1000 ms, 400 after the write and ahead of the 500 ms
  // timer; with 700 it falls due 700 after the write, between the 500 and 900 ms timers.
  struct Case {
    int rewrite;
    std::vector<std::string> order;
  };
  for (const Case& c :
       {Case{1000, {"tick", "500 ms", "900 ms"}}, Case{700, {"500 ms", "tick", "900 ms"}}}) {
    SCOPED_TRACE(c.rewrite);
    std::vector<std::string> order;
    Timer timer(nullptr, "时钟", 1000);
    timer.tick.bind([&] {
      // Only the first tick is logged, so the repeating timer adds one entry and the log ends with
      // exactly three.
      if (std::find(order.begin(), order.end(), "tick") == order.end()) order.push_back("tick");
    });
    // Each QTimer is owned here so it outlives the lambda that starts it; unique_ptr keeps its
    // address fixed when the vector grows from inside the 600 ms callback.
    std::vector<std::unique_ptr<QTimer>> timers;
    auto start_single_shot = [&](int ms, std::function<void()> action) {
      auto& single = timers.emplace_back(std::make_unique<QTimer>());
      // A precise timer gets none of Qt's coarse-timer slack, which could shift due times enough
      // to swap deadlines only 100 ms apart.
      single->setTimerType(Qt::PreciseTimer);
      single->setSingleShot(true);
      QObject::connect(single.get(), &QTimer::timeout, std::move(action));
      single->start(ms);
    };
    // The rewrite and both reference timers start in one callback, so all three due times count
    // from the same moment.
    start_single_shot(600, [&] {
      timer.set_interval_ms(c.rewrite);
      for (int ms : {500, 900}) {
        // ms is captured by value because the loop variable is gone when the timer fires; order
        // lives on until the wait loop below ends.
        start_single_shot(ms, [&order, ms] { order.push_back(std::to_string(ms) + " ms"); });
      }
    });
    QElapsedTimer waited;
    waited.start();
    while (order.size() < 3 && waited.elapsed() < 60000) QTest::qWait(5);
    EXPECT_EQ(order, c.order);
  }
}

TEST(UiThread, WorkersHandWritesToTheUiThread) {
  auto host = make_host(100, 40);
  auto* label = new LabelEx(host.get(), "标签EX3", {0, 0, 100, 20});
  std::thread worker([label] {
    // Called from the worker, this blocks until the UI thread runs the write, which the main
    // thread does inside its qWait loop below.
    run_on_ui_thread(label, [label] { label->set_caption("正在载入音乐：1"); });
    // Returns only once the write has run.
    EXPECT_EQ(label->caption(), "正在载入音乐：1");
    // Unlike the call above, this returns at once; the write lands later on the UI thread.
    post_to_ui_thread(label, [label] { label->set_caption("正在载入音乐：2"); });
  });
  while (label->caption() != "正在载入音乐：2") QTest::qWait(5);
  worker.join();
  run_on_ui_thread(label, [label] { label->set_shown(false); });  // on the UI thread: at once
  EXPECT_FALSE(label->shown());
}

class SliderTest : public testing::Test {
 protected:
  void SetUp() override {
    // Positions run from 0 to 100 here, as the range test shows 250 read back as 100.
    slider = new SliderbarEx(host.get(), "滑块条EX1", {10, 10, 112, 24}, 100);
    slider->show();
    // Each handler logs the position at the moment its event is raised, so the log records both
    // the order of events and the value each one saw.
    slider->position_changed.bind([this] { events.push_back("changed " + pos()); });
    slider->left_button_pressed.bind([this](int, int) { events.push_back("pressed " + pos()); });
    slider->left_button_released.bind([this](int, int) { events.push_back("released " + pos()); });
  }
  std::string pos() const { return std::to_string(slider->position()); }
  // x of `percent` along the track, whose thumb centre runs from 6 to 106.
  static QPoint at(int percent) { return QPoint(6 + percent, 12); }

  std::unique_ptr<QWidget> host = make_host(200, 50);
  SliderbarEx* slider = nullptr;
  std::vector<std::string> events;
};

TEST_F(SliderTest, ProgramWritesRaiseNothingAndStayInRange) {
  slider->set_position(40);
  slider->set_second_position(40);
  slider->set_third_position(100);
  EXPECT_EQ(slider->position(), 40);
  slider->set_position(250);
  EXPECT_EQ(slider->position(), 100);
  slider->set_position(-3);
  EXPECT_EQ(slider->position(), 0);
  slider->set_position(80);
  // Lowering the maximum below the position of 80 and the third position of 100 pulls both down to
  // 50.
  slider->set_maximum(50);
  EXPECT_EQ(slider->position(), 50);
  EXPECT_EQ(slider->third_position(), 50);
  // Clamps included, none of these writes raised a position or button event.
  EXPECT_TRUE(events.empty());
}

TEST_F(SliderTest, PressOnTheTrackMovesTheThumbThereAndDragsIt) {
  // The press is logged before the thumb moves, so it reports the old position 0, and the jump to
  // 30 follows as a change.
  QTest::mousePress(slider, Qt::LeftButton, {}, at(30));
  QTest::mouseMove(slider, at(45));
  QTest::mouseMove(slider, at(45));  // no move, no event
  // 400 lies beyond the end of the track, so the change reports the maximum, 100.
  QTest::mouseMove(slider, at(400));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, at(400));
  EXPECT_EQ(events, (std::vector<std::string>{"pressed 0", "changed 30", "changed 45",
                                              "changed 100", "released 100"}));
  EXPECT_EQ(slider->second_position(), 0) << "the mark follows only what the program writes";
}

TEST_F(SliderTest, PressOnTheThumbRaisesNoChange) {
  slider->set_position(50);
  // Pressing where the thumb already sits leaves the position at 50, so no change event appears
  // between press and release.
  QTest::mousePress(slider, Qt::LeftButton, {}, at(50));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, at(50));
  EXPECT_EQ(events, (std::vector<std::string>{"pressed 50", "released 50"}));
}

TEST_F(SliderTest, OtherButtonsDoNothing) {
  QTest::mousePress(slider, Qt::RightButton, {}, at(70));
  QTest::mouseRelease(slider, Qt::RightButton, {}, at(70));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(slider->position(), 0);
}

class ListTest : public testing::Test {
 protected:
  void SetUp() override {
    list = new SuperlistboxEx(host.get(), "超级列表框EX1", {0, 0, 300, 200});
    list->show();
    // Columns are numbered from 1; after the fourth insert at 1 the order is 音乐, 文件, 长度, 播放, so
    // column 2 is the 文件 column written below.
    list->insert_column(1, 50, "文件", ColumnKind::text);
    list->insert_column(2, 50, "长度", ColumnKind::text);
    list->insert_column(3, 50, "播放", ColumnKind::clickable_picture);
    list->insert_column(1, 50, "音乐", ColumnKind::picture);  // goes in front
    for (int r = 1; r <= 3; ++r)
      list->set_cell_text(list->append_row(), 2, "row " + std::to_string(r));
    list->cell_clicked.bind([this](int row, int column) { clicks.push_back({row, column}); });
    list->item_double_clicked.bind([this](int row, int column) {
      double_clicks.push_back({row, column});
    });
  }
  // The middle of a cell; column 5 lies right of the last column.
  static QPoint cell(int row, int column) {
    // Worked: cell(2, 4) is x 175, 15 pixels into the second row below the header; cell(3, 5) is x
    // 225, past the four 50-wide columns that end at 200.
    return QPoint((column - 1) * 50 + 25,
                  SuperlistboxEx::kHeaderHeight + (row - 1) * SuperlistboxEx::kRowHeight + 15);
  }

  std::unique_ptr<QWidget> host = make_host(300, 200);
  SuperlistboxEx* list = nullptr;
  std::vector<std::pair<int, int>> clicks;
  std::vector<std::pair<int, int>> double_clicks;
};

TEST_F(ListTest, ColumnsAndCells) {
  EXPECT_EQ(list->column_count(), 4);
  EXPECT_EQ(list->column_title(1), "音乐");
  EXPECT_EQ(list->column_kind(1), ColumnKind::picture);
  EXPECT_EQ(list->column_title(4), "播放");
  EXPECT_EQ(list->column_width(4), 50);
  // Column 9 is out of range and reads as an empty title rather than failing.
  EXPECT_EQ(list->column_title(9), "");
  EXPECT_EQ(list->row_count(), 3);
  EXPECT_EQ(list->cell_text(2, 2), "row 2");
  // Row 4, past the three rows, reads as empty text, as does column 0 on the next line.
  EXPECT_EQ(list->cell_text(4, 2), "");
  EXPECT_EQ(list->cell_text(2, 0), "");
  list->set_cell_text(9, 9, "nowhere");  // ignored
  EXPECT_EQ(list->row_count(), 3);
}

TEST_F(ListTest, CellClickRules) {
  struct Case {
    QPoint press, release;
    std::vector<std::pair<int, int>> expected;
  };
  const Case cases[] = {
      {cell(2, 4), cell(2, 4), {{2, 4}}},    // one cell
      {cell(1, 2), cell(1, 3), {{1, 0}}},    // same row, other column: column 0
      {cell(1, 4), cell(3, 4), {}},          // other row: nothing
      {cell(3, 5), cell(3, 5), {{3, 0}}},    // right of the columns
      {cell(4, 1), cell(4, 1), {}},          // below the last row
      {QPoint(25, 10), QPoint(25, 10), {}},  // on the header
  };
  for (const Case& c : cases) {
    // Cleared for each case, so each expectation covers only its own press and release.
    clicks.clear();
    QTest::mousePress(list, Qt::LeftButton, {}, c.press);
    QTest::mouseRelease(list, Qt::LeftButton, {}, c.release);
    // The streamed press point names the failing case in the output.
    EXPECT_EQ(clicks, c.expected) << "press " << c.press.x() << "," << c.press.y();
  }
  // None of the separate press and release pairs above counted as a double click.
  EXPECT_TRUE(double_clicks.empty());
}

TEST_F(ListTest, PressSelectsTheRow) {
  // The press alone selects row 3, before any release.
  QTest::mousePress(list, Qt::LeftButton, {}, cell(3, 2));
  EXPECT_EQ(list->selected_row(), 3);
  QTest::mouseRelease(list, Qt::LeftButton, {}, cell(3, 2));
  // A right click on row 1 leaves the selection on row 3.
  QTest::mouseClick(list, Qt::RightButton, {}, cell(1, 2));
  EXPECT_EQ(list->selected_row(), 3);
}

TEST_F(ListTest, DoubleClickReportsOnceAndItsReleaseNoCellClick) {
  // The first press and release make the one cell click; the double click and its trailing release
  // add one double click and no second cell click.
  QTest::mousePress(list, Qt::LeftButton, {}, cell(2, 3));
  QTest::mouseRelease(list, Qt::LeftButton, {}, cell(2, 3));
  QTest::mouseDClick(list, Qt::LeftButton, {}, cell(2, 3));
  QTest::mouseRelease(list, Qt::LeftButton, {}, cell(2, 3));
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 3}}));
  EXPECT_EQ(double_clicks, (std::vector<std::pair<int, int>>{{2, 3}}));
}

TEST_F(ListTest, DeletingARowMovesTheLaterOnesUp) {
  list->set_selected_row(3);
  // Rows shift up: old row 2 becomes row 1, and the selection moves from 3 to 2 with its row.
  list->delete_row(1);
  EXPECT_EQ(list->row_count(), 2);
  EXPECT_EQ(list->cell_text(1, 2), "row 2");
  EXPECT_EQ(list->selected_row(), 2) << "the selection stays on its row";
  // Deleting the selected row clears the selection to 0.
  list->delete_row(2);
  EXPECT_EQ(list->selected_row(), 0);
  // Row 0 and row 5 both lie outside the rows, so neither deletion touches the single remaining
  // row.
  list->delete_row(0);  // no row: nothing
  list->delete_row(5);
  EXPECT_EQ(list->row_count(), 1);
  // 7 is past the one row, so the selection reads 0, not 7.
  list->set_selected_row(7);
  EXPECT_EQ(list->selected_row(), 0);
}

TEST(ImageGroup, HandsOutHandlesWhileItLives) {
  BitmapHandle red = 0;
  {
    ImageGroup group;
    // Pictures are numbered from 1 in the order added, and undecodable bytes still take a number,
    // so the empty set is 2 and the three letters are 3.
    EXPECT_EQ(group.add_picture(test::picture_bytes(28, 31, Qt::red)), 1);
    EXPECT_EQ(group.add_picture({}), 2);
    EXPECT_EQ(group.add_picture({'n', 'o', 't'}), 3);
    // The handle is kept outside the block so it can be checked after the group is gone.
    red = group.bitmap_handle(1);
    ASSERT_NE(red, 0u);
    ASSERT_NE(bitmap_from_handle(red), nullptr);
    EXPECT_EQ(bitmap_from_handle(red)->size(), QSize(28, 31));
    EXPECT_EQ(group.bitmap_handle(2), 0u) << "empty bytes decode to no bitmap";
    EXPECT_EQ(group.bitmap_handle(3), 0u);
    // Number 4 was never added and gives the null handle 0.
    EXPECT_EQ(group.bitmap_handle(4), 0u);
  }
  // Once the group is destroyed, its earlier handle resolves to null.
  EXPECT_EQ(bitmap_from_handle(red), nullptr);
}

TEST(PictureEx, KeepsTheBytesAndClicksOnRelease) {
  auto host = make_host(100, 100);
  auto* picture = new PictureEx(host.get(), "播放暂停按钮", {10, 10, 24, 24});
  picture->show();
  picture->set_shown_image({});  // no picture: draws nothing, fails nothing
  // Grabbing forces a paint with the empty picture, which must not fail.
  host->grab();
  const ByteSet icon = test::picture_bytes(32, 32, Qt::blue, "ICO");
  picture->set_shown_image(icon);
  EXPECT_EQ(picture->shown_image(), icon);
  int releases = 0;
  picture->left_button_released.bind([&](int, int) { ++releases; });
  QTest::mousePress(picture, Qt::LeftButton);
  // A press alone raises no release event; the count moves only on a release over the picture.
  EXPECT_EQ(releases, 0);
  QTest::mouseRelease(picture, Qt::LeftButton);
  EXPECT_EQ(releases, 1);
  QTest::mousePress(picture, Qt::LeftButton);
  QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(60, 60));  // released elsewhere
  EXPECT_EQ(releases, 1);
}

TEST(ChoiceboxEx, ClickTogglesBeforeTheEvent) {
  auto host = make_host(100, 40);
  auto* box = new ChoiceboxEx(host.get(), "选择框EX1", {0, 0, 80, 16}, "循环播放");
  box->show();
  std::vector<bool> seen;
  box->clicked.bind([&] { seen.push_back(box->check_state()); });
  // A state set by the program raises no click.
  box->set_check_state(true);
  EXPECT_TRUE(seen.empty());
  // Each click flips the state before clicked runs, so from true the handler sees false, then
  // true.
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(ButtonEx, ClickedOnPressAndReleaseOnIt) {
  auto host = make_host(100, 40);
  auto* button = new ButtonEx(host.get(), "按钮EX2", {0, 0, 60, 24}, "设置");
  button->show();
  int clicks = 0;
  button->clicked.bind([&] { ++clicks; });
  QTest::mouseClick(button, Qt::LeftButton);
  // The right click adds nothing to the count.
  QTest::mouseClick(button, Qt::RightButton);
  EXPECT_EQ(clicks, 1);
}

TEST(DropTarget, DeliversThePathsWholeInTheirOrder) {
  auto host = make_host(100, 100);
  // The target has no parent and lives on the stack; drops on the host reach it once register_on
  // has run.
  DropTarget target(nullptr, "拖放对象1");
  target.register_on(host.get());
  using Paths = std::vector<std::string>;
  std::vector<Paths> drops;
  target.files_dropped.bind([&](const Paths& paths) { drops.push_back(paths); });

  ASSERT_TRUE(drop_files(host.get(), {QUrl::fromLocalFile("/music/一.mp3")}));
  ASSERT_TRUE(drop_files(
      host.get(), {QUrl::fromLocalFile("/music/a.mp3"), QUrl::fromLocalFile("/music/b c.flac")}));
  // A line break is a byte like any other in a file name.
  ASSERT_TRUE(drop_files(host.get(), {QUrl::fromLocalFile("/music/a\r\nb.mp3")}));
  EXPECT_EQ(drops,
            (std::vector<Paths>{
                {"/music/一.mp3"}, {"/music/a.mp3", "/music/b c.flac"}, {"/music/a\r\nb.mp3"}}));
  // A web address is not a local file: drop_files reports it not taken and no list is delivered,
  // as the unchanged count confirms.
  EXPECT_FALSE(drop_files(host.get(), {QUrl("https://example.org/a.mp3")}));
  EXPECT_EQ(drops.size(), 3u);
}

TEST(Dialogs, AnswerersStandInForThePerson) {
  // The log, the answer and the asked title are statics so the captureless answerer lambdas can
  // reach them; clearing keeps a repeated run from seeing old entries.
  static std::vector<std::string> shown;
  shown.clear();
  {
    const ScopedSeam answerer(
        message_box_answerer_seam,
        [](const std::string& text, const std::string& title) { shown.push_back(title + text); });
    // With the seam in place, the answerer receives text and title and stores them title first in
    // one string.
    message_box("请先等待列表加载完毕", "提示");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"提示请先等待列表加载完毕"}));

  FileDialog dialog("通用对话框1", "选择图片", "图片文件（*.png, *.jpg）|*.png;*.jpg");
  static std::optional<std::string> answer;
  static std::string asked;
  answer = "/pictures/sky.png";
  const ScopedSeam answerer(file_dialog_answerer_seam, [](const FileDialog& d) {
    asked = d.title();
    return answer;
  });
  // show returns true when the answerer gives a file, and the dialog keeps that path as its
  // choice.
  EXPECT_TRUE(dialog.show());
  EXPECT_EQ(asked, "选择图片");
  EXPECT_EQ(dialog.chosen_file(), "/pictures/sky.png");
  // An empty answer stands for a cancel, so the next show returns false.
  answer.reset();
  EXPECT_FALSE(dialog.show());
  EXPECT_EQ(dialog.chosen_file(), "/pictures/sky.png") << "a cancel keeps the last choice";
}

TEST(Dialogs, FilterTextBecomesQtNameFilters) {
  // The full-width brackets and commas stay in the label; only the patterns after "|" are
  // rewritten, with ";" becoming spaces inside parentheses.
  EXPECT_EQ(qt_name_filters("图片文件（*.png, *.jpg, *.gif, *.ico, *.bmp, *.cur）|"
                            "*.png;*.jpg;*.gif;*.ico;*.bmp;*.cur"),
            "图片文件（*.png, *.jpg, *.gif, *.ico, *.bmp, *.cur） "
            "(*.png *.jpg *.gif *.ico *.bmp *.cur)");
  // With more than one label and pattern pair, the pairs are joined with ";;".
  EXPECT_EQ(qt_name_filters("Songs|*.mp3|All|*"), "Songs (*.mp3);;All (*)");
}

TEST(FormWindow, RightButtonReportsPlaceAndKeysFromOverAChild) {
  FormWindow window("main_window", "Tavu音乐播放器", {50, 50, 200, 100});
  // The label covers x 20 to 120 and y 10 to 30, under the press point (30, 15); it lets mouse
  // events through, so the window itself gets the press.
  auto* label = new LabelEx(&window, "标签EX8", {20, 10, 100, 20}, "将歌曲拖入窗口即可添加");
  auto* box = new MinutesboxEx(&window, "分组框EX1", {0, 40, 200, 60});
  window.show();
  std::vector<std::vector<int>> seen;
  window.right_button_pressed.bind([&](int x, int y, int keys) {
    seen.push_back({0, x, y, keys});
  });
  window.right_button_released.bind([&](int x, int y, int keys) {
    seen.push_back({1, x, y, keys});
  });
  QTest::mousePress(&window, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, {30, 15});
  // The release is sent to the box at (90, 10) in its own coordinates; the window reports it in
  // its own, 90 and 10 + 40 = 50, since the box's top edge is at y 40.
  QTest::mouseRelease(box, Qt::RightButton, Qt::ShiftModifier, {90, 10});
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{0, 30, 15, 5}, {1, 90, 50, 2}}));
  EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A control drawn at three opacities over a black window: at 0 it leaves the background as it
// is, and half opacity draws it otherwise than full opacity.
TEST(Alpha, DrawsTheControlWithThatOpacityOverTheBackground) {
  auto host = make_host(420, 120);
  auto* button = new ButtonEx(host.get(), "按钮EX2", {0, 0, 60, 24}, "设置");
  auto* label = new LabelEx(host.get(), "标签EX5", {70, 0, 80, 16}, "当前播放：");
  auto* box = new MinutesboxEx(host.get(), "分组框EX1", {160, 0, 60, 60});
  auto* slider = new SliderbarEx(host.get(), "滑块条EX1", {230, 0, 60, 24}, 100);
  // The second and third positions give the slider marks to draw, so its look at half opacity
  // differs from plain black.
  slider->set_second_position(60);
  slider->set_third_position(100);
  auto* picture = new PictureEx(host.get(), "停止按钮", {300, 0, 24, 24});
  // A white picture and a list column likewise give these controls something to draw over the
  // black.
  picture->set_shown_image(test::picture_bytes(32, 32, Qt::white, "ICO"));
  auto* list = new SuperlistboxEx(host.get(), "超级列表框EX1", {330, 0, 80, 100});
  list->insert_column(1, 60, "歌曲名", ColumnKind::text);
  const std::vector<Control*> controls{button, label, box, slider, picture, list};
  for (Control* control : controls) control->show();

  auto region = [&](Control* control) {
    // The whole host is grabbed and cut to the control's geometry, which is in host coordinates
    // since the host is each control's parent.
    return test::grab_image(host.get()).copy(control->geometry());
  };
  for (Control* control : controls) {
    SCOPED_TRACE(control->name());
    QImage background(control->size(), QImage::Format_RGB32);
    background.fill(Qt::black);
    control->set_alpha(0);
    // At alpha 0 the region must match black pixel for pixel.
    EXPECT_EQ(region(control), background);
    control->set_alpha(120);
    const QImage half = region(control);
    control->set_alpha(255);
    const QImage full = region(control);
    // At 120 the control must show, yet not as it does at full opacity.
    EXPECT_NE(half, background);
    EXPECT_NE(half, full);
    // 300 lies above the 0 to 255 range and is held as 255.
    control->set_alpha(300);
    EXPECT_EQ(control->alpha(), 255);
  }
}

// The skin's background after each change that alters it: a new picture, a new size and the other
// picture mode. The picture is two red thirds above a blue third, twice as tall as wide: stretched
// over 300 x 400 its blue starts at y 267; covering the window with its proportions kept (300 x
// 600, a hundred rows cut off at the top and the bottom) at y 300.
TEST(WindowEx, BackgroundFollowsPictureSizeAndMode) {
  auto host = make_host(300, 200);
  auto* skin = new WindowEx(host.get(), "窗口", {0, 0, 0, 0}, "");
  skin->show();
  auto colour_at = [&](int x, int y) { return test::grab_image(host.get()).pixelColor(x, y); };

  skin->set_background_picture(test::picture_bytes(8, 8, Qt::green));
  // An 8 x 8 picture fills the whole 300 x 200 window in the starting mode, so a point near the
  // bottom is green.
  EXPECT_EQ(colour_at(150, 170), QColor(Qt::green));

  QImage thirds(30, 60, QImage::Format_RGB32);
  thirds.fill(Qt::red);
  // Rows 40 to 59 of the 60 are blue, the lower third.
  for (int y = 40; y < 60; ++y) {
    for (int x = 0; x < 30; ++x) thirds.setPixelColor(x, y, Qt::blue);
  }
  // The image is encoded to PNG in memory and copied into a ByteSet, the form
  // set_background_picture takes.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  thirds.save(&buffer, "PNG");
  skin->set_background_picture(ByteSet(png.begin(), png.end()));
  // Stretched over 300 x 200, blue starts at 40 / 60 of 200, about y 133, so 190 is blue and 60 is
  // red.
  EXPECT_EQ(colour_at(150, 190), QColor(Qt::blue));
  EXPECT_EQ(colour_at(150, 60), QColor(Qt::red));

  // The resize alone redraws the picture over the new size; the picture is not set again.
  host->resize(300, 400);
  EXPECT_EQ(colour_at(150, 390), QColor(Qt::blue));
  EXPECT_EQ(colour_at(150, 230), QColor(Qt::red));

  // y 285 lies past the stretched boundary at 267 but before the covering one at 300, so it tells
  // the two modes apart.
  EXPECT_EQ(colour_at(150, 285), QColor(Qt::blue));

  skin->set_picture_mode(1);
  EXPECT_EQ(colour_at(150, 285), QColor(Qt::red));
  EXPECT_EQ(colour_at(150, 390), QColor(Qt::blue));
}

}  // namespace
}  // namespace tavu::ui

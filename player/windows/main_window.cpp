/*
 * Builds the main window's controls at fixed form rectangles and keeps them in one LoadedForm,
 * through which main_window, bind_main_window and load_main_window all reach the open window.
 * build creates the window, its skin window, the group box with its children, the playlist, the
 * loading and hint labels, the timers and the drop target. It then sets the opacity of the skinned
 * controls and binds the relayout to resizing. Binders added through bind_main_window are applied
 * to each newly built window before it is shown.
 */
#include "player/windows/main_window.h"

#include <QIcon>

#include "platform/ui/skin.h"
#include "player/art/artwork.h"
#include "player/windows/loaded_form.h"
#include "player/windows/main_layout.h"

namespace tavu {

namespace {

// The opacity the form gives every skinned control but the hint label and the skin.
constexpr int kFormAlpha = 200;

// A function-local static, created on first use and shared by all three public functions.
LoadedForm<MainWindow>& form() {
  static LoadedForm<MainWindow> main;
  return main;
}

MainWindow build() {
  using namespace ui;
  MainWindow m{};
  m.window = new FormWindow("main_window", "Tavu音乐播放器", {50, 50, 420, 422});
  m.window->setMinimumSize(kMainWindowMinimumWidth, kMainWindowMinimumHeight);
  m.window->setWindowIcon(QIcon(picture_from_bytes(window_icon())));
  QWidget* w = m.window;

  m.窗口EX1 = new WindowEx(w, "窗口EX1", {0, 0, 10, 10}, "Tavu音乐播放器");
  m.窗口EX1->set_background_picture(default_background());
  m.窗口EX1->set_picture_mode(0);

  m.分组框EX1 = new MinutesboxEx(w, "分组框EX1", {16, 16, 328, 120});
  // From here to the volume slider, the controls are children of the group box and are placed in
  // its coordinates.
  QWidget* g = m.分组框EX1;
  m.标签EX5 = new LabelEx(g, "标签EX5", {10, 24, 230, 16}, "当前播放：");
  m.标签EX4 = new LabelEx(g, "标签EX4", {240, 24, 80, 16}, "00:00/00:00");
  m.标签EX6 = new LabelEx(g, "标签EX6", {10, 48, 310, 16}, "------未找到歌词------");
  m.标签EX7 = new LabelEx(g, "标签EX7", {10, 66, 310, 16});
  m.标签EX2 = new LabelEx(g, "标签EX2", {8, 88, 32, 24}, "进度");
  m.滑块条EX1 = new SliderbarEx(g, "滑块条EX1", {40, 88, 120, 24}, 100);
  m.滑块条EX1->set_third_position(100);
  m.播放暂停按钮 = new PictureEx(g, "播放暂停按钮", {164, 88, 24, 24});
  m.播放暂停按钮->set_shown_image(play_icon());
  m.停止按钮 = new PictureEx(g, "停止按钮", {192, 88, 24, 24});
  m.停止按钮->set_shown_image(stop_icon());
  m.标签EX1 = new LabelEx(g, "标签EX1", {224, 88, 32, 24}, "音量");
  m.滑块条EX2 = new SliderbarEx(g, "滑块条EX2", {256, 88, 64, 24}, 100);

  m.超级列表框EX1 = new SuperlistboxEx(w, "超级列表框EX1", {16, 144, 328, 240});
  m.标签EX3 = new LabelEx(w, "标签EX3", {128, 232, 160, 24}, "正在载入音乐：0");
  m.标签EX3->set_shown(false);
  m.按钮EX2 = new ButtonEx(w, "按钮EX2", {16, 390, 328, 24}, "设置");
  m.标签EX8 = new LabelEx(w, "标签EX8", {120, 3, 200, 22}, "将歌曲拖入窗口即可添加");

  // These fourteen controls take kFormAlpha; the hint label is left out and made fully opaque
  // below.
  for (Control* skinned : std::initializer_list<Control*>{
           m.分组框EX1, m.标签EX5, m.标签EX4, m.标签EX6, m.标签EX7, m.标签EX2, m.滑块条EX1,
           m.播放暂停按钮, m.停止按钮, m.标签EX1, m.滑块条EX2, m.超级列表框EX1, m.标签EX3,
           m.按钮EX2}) {
    skinned->set_alpha(kFormAlpha);
  }
  m.标签EX8->set_alpha(255);

  m.时钟1 = new Timer(w, "时钟1", 0);
  m.时钟2 = new Timer(w, "时钟2", 100);
  m.时钟3 = new Timer(w, "时钟3", 500);
  m.拖放对象1 = new DropTarget(w, "拖放对象1");

  // Bound inside build, so the layout already runs on the first window_resized that finish_load
  // raises.
  m.window->window_resized.bind(relayout_main_window);
  return m;
}

}  // namespace

MainWindow* main_window() {
  return form().get();
}

void bind_main_window(std::function<void(MainWindow&)> binder) {
  form().add_binder(std::move(binder));
}

MainWindow& load_main_window() {
  return form().load(build);
}

}  // namespace tavu

// The main window: the current song and its lyric lines, the progress and volume sliders, the
// transport buttons, the playlist, the settings button and the hint label, with the three timers
// and the drop target. Its media-play control 媒体播放1 is the media layer's length query.
#pragma once

#include <functional>

#include "platform/ui/button_ex.h"
#include "platform/ui/drop_target.h"
#include "platform/ui/form_window.h"
#include "platform/ui/label_ex.h"
#include "platform/ui/minutesbox_ex.h"
#include "platform/ui/picture_ex.h"
#include "platform/ui/sliderbar_ex.h"
#include "platform/ui/superlistbox_ex.h"
#include "platform/ui/timer.h"
#include "platform/ui/window_ex.h"

namespace tavu {

// The controls of the open main window, by their form names. Each lives as long as the window.
struct MainWindow {
  ui::FormWindow* window;
  ui::WindowEx* 窗口EX1;
  ui::MinutesboxEx* 分组框EX1;
  // Inside 分组框EX1:
  ui::LabelEx* 标签EX5;  // current song
  ui::LabelEx* 标签EX4;  // elapsed / total time
  ui::LabelEx* 标签EX6;  // current lyric line
  ui::LabelEx* 标签EX7;  // next lyric line
  ui::LabelEx* 标签EX2;
  ui::SliderbarEx* 滑块条EX1;  // progress
  ui::PictureEx* 播放暂停按钮;
  ui::PictureEx* 停止按钮;
  ui::LabelEx* 标签EX1;
  ui::SliderbarEx* 滑块条EX2;  // volume
  // In the window:
  ui::SuperlistboxEx* 超级列表框EX1;  // playlist
  ui::LabelEx* 标签EX3;               // loading label, shown while the music folder is scanned
  ui::ButtonEx* 按钮EX2;              // opens the settings window
  ui::LabelEx* 标签EX8;               // hint label
  ui::Timer* 时钟1;
  ui::Timer* 时钟2;
  ui::Timer* 时钟3;
  ui::DropTarget* 拖放对象1;
};

// The smallest size the user can give the main window; it keeps every width and height that the
// layout computes positive.
inline constexpr int kMainWindowMinimumWidth = 320;
inline constexpr int kMainWindowMinimumHeight = 240;

// The open main window, or null.
MainWindow* main_window();
// `binder` binds handlers to the main window's controls at each load, before window_loaded.
void bind_main_window(std::function<void(MainWindow&)> binder);
// Creates the main window from its form and shows it; if it is open, brings it to the front.
MainWindow& load_main_window();

}  // namespace tavu

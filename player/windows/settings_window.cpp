/*
 * Builds the fixed-size settings window at its form rectangles and keeps it in one LoadedForm,
 * shared by settings_window, bind_settings_window and load_settings_window. Each load after a
 * close builds the controls afresh and applies the registered binders before showing it.
 */
#include "player/windows/settings_window.h"

#include "player/windows/loaded_form.h"

namespace tavu {

namespace {

LoadedForm<SettingsWindow>& form() {
  static LoadedForm<SettingsWindow> settings;
  return settings;
}

SettingsWindow build() {
  using namespace ui;
  auto* w = new FormWindow("settings_window", "", {50, 50, 291, 182});
  // The settings window cannot be resized, and no layout handler is bound to it.
  w->setFixedSize(291, 182);
  SettingsWindow s{
      .window = w,
      .窗口EX2 = new WindowEx(w, "窗口EX2", {0, 0, 60, 60}, "设置"),
      .标签EX3 = new LabelEx(w, "标签EX3", {16, 32, 88, 16}, "播放模式："),
      .选择框EX1 = new ChoiceboxEx(w, "选择框EX1", {56, 64, 80, 16}, "循环播放"),
      .选择框EX2 = new ChoiceboxEx(w, "选择框EX2", {184, 64, 80, 16}, "随机播放"),
      .标签EX1 = new LabelEx(w, "标签EX1", {16, 96, 88, 16}, "背景图片："),
      .标签EX2 = new LabelEx(w, "标签EX2", {104, 96, 160, 16}, "无"),
      .按钮EX1 = new ButtonEx(w, "按钮EX1", {174, 118, 40, 20}, "更换"),
      .按钮EX2 = new ButtonEx(w, "按钮EX2", {226, 118, 40, 20}, "清除"),
      .标签EX4 = new LabelEx(w, "标签EX4", {16, 144, 88, 16}, "界面透明："),
      .滑块条EX1 = new SliderbarEx(w, "滑块条EX1", {104, 144, 160, 16}, 255),
      .通用对话框1 = FileDialog("通用对话框1", "选择图片",
                                "图片文件（*.png, *.jpg, *.gif, *.ico, *.bmp, *.cur）|"
                                "*.png;*.jpg;*.gif;*.ico;*.bmp;*.cur"),
  };
  // Starts at 200, the value of the main form's control opacity, until the window_loaded handler
  // puts in the saved value.
  s.滑块条EX1->set_position(200);
  s.滑块条EX1->set_second_position(200);
  s.滑块条EX1->set_third_position(255);
  return s;
}

}  // namespace

SettingsWindow* settings_window() {
  return form().get();
}

void bind_settings_window(std::function<void(SettingsWindow&)> binder) {
  form().add_binder(std::move(binder));
}

// A call while the window is open returns the same controls, left untouched.
SettingsWindow& load_settings_window() {
  return form().load(build);
}

}  // namespace tavu

// What windows and controls share: a form name (also the Qt object name) and a place and size
// read and written by the names the forms use.
#pragma once

#include <QWidget>
#include <string>

namespace tavu::ui {

// A place and size as a form gives them: the top-left corner in the parent, then width x height.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class PlacedWidget : public QWidget {
 public:
  // A top-level window when `parent` is null.
  PlacedWidget(QWidget* parent, const std::string& name, Rect place);

  std::string name() const;

  int left_edge() const { return x(); }
  int top_edge() const { return y(); }
  int outer_width() const { return width(); }
  int outer_height() const { return height(); }
  // A negative width or height counts as 0; a window also holds them within its minimum and
  // maximum size.
  void set_left_edge(int left);
  void set_top_edge(int top);
  void set_outer_width(int width);
  void set_outer_height(int height);
};

}  // namespace tavu::ui

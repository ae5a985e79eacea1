// A skinned list of rows under a header of columns. A column shows text, a picture per cell, or
// a clickable picture per cell. Rows and columns are numbered from 1. `cell_clicked` reports a
// left press and release on the same row, with the column when both fell in one column and 0
// otherwise; the release of a double click reports nothing more than `item_double_clicked`.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/event.h"
#include "platform/ui/image_group.h"

class QScrollBar;

namespace tavu::ui {

enum class ColumnKind { text = 0, picture = 1, clickable_picture = 5 };

class SuperlistboxEx : public Control {
 public:
  SuperlistboxEx(QWidget* parent, const std::string& name, Rect place);

  // Inserts a column before `position`; a position past the end appends. Existing rows get an
  // empty cell in it.
  void insert_column(int position, int width, const std::string& title, ColumnKind kind);
  int column_count() const { return static_cast<int>(columns_.size()); }
  // Title, width and kind of a column; empty, 0 and text for a column the list lacks.
  std::string column_title(int column) const;
  int column_width(int column) const;
  ColumnKind column_kind(int column) const;

  // Appends an empty row and returns its number.
  int append_row();
  // Deletes `row`; the rows after it move up by one. A number that names no row changes nothing.
  void delete_row(int row);
  int row_count() const { return static_cast<int>(rows_.size()); }

  // Cells outside the list read as empty and ignore writes.
  std::string cell_text(int row, int column) const;
  void set_cell_text(int row, int column, const std::string& text);
  BitmapHandle cell_picture(int row, int column) const;
  void set_cell_picture(int row, int column, BitmapHandle picture);
  // Writes draw at the next paint; redraw asks for it at once.
  void redraw();

  // 0 when no row is selected; writing a number that names no row clears the selection.
  int selected_row() const { return selected_row_; }
  void set_selected_row(int row);

  Event<int, int> cell_clicked;
  Event<int, int> item_double_clicked;

  static constexpr int kHeaderHeight = 24;
  static constexpr int kRowHeight = 30;

 protected:
  void paint_control(QPainter& painter) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Column {
    std::string title;
    int width;
    ColumnKind kind;
  };
  struct Cell {
    std::string text;
    BitmapHandle picture = 0;
  };
  struct Hit {
    int row = 0;     // 0: no row
    int column = 0;  // 0: no column
  };

  Cell* cell_at(int row, int column);
  const Cell* cell_at(int row, int column) const;
  Hit hit_test(QPoint at) const;
  QRect rows_area() const;
  int content_width() const;
  void update_scroll_bars();
  void paint_header(QPainter& painter, const QRect& area) const;
  void paint_cell(QPainter& painter, const QRect& box, const Column& column,
                  const Cell& cell) const;

  std::vector<Column> columns_;
  std::vector<std::vector<Cell>> rows_;
  int selected_row_ = 0;
  Hit pressed_;
  QScrollBar* horizontal_;
  QScrollBar* vertical_;
};

}  // namespace tavu::ui

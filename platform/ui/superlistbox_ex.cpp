/*
 * Keeps columns and rows of cells (text plus picture handle) in vectors behind 1-based public
 * numbers, and paints them under a header inside a rounded frame. Two scroll bars start hidden;
 * changes to their values repaint. update_scroll_bars must follow any change to the columns, the
 * row count or the size, because rows_area, hit_test and painting all read the bars' visibility
 * and values. A left press stores a Hit and selects its row. The release compares against that Hit
 * to raise cell_clicked, while a double click clears it and raises item_double_clicked.
 */
#include "platform/ui/superlistbox_ex.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/skin.h"

namespace tavu::ui {

namespace {

constexpr int kScrollBarThickness = 10;
constexpr int kPictureSide = 25;
constexpr int kTextPadding = 3;

// Each bar is a child of the list with its arrow buttons shrunk to nothing. It starts hidden, and
// update_scroll_bars decides when it shows.
QScrollBar* make_scroll_bar(Qt::Orientation orientation, QWidget* parent) {
  auto* bar = new QScrollBar(orientation, parent);
  bar->setStyleSheet(
      "QScrollBar { background: rgba(255,255,255,90); border: none; }"
      "QScrollBar::handle { background: rgba(47,127,216,150); border-radius: 4px;"
      " min-width: 16px; min-height: 16px; margin: 1px; }"
      "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
      "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
  bar->hide();
  return bar;
}

}  // namespace

SuperlistboxEx::SuperlistboxEx(QWidget* parent, const std::string& name, Rect place)
    : Control(parent, name, place),
      horizontal_(make_scroll_bar(Qt::Horizontal, this)),
      vertical_(make_scroll_bar(Qt::Vertical, this)) {
  // Painting and hit_test read the bars' values as scroll offsets, so any scroll must repaint.
  auto repaint = [this] { update(); };
  connect(horizontal_, &QScrollBar::valueChanged, this, repaint);
  connect(vertical_, &QScrollBar::valueChanged, this, repaint);
  // Lays out the bars for the starting size.
  update_scroll_bars();
}

void SuperlistboxEx::insert_column(int position, int width, const std::string& title,
                                   ColumnKind kind) {
  // Position 1, or anything lower, inserts first; with 3 columns, position 9 gives index 3 and
  // appends. A negative width is stored as 0.
  const int index = std::clamp(position - 1, 0, column_count());
  columns_.insert(columns_.begin() + index, Column{title, std::max(width, 0), kind});
  // Every row keeps exactly one cell per column, so rows_[r][c] stays valid for each column index.
  for (auto& row : rows_) row.insert(row.begin() + index, Cell{});
  update_scroll_bars();
  update();
}

std::string SuperlistboxEx::column_title(int column) const {
  return column >= 1 && column <= column_count() ? columns_[column - 1].title : std::string();
}

int SuperlistboxEx::column_width(int column) const {
  return column >= 1 && column <= column_count() ? columns_[column - 1].width : 0;
}

ColumnKind SuperlistboxEx::column_kind(int column) const {
  return column >= 1 && column <= column_count() ? columns_[column - 1].kind : ColumnKind::text;
}

int SuperlistboxEx::append_row() {
  // Makes a row of columns_.size() empty cells.
  rows_.emplace_back(columns_.size());
  // Taken before the bars are updated: a bar that appears shrinks rows_area, and that case needs a
  // full repaint.
  const QRect area_before = rows_area();
  update_scroll_bars();
  // A row below the visible ones changes only the scroll bar, which redraws itself: a scan that
  // appends hundreds of rows redraws the list only while they come into view.
  const QRect area = rows_area();
  // Top of the new row on screen. Example: area top 24, 5 rows, scroll 0 gives 24 + 4 × 30 = 144.
  const int top = area.top() + (row_count() - 1) * kRowHeight - vertical_->value();
  if (area != area_before || top <= area.bottom()) update();
  return row_count();
}

void SuperlistboxEx::delete_row(int row) {
  if (row < 1 || row > row_count()) return;
  rows_.erase(rows_.begin() + (row - 1));
  // The selection follows its row: deleting row 2 while row 4 is selected makes it 3, and deleting
  // the selected row clears the selection.
  if (selected_row_ == row) {
    selected_row_ = 0;
  } else if (selected_row_ > row) {
    --selected_row_;
  }
  update_scroll_bars();
  update();
}

SuperlistboxEx::Cell* SuperlistboxEx::cell_at(int row, int column) {
  if (row < 1 || row > row_count() || column < 1 || column > column_count()) return nullptr;
  return &rows_[row - 1][column - 1];
}

const SuperlistboxEx::Cell* SuperlistboxEx::cell_at(int row, int column) const {
  // The const overload reuses the non-const lookup, which only returns a pointer and changes
  // nothing.
  return const_cast<SuperlistboxEx*>(this)->cell_at(row, column);
}

std::string SuperlistboxEx::cell_text(int row, int column) const {
  const Cell* cell = cell_at(row, column);
  return cell ? cell->text : std::string();
}

void SuperlistboxEx::set_cell_text(int row, int column, const std::string& text) {
  if (Cell* cell = cell_at(row, column)) cell->text = text;
}

BitmapHandle SuperlistboxEx::cell_picture(int row, int column) const {
  const Cell* cell = cell_at(row, column);
  return cell ? cell->picture : 0;
}

void SuperlistboxEx::set_cell_picture(int row, int column, BitmapHandle picture) {
  if (Cell* cell = cell_at(row, column)) cell->picture = picture;
}

void SuperlistboxEx::redraw() {
  update();
}

void SuperlistboxEx::set_selected_row(int row) {
  // Repaints even when the number names no row, since the previous selection's highlight must go.
  selected_row_ = row >= 1 && row <= row_count() ? row : 0;
  update();
}

// The part of the control below the header and inside the scroll bars.
QRect SuperlistboxEx::rows_area() const {
  QRect area = rect().adjusted(0, kHeaderHeight, 0, 0);
  // isVisibleTo(this) rather than isVisible, so the area is right even before the list itself is
  // shown.
  if (vertical_->isVisibleTo(this)) area.setRight(area.right() - kScrollBarThickness);
  if (horizontal_->isVisibleTo(this)) area.setBottom(area.bottom() - kScrollBarThickness);
  return area;
}

int SuperlistboxEx::content_width() const {
  int total = 0;
  for (const Column& column : columns_) total += column.width;
  return total;
}

void SuperlistboxEx::update_scroll_bars() {
  // Each bar's need depends on the room the other leaves, so decide twice.
  bool need_h = false;
  bool need_v = false;
  // Both flags start false. The second pass sees the first pass's results, so a vertical bar that
  // narrows the width can bring in the horizontal one.
  for (int pass = 0; pass < 2; ++pass) {
    const int room_w = width() - (need_v ? kScrollBarThickness : 0);
    const int room_h = height() - kHeaderHeight - (need_h ? kScrollBarThickness : 0);
    need_h = content_width() > room_w;
    need_v = row_count() * kRowHeight > room_h;
  }
  const int room_w = std::max(width() - (need_v ? kScrollBarThickness : 0), 0);
  const int room_h = std::max(height() - kHeaderHeight - (need_h ? kScrollBarThickness : 0), 0);
  // The horizontal bar runs along the bottom and stops short of the vertical one when that is
  // needed. The vertical bar starts below the header.
  horizontal_->setGeometry(0, height() - kScrollBarThickness, room_w, kScrollBarThickness);
  vertical_->setGeometry(width() - kScrollBarThickness, kHeaderHeight, kScrollBarThickness, room_h);
  // The range is the overflow: with content 500 px wide and room for 400, the values run 0..100.
  // Page steps are at least 1.
  horizontal_->setRange(0, std::max(content_width() - room_w, 0));
  horizontal_->setPageStep(std::max(room_w, 1));
  vertical_->setRange(0, std::max(row_count() * kRowHeight - room_h, 0));
  vertical_->setPageStep(std::max(room_h, 1));
  // A single step scrolls exactly one row.
  vertical_->setSingleStep(kRowHeight);
  horizontal_->setVisible(need_h);
  vertical_->setVisible(need_v);
}

SuperlistboxEx::Hit SuperlistboxEx::hit_test(QPoint at) const {
  const QRect area = rows_area();
  if (!area.contains(at)) return {};
  Hit hit;
  // Converts to content coordinates. Example: area top 24, click at y 84, scroll 30 gives 90,
  // which is row 90 / 30 + 1 = 4.
  const int y = at.y() - area.top() + vertical_->value();
  const int row = y / kRowHeight + 1;
  if (row <= row_count()) hit.row = row;
  // Columns start at the control's x 0, shifted left by the horizontal scroll.
  int left = -horizontal_->value();
  for (int c = 1; c <= column_count(); ++c) {
    const int right = left + columns_[c - 1].width;
    if (at.x() >= left && at.x() < right) hit.column = c;
    left = right;
  }
  // A point below the last row gives an empty Hit even when it lies in a column. A point past the
  // last column keeps its row with column 0.
  return hit.row ? hit : Hit{};
}

void SuperlistboxEx::resizeEvent(QResizeEvent*) {
  update_scroll_bars();
}

// The header scrolls sideways with the rows but never vertically.
void SuperlistboxEx::paint_header(QPainter& painter, const QRect& area) const {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xdd, 0xea, 0xf8, 235));
  painter.drawRect(area);
  int left = area.left() - horizontal_->value();
  for (const Column& column : columns_) {
    const QRect box(left, area.top(), column.width, area.height());
    draw_skin_text(painter, box.adjusted(kTextPadding, 0, -kTextPadding, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, column.title);
    painter.setPen(skin_colour::kBorder);
    // A separator at each column's right edge, inset 4 px from top and bottom.
    painter.drawLine(box.right(), box.top() + 4, box.right(), box.bottom() - 4);
    left += column.width;
  }
}

void SuperlistboxEx::paint_cell(QPainter& painter, const QRect& box, const Column& column,
                                const Cell& cell) const {
  if (column.kind == ColumnKind::text) {
    draw_skin_text(painter, box.adjusted(kTextPadding, 0, -kTextPadding, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, cell.text);
  } else if (const QPixmap* picture = bitmap_from_handle(cell.picture)) {
    // The square is up to 25 px a side, smaller when the cell is, and centred in the cell.
    QRect square(0, 0, std::min(kPictureSide, box.width()), std::min(kPictureSide, box.height()));
    square.moveCenter(box.center());
    draw_picture_fitted(painter, square, *picture);
  }
}

void SuperlistboxEx::paint_control(QPainter& painter) {
  painter.setPen(skin_colour::kBorder);
  painter.setBrush(QColor(255, 255, 255, 200));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

  painter.save();
  // Clips inside the 1 px frame so nothing paints over the border.
  painter.setClipRect(rect().adjusted(1, 1, -1, -1));
  const QRect header(0, 0, width(), kHeaderHeight);
  if (painted_area().intersects(header)) paint_header(painter, header);
  const QRect area = rows_area();
  // Rows are clipped to their area so they never overlap the header or the scroll bars.
  painter.setClipRect(area);
  // Only the rows and cells the paint covers: laying out texts is the costly part of a paint.
  const int first = vertical_->value() / kRowHeight;
  for (int r = first; r < row_count(); ++r) {
    const int top = area.top() + r * kRowHeight - vertical_->value();
    if (top > area.bottom()) break;
    const QRect line(area.left(), top, area.width(), kRowHeight);
    if (!painted_area().intersects(line)) continue;
    painter.setPen(Qt::NoPen);
    // r is 0-based while selected_row_ is 1-based. The selection highlight takes precedence over
    // the stripe, which falls on even-numbered rows.
    if (r + 1 == selected_row_) {
      painter.setBrush(QColor(0x2f, 0x7f, 0xd8, 90));
      painter.drawRect(line);
    } else if (r % 2 == 1) {
      painter.setBrush(QColor(0xe8, 0xf1, 0xfb, 150));
      painter.drawRect(line);
    }
    int left = -horizontal_->value();
    for (int c = 0; c < column_count(); ++c) {
      const QRect box(left, top, columns_[c].width, kRowHeight);
      if (painted_area().intersects(box)) paint_cell(painter, box, columns_[c], rows_[r][c]);
      left += columns_[c].width;
    }
  }
  painter.restore();
}

void SuperlistboxEx::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  // A press outside any row stores an empty Hit and keeps the selection.
  pressed_ = hit_test(event->position().toPoint());
  if (pressed_.row) set_selected_row(pressed_.row);
}

void SuperlistboxEx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  // Clears pressed_ so no later release can reuse this press.
  const Hit pressed = std::exchange(pressed_, Hit{});
  const Hit released = hit_test(event->position().toPoint());
  // The double-click handler clears pressed_, so the release that ends a double click stops here.
  if (pressed.row == 0 || released.row != pressed.row) return;
  // Example: press in column 2 and release in column 3 of the same row reports (row, 0).
  cell_clicked.raise(released.row, released.column == pressed.column ? released.column : 0);
}

void SuperlistboxEx::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  pressed_ = Hit{};
  const Hit hit = hit_test(event->position().toPoint());
  if (hit.row == 0) return;
  set_selected_row(hit.row);
  item_double_clicked.raise(hit.row, hit.column);
}

void SuperlistboxEx::wheelEvent(QWheelEvent* event) {
  // Each 120 units of angle delta scroll three rows (90 px); setValue keeps the result within the
  // bar's range. Integer division gives 0 steps for a delta under 120 in one event.
  const int steps = event->angleDelta().y() / 120;
  vertical_->setValue(vertical_->value() - steps * 3 * kRowHeight);
}

}  // namespace tavu::ui

/*
 * A control covering the whole top-level window, lowered beneath the other controls, that paints
 * the skin: a background picture or gradient, the title bar with icon, title and frame buttons,
 * and a border. It filters the window's own events to follow its size and state, and to turn left
 * presses that no control took into system moves, resizes or maximise toggles. Its mouse handlers
 * track the hovered and pressed frame buttons, act on a release over the pressed one, and set
 * resize cursors near the edges. background_request_ numbers picture requests so that the result
 * of a superseded load is dropped.
 */
#include "platform/ui/window_ex.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/ui/skin.h"

namespace tavu::ui {

namespace {
// Width in pixels of the band along each edge that resizes the window.
constexpr int kEdgeGrip = 5;
constexpr int kButtonWidth = 28;
constexpr int kButtonHeight = 22;
constexpr int kIconSide = 16;
}  // namespace

WindowEx::WindowEx(QWidget* window, const std::string& name, Rect place, const std::string& title)
    : Control(window, name, place), title_(title) {
  // Mouse tracking delivers moves without a button held, which hover highlighting and resize
  // cursors need.
  setMouseTracking(true);
  setGeometry(window->rect());
  // Lowered so every other control of the window paints and takes the mouse above it.
  lower();
  // Presses that no control accepts propagate to the window, where this filter sees them.
  window->installEventFilter(this);
}

void WindowEx::set_title(const std::string& title) {
  title_ = title;
  update();
}

void WindowEx::set_background_picture(const ByteSet& picture) {
  // The new number makes any load in flight compare unequal, so its result is ignored.
  ++background_request_;
  background_loader_.drop_loads();
  // The same bytes again (the built-in picture, shown by the form and by the settings at start)
  // give the same picture: decoding a window-sized PNG takes milliseconds.
  if (picture == background_picture_) return;
  background_picture_ = picture;
  background_ = picture_from_bytes(picture);
  // Clears the scaled cache so the next paint rescales the new picture.
  fitted_background_ = QPixmap();
  update();
}

void WindowEx::load_background_picture(std::function<ByteSet()> read,
                                       std::function<void(bool)> done) {
  // This load's number; any later set or load bumps the counter past it.
  const std::uint64_t request = ++background_request_;
  loading_request_ = request;
  // The result is handed over only while this control lives.
  background_loader_.load(std::move(read),
                          [this, request, done = std::move(done)](const LoadedPicture& loaded) {
                            // A superseded load is dropped without calling done.
                            if (request != background_request_) return;
                            // Bumped after the match, so any further result carrying this number
                            // is stale too.
                            ++background_request_;  // the load has ended
                            // A null image means the bytes did not decode: the current background
                            // stays, and done gets false.
                            const bool shown = !loaded.image.isNull();
                            if (shown) {
                              background_picture_ = loaded.bytes;
                              background_ = QPixmap::fromImage(loaded.image);
                              fitted_background_ = QPixmap();
                              update();
                            }
                            done(shown);
                          });
}

void WindowEx::set_picture_mode(int mode) {
  if (mode == picture_mode_) return;
  picture_mode_ = mode;
  fitted_background_ = QPixmap();
  update();
}

bool WindowEx::resizable() const {
  // A window whose minimum and maximum sizes match is fixed: it has no maximise button and no edge
  // resizing.
  return window()->minimumSize() != window()->maximumSize();
}

QRect WindowEx::button_box(FrameButton button) const {
  // From the right: close, maximise (resizable windows only), minimise.
  int slot = 0;
  if (button == FrameButton::maximise) slot = 1;
  if (button == FrameButton::minimise) slot = resizable() ? 2 : 1;
  // Example: at width 400, close spans x 368..395, maximise 340..367, and minimise 312..339, or
  // 340..367 on a fixed window.
  const int right = width() - 4 - slot * kButtonWidth;
  return QRect(right - kButtonWidth, 3, kButtonWidth, kButtonHeight);
}

WindowEx::FrameButton WindowEx::button_at(QPoint at) const {
  for (FrameButton button : {FrameButton::minimise, FrameButton::maximise, FrameButton::close}) {
    // On a fixed window, minimise takes maximise's slot, so maximise is never matched.
    if (button == FrameButton::maximise && !resizable()) continue;
    if (button_box(button).contains(at)) return button;
  }
  return FrameButton::none;
}

Qt::Edges WindowEx::edges_at(QPoint at) const {
  Qt::Edges edges;
  // Maximised and fixed windows offer no resize edges.
  if (!resizable() || window()->isMaximized()) return edges;
  if (at.x() < kEdgeGrip) edges |= Qt::LeftEdge;
  // Near a corner two edges combine, which gives the diagonal cursors and resizes.
  if (at.x() >= width() - kEdgeGrip) edges |= Qt::RightEdge;
  if (at.y() < kEdgeGrip) edges |= Qt::TopEdge;
  if (at.y() >= height() - kEdgeGrip) edges |= Qt::BottomEdge;
  return edges;
}

void WindowEx::paint_background(QPainter& painter) const {
  if (background_.isNull()) {
    QLinearGradient fill(0, 0, width() * 0.3, height());
    fill.setColorAt(0, QColor(0xdc, 0xea, 0xf7));
    fill.setColorAt(1, QColor(0xb7, 0xd0, 0xea));
    painter.fillRect(rect(), fill);
    return;
  }
  // Scaled once per size: every control's repaint paints the skin under it, and a smooth scale of
  // the whole picture on each would cost more than all the rest of the paint.
  const qreal ratio = devicePixelRatioF();
  // Rebuilt only when the control's size or the device pixel ratio changes; a cleared cache never
  // matches.
  if (fitted_background_.deviceIndependentSize() != QSizeF(size()) ||
      fitted_background_.devicePixelRatio() != ratio) {
    // Sized in device pixels: 400×300 at ratio 2 gives 800×600.
    fitted_background_ = QPixmap(size() * ratio);
    fitted_background_.setDevicePixelRatio(ratio);
    fitted_background_.fill(Qt::transparent);
    QPainter fitting(&fitted_background_);
    fitting.setRenderHint(QPainter::SmoothPixmapTransform);
    // Mode 1 covers the window and crops the overflow. An 800×400 picture in a 400×400 window
    // scales to 800×400, centred, with 200 px cut off each side. Every other mode stretches the
    // picture to the window.
    if (picture_mode_ == 1) {
      const QSize covering = background_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
      QRect target(QPoint(0, 0), covering);
      target.moveCenter(rect().center());
      fitting.drawPixmap(target, background_);
    } else {
      fitting.drawPixmap(rect(), background_);
    }
  }
  painter.drawPixmap(0, 0, fitted_background_);
}

void WindowEx::paint_button(QPainter& painter, FrameButton button) const {
  const QRectF box = button_box(button);
  // A button is highlighted while hovered or pressed; close gets a red fill, the others a light
  // one.
  if (button == hovered_ || button == pressed_) {
    const bool close = button == FrameButton::close;
    painter.setPen(Qt::NoPen);
    painter.setBrush(close ? QColor(0xe0, 0x4a, 0x4a, 220) : QColor(255, 255, 255, 160));
    painter.drawRoundedRect(box, 3, 3);
  }
  const QPointF c = box.center();
  // The glyph turns white only on a hovered close button, against its red fill.
  const bool light = button == FrameButton::close && button == hovered_;
  painter.setPen(QPen(light ? Qt::white : skin_colour::kText, 1.4));
  painter.setBrush(Qt::NoBrush);
  switch (button) {
    case FrameButton::minimise:
      painter.drawLine(QPointF(c.x() - 5, c.y() + 4), QPointF(c.x() + 5, c.y() + 4));
      break;
    case FrameButton::maximise:
      // A maximised window shows the restore glyph of two overlapping squares.
      if (window()->isMaximized()) {
        painter.drawRect(QRectF(c.x() - 5, c.y() - 2, 7, 7));
        painter.drawPolyline(
            QPolygonF({{c.x() - 2, c.y() - 5}, {c.x() + 5, c.y() - 5}, {c.x() + 5, c.y() + 2}}));
      } else {
        painter.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
      }
      break;
    case FrameButton::close:
      painter.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
      painter.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
      break;
    case FrameButton::none:
      break;
  }
}

void WindowEx::paint_title_bar(QPainter& painter) const {
  QLinearGradient band(0, 0, 0, kTitleBarHeight);
  band.setColorAt(0, QColor(255, 255, 255, 170));
  band.setColorAt(1, QColor(255, 255, 255, 90));
  painter.fillRect(QRect(0, 0, width(), kTitleBarHeight), band);
  int text_left = 8;
  const QIcon icon = window()->windowIcon();
  if (!icon.isNull()) {
    const QRect icon_box(8, (kTitleBarHeight - kIconSide) / 2, kIconSide, kIconSide);
    draw_picture_fitted(painter, icon_box, icon.pixmap(32, 32));
    // The title starts 6 px right of the icon, or at x 8 without one.
    text_left = icon_box.right() + 6;
  }
  // The title ends before minimise, the leftmost button in both layouts.
  const int text_right = button_box(FrameButton::minimise).left() - 4;
  draw_skin_text(painter, QRect(text_left, 0, text_right - text_left, kTitleBarHeight),
                 Qt::AlignLeft | Qt::AlignVCenter, title_);
  for (FrameButton button : {FrameButton::minimise, FrameButton::maximise, FrameButton::close}) {
    if (button != FrameButton::maximise || resizable()) paint_button(painter, button);
  }
}

void WindowEx::paint_control(QPainter& painter) {
  paint_background(painter);
  // The background is always painted; the title bar only when the paint reaches it.
  if (painted_area().intersects(QRect(0, 0, width(), kTitleBarHeight))) paint_title_bar(painter);
  painter.setPen(skin_colour::kBorder);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// A left press that no control took: an edge resizes, the title bar moves the window.
void WindowEx::press_frame(QPoint at) {
  QWindow* handle = window()->windowHandle();
  // The window has no handle until its native window exists; a press then does nothing.
  if (handle == nullptr) return;
  if (Qt::Edges edges = edges_at(at)) {
    // Edges are checked first, so a press on the top edge resizes rather than moves.
    handle->startSystemResize(edges);
  } else if (at.y() < kTitleBarHeight) {
    handle->startSystemMove();
  }
}

bool WindowEx::eventFilter(QObject* watched, QEvent* event) {
  QWidget* skinned = window();
  // Only the skinned window's own events are handled; everything else passes on untouched.
  if (watched != skinned) return false;
  if (event->type() == QEvent::Resize) {
    // Keeps the skin covering the whole window after each resize.
    setGeometry(skinned->rect());
  } else if (event->type() == QEvent::WindowStateChange) {
    // A state change alters the maximise glyph and the resize edges, so the skin repaints.
    update();
  } else if (event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (mouse->button() != Qt::LeftButton) return false;
    // A double click in the title bar toggles maximise on resizable windows; any other left press
    // or double click goes to press_frame.
    if (event->type() == QEvent::MouseButtonDblClick && at.y() < kTitleBarHeight && resizable()) {
      skinned->isMaximized() ? skinned->showNormal() : skinned->showMaximized();
    } else {
      press_frame(at);
    }
    // Left presses are consumed whether or not they start a move or resize.
    return true;
  }
  return false;
}

void WindowEx::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const FrameButton over = button_at(at);
  if (over != hovered_) {
    hovered_ = over;
    update();
  }
  const Qt::Edges edges = edges_at(at);
  // Top-left and bottom-right corners get one diagonal cursor; the other two corners get the
  // other.
  if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) ||
      (edges & Qt::RightEdge && edges & Qt::BottomEdge)) {
    setCursor(Qt::SizeFDiagCursor);
  } else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) ||
             (edges & Qt::LeftEdge && edges & Qt::BottomEdge)) {
    setCursor(Qt::SizeBDiagCursor);
  } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
    setCursor(Qt::SizeHorCursor);
  } else if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
  // Ignored so the move also reaches the parent window.
  event->ignore();
}

void WindowEx::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? button_at(event->position().toPoint())
                                               : FrameButton::none;
  // Presses away from the buttons are ignored, so they propagate to the window, where the filter
  // starts frame moves and resizes.
  if (pressed_ == FrameButton::none) return event->ignore();
  update();
}

void WindowEx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressed_ == FrameButton::none) return event->ignore();
  const FrameButton pressed = std::exchange(pressed_, FrameButton::none);
  update();
  // A release away from the pressed button cancels it; the highlight has already been cleared.
  if (button_at(event->position().toPoint()) != pressed) return;
  QWidget* skinned = window();
  switch (pressed) {
    case FrameButton::minimise:
      skinned->showMinimized();
      break;
    case FrameButton::maximise:
      skinned->isMaximized() ? skinned->showNormal() : skinned->showMaximized();
      break;
    case FrameButton::close:
      skinned->close();
      break;
    case FrameButton::none:
      break;
  }
}

// Leaving the control clears any hover highlight, which mouse moves alone would leave in place.
void WindowEx::leaveEvent(QEvent*) {
  if (hovered_ == FrameButton::none) return;
  hovered_ = FrameButton::none;
  update();
}

}  // namespace tavu::ui

#include "platform/ui/label_ex.h"

#include <QPainter>

#include "platform/ui/skin.h"

namespace tavu::ui {

LabelEx::LabelEx(QWidget* parent, const std::string& name, Rect place, const std::string& caption)
    : Control(parent, name, place), caption_(caption) {
  // Clicks and drags fall through to the window (the right-button swipe starts anywhere).
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LabelEx::set_caption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void LabelEx::paint_control(QPainter& painter) {
  draw_skin_text(painter, rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

}  // namespace tavu::ui

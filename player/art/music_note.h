// Music note glyphs, as outlines to fill in any colour.
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tavu {

enum class NoteShape { eighth, beamed_pair };

// The note's outline scaled to fill `box`.
QPainterPath note_path(NoteShape shape, const QRectF& box);

}  // namespace tavu

// Helpers of the user-interface tests: a plain host window for lone controls, pixel reading and
// closing windows for good.
#pragma once

#include <QImage>
#include <QList>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "platform/runtime/bytes.h"

namespace tavu::test {

// A shown top-level window with a solid background, for controls tested alone.
std::unique_ptr<QWidget> make_host(int width, int height, QColor background = Qt::black);

// What the window shows, as an image.
QImage grab_image(QWidget* window);

// Closes a top-level window and lets Qt delete it at once.
void close_now(QWidget* window);

// Drops `urls` on `window` as a file manager would and lets the drop's delivery run; whether the
// drop was accepted.
bool drop_files(QWidget* window, const QList<QUrl>& urls);

// A small picture of one colour in a file format Qt writes ("PNG", "ICO", ...).
ByteSet picture_bytes(int width, int height, QColor colour, const char* format = "PNG");

}  // namespace tavu::test

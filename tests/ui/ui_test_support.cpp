/*
 * Builds the fixtures the UI tests share: a shown host window with a filled background, a grab
 * converted to RGB32, a close that also runs pending deletions, a synthetic file drop, and
 * one-colour pictures encoded in a chosen format. The helpers keep no state and work only on the
 * widget or bytes they are given.
 */
#include "tests/ui/ui_test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPalette>

namespace tavu::test {

std::unique_ptr<QWidget> make_host(int width, int height, QColor background) {
  auto host = std::make_unique<QWidget>();
  QPalette palette = host->palette();
  palette.setColor(QPalette::Window, background);
  host->setPalette(palette);
  host->setAutoFillBackground(true);
  host->resize(width, height);
  host->show();
  return host;
}

QImage grab_image(QWidget* window) {
  return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void close_now(QWidget* window) {
  window->close();
  // Running only the posted deferred deletions lets any deleteLater the close queued happen before
  // this returns, instead of at the event loop's next turn.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool drop_files(QWidget* window, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(window, &drop);
  QCoreApplication::processEvents();
  return drop.isAccepted();
}

ByteSet picture_bytes(int width, int height, QColor colour, const char* format) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return ByteSet(bytes.begin(), bytes.end());
}

}  // namespace tavu::test

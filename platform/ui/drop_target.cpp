#include "platform/ui/drop_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/ui/skin.h"

namespace tavu::ui {

namespace {

// The local paths a drag carries; empty unless it carries local files and nothing else.
std::vector<std::string> local_files(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

DropTarget::DropTarget(QObject* parent, const std::string& name) : QObject(parent) {
  setObjectName(qt_text(name));
}

void DropTarget::register_on(QWidget* window) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      if (local_files(drag->mimeData()).empty()) {
        drag->ignore();
      } else {
        drag->acceptProposedAction();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<std::string> paths = local_files(drop->mimeData());
      if (paths.empty()) return true;
      drop->acceptProposedAction();
      // Delivered after the drop has finished, so that a handler may open a modal box without
      // holding the dragging program.
      QMetaObject::invokeMethod(
          this, [this, paths] { files_dropped.raise(paths); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace tavu::ui

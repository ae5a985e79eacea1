// A drop target: once registered on a window, files dropped anywhere on it are delivered through
// `files_dropped` as their absolute paths, in the drag's order, each whole (a name may hold any
// byte but "/" and NUL, line breaks included, so no joined text could carry them). Drags that
// carry anything but local files are refused. The event is raised on the UI thread right after
// the drop has finished.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "platform/ui/event.h"

class QWidget;

namespace tavu::ui {

class DropTarget : public QObject {
 public:
  DropTarget(QObject* parent, const std::string& name);

  void register_on(QWidget* window);

  Event<const std::vector<std::string>&> files_dropped;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavu::ui

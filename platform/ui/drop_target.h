// A drop target: once registered on a window, files dropped anywhere on it are delivered as one
// text through `files_dropped`, a single path alone or several paths each followed by "\r\n".
// Drags that carry anything but local files are refused. The event is raised on the UI thread
// right after the drop has finished.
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

  Event<const std::string&> files_dropped;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The text form of dropped paths.
std::string dropped_files_text(const std::vector<std::string>& paths);

}  // namespace tavu::ui

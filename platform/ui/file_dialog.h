// The open-file dialog of a window: a title, a filter and, after a confirmed choice, the chosen
// file. Tests put an answerer in place of the person.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/seam.h"

namespace tavu::ui {

class FileDialog {
 public:
  // `filter` holds entries "display text|patterns", patterns separated by ";", entries by "|".
  FileDialog(const std::string& name, const std::string& title, const std::string& filter);
  // Movable into the window that holds it; a copy would share its liveness.
  FileDialog(FileDialog&&) = default;
  FileDialog& operator=(FileDialog&&) = default;
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;

  const std::string& name() const { return name_; }
  const std::string& title() const { return title_; }
  const std::string& filter() const { return filter_; }
  // The full path of the last confirmed choice, with "/" between folders.
  const std::string& chosen_file() const { return chosen_file_; }

  // Lets the person choose an existing file; false when they cancelled, and then `chosen_file`
  // keeps what it had. The dialog runs the UI's events: when the window holding this FileDialog
  // closes meanwhile and takes it along, the choice goes too and the result is false, after which
  // the caller must not touch the FileDialog or its window.
  bool show();

 private:
  std::string name_;
  std::string title_;
  std::string filter_;
  std::string chosen_file_;
  // Expires with this FileDialog: show() tells by it whether it still exists after the dialog.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// The Qt name filters of a filter text: "Pictures|*.png;*.jpg" gives "Pictures (*.png *.jpg)".
std::string qt_name_filters(const std::string& filter);

// Answers in place of the person (tests): gets the dialog, returns the chosen path or nothing for
// a cancel. Called on the UI thread.
extern Seam<std::optional<std::string>(const FileDialog& dialog)> file_dialog_answerer_seam;

}  // namespace tavu::ui

#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "platform/ui/skin.h"

namespace tavu::ui {

namespace {
FileDialogAnswerer& answerer() {
  static FileDialogAnswerer instead_of_a_person;
  return instead_of_a_person;
}
}  // namespace

FileDialog::FileDialog(const std::string& name, const std::string& title, const std::string& filter)
    : name_(name), title_(title), filter_(filter) {}

std::string qt_name_filters(const std::string& filter) {
  const QStringList parts = qt_text(filter).split('|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    entries << parts[i] + " (" + patterns + ")";
  }
  return entries.join(";;").toStdString();
}

bool FileDialog::show() {
  std::optional<std::string> chosen;
  if (answerer()) {
    chosen = answerer()(*this);
  } else {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), qt_text(title_),
                                                      QString(), qt_text(qt_name_filters(filter_)));
    if (!path.isEmpty()) chosen = path.toStdString();
  }
  if (!chosen) return false;
  chosen_file_ = *chosen;
  return true;
}

void set_file_dialog_answerer(FileDialogAnswerer replacement) {
  answerer() = std::move(replacement);
}

}  // namespace tavu::ui

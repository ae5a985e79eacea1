#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include "platform/ui/skin.h"

namespace tavu::ui {

constinit Seam<std::optional<std::string>(const FileDialog& dialog)> file_dialog_answerer_seam;

namespace {

// The person's choice in a modal open-file dialog over the active window. The dialog lives on the
// heap and is watched: closing that window deletes it with the window's other children, which a
// dialog on the stack would not survive. The texts are copies, as the FileDialog may go too.
std::optional<std::string> ask_person(std::string title, std::string filter) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), qt_text(title),
                                                 QString(), qt_text(qt_name_filters(filter)));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (dialog.isNull()) return std::nullopt;
  const QStringList files = dialog->selectedFiles();
  delete dialog.data();
  if (!accepted || files.isEmpty()) return std::nullopt;
  return files.first().toStdString();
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
  const std::weak_ptr<const bool> alive = alive_;
  auto* answerer = file_dialog_answerer_seam.get();
  const std::optional<std::string> chosen =
      answerer != nullptr ? answerer(*this) : ask_person(title_, filter_);
  if (alive.expired() || !chosen) return false;
  chosen_file_ = *chosen;
  return true;
}

}  // namespace tavu::ui

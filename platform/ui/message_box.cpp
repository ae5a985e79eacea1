/*
 * Shows an information box with one OK button over the active window and waits until it is closed,
 * unless a test answerer is set, which then gets the text and the title and nothing is shown.
 */
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/ui/skin.h"

namespace tavu::ui {

constinit Seam<void(const std::string& text, const std::string& title)> message_box_answerer_seam;

void message_box(const std::string& text, const std::string& title) {
  if (auto* answerer = message_box_answerer_seam.get()) return answerer(text, title);
  // Messages break their lines with "\r\n"; Qt wants "\n".
  const QString shown = qt_text(text).replace("\r\n", "\n");
  QMessageBox box(QMessageBox::Information, qt_text(title), shown, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace tavu::ui

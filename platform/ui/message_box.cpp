#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/ui/skin.h"

namespace tavu::ui {

namespace {
MessageBoxAnswerer& answerer() {
  static MessageBoxAnswerer instead_of_a_person;
  return instead_of_a_person;
}
}  // namespace

void message_box(const std::string& text, const std::string& title) {
  if (answerer()) return answerer()(text, title);
  // Messages break their lines with "\r\n"; Qt wants "\n".
  const QString shown = qt_text(text).replace("\r\n", "\n");
  QMessageBox box(QMessageBox::Information, qt_text(title), shown, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void set_message_box_answerer(MessageBoxAnswerer replacement) {
  answerer() = std::move(replacement);
}

}  // namespace tavu::ui

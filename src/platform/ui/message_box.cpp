/*
 * Converts both strings from UTF-8 and blocks in a parentless Qt warning box.
 */
#include "platform/ui/message_box.h"

#include <QMessageBox>

namespace tovrik::ui {

void showMessage(const std::string& caption, const std::string& text) {
  QMessageBox::warning(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}

}  // namespace tovrik::ui

#include "platform/ui/text_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace tovrik::ui {

namespace {

// The character code a key press types, or 0 when it types none. Enter and
// Return type 13, Backspace 8. Tab never comes here: it moves the focus.
int typedCode(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Backspace:
      return 8;
    default:
      break;
  }
  const QString text = event.text();
  if (text.isEmpty()) return 0;
  return static_cast<int>(text.toUcs4().value(0, 0));
}

// Sees the line edit's key presses before it handles them, and its focus loss.
class LineEdit final : public QLineEdit {
 public:
  explicit LineEdit(QWidget* parent) : QLineEdit(parent) {}
  std::function<void(int&)> onKeyPress;
  std::function<void()> onLostFocus;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int code = typedCode(*event);
    if (code == 0 || !onKeyPress) return QLineEdit::keyPressEvent(event);
    int changed = code;
    onKeyPress(changed);
    if (changed == code) return QLineEdit::keyPressEvent(event);
    // Swallowed (0), or replaced by another character, which is typed instead.
    if (changed > 31 && changed != 127) {
      const char32_t c = static_cast<char32_t>(changed);
      insert(QString::fromUcs4(&c, 1));
    }
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // Another window becoming active, or a popup, leaves the focus where it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
      return;
    if (onLostFocus) onLostFocus();
  }
};

LineEdit* edit(QWidget* w) {
  return static_cast<LineEdit*>(w);
}

}  // namespace

TextBox::TextBox(Container& parent, Geometry g) : Control(new LineEdit(parent.widget()), g) {
  LineEdit* e = edit(w_);
  e->onKeyPress = [this](int& code) {
    if (onKeyPress) onKeyPress(code);
  };
  e->onLostFocus = [this] {
    if (onLostFocus) onLostFocus();
  };
}

std::string TextBox::text() const {
  return edit(w_)->text().toStdString();
}

void TextBox::setText(const std::string& text) {
  edit(w_)->setText(QString::fromStdString(text));
}

}  // namespace tovrik::ui

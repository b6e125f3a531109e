#include "platform/ui/drop_down_list.h"

#include <QComboBox>

namespace tovrik::ui {

namespace {

QComboBox* combo(QWidget* w) {
  return static_cast<QComboBox*>(w);
}

}  // namespace

DropDownList::DropDownList(Container& parent, Geometry g)
    : Control(new QComboBox(parent.widget()), g) {
  auto* box = combo(w_);
  box->setEditable(false);
  // activated is the user's choice only (mouse, keys, wheel), also of the entry
  // already selected; selections from code run the handler in setText.
  QObject::connect(box, &QComboBox::activated, [this] {
    if (onClick) onClick();
  });
}

void DropDownList::addEntry(const std::string& text) {
  auto* box = combo(w_);
  const int selected = box->currentIndex();
  box->addItem(QString::fromStdString(text));
  // The box selects its first entry by itself; the list starts with none.
  if (selected < 0) box->setCurrentIndex(-1);
}

int DropDownList::entryCount() const {
  return combo(w_)->count();
}

std::string DropDownList::entry(int index) const {
  return combo(w_)->itemText(index).toStdString();
}

std::string DropDownList::text() const {
  auto* box = combo(w_);
  return box->currentIndex() < 0 ? std::string() : box->currentText().toStdString();
}

bool DropDownList::setText(const std::string& text) {
  auto* box = combo(w_);
  const int index = box->findText(QString::fromStdString(text), Qt::MatchExactly);
  if (index < 0) return false;
  box->setCurrentIndex(index);
  if (onClick) onClick();
  return true;
}

int DropDownList::selectedIndex() const {
  return combo(w_)->currentIndex();
}

}  // namespace tovrik::ui

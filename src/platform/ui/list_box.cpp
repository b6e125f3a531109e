#include "platform/ui/list_box.h"

#include <QListWidget>
#include <QMouseEvent>

namespace tovrik::ui {

namespace {

// A press on the row already selected changes no selection, so Qt would say
// nothing; the press is reported here so that a user click always counts.
class ListWidget final : public QListWidget {
 public:
  explicit ListWidget(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemSelectionChanged, [this] { selectionChanged(); });
  }
  std::function<void()> onSelectionChanged;  // by the user
  bool fromCode = false;                     // selection being changed by the toolkit

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pressing_ = true;
    changedByPress_ = false;
    QListWidget::mousePressEvent(event);
    pressing_ = false;
    if (!changedByPress_ && event->button() == Qt::LeftButton &&
        itemAt(event->position().toPoint()))
      report();
  }

 private:
  void selectionChanged() {
    if (fromCode) return;
    if (pressing_) changedByPress_ = true;
    report();
  }
  void report() {
    if (onSelectionChanged) onSelectionChanged();
  }
  bool pressing_ = false;
  bool changedByPress_ = false;
};

ListWidget* list(QWidget* w) {
  return static_cast<ListWidget*>(w);
}

}  // namespace

ListBox::ListBox(Container& parent, Geometry g) : Control(new ListWidget(parent.widget()), g) {
  auto* l = list(w_);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->onSelectionChanged = [this] {
    if (onClick) onClick();
  };
}

void ListBox::clear() {
  auto* l = list(w_);
  l->fromCode = true;
  l->clear();
  l->fromCode = false;
}

void ListBox::addRow(const std::string& text) {
  auto* l = list(w_);
  l->fromCode = true;
  l->addItem(QString::fromStdString(text));
  l->fromCode = false;
}

int ListBox::rowCount() const {
  return list(w_)->count();
}

std::string ListBox::row(int index) const {
  const QListWidgetItem* item = list(w_)->item(index);
  return item ? item->text().toStdString() : std::string();
}

int ListBox::selectedRow() const {
  auto* l = list(w_);
  const QList<QListWidgetItem*> selected = l->selectedItems();
  return selected.isEmpty() ? -1 : l->row(selected.front());
}

void ListBox::setSelectedRow(int row) {
  auto* l = list(w_);
  l->fromCode = true;
  if (row >= 0 && row < l->count()) {
    l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    l->scrollToItem(l->item(row));
  } else {
    l->clearSelection();
    l->setCurrentRow(-1);
  }
  l->fromCode = false;
  if (onClick) onClick();  // also while disabled, also for the same row
}

}  // namespace tovrik::ui

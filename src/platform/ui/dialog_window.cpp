#include "platform/ui/dialog_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/ui/taskbar_state.h"

namespace tovrik::ui {

namespace {

// The top-level widget: a close request runs the unload handler instead of
// closing, and hiding ends a modal showing.
class WindowWidget final : public QWidget {
 public:
  std::function<void()> onCloseRequest;
  std::function<void()> onHidden;
  // Runs when the window may have got (or changed) its frame.
  std::function<void()> onPlaced;

 protected:
  bool event(QEvent* e) override {
    const bool handled = QWidget::event(e);
    if ((e->type() == QEvent::Move || e->type() == QEvent::Show || e->type() == QEvent::Resize) &&
        onPlaced)
      onPlaced();
    return handled;
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (onCloseRequest) onCloseRequest();
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && onHidden) onHidden();
  }
};

}  // namespace

struct DialogWindow::Impl {
  WindowWidget* w = new WindowWidget;
  bool closeBox = true;
  QEventLoop* modalLoop = nullptr;
  QPointer<QWidget> firstInTabOrder;

  Impl() {
    // The layouts in twips leave room for a small font: 11 pixels high at
    // 96 DPI (8.25 points), narrowed a little so every caption fits its place.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.25);
    font.setStretch(85);
    w->setFont(font);
  }
  ~Impl() { delete w; }

  void applyFlags() {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    const bool wasVisible = w->isVisible();
    w->setWindowFlags(flags);  // hides a shown window
    if (wasVisible) w->show();
  }

  // The frame around the client area as the window manager drew it; none
  // before it has framed the window.
  QMargins frameMargins() {
    const QMargins now = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    // Between showings the toolkit forgets the frame; the last one known stands in.
    if (!now.isNull()) lastFrame = now;
    return lastFrame;
  }
  QMargins lastFrame;

  // Centres the whole window, frame included. The frame's size is known only
  // once the window manager has framed the shown window, and a window shown
  // again may come up a little off, so after each showing the window is
  // centred again until its frame is where it belongs (a few tries at most; a
  // move by the user afterwards stays).
  QPoint centredFramePosition() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    const QSize frame = w->size().grownBy(frameMargins());
    return {area.left() + (area.width() - frame.width()) / 2,
            area.top() + (area.height() - frame.height()) / 2};
  }
  void centre() {
    // A top-level widget's position is that of its frame.
    w->move(centredFramePosition());
  }
  void startPlacing() {
    centre();
    placingTries = 4;
  }
  void keepPlacing() {
    if (placingTries <= 0 || !w->isVisible() || !w->windowHandle()) return;
    const bool framed = !frameMargins().isNull();
    if (w->windowHandle()->framePosition() != centredFramePosition()) {
      --placingTries;
      centre();
    } else if (framed) {
      placingTries = 0;
    }
  }
  int placingTries = 0;
};

DialogWindow::DialogWindow() : d_(std::make_unique<Impl>()) {
  d_->applyFlags();
  d_->w->onCloseRequest = [this] {
    if (d_->closeBox && onUnload) onUnload();
  };
  d_->w->onHidden = [this] {
    if (d_->modalLoop) d_->modalLoop->quit();
  };
  d_->w->onPlaced = [this] { d_->keepPlacing(); };
}

DialogWindow::~DialogWindow() {
  if (d_->modalLoop) d_->modalLoop->quit();
}

void DialogWindow::setCaption(const std::string& caption) {
  d_->w->setWindowTitle(QString::fromStdString(caption));
}

std::string DialogWindow::caption() const {
  return d_->w->windowTitle().toStdString();
}

void DialogWindow::setClientSize(int widthTwips, int heightTwips) {
  d_->w->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void DialogWindow::setCloseBox(bool on) {
  d_->closeBox = on;
  d_->applyFlags();
}

void DialogWindow::show() {
  if (!d_->w->isVisible()) {
    d_->startPlacing();
    keepOutOfTaskbar(d_->w);
  }
  // The first of the tab order holds the focus, unless another control has it.
  if (!d_->w->focusWidget() && d_->firstInTabOrder) d_->firstInTabOrder->setFocus();
  d_->w->show();
  d_->w->raise();
  d_->w->activateWindow();
}

void DialogWindow::showModal() {
  if (d_->w->isVisible()) d_->w->hide();  // modality takes effect only on showing
  d_->w->setWindowModality(Qt::ApplicationModal);
  show();
  if (d_->w->isVisible()) {  // a handler run by showing may have hidden it again
    QEventLoop loop;
    QEventLoop* outer = d_->modalLoop;
    d_->modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    d_->modalLoop = outer;
  }
  if (d_->w->isHidden()) d_->w->setWindowModality(Qt::NonModal);
}

void DialogWindow::hide() {
  d_->w->hide();
}

bool DialogWindow::isVisible() const {
  return d_->w->isVisible();
}

namespace {

// The widget and those inside it that take the focus by Tab, in child order.
void collectFocusable(QWidget* w, std::vector<QWidget*>& out) {
  if (w->focusPolicy() & Qt::TabFocus) out.push_back(w);
  for (QObject* child : w->children())
    if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow()) collectFocusable(cw, out);
}

}  // namespace

void DialogWindow::setTabOrder(const std::vector<Control*>& order) {
  std::vector<QWidget*> chain;
  for (Control* c : order)
    if (c && c->widget()) collectFocusable(c->widget(), chain);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  d_->firstInTabOrder = chain.empty() ? nullptr : chain.front();
}

QWidget* DialogWindow::widget() const {
  return d_->w;
}

}  // namespace tovrik::ui

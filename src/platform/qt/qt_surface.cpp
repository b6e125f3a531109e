#include "platform/qt/qt_surface.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

namespace tovrik {

class QtSurface::Window final : public QRasterWindow {
 public:
  explicit Window(QtSurface& owner) : owner_(owner) {
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const PixelImage& px = owner_.pixels();
    if (px.width() == 0) return;
    const QImage image(reinterpret_cast<const uchar*>(px.data()), px.width(), px.height(),
                       px.width() * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : event->region()) p.drawImage(r, image, r);
  }
  void mousePressEvent(QMouseEvent*) override { stop(); }
  void keyPressEvent(QKeyEvent*) override { stop(); }

 private:
  void stop() {
    if (owner_.onClickOrKey) owner_.onClickOrKey();
  }
  QtSurface& owner_;
};

QtSurface::QtSurface() : window_(std::make_unique<Window>(*this)) {}
QtSurface::~QtSurface() = default;

void QtSurface::showFullScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect g = screen ? screen->geometry() : QRect(0, 0, 640, 480);
  resizeBuffer(g.width(), g.height());
  window_->setGeometry(g);
  window_->showFullScreen();
  window_->requestActivate();
  takeChanged();
  window_->update();
}

void QtSurface::present() {
  for (const Rect& r : takeChanged()) window_->update(QRect(r.x, r.y, r.w, r.h));
}

void QtSurface::hideCursor() {
  if (--cursorCount_ == -1) window_->setCursor(Qt::BlankCursor);
}

void QtSurface::showCursor() {
  if (++cursorCount_ == 0) window_->unsetCursor();
}

}  // namespace tovrik

#include "platform/qt/qt_surface.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "platform/qt/x_presenter.h"
#include "platform/rect_join.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tovrik {

// A raster window that copies rectangles of the surface's buffer to the screen
// at once when the surface is presented, and the whole buffer when exposed.
class QtSurface::Window final : public QWindow {
 public:
  explicit Window(QtSurface& owner) : owner_(owner), store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }

  // Shows the given rectangles of the buffer.
  void present(const std::vector<Rect>& rects) {
    const PixelImage& px = owner_.pixels();
    if (!isExposed() || px.width() == 0 || rects.empty()) return;
    if (direct_) {
      for (const Rect& r : rects) direct_->put(px, r);
      direct_->flush();
      return;
    }
    QRegion region;
    for (const Rect& r : rects) region += QRect(r.x, r.y, r.w, r.h);
    paint(region);
  }

  void paint(const QRegion& region) {
    const PixelImage& px = owner_.pixels();
    if (!isExposed() || px.width() == 0 || region.isEmpty()) return;
    store_.beginPaint(region);
    copy(region, px);
    store_.endPaint();
    store_.flush(region);
  }

  void paintAll() {
    const PixelImage& px = owner_.pixels();
    present({Rect{0, 0, std::min(width(), px.width()), std::min(height(), px.height())}});
  }

  // Called once the window exists on the screen.
  void attachDirect() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return;
    auto presenter = std::make_unique<XPresenter>();
    if (presenter->attach(x11->connection(), static_cast<xcb_window_t>(winId())))
      direct_ = std::move(presenter);
  }

 protected:
  void exposeEvent(QExposeEvent*) override { paintAll(); }
  void resizeEvent(QResizeEvent* e) override { store_.resize(e->size()); }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::UpdateRequest) {
      paintAll();
      return true;
    }
    return QWindow::event(e);
  }
  void mousePressEvent(QMouseEvent*) override { stop(); }
  void keyPressEvent(QKeyEvent*) override { stop(); }

 private:
  // Copies the region's pixels into the backing store: row by row when the
  // store is a plain 32-bit image (the usual case), else through a painter.
  void copy(const QRegion& region, const PixelImage& px) {
    QPaintDevice* device = store_.paintDevice();
    if (device->devType() == QInternal::Image) {
      auto* target = static_cast<QImage*>(device);
      const bool plain = target->depth() == 32 && target->width() >= px.width() &&
                         target->height() >= px.height() &&
                         (target->format() == QImage::Format_RGB32 ||
                          target->format() == QImage::Format_ARGB32_Premultiplied ||
                          target->format() == QImage::Format_ARGB32);
      if (plain) {
        uchar* bits = target->bits();
        const qsizetype stride = target->bytesPerLine();
        for (const QRect& r : region) {
          const QRect c = r.intersected(QRect(0, 0, px.width(), px.height()));
          for (int y = c.top(); y <= c.bottom(); ++y)
            std::memcpy(bits + y * stride + c.left() * 4,
                        px.data() + static_cast<std::size_t>(y) * px.width() + c.left(),
                        static_cast<std::size_t>(c.width()) * 4);
        }
        return;
      }
    }
    const QImage image(reinterpret_cast<const uchar*>(px.data()), px.width(), px.height(),
                       px.width() * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
    QPainter p(device);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) p.drawImage(r, image, r);
  }

  void stop() {
    if (owner_.onClickOrKey) owner_.onClickOrKey();
  }
  QtSurface& owner_;
  QBackingStore store_;
  std::unique_ptr<XPresenter> direct_;
};

QtSurface::QtSurface() : window_(std::make_unique<Window>(*this)) {}
QtSurface::~QtSurface() = default;

void QtSurface::showFullScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect g = screen ? screen->geometry() : QRect(0, 0, 640, 480);
  resizeBuffer(g.width(), g.height());
  window_->setGeometry(g);
  window_->showFullScreen();
  window_->attachDirect();
  window_->requestActivate();
  takeChanged();
  window_->requestUpdate();
}

void QtSurface::present() {
  window_->present(joined(takeChanged()));
}

void QtSurface::hideCursor() {
  if (--cursorCount_ == -1) window_->setCursor(Qt::BlankCursor);
}

void QtSurface::showCursor() {
  if (++cursorCount_ == 0) window_->unsetCursor();
}

}  // namespace tovrik

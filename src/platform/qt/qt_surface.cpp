#include "platform/qt/qt_surface.h"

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
#include <cstring>
#include <vector>

namespace tovrik {

namespace {

bool touch(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

Rect unite(const Rect& a, const Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Joins rectangles that overlap or touch (a circle's erase and redraw, say) into
// their bounding rectangles, so the screen gets a few pushes per frame.
std::vector<Rect> joined(std::vector<Rect> rects) {
  for (bool again = true; again;) {
    again = false;
    for (std::size_t a = 0; a < rects.size(); ++a)
      for (std::size_t b = a + 1; b < rects.size(); ++b)
        if (touch(rects[a], rects[b])) {
          rects[a] = unite(rects[a], rects[b]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
          again = true;
          --b;
        }
  }
  return rects;
}

}  // namespace

// A raster window that copies rectangles of the surface's buffer to the screen
// at once when the surface is presented, and the whole buffer when exposed.
class QtSurface::Window final : public QWindow {
 public:
  explicit Window(QtSurface& owner) : owner_(owner), store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }

  void paint(const QRegion& region) {
    const PixelImage& px = owner_.pixels();
    if (!isExposed() || px.width() == 0 || region.isEmpty()) return;
    store_.beginPaint(region);
    copy(region, px);
    store_.endPaint();
    store_.flush(region);
  }

  void paintAll() { paint(QRegion(0, 0, width(), height())); }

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
  window_->requestUpdate();
}

void QtSurface::present() {
  QRegion region;
  for (const Rect& r : joined(takeChanged())) region += QRect(r.x, r.y, r.w, r.h);
  window_->paint(region);
}

void QtSurface::hideCursor() {
  if (--cursorCount_ == -1) window_->setCursor(Qt::BlankCursor);
}

void QtSurface::showCursor() {
  if (++cursorCount_ == 0) window_->unsetCursor();
}

}  // namespace tovrik

#include "platform/qt/qt_surface.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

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

// Puts rectangles of the buffer straight into an X window as image requests:
// no round trip to the server and no region bookkeeping per frame, which is
// most of what a frame would cost through the toolkit's backing store.
class XPresenter {
 public:
  // False when the window is not on an X display whose image format matches
  // the buffer's (32-bit pixels, least significant byte first, depth 24 or 32).
  bool attach(QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    c_ = x11->connection();
    w_ = static_cast<xcb_window_t>(window.winId());
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w_), nullptr);
    if (!g) return false;
    depth_ = g->depth;
    std::free(g);
    const xcb_setup_t* setup = xcb_get_setup(c_);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth_ != 24 && depth_ != 32))
      return false;
    bool bpp32 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
      if (it.data->depth == depth_) bpp32 = it.data->bits_per_pixel == 32;
    if (!bpp32) return false;
    gc_ = xcb_generate_id(c_);
    xcb_create_gc(c_, gc_, w_, 0, nullptr);
    maxBytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    return true;
  }

  void put(const PixelImage& px, const Rect& r) {
    const std::size_t rowBytes = static_cast<std::size_t>(r.w) * 4;
    const int rowsPerRequest = std::max(1, static_cast<int>(maxBytes_ / rowBytes));
    for (int y0 = r.y; y0 < r.y + r.h; y0 += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, r.y + r.h - y0);
      scratch_.resize(rowBytes * static_cast<std::size_t>(rows));
      for (int k = 0; k < rows; ++k)
        std::memcpy(scratch_.data() + k * rowBytes,
                    px.data() + static_cast<std::size_t>(y0 + k) * px.width() + r.x, rowBytes);
      xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w_, gc_, static_cast<std::uint16_t>(r.w),
                    static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.x),
                    static_cast<std::int16_t>(y0), 0, depth_,
                    static_cast<std::uint32_t>(scratch_.size()), scratch_.data());
    }
  }

  void flush() { xcb_flush(c_); }

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t w_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t depth_ = 0;
  std::size_t maxBytes_ = 0;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace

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
    auto presenter = std::make_unique<XPresenter>();
    if (presenter->attach(*this)) direct_ = std::move(presenter);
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

/*
 * Shows the pixel buffer in a full-screen raster window and reports clicks and keys through the
 * output events. open() hands the window a pointer to the buffer and requests a full repaint;
 * present() turns the changed rectangles into one region and paints it at once. Both paths meet in
 * paint(), which copies pixels from the buffer to the backing store and flushes them. The buffer
 * is borrowed, so it must outlive its use by the window.
 */
#include "platform/qt/toolkit_window.h"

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
#include <cstring>

namespace tovrik {

// A raster window that copies rectangles of the buffer to the screen at once
// when presented, and the whole buffer when exposed.
class ToolkitWindow::Window final : public QWindow {
 public:
  explicit Window(OutputEvents events) : events_(std::move(events)), store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }

  void setBuffer(const PixelImage& px) { px_ = &px; }

  void paint(const QRegion& region) {
    // Nothing is drawn before the window is exposed or while the buffer is empty. Rectangles
    // skipped here are not lost, because the expose event later paints the whole buffer.
    if (!px_ || !isExposed() || px_->width() == 0 || region.isEmpty()) return;
    store_.beginPaint(region);
    copy(region, *px_);
    store_.endPaint();
    store_.flush(region);
  }

  void paintAll() {
    // Limited to the smaller of window and buffer, since their sizes can differ for a while during
    // a resize.
    if (px_)
      paint(QRegion(0, 0, std::min(width(), px_->width()), std::min(height(), px_->height())));
  }

 protected:
  void exposeEvent(QExposeEvent*) override { paintAll(); }
  // The backing store does not follow the window by itself; it must have the new size before the
  // next paint.
  void resizeEvent(QResizeEvent* e) override { store_.resize(e->size()); }
  bool event(QEvent* e) override {
    // Answers the requestUpdate() made in open().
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
      // Rows can be copied unchanged only if the store has 4-byte pixels in the buffer's channel
      // order and is at least as large as the buffer, so no clipped row runs past its end.
      const bool plain = target->depth() == 32 && target->width() >= px.width() &&
                         target->height() >= px.height() &&
                         (target->format() == QImage::Format_RGB32 ||
                          target->format() == QImage::Format_ARGB32_Premultiplied ||
                          target->format() == QImage::Format_ARGB32);
      if (plain) {
        uchar* bits = target->bits();
        const qsizetype stride = target->bytesPerLine();
        for (const QRect& r : region) {
          // Clipping keeps reads inside the buffer: a rectangle at x = -5 of width 20 becomes x =
          // 0, width 15. One wholly outside gives an empty rectangle, whose bottom lies above its
          // top, so the loop does not run.
          const QRect c = r.intersected(QRect(0, 0, px.width(), px.height()));
          // QRect's bottom() is the last row inside the rectangle, hence the <=.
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
    // Source mode replaces the old pixels instead of blending with them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) p.drawImage(r, image, r);
  }

  void stop() {
    if (events_.clickOrKey) events_.clickOrKey();
  }

  OutputEvents events_;
  // Declared in the derived class, so it is destroyed before the QWindow it draws for.
  QBackingStore store_;
  const PixelImage* px_ = nullptr;
};

ToolkitWindow::ToolkitWindow(OutputEvents events)
    : window_(std::make_unique<Window>(std::move(events))) {}
ToolkitWindow::~ToolkitWindow() = default;

ScreenSize ToolkitWindow::open(const PixelImage& buffer) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, 640 by 480 stands in, so the caller still gets a usable buffer size.
  const QRect g = screen ? screen->geometry() : QRect(0, 0, 640, 480);
  window_->setBuffer(buffer);
  window_->setGeometry(g);
  window_->showFullScreen();
  window_->requestActivate();
  // A window that is already exposed may get no new expose event when opened again, so the repaint
  // is requested explicitly.
  window_->requestUpdate();
  return {g.width(), g.height()};
}

void ToolkitWindow::present(const std::vector<Rect>& rects) {
  QRegion region;
  // The union removes overlaps, so a pixel covered by two rectangles is copied once.
  for (const Rect& r : rects) region += QRect(r.x, r.y, r.w, r.h);
  window_->paint(region);
}

void ToolkitWindow::setCursorHidden(bool hidden) {
  if (hidden)
    window_->setCursor(Qt::BlankCursor);
  else
    window_->unsetCursor();
}

OutputOpener toolkitWindowOpener() {
  return [](OutputEvents events) -> std::unique_ptr<SurfaceOutput> {
    return std::make_unique<ToolkitWindow>(std::move(events));
  };
}

}  // namespace tovrik

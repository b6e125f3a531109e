/*
 * Applies drawing operations to the in-memory buffer and records the rectangles they touched for
 * the next present. Each operation calls changing() first, because a display may still be reading
 * the buffer, then draws, then passes the affected area to changed().
 */
#include "platform/surface.h"

#include <utility>

namespace tovrik {

void Surface::clear(Pixel background) {
  changing();
  buffer_.fill(background);
  changed({0, 0, buffer_.width(), buffer_.height()});
}

void Surface::line(int x, int y, int dx, int dy, Pixel colour) {
  changing();
  Canvas c(buffer_);
  c.penWidth = lineWidth_;
  c.line(x, y, dx, dy, colour);
  changed(c.lastChanged());
}

void Surface::box(int x0, int y0, int x1, int y1, Pixel colour) {
  changing();
  Canvas c(buffer_);
  c.penWidth = lineWidth_;
  c.box(x0, y0, x1, y1, colour);
  changed(c.lastChanged());
}

void Surface::xorCopy(const PixelImage& image, int x, int y) {
  changing();
  changed(buffer_.xorCopy(image, x, y));
}

void Surface::xorSpans(const PixelImage& image, const RowSpans& spans, int x, int y) {
  changing();
  changed(tovrik::xorSpans(buffer_, image, spans, x, y));
}

void Surface::xorSpansPair(const PixelImage& a, const RowSpans& sa, int ax, int ay,
                           const PixelImage& b, const RowSpans& sb, int bx, int by) {
  changing();
  const auto [ra, rb] = tovrik::xorSpansPair(buffer_, a, sa, ax, ay, b, sb, bx, by);
  // The two areas stay separate, so images far apart do not force a push of everything between
  // them.
  changed(ra);
  changed(rb);
}

void Surface::xorDifference(const PairDifference& d, int x, int y) {
  changing();
  const auto [ra, rb] = d.apply(buffer_, x, y);
  changed(ra);
  changed(rb);
}

void Surface::resizeBuffer(int width, int height, Pixel* memory) {
  changing();
  if (memory)
    buffer_.resizeInto(memory, width, height, kBlack);
  else
    buffer_.resize(width, height, kBlack);
  // Older rectangles refer to the previous size and could lie outside the new buffer; one covering
  // all of it replaces them.
  changed_.clear();
  changed({0, 0, width, height});
}

std::vector<Rect> Surface::takeChanged() {
  return std::exchange(changed_, {});
}

void Surface::changed(Rect r) {
  // Empty rectangles, as from drawing that changed nothing, are dropped here so callers need not
  // check.
  if (!r.empty()) changed_.push_back(r);
}

}  // namespace tovrik

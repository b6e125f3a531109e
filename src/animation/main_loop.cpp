// The frame loop: draw every circle at its new place, wait out the frame,
// turn rotating circles, then move every circle one step, cutting a step that
// would cross an edge so that the circle ends exactly at it.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animation/form1.h"
#include "platform/number_text.h"

namespace tovrik {

namespace {

// The band number of a contact: floor of a single-precision value, kept
// within 16 bits (a screen narrower than 15 pixels has bands of width 0).
std::int16_t BandNumber(float v) {
  const float f = std::floor(v);
  if (!(f >= -32768.0f)) return -32768;
  if (f > 32767.0f) return 32767;
  return static_cast<std::int16_t>(f);
}

std::int16_t Sign(int v) {
  return static_cast<std::int16_t>((v > 0) - (v < 0));
}

std::int16_t Add(std::int16_t a, int b) {
  return static_cast<std::int16_t>(a + b);
}

// The kinds of edge contact HitColor is told of.
constexpr std::uint8_t kLeftOrRight = 2, kTopOrBottom = 3;

// The band number at height y on the right edge (heading > 0) or on the left
// edge, whose bands run the other way.
std::int16_t LeftRightBand(int heading, int y, float yband) {
  const float t = static_cast<float>(y) / yband;
  return BandNumber(heading > 0 ? t : 15.0f - t);
}

// The band number at x on the bottom edge (heading > 0), whose bands run from
// right to left, or on the top edge.
std::int16_t TopBottomBand(int heading, int x, float xband) {
  const float t = static_cast<float>(x) / xband;
  return BandNumber(heading > 0 ? 15.0f - t : t);
}

// The step v from pos would bring a circle, reach pixels round its centre,
// past the edge at 0 or at max.
bool Leaves(int pos, int v, int reach, int max) {
  return pos + v + reach > max || pos + v - reach < 0;
}

// One axis of a circle's step: the centre's coordinate, the largest coordinate
// of the surface, the full step, and the coming step and its remainder.
struct Axis {
  int pos;
  int max;
  int full;
  std::int16_t& v;
  std::int16_t& rest;

  bool leaves(int reach) const { return Leaves(pos, v, reach, max); }

  // A cut brings the centre exactly to its limit; the remainder of the full
  // step is stored reflected.
  void cut(int reach) {
    if (v > 0) {
      v = static_cast<std::int16_t>(max - reach - pos);
      rest = static_cast<std::int16_t>(v - full);
    } else if (v < 0) {
      v = static_cast<std::int16_t>(reach - pos);
      rest = static_cast<std::int16_t>(v + full);
    }
  }

  // On a cut of the other axis alone, this one takes the same fraction of its step.
  void scaleLike(const Axis& cutAxis) {
    const float k = std::fabs(static_cast<float>(cutAxis.v) / static_cast<float>(cutAxis.full));
    const std::int16_t s = Sign(v);
    const auto scaled = toInt16(std::trunc(static_cast<float>(v) * k));
    rest = static_cast<std::int16_t>(s * full - scaled);
    v = scaled;
  }

  // A circle already touching reverses at once with a full step.
  void restartIfStopped() {
    if (v == 0) {
      v = rest;
      rest = 0;
    }
  }
};

// A circle's coming step against the edges of the surface: a step that would
// cross an edge is cut so that the circle ends exactly at it, and the circle
// takes the colour of its contact.
class EdgeStep {
 public:
  EdgeStep(Form1& f, int i)
      : f_(f),
        i_(static_cast<std::uint8_t>(i)),
        reach_(f.size + f.dd),
        x_{f.z.x[i], f.m.xmax, f.ddx, f.z.vx[i], f.z.sx[i]},
        y_{f.z.y[i], f.m.ymax, f.ddy, f.z.vy[i], f.z.sy[i]} {}

  // Out of line, so that the common step, which meets no edge, stays short.
  [[gnu::noinline]] void run() {
    if (x_.leaves(reach_)) {
      if (y_.leaves(reach_) && (x_.full > 1 || y_.full > 1)) {
        corner();
        return;
      }
      if (edge(x_, y_, kLeftOrRight)) return;
    }
    if (y_.leaves(reach_)) edge(y_, x_, kTopOrBottom);
  }

 private:
  // Both edges at once, at more than a pixel per step: both steps are cut and
  // the colour comes from the edge the longer cut step meets; when that step
  // was left whole, a second colour is taken at the band mirrored.
  void corner() {
    x_.cut(reach_);
    y_.cut(reach_);
    const bool sideways = std::abs(x_.v) >= std::abs(y_.v);
    const Axis& along = sideways ? x_ : y_;
    const Axis& across = sideways ? y_ : x_;
    const std::uint8_t hit = sideways ? kLeftOrRight : kTopOrBottom;
    f_.m.hit = hit;
    if (along.v != 0) takeColour(hit, band(hit, along.v, across.pos + across.v));
    if (std::abs(along.v) == along.full)
      takeColour(hit, static_cast<std::int16_t>(14 - f_.m.nxt[i_]));
    restartIfStopped();
  }

  // A contact with the edges across `along` (left or right for x, top or
  // bottom for y); true when it settles the step. At a pixel per step the
  // circle turns at once and takes the colour where it stands; a longer step
  // is cut, `across` keeps to the same fraction, and the colour is taken where
  // the circle will touch.
  bool edge(Axis& along, Axis& across, std::uint8_t hit) {
    if (along.full == 1) {
      f_.m.hit = hit;
      if (along.v != 0) takeColour(hit, band(hit, along.v, across.pos));
      along.v = static_cast<std::int16_t>(-along.v);
      return false;
    }
    if (along.full < 2 || along.v == 0) return false;
    const int heading = along.v;
    along.cut(reach_);
    across.scaleLike(along);
    takeColour(hit, band(hit, heading, across.pos + across.v));
    restartIfStopped();
    return true;
  }

  std::int16_t band(std::uint8_t hit, int heading, int at) const {
    return hit == kLeftOrRight ? LeftRightBand(heading, at, f_.z.yband)
                               : TopBottomBand(heading, at, f_.z.xband);
  }

  void takeColour(std::uint8_t hit, std::int16_t band) {
    f_.m.hit = hit;
    f_.m.nxt[i_] = f_.HitColor(band, i_);
  }

  void restartIfStopped() {
    x_.restartIfStopped();
    y_.restartIfStopped();
  }

  Form1& f_;
  std::uint8_t i_;
  int reach_;
  Axis x_, y_;
};

}  // namespace

void Form1::RunFrameLoop() {
  Clock& clock = svc_.clock;
  // Time of the last rotation step; elapsed times are taken modulo 2^32 so the
  // wait and the rotation carry on across a wrap of the counter.
  double rotationClock = clock.millis();
  svc_.surface.present();
  if (onFrame) onFrame(0);

  for (long frame = 1;; ++frame) {
    const std::uint32_t start = clock.millis();
    DrawingPass();
    svc_.surface.present();

    // At least 10 ms from the frame start; the pump sleeps until an event or
    // the deadline instead of spinning.
    std::uint32_t now = 0;
    do {
      svc_.events.pumpUntil(start + 10);
      now = clock.millis();
    } while (now - start < 10);

    if (rotate != 0) {
      const std::uint32_t t = clock.millis();
      const double elapsed =
          static_cast<std::uint32_t>(t - static_cast<std::uint32_t>(rotationClock));
      if (elapsed >= static_cast<double>(dgt)) {
        const int count = std::min<int>(kol, kMaxCircles);
        for (int i = 1; i <= count; ++i)
          m.nxt[i] = static_cast<std::uint8_t>(m.cur[i] + 1 >= 15 ? 0 : m.cur[i] + 1);
        rotationClock = clock.millis();
      }
    }

    UnisonColours();
    z.drawn = -1;
    svc_.events.pump();
    MovePass();

    if (onFrame) onFrame(frame);
    if (m.quit || svc_.surface.takeScreenResized()) return;
  }
}

void Form1::DrawingPass() {
  Surface& s = svc_.surface;
  auto k = [](std::uint8_t colour) { return std::min<int>(colour, 14); };
  // XOR copies go over the images' non-black runs only: XOR with black changes
  // nothing. A circle's erase and its redraw share one sweep over their rows;
  // where the two images are alike at the step between them, only the pixels
  // their pair difference changes are touched.
  auto draw = [&](int image, int x, int y) {
    s.xorSpans(Picture1[image], Spans1[image], x - size, y - size);
  };
  const int count = std::min<int>(kol, kMaxCircles);
  for (int i = 1; i <= count; ++i) {
    const int erased = k(m.cur[i]);
    SchemeColour(i);
    const bool fullX = std::abs(z.vx[i]) == ddx, fullY = std::abs(z.vy[i]) == ddy;
    if (fullX && fullY) m.cur[i] = m.nxt[i];
    const int drawn = k(m.cur[i]);
    if (z.drawn != 0) {
      const PairDifference* d =
          Differences1.find(Picture1, Spans1, erased, drawn, z.x[i] - z.ox[i], z.y[i] - z.oy[i]);
      if (d)
        s.xorDifference(*d, z.ox[i] - size, z.oy[i] - size);
      else
        s.xorSpansPair(Picture1[erased], Spans1[erased], z.ox[i] - size, z.oy[i] - size,
                       Picture1[drawn], Spans1[drawn], z.x[i] - size, z.y[i] - size);
    } else
      draw(drawn, z.x[i], z.y[i]);
    if (std::abs(z.vx[i]) < ddx || std::abs(z.vy[i]) < ddy) {
      // The last step was cut at an edge: the circle was shown touching it; now
      // it moves on by the remainder in its new colour and takes full steps again.
      draw(drawn, z.x[i], z.y[i]);
      z.x[i] = Add(z.x[i], z.sx[i]);
      z.y[i] = Add(z.y[i], z.sy[i]);
      m.cur[i] = m.nxt[i];
      draw(k(m.cur[i]), z.x[i], z.y[i]);
      if (z.sx[i] != 0) z.vx[i] = static_cast<std::int16_t>(Sign(z.sx[i]) * ddx);
      if (z.sy[i] != 0) z.vy[i] = static_cast<std::int16_t>(Sign(z.sy[i]) * ddy);
    }
  }
}

void Form1::MovePass() {
  const int count = std::min<int>(kol, kMaxCircles);
  for (int i = 1; i <= count; ++i) {
    z.ox[i] = z.x[i];
    z.oy[i] = z.y[i];
    m.hit = 0;
    EdgeContact(i);
    CheckUnison(i);
    z.x[i] = Add(z.x[i], z.vx[i]);
    z.y[i] = Add(z.y[i], z.vy[i]);
  }
}

void Form1::EdgeContact(int i) {
  // Most steps meet no edge; only a step that would is looked at closer.
  const int reach = size + dd;
  if (Leaves(z.x[i], z.vx[i], reach, m.xmax) || Leaves(z.y[i], z.vy[i], reach, m.ymax))
    EdgeStep(*this, i).run();
}

}  // namespace tovrik

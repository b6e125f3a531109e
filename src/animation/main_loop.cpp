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
  const int L = size + dd;
  const int x = z.x[i], y = z.y[i];
  std::int16_t& vx = z.vx[i];
  std::int16_t& vy = z.vy[i];
  std::int16_t& sx = z.sx[i];
  std::int16_t& sy = z.sy[i];
  const auto n = static_cast<std::uint8_t>(i);

  auto xOut = [&] { return x + vx + L > m.xmax || x + vx - L < 0; };
  auto yOut = [&] { return y + vy + L > m.ymax || y + vy - L < 0; };
  auto call = [&](std::uint8_t hit, float band) {
    m.hit = hit;
    std::int16_t seg = BandNumber(band);
    m.nxt[n] = HitColor(seg, n);
  };
  auto callSeg = [&](std::uint8_t hit, int segValue) {
    m.hit = hit;
    auto seg = static_cast<std::int16_t>(segValue);
    m.nxt[n] = HitColor(seg, n);
  };
  // A cut brings the centre exactly to its limit; the remainder of the full
  // step is stored reflected.
  auto cutX = [&] {
    if (vx > 0) {
      vx = static_cast<std::int16_t>(m.xmax - L - x);
      sx = static_cast<std::int16_t>(vx - ddx);
    } else if (vx < 0) {
      vx = static_cast<std::int16_t>(L - x);
      sx = static_cast<std::int16_t>(vx + ddx);
    }
  };
  auto cutY = [&] {
    if (vy > 0) {
      vy = static_cast<std::int16_t>(m.ymax - L - y);
      sy = static_cast<std::int16_t>(vy - ddy);
    } else if (vy < 0) {
      vy = static_cast<std::int16_t>(L - y);
      sy = static_cast<std::int16_t>(vy + ddy);
    }
  };
  // On a single-axis cut the other axis takes the same fraction of its step.
  auto scaleY = [&] {
    const float k = std::fabs(static_cast<float>(vx) / static_cast<float>(ddx));
    const std::int16_t s = Sign(vy);
    const auto scaled = toInt16(std::trunc(static_cast<float>(vy) * k));
    sy = static_cast<std::int16_t>(s * ddy - scaled);
    vy = scaled;
  };
  auto scaleX = [&] {
    const float k = std::fabs(static_cast<float>(vy) / static_cast<float>(ddy));
    const std::int16_t s = Sign(vx);
    const auto scaled = toInt16(std::trunc(static_cast<float>(vx) * k));
    sx = static_cast<std::int16_t>(s * ddx - scaled);
    vx = scaled;
  };
  // A circle already touching reverses at once with a full step.
  auto zeroRule = [&] {
    if (vx == 0) {
      vx = sx;
      sx = 0;
    }
    if (vy == 0) {
      vy = sy;
      sy = 0;
    }
  };
  const float xband = z.xband, yband = z.yband;
  auto fx = [](int v) { return static_cast<float>(v); };

  if (xOut()) {
    if (yOut() && (ddx > 1 || ddy > 1)) {
      cutX();
      cutY();
      if (std::abs(vx) >= std::abs(vy)) {
        m.hit = 2;
        if (vx > 0) call(2, fx(y + vy) / yband);
        if (vx < 0) call(2, 15.0f - fx(y + vy) / yband);
        if (std::abs(vx) == ddx) callSeg(2, 14 - m.nxt[n]);
      } else {
        m.hit = 3;
        if (vy > 0) call(3, 15.0f - fx(x + vx) / xband);
        if (vy < 0) call(3, fx(x + vx) / xband);
        if (std::abs(vy) == ddy) callSeg(3, 14 - m.nxt[n]);
      }
      zeroRule();
      return;
    }
    if (ddx == 1) {
      m.hit = 2;
      if (vx < 0) call(2, 15.0f - fx(y) / yband);
      if (vx > 0) call(2, fx(y) / yband);
    }
    if (vx > 0 && ddx >= 2) {
      cutX();
      scaleY();
      call(2, fx(y + vy) / yband);
      zeroRule();
      return;
    }
    if (vx < 0 && ddx >= 2) {
      cutX();
      scaleY();
      call(2, 15.0f - fx(y + vy) / yband);
      zeroRule();
      return;
    }
    if (ddx == 1) vx = static_cast<std::int16_t>(-vx);
  }

  if (yOut()) {
    if (ddy == 1) {
      m.hit = 3;
      if (vy > 0) call(3, 15.0f - fx(x) / xband);
      if (vy < 0) call(3, fx(x) / xband);
    }
    if (vy > 0 && ddy >= 2) {
      cutY();
      scaleX();
      call(3, 15.0f - fx(x + vx) / xband);
      zeroRule();
    } else if (vy < 0 && ddy >= 2) {
      cutY();
      scaleX();
      call(3, fx(x + vx) / xband);
      zeroRule();
    } else if (ddy == 1) {
      vy = static_cast<std::int16_t>(-vy);
    }
  }
}

}  // namespace tovrik

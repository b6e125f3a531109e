// Preparation of a run: the parameters that depend on others, the colour
// timers, the 15 circle images and the black full-screen surface.

#include <algorithm>
#include <cmath>

#include "animation/form1.h"
#include "platform/pixels/canvas.h"

namespace tovrik {

namespace {

// Schemes whose colours change with the first or the second colour timer.
bool UsesTimer1(int scheme) {
  switch (scheme) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 10:
    case 12:
    case 14:
    case 15:
    case 19:
    case 21:
    case 22:
    case 24:
    case 25:
      return true;
    default:
      return false;
  }
}

bool UsesTimer2(int scheme) {
  return scheme == 15 || scheme == 22 || scheme == 25;
}

}  // namespace

void Form1::Prepare() {
  svc_.chance.seedFromTimeOfDay();

  // The chosen colour: the first swatch showing the preview's colour decides;
  // the black "Авто" swatch means a random colour.
  const std::int32_t chosen = svc_.picker.previewColour();
  for (int k = 0; k <= 15; ++k) {
    if (svc_.picker.swatchColour(k) != chosen) continue;
    cf1 = k >= 1 ? static_cast<std::uint8_t>(k - 1) : RandomColour();
    break;
  }

  m.ccol = 0;
  m.cols.fill(0);
  m.cur.fill(0);
  m.nxt.fill(0);
  m.slot.fill(0);
  m.quit = 0;

  svc_.surface.hideCursor();
  m.pi = static_cast<float>(4.0 * std::atan(1.0));

  if (ob == 1) lw = lw1;
  if (ob == 2) lw = static_cast<std::int16_t>(4 * lh - 4);
  if (ob == 3) lw = lw2;
  // Figures: lw circles per figure. The count is kept within the arrays'
  // 200 circles whatever the parameters say.
  if (ob == 1 || ob == 2 || ob == 3) kol = static_cast<std::uint8_t>(std::clamp(lw * lk, 0, 200));
  kol = std::min<std::uint8_t>(kol, kMaxCircles);

  if (rotate != 0) Color = 0;

  if (UsesTimer1(Color)) timer1().setInterval(dt);
  if (UsesTimer2(Color)) timer2().setInterval(dt1);

  DrawCircleImages();

  svc_.surface.showFullScreen();
  svc_.surface.clear(kBlack);

  m.xmax = svc_.surface.scaleWidth() - 1;
  m.ymax = svc_.surface.scaleHeight() - 1;

  svc_.chance.seedFromTimeOfDay();

  z.xband = static_cast<float>(static_cast<double>(m.xmax) / 15.0);
  z.yband = static_cast<float>(static_cast<double>(m.ymax) / 15.0);
}

void Form1::DrawCircleImages() {
  Differences1.clear();
  for (int k = 0; k <= 14; ++k) {
    DrawCircleImage(k);
    Spans1[k] = RowSpans(Picture1[k]);
  }
}

// Circle image k (colour k, or pie k of the rotation).
void Form1::DrawCircleImage(int k) {
  const int s = size;
  PixelImage& image = Picture1[k];
  image.resize(2 * s + 1, 2 * s + 1, kBlack);
  Canvas c(image);
  c.fillSolid = false;

  if (rotate == 0) {
    // Two outlines bound a ring fw pixels thick that the flood fill paints; the
    // last circle covers what the fill missed next to the outer outline. A
    // solid first circle is already the whole disc.
    const Pixel colour = kPalette[k + 1];
    if (fill != 0) {
      c.fillSolid = true;
      c.fillColour = colour;
    }
    c.circle(s, s, s, colour);
    c.circle(s, s, s - fw, colour);
    c.fillSolid = true;
    c.fillColour = colour;
    c.floodFill(1, s, colour);
    c.fillSolid = false;
    c.circle(s, s, s - 1, colour);
    return;
  }

  // A pie of 15 sectors of 24 degrees; sector d of image k has palette entry
  // ((d + k - 1) mod 15) + 1, so the images in turn rotate the pie clockwise.
  for (int d = 1; d <= 15; ++d) {
    int e = d + k;
    if (e > 15) e -= 15;
    const Pixel colour = kPalette[e];
    const float a0 = static_cast<float>(2 * d - 2) * m.pi / 15.0f;
    const float a1 = a0 + 2.0f * m.pi / 15.0f;
    const double da0 = a0, da1 = a1;

    c.fillSolid = false;
    c.arc(s, s, s, da0, da1, colour);
    c.line(s, s, s * std::cos(da0), -s * std::sin(da0), colour);
    c.line(s, s, s * std::cos(da1), -s * std::sin(da1), colour);
    // Rim pixels at both ends of the arc close the sector's outline.
    const double step = s > 0 ? 1.0 / s : 0.0;
    for (const double t : {da0, da0 + step, da1, da1 - step})
      c.pset(s + s * std::cos(t), s - s * std::sin(t), colour);

    c.fillSolid = true;
    c.fillColour = colour;
    const float mid = a0 + 2.0f * m.pi / 30.0f;
    const double inside = s - 2;
    c.floodFill(static_cast<int>(std::nearbyint(s + inside * std::cos(static_cast<double>(mid)))),
                static_cast<int>(std::nearbyint(s - inside * std::sin(static_cast<double>(mid)))),
                colour);
  }
  if (fill == 0) {
    // Still solid: blackens the centre and leaves a ring of sectors.
    c.fillColour = kBlack;
    c.circle(s, s, s - fw, kBlack);
  }
}

}  // namespace tovrik

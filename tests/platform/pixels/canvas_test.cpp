// The drawing primitives pixel by pixel on small images, the XOR copy at and
// beyond the edges, and the rectangles the surface is told have changed.

#include "platform/pixels/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/virtual_surface.h"
#include "support/engine_print.h"

namespace tovrik {
namespace {

// One character per pixel: '.' black, '1'..'f' palette entries 1..15, '?' other.
std::vector<std::string> Picture(const PixelImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      char c = '?';
      // The loop compares whole Pixel values and does not stop at a match, so if two entries were
      // equal the higher index would win. A pixel with a palette colour but another top byte stays
      // '?'.
      for (int n = 0; n < 16; ++n)
        if (image.at(x, y) == kPalette[n]) c = n == 0 ? '.' : "0123456789abcdef"[n];
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

// The inverse of Picture, for fixtures.
PixelImage FromPicture(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row and the others must be at
  // least as long; anything beyond that width is ignored.
  PixelImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const char c = rows[y][x];
      // Only '.', '0' to '9' and 'a' to 'f' are valid here, for example 'c' - 'a' + 10 = 12. The
      // character is not checked: a '?' taken from Picture would give a negative index into
      // kPalette.
      const int n = c == '.' ? 0 : (c <= '9' ? c - '0' : c - 'a' + 10);
      image.set(x, y, kPalette[n]);
    }
  return image;
}

// In the pictures below these three print as 'c', '9' and 'a'.
const Pixel kRed = kPalette[12], kBlue = kPalette[9], kGreen = kPalette[10];

TEST(CanvasCircle, OutlinesAndSolidDiscsFollowTheDistanceRule) {
  struct Case {
    int r;
    bool solid;
    std::vector<std::string> expected;
  };
  // The pictures fit a rule where a pixel belongs to the outline when its distance from the centre
  // rounds to r. For r = 1 the diagonal neighbour is 1.41 away, rounds to 1 and is drawn. For r =
  // 2 that same pixel is inside, (2, 1) at 2.24 is outline and the corner (2, 2) at 2.83 is left
  // out. A negative radius draws nothing.
  const Case cases[] = {
      {.r = 0, .solid = false, .expected = {".....", ".....", "..c..", ".....", "....."}},
      {.r = 0, .solid = true, .expected = {".....", ".....", "..c..", ".....", "....."}},
      {.r = 1, .solid = false, .expected = {".....", ".ccc.", ".c.c.", ".ccc.", "....."}},
      {.r = 1, .solid = true, .expected = {".....", ".ccc.", ".c9c.", ".ccc.", "....."}},
      {.r = 2, .solid = false, .expected = {".ccc.", "c...c", "c...c", "c...c", ".ccc."}},
      {.r = 2, .solid = true, .expected = {".ccc.", "c999c", "c999c", "c999c", ".ccc."}},
      {.r = -1, .solid = true, .expected = {".....", ".....", ".....", ".....", "....."}},
  };
  for (const Case& c : cases) {
    PixelImage image(5, 5);
    Canvas canvas(image);
    canvas.fillSolid = c.solid;
    // Set for the outline cases too: there the interior must stay black although a fill colour is
    // present.
    canvas.fillColour = kBlue;
    canvas.circle(2, 2, c.r, kRed);
    EXPECT_EQ(Picture(image), c.expected) << "r=" << c.r << " solid=" << c.solid;
  }
}

TEST(CanvasCircle, ClipsAtTheImageEdgeAndReportsTheClippedBox) {
  PixelImage image(4, 4);
  Canvas canvas(image);
  canvas.circle(0, 0, 2, kRed);
  // Only the quarter with x and y from 0 is visible: offsets (2, 0), (2, 1), (0, 2) and (1, 2).
  // Unclipped, the box would be {-2, -2, 5, 5}; its part inside the image is columns and rows 0 to
  // 2.
  EXPECT_EQ(Picture(image), (std::vector<std::string>{"..c.", "..c.", "cc..", "...."}));
  EXPECT_EQ(canvas.lastChanged(), (Rect{0, 0, 3, 3}));
  canvas.circle(20, 20, 2, kRed);
  // A drawing that misses the image replaces the previous rectangle with an empty one, so
  // lastChanged speaks of the latest call and does not accumulate.
  EXPECT_TRUE(canvas.lastChanged().empty());
}

TEST(CanvasArc, DrawsOnlyTheOutlinePixelsWithinTheAngles) {
  // Radius 2 around (2, 2): the quarter from 3 o'clock to 12 o'clock is the
  // upper right part (y grows downwards), without radii.
  PixelImage image(5, 5);
  Canvas canvas(image);
  canvas.arc(2, 2, 2, 0.0, std::numbers::pi / 2, kRed);
  EXPECT_EQ(Picture(image),
            (std::vector<std::string>{"..cc.", "....c", "....c", ".....", "....."}));
  // The box spans columns 2 to 4 and rows 0 to 2, so it also holds pixels the arc did not draw,
  // such as the centre.
  EXPECT_EQ(canvas.lastChanged(), (Rect{2, 0, 3, 3}));

  // An arc that ends past a full turn also takes the pixels at angle 0.
  PixelImage wrap(5, 5);
  Canvas wrapped(wrap);
  // The range runs from 342 degrees to just past 360. Pixel (4, 2) lies at angle 0, so it is found
  // only if that angle is also tried one turn later. Pixel (4, 1) lies at about 27 degrees and
  // must stay black.
  wrapped.arc(2, 2, 2, 1.9 * std::numbers::pi, 2.0 * std::numbers::pi + 1e-6, kRed);
  EXPECT_EQ(wrap.at(4, 2), kRed);
  EXPECT_EQ(wrap.at(4, 1), kBlack);
}

TEST(CanvasLine, PathsRoundingAndPen) {
  struct Case {
    const char* name;
    // dx and dy are a displacement from (x, y), not an end point, and both ends are drawn: x = 1
    // with dx = 3 gives the four pixels 1 to 4. Ties to even concern the end points; on the path
    // of the "shallow" case the half steps go to the further row, y = 0.5 at x = 1 to row 1 and y
    // = 1.5 at x = 3 to row 2.
    double x, y, dx, dy;
    int pen;
    std::vector<std::string> expected;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "horizontal", .x = 1, .y = 1, .dx = 3, .dy = 0, .pen = 1,
       .expected = {".....", ".cccc", ".....", "....."}},
      {.name = "reversed diagonal", .x = 3, .y = 3, .dx = -3, .dy = -3, .pen = 1,
       .expected = {"c....", ".c...", "..c..", "...c."}},
      {.name = "shallow", .x = 0, .y = 0, .dx = 4, .dy = 2, .pen = 1,
       .expected = {"c....", ".cc..", "...cc", "....."}},
      {.name = "single point", .x = 2, .y = 2, .dx = 0, .dy = 0, .pen = 1,
       .expected = {".....", ".....", "..c..", "....."}},
      // 0.5 and 2.5 go to the even pixels 0 and 2; 1.5 goes to 2.
      {.name = "ties to even", .x = 0.5, .y = 1.5, .dx = 2.0, .dy = 0, .pen = 1,
       .expected = {".....", ".....", "ccc..", "....."}},
      {.name = "pen of 3", .x = 2, .y = 1, .dx = 1, .dy = 0, .pen = 3,
       .expected = {".cccc", ".cccc", ".cccc", "....."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    PixelImage image(5, 4);
    Canvas canvas(image);
    // A pen of 3 widens each path pixel by one on every side, so the path (2, 1) to (3, 1) becomes
    // columns 1 to 4 and rows 0 to 2.
    canvas.penWidth = c.pen;
    canvas.line(c.x, c.y, c.dx, c.dy, kRed);
    EXPECT_EQ(Picture(image), c.expected) << c.name;
  }
}

TEST(CanvasLine, WidePenClipsAndReportsTheClippedBox) {
  PixelImage image(6, 4);
  Canvas canvas(image);
  canvas.penWidth = 3;
  canvas.line(0, 0, 5, 0, kRed);
  EXPECT_EQ(Picture(image), (std::vector<std::string>{"cccccc", "cccccc", "......", "......"}));
  // The pen reaches rows -1 to 1 and columns -1 to 6; what remains inside the 6x4 image is six
  // columns by two rows.
  EXPECT_EQ(canvas.lastChanged(), (Rect{0, 0, 6, 2}));
}

TEST(CanvasPset, RoundsToTheNearestPixelAndIgnoresPointsOutside) {
  PixelImage image(3, 3);
  Canvas canvas(image);
  canvas.pset(1.4, 0.6, kRed);
  canvas.pset(2.5, 2.5, kBlue);  // a tie: to (2, 2)
  // Truncating instead of rounding would turn -0.6 into 0 and paint a green pixel at (0, 1).
  canvas.pset(-0.6, 1, kGreen);  // rounds to -1: outside
  EXPECT_EQ(Picture(image), (std::vector<std::string>{"...", ".c.", "..9"}));
  // Empty because the last of the three calls drew nothing, though the two before it did.
  EXPECT_TRUE(canvas.lastChanged().empty());
}

TEST(CanvasFloodFill, FillsTheFourConnectedRegionUpToTheBoundaryColour) {
  // A diagonal wall (8-connected) closes the lower left region for a
  // 4-connected fill; pixels of other colours inside take the fill colour.
  const std::vector<std::string> start{"c.....", ".c..9.", "..c...", "...c..", "....c."};
  struct Case {
    int x, y;
    std::vector<std::string> expected;
    Rect changed;
  };
  // clang-format off
  const Case cases[] = {
      {.x = 0, .y = 4, .expected = {"c.....", "ac..9.", "aac...", "aaac..", "aaaac."},
       .changed = {0, 1, 4, 4}},
      {.x = 5, .y = 0, .expected = {"caaaaa", ".caaaa", "..caaa", "...caa", "....ca"},
       .changed = {1, 0, 5, 5}},
      {.x = 2, .y = 2, .expected = {"c.....", ".c..9.", "..c...", "...c..", "....c."},
       .changed = {}},  // on the boundary
      {.x = 9, .y = 9, .expected = {"c.....", ".c..9.", "..c...", "...c..", "....c."},
       .changed = {}},  // outside
  };
  // clang-format on
  for (const Case& c : cases) {
    PixelImage image = FromPicture(start);
    Canvas canvas(image);
    canvas.fillSolid = true;
    canvas.fillColour = kPalette[10];
    // kRed is the boundary here, not the paint. Only that colour stops the fill, so the start at
    // (5, 0) also overwrites the '9' at (4, 1).
    canvas.floodFill(c.x, c.y, kRed);
    EXPECT_EQ(Picture(image), c.expected) << c.x << "," << c.y;
    // When nothing is filled the rectangle must equal a default Rect, not merely have no area.
    EXPECT_EQ(canvas.lastChanged(), c.changed) << c.x << "," << c.y;
  }
}

// A fill that recognised finished pixels by a change of colour would never end here, since they
// look the same before and after. There is no red either, so only the image edges bound the
// region.
TEST(CanvasFloodFill, FillColourEqualToTheRegionStillEnds) {
  PixelImage image(4, 4, kBlue);
  Canvas canvas(image);
  canvas.fillColour = kBlue;
  canvas.floodFill(1, 1, kRed);
  EXPECT_EQ(Picture(image), (std::vector<std::string>(4, "9999")));
  // The rectangle covers the region filled, even though no pixel has a new value.
  EXPECT_EQ(canvas.lastChanged(), (Rect{0, 0, 4, 4}));
}

TEST(CanvasBox, OutlineInThePenWidthClippedToTheImage) {
  struct Case {
    // Both corners are inclusive, so 1 to 5 is five pixels wide. A pen of 3 adds one pixel on each
    // side of the line: the box then spans 0 to 6 and leaves only (3, 3) open. With corners 0 and
    // 7 the outer pixel falls off the image and a band of two remains.
    int x0, y0, x1, y1, pen;
    std::vector<std::string> expected;
    Rect changed;
  };
  // clang-format off
  const Case cases[] = {
      {.x0 = 1, .y0 = 1, .x1 = 5, .y1 = 5, .pen = 1,
       .expected = {"........", ".ccccc..", ".c...c..", ".c...c..", ".c...c..", ".ccccc..",
                    "........", "........"},
       .changed = {1, 1, 5, 5}},
      {.x0 = 1, .y0 = 1, .x1 = 5, .y1 = 5, .pen = 3,
       .expected = {"ccccccc.", "ccccccc.", "ccccccc.", "ccc.ccc.", "ccccccc.", "ccccccc.",
                    "ccccccc.", "........"},
       .changed = {0, 0, 7, 7}},
      {.x0 = 0, .y0 = 0, .x1 = 7, .y1 = 7, .pen = 3,
       .expected = {"cccccccc", "cccccccc", "cc....cc", "cc....cc", "cc....cc", "cc....cc",
                    "cccccccc", "cccccccc"},
       .changed = {0, 0, 8, 8}},
  };
  // clang-format on
  for (const Case& c : cases) {
    PixelImage image(8, 8);
    Canvas canvas(image);
    canvas.penWidth = c.pen;
    canvas.box(c.x0, c.y0, c.x1, c.y1, kRed);
    EXPECT_EQ(Picture(image), c.expected) << "pen " << c.pen << " at " << c.x0;
    EXPECT_EQ(canvas.lastChanged(), c.changed) << "pen " << c.pen << " at " << c.x0;
  }
}

// A source whose every pixel differs from black, so each copied pixel changes.
PixelImage Sprite() {
  return FromPicture({"123", "456", "789"});
}

TEST(XorCopy, TwiceRestoresAndTouchesNothingOutsideItsClippedRectangle) {
  // Inside, over each edge and corner, and wholly outside on every side.
  const std::pair<int, int> places[] = {{2, 1},   {-1, 1},    {5, 2},  {2, -2}, {3, 3},
                                        {-2, -2}, {6, 4},     {-3, 1}, {7, 1},  {2, -3},
                                        {2, 5},   {-10, -10}, {40, 40}};
  const PixelImage sprite = Sprite();
  for (const auto& [px, py] : places) {
    PixelImage target = FromPicture({"abcdabc", "cdabcda", "abcdabc", "cdabcda", "abcdabc"});
    const PixelImage before = target;
    const Rect touched = target.xorCopy(sprite, px, py);
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x) {
        // This is the unclipped 3x3 footprint; the loops visit only target pixels, which does the
        // clipping independently of xorCopy.
        const bool under = x >= px && x < px + 3 && y >= py && y < py + 3;
        const bool inRect = x >= touched.x && x < touched.x + touched.w && y >= touched.y &&
                            y < touched.y + touched.h;
        // Equality in both directions makes the returned rectangle exact: at (5, 2) it must hold
        // columns 5 and 6 and rows 2 to 4, and for a place wholly outside it must hold no pixel.
        EXPECT_EQ(under, inRect) << px << "," << py << " at " << x << "," << y;
        EXPECT_EQ(target.at(x, y) != before.at(x, y), under)
            << px << "," << py << " at " << x << "," << y;
      }
    // XOR is its own inverse, so the same copy at the same place must bring back the starting
    // image, clipped or not.
    target.xorCopy(sprite, px, py);
    EXPECT_EQ(target, before) << px << "," << py;
  }
}

TEST(XorCopy, BlackChangesNothingAndColoursCombineBitwise) {
  PixelImage target = FromPicture({"9c"});
  const PixelImage source = FromPicture({".a"});
  target.xorCopy(source, 0, 0);
  EXPECT_EQ(target.at(0, 0), kPalette[9]);
  // 0xFF0000 ^ 0x00FF00 = 0xFFFF00, palette entry 14.
  EXPECT_EQ(target.at(1, 0), kPalette[14]);
}

TEST(SurfaceChanges, PresentHandsOverTheClippedRectanglesOfEachCopy) {
  VirtualSurface surface(10, 8);
  surface.showFullScreen();
  // Takes away whatever opening the surface may have marked, so that the list checked below holds
  // the copies alone.
  surface.present();
  const PixelImage sprite = Sprite();
  surface.xorCopy(sprite, -1, 6);
  surface.xorCopy(sprite, 4, 2);
  surface.xorCopy(sprite, 20, 20);  // wholly outside: nothing to present
  surface.present();
  // The copy at (-1, 6) keeps columns 0 and 1 and rows 6 and 7 of the 10x8 surface. The rectangles
  // stay separate and in drawing order.
  EXPECT_EQ(surface.lastPresented(), (std::vector<Rect>{{0, 6, 2, 2}, {4, 2, 3, 3}}));
  // With nothing drawn since, the list must be empty: each present replaces it instead of adding
  // to it.
  surface.present();
  EXPECT_TRUE(surface.lastPresented().empty());
}

// A surface whose output may read the buffer after present: it counts the
// waits and keeps the buffer as each wait saw it.
class ReadAfterPresentSurface final : public Surface {
 public:
  void showFullScreen() override { resizeBuffer(12, 10); }
  void present() override {
    // The copy is taken before any later drawing, as the reference for what the display may still
    // be reading. The changed rectangles are then taken and dropped, since this surface has no use
    // for them.
    shown = pixels();
    takeChanged();
    presented();
  }
  void hideCursor() override {}
  void showCursor() override {}
  int waits = 0;
  PixelImage shown, seenAtWait;

 private:
  void awaitPresented() override {
    ++waits;
    // Compared with shown afterwards: if the drawing had altered a pixel before waiting, the two
    // images would differ.
    seenAtWait = pixels();
  }
};

// Every way of drawing waits for the display before it changes a pixel of
// what was presented, once per present; drawing without a present in between
// does not wait.
TEST(SurfaceChanges, EachDrawingWaitsOnceForThePresentedBufferBeforeChangingIt) {
  // The lambdas below capture these three objects by reference, so they must outlive the cases.
  const PixelImage sprite = Sprite();
  const RowSpans spans(sprite);
  const PairDifference difference(sprite, sprite, 1, 1);
  struct Case {
    const char* name;
    std::function<void(Surface&)> draw;
  };
  const Case cases[] = {
      {.name = "clear", .draw = [](Surface& s) { s.clear(kPalette[3]); }},
      {.name = "line", .draw = [](Surface& s) { s.line(1, 1, 5, 3, kPalette[4]); }},
      {.name = "box", .draw = [](Surface& s) { s.box(2, 2, 6, 6, kPalette[5]); }},
      {.name = "xorCopy", .draw = [&](Surface& s) { s.xorCopy(sprite, 3, 3); }},
      {.name = "xorSpans", .draw = [&](Surface& s) { s.xorSpans(sprite, spans, 1, 4); }},
      {.name = "xorSpansPair",
       .draw = [&](Surface& s) { s.xorSpansPair(sprite, spans, 3, 3, sprite, spans, 4, 4); }},
      {.name = "xorDifference", .draw = [&](Surface& s) { s.xorDifference(difference, 2, 2); }},
  };
  for (const Case& k : cases) {
    // A new surface for each case starts the count at 0.
    ReadAfterPresentSurface surface;
    surface.showFullScreen();
    // Drawn before the first present, so it must not wait; a wait here would make the first count
    // below 2.
    surface.xorCopy(sprite, 0, 0);
    surface.present();
    k.draw(surface);
    EXPECT_EQ(surface.waits, 1) << k.name;
    EXPECT_TRUE(surface.seenAtWait == surface.shown) << k.name << ": the wait came after a change";
    k.draw(surface);
    EXPECT_EQ(surface.waits, 1) << k.name << ": waited again without a present";
    surface.present();
    k.draw(surface);
    // The count follows presents, not altered pixels: "clear" paints the colour already there and
    // must still wait again.
    EXPECT_EQ(surface.waits, 2) << k.name;
  }
}

}  // namespace
}  // namespace tovrik

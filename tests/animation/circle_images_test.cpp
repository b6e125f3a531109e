// The 15 circle images as the preparation draws them: solid discs, rings of
// thickness fw and the 15-sector pies, pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

struct Look {
  int size;
  int fw;
  int fill;    // flag
  int rotate;  // flag
};

std::string Describe(const Look& l) {
  return "size " + std::to_string(l.size) + " fw " + std::to_string(l.fw) + " fill " +
         std::to_string(l.fill) + " rotate " + std::to_string(l.rotate);
}

// Prepares a run with the given look and hands back its images.
std::array<PixelImage, 15> ImagesFor(const Look& look) {
  Rig rig(200, 150);
  rig.form.size = static_cast<std::uint8_t>(look.size);
  rig.form.fw = static_cast<std::int16_t>(look.fw);
  rig.form.fill = static_cast<std::int16_t>(look.fill);
  rig.form.rotate = static_cast<std::int16_t>(look.rotate);
  rig.form.Prepare();
  return rig.form.Picture1;
}

int Dist2(int x, int y, int s) {
  return (x - s) * (x - s) + (y - s) * (y - s);
}

TEST(CircleImages, EveryImageIsTwiceTheRadiusPlusOneSquare) {
  for (const Look look : {Look{.size = 1, .fw = 1, .fill = -1, .rotate = 0},
                          Look{.size = 2, .fw = 1, .fill = 0, .rotate = 0},
                          Look{.size = 10, .fw = 3, .fill = -1, .rotate = -1},
                          Look{.size = 50, .fw = 7, .fill = 0, .rotate = -1},
                          Look{.size = 50, .fw = 50, .fill = 0, .rotate = 0}}) {
    const auto images = ImagesFor(look);
    for (int k = 0; k <= 14; ++k) {
      EXPECT_EQ(images[k].width(), 2 * look.size + 1) << Describe(look) << " image " << k;
      EXPECT_EQ(images[k].height(), 2 * look.size + 1) << Describe(look) << " image " << k;
    }
  }
}

TEST(CircleImages, SizeOneIsAFullThreeByThreeSquareInTheImagesColour) {
  for (const Look look : {Look{.size = 1, .fw = 1, .fill = -1, .rotate = 0},
                          Look{.size = 1, .fw = 1, .fill = 0, .rotate = 0}}) {
    const auto images = ImagesFor(look);
    for (int k = 0; k <= 14; ++k)
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          EXPECT_EQ(images[k].at(x, y), kPalette[k + 1])
              << Describe(look) << " image " << k << " at " << x << "," << y;
  }
}

// A plain image is colour k + 1 exactly on the disc (distance rounding to at
// most size) less, for a ring, the inside of the inner outline of radius
// size - fw; black everywhere else.
TEST(CircleImages, DiscsAndRingsCoverExactlyTheirPixels) {
  for (const int s : {1, 2, 3, 5, 8, 13, 21, 34, 50}) {
    for (const int fw : {1, 2, 3, s / 2, s - 1, s}) {
      if (fw < 1 || fw > s) continue;
      for (const int fill : {-1, 0}) {
        const Look look{s, fw, fill, 0};
        const auto images = ImagesFor(look);
        const int inner = s - fw;
        for (int k = 0; k <= 14; ++k) {
          int mismatches = 0;
          for (int y = 0; y <= 2 * s; ++y)
            for (int x = 0; x <= 2 * s; ++x) {
              const int d2 = Dist2(x, y, s);
              const bool onDisc = d2 <= s * (s + 1);
              const bool hollow = fill == 0 && inner > 0 && d2 <= inner * (inner - 1);
              const Pixel want = onDisc && !hollow ? kPalette[k + 1] : kBlack;
              if (images[k].at(x, y) != want) ++mismatches;
            }
          EXPECT_EQ(mismatches, 0) << Describe(look) << " image " << k;
        }
      }
    }
  }
}

TEST(CircleImages, RingAsThickAsTheRadiusIsTheSolidDisc) {
  for (const int s : {2, 7, 30}) {
    EXPECT_EQ(ImagesFor({s, s, 0, 0}), ImagesFor({s, 1, -1, 0})) << "size " << s;
  }
}

// Sector d of image k (d = 1..15, 24 degrees each, counter-clockwise from
// 3 o'clock) has palette entry ((d + k - 1) mod 15) + 1.
TEST(CircleImages, PieSectorsCarryTheirColoursAndRotateWithTheImageNumber) {
  for (const int s : {10, 17, 30, 50}) {
    for (const int fill : {-1, 0}) {
      const int fw = s / 3;
      const Look look{s, fw, fill, -1};
      const auto images = ImagesFor(look);
      // The middle of a sector, well inside the disc or in the middle of the ring.
      const double radius = fill != 0 ? 0.6 * s : s - fw / 2.0;
      for (int k = 0; k <= 14; ++k)
        for (int d = 1; d <= 15; ++d) {
          const double angle = (2 * d - 1) * std::numbers::pi / 15;
          const int x = static_cast<int>(std::lround(s + radius * std::cos(angle)));
          const int y = static_cast<int>(std::lround(s - radius * std::sin(angle)));
          EXPECT_EQ(images[k].at(x, y), kPalette[(d + k - 1) % 15 + 1])
              << Describe(look) << " image " << k << " sector " << d;
        }
    }
  }
}

// The fills stay inside their sectors' outlines: nothing beyond the rim's
// outermost pixels is painted, and a ring's centre is black.
TEST(CircleImages, PiesAreBlackOutsideTheDiscAndRingsAroundABlackCentre) {
  for (int s = 1; s <= 50; ++s) {
    for (const int fill : {-1, 0}) {
      const int fw = std::max(1, s / 3);
      const Look look{s, fw, fill, -1};
      const auto images = ImagesFor(look);
      const int inner = s - fw;
      for (int k = 0; k <= 14; ++k) {
        int outside = 0, centre = 0;
        for (int y = 0; y <= 2 * s; ++y)
          for (int x = 0; x <= 2 * s; ++x) {
            const int d2 = Dist2(x, y, s);
            if (d2 > (s + 1) * (s + 1) && images[k].at(x, y) != kBlack) ++outside;
            if (fill == 0 && d2 <= inner * (inner + 1) && images[k].at(x, y) != kBlack) ++centre;
          }
        EXPECT_EQ(outside, 0) << Describe(look) << " image " << k;
        EXPECT_EQ(centre, 0) << Describe(look) << " image " << k;
      }
    }
  }
}

}  // namespace
}  // namespace tovrik

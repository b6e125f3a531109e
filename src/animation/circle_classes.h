#pragma once
// The classes of circles in the figures that the colour schemes colour by.
// Circles 1..n make the first figure and n + 1..2n the second; in a line the
// first circle of a figure is its head and the last its tail, in a square the
// corners are counted along the sides of h circles each.

#include "animation/parameters.h"

namespace tovrik {

struct CircleClasses {
  int n;  // circles per figure (lw)
  int h;  // circles on one side of a square (lh)

  // Figures: "first" is every circle up to n; the ranges hold only figure circles.
  bool first(int i) const { return i <= n; }
  bool inFirst(int i) const { return 1 <= i && i <= n; }
  bool inSecond(int i) const { return n + 1 <= i && i <= 2 * n; }

  // Line ends, heads and tails, and the circles between the ends.
  bool endFirst(int i) const { return i == 1 || i == n; }
  bool endSecond(int i) const { return i == n + 1 || i == 2 * n; }
  bool head(int i) const { return i == 1 || i == n + 1; }
  bool tail(int i) const { return i == n || i == 2 * n; }
  bool innerFirst(int i) const { return 1 < i && i < n; }
  bool innerSecond(int i) const { return n + 1 < i && i < 2 * n; }

  // The circle behind the head, and the circles behind it short of the tail.
  bool second(int i) const { return i == 2 || i == n + 2; }
  bool behindSecond(int i) const {
    return (3 <= i && i <= n - 1) || (n + 3 <= i && i <= 2 * n - 1);
  }

  // Every circle of a figure but its head, up to the tail.
  bool followerFirst(int i) const { return 1 < i && i <= n; }
  bool followerSecond(int i) const { return n + 1 < i && i <= 2 * n; }

  // Square corners and sides; k counts from 1 within a figure.
  bool cornerOffset(int k) const { return k == 1 || k == h || k == 2 * h - 1 || k == 3 * h - 2; }
  bool cornerFirst(int i) const { return inFirst(i) && cornerOffset(i); }
  bool cornerSecond(int i) const { return inSecond(i) && cornerOffset(i - n); }
  bool sideFirst(int i) const { return 2 <= i && i <= n && !cornerOffset(i); }
  bool sideSecond(int i) const { return n + 2 <= i && i <= 2 * n && !cornerOffset(i - n); }
};

inline CircleClasses CircleClassesOf(const Parameters& p) {
  return CircleClasses{p.lw, p.lh};
}

}  // namespace tovrik

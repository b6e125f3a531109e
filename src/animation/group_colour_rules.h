#pragma once
// The group colour each class of circle takes under the schemes that colour by
// class: the first colours, the per-frame rule and the edge-contact colours
// all read them from here. A rule that gives no colour for a circle leaves its
// colour as it is; where two classes of a rule hold, the later one listed wins.

#include <cstdint>
#include <optional>

#include "animation/circle_classes.h"
#include "animation/form1.h"

namespace tovrik {

// The cells of the group colours c1..c4 in cols.
inline constexpr int kC1 = 1, kC2 = 2, kC3 = 3, kC4 = 4;

// One colour per figure: c1 / c2.
inline std::uint8_t ByFigure(const Form1& f, int i) {
  return f.m.cols[CircleClassesOf(f).first(i) ? kC1 : kC2];
}

// Parity: odd circles c1 / c2, even circles c3 / c4 by figure.
inline std::uint8_t ParityRule(const Form1& f, int i) {
  const bool first = CircleClassesOf(f).first(i);
  if (i % 2 == 1) return f.m.cols[first ? kC1 : kC2];
  return f.m.cols[first ? kC3 : kC4];
}

// Line ends c3 / c4 by figure.
inline std::optional<std::uint8_t> EndsRule(const Form1& f, int i) {
  const CircleClasses c = CircleClassesOf(f);
  std::optional<std::uint8_t> colour;
  if (c.endFirst(i)) colour = f.m.cols[kC3];
  if (c.endSecond(i)) colour = f.m.cols[kC4];
  return colour;
}

// Circles between a line's ends c1 / c2 by figure.
inline std::optional<std::uint8_t> InnerRule(const Form1& f, int i) {
  const CircleClasses c = CircleClassesOf(f);
  std::optional<std::uint8_t> colour;
  if (c.innerFirst(i)) colour = f.m.cols[kC1];
  if (c.innerSecond(i)) colour = f.m.cols[kC2];
  return colour;
}

// Square corners c3 / c4 by square.
inline std::optional<std::uint8_t> CornersRule(const Form1& f, int i) {
  const CircleClasses c = CircleClassesOf(f);
  std::optional<std::uint8_t> colour;
  if (c.cornerFirst(i)) colour = f.m.cols[kC3];
  if (c.cornerSecond(i)) colour = f.m.cols[kC4];
  return colour;
}

// Square sides (the circles that are no corners) c1 / c2 by square.
inline std::optional<std::uint8_t> SidesRule(const Form1& f, int i) {
  const CircleClasses c = CircleClassesOf(f);
  std::optional<std::uint8_t> colour;
  if (c.sideFirst(i)) colour = f.m.cols[kC1];
  if (c.sideSecond(i)) colour = f.m.cols[kC2];
  return colour;
}

// Squares: sides c1 / c2, corners c3 / c4.
inline std::optional<std::uint8_t> SquareRule(const Form1& f, int i) {
  std::optional<std::uint8_t> colour = SidesRule(f, i);
  if (const auto corner = CornersRule(f, i)) colour = corner;
  return colour;
}

}  // namespace tovrik

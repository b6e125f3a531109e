#pragma once
// What erasing one image and drawing another a small step away change
// together: the colour bits of a XOR (b shifted by dx, dy) over the rectangle
// around both, kept row by row as runs of changed pixels with their values.
// Where the two images are alike, as a circle moved by one step is, nearly all
// of that rectangle is unchanged, and only the runs need touching.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pixels/pixel_image.h"

namespace tovrik {

class PairDifference {
 public:
  // Pixels of one piece: the changed pixels of a row are covered by pieces of
  // this width, each XORed by one vector operation whatever it holds (an
  // unchanged pixel in a piece has the value 0).
  static constexpr int kPiece = 8;

  PairDifference() = default;
  // b's top-left corner (dx, dy) from a's.
  PairDifference(const PixelImage& a, const PixelImage& b, int dx, int dy);

  // Pixels kept: kPiece for each piece.
  std::size_t pixels() const { return values_.size(); }
  std::size_t pieces() const { return pieceX_.size(); }

  // With a's top-left corner at (x, y): the same target pixels as
  // target.xorCopy(a, x, y) followed by target.xorCopy(b, x + dx, y + dy), and
  // the rectangles those two copies return.
  std::pair<Rect, Rect> apply(PixelImage& target, int x, int y) const;

 private:
  int left_ = 0, top_ = 0;  // corner of the rectangle around both, from a's
  int width_ = 0, height_ = 0;
  int aw_ = 0, ah_ = 0, bw_ = 0, bh_ = 0, dx_ = 0, dy_ = 0;
  std::vector<std::uint32_t> rowPieces_{0};  // row y has pieces [rowPieces_[y], rowPieces_[y + 1])
  std::vector<std::int32_t> pieceX_;         // left column of a piece, from the rectangle's left
  std::vector<Pixel> values_;  // kPiece a piece, colour bits only: the target keeps its top byte
};

}  // namespace tovrik

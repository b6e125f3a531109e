#include "platform/pixels/pair_difference_cache.h"

#include <algorithm>
#include <cstdlib>

namespace tovrik {

namespace {

std::size_t area(const PixelImage& image) {
  return static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
}

// The work of the two XOR copies in vector operations of a piece's width: the
// two rectangles, shared pixels once, for dense images (PixelImage::xorCopyPair);
// for two sparse ones their non-black runs, each run also costing about one
// operation to start.
std::size_t pairCost(const PixelImage& a, const RowSpans& sa, const PixelImage& b,
                     const RowSpans& sb, int dx, int dy) {
  constexpr std::size_t piece = PairDifference::kPiece;
  if (sa.sparse() && sb.sparse())
    return (sa.covered() + sb.covered()) / piece + sa.count() + sb.count();
  const int w = std::min(a.width(), dx + b.width()) - std::max(0, dx);
  const int h = std::min(a.height(), dy + b.height()) - std::max(0, dy);
  const std::size_t shared =
      w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0;
  return (area(a) + area(b) - shared + piece - 1) / piece;
}

std::uint64_t keyOf(int a, int b, int dx, int dy) {
  auto field = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
  return field(a) << 48 | field(b) << 32 | field(dx) << 16 | field(dy);
}

}  // namespace

const PairDifference* PairDifferenceCache::find(std::span<const PixelImage> images,
                                                std::span<const RowSpans> spans, int a, int b,
                                                int dx, int dy) {
  if (std::abs(dx) > limits_.step || std::abs(dy) > limits_.step) return nullptr;
  const std::uint64_t key = keyOf(a, b, dx, dy);
  if (const auto found = byKey_.find(key); found != byKey_.end()) return found->second.get();
  if (byKey_.size() >= limits_.keys) return nullptr;

  const PixelImage& ia = images[static_cast<std::size_t>(a)];
  const PixelImage& ib = images[static_cast<std::size_t>(b)];
  auto difference = std::make_unique<PairDifference>(ia, ib, dx, dy);
  ++built_;
  // A piece is one vector operation.
  const bool worth = difference->pieces() <= pairCost(ia, spans[static_cast<std::size_t>(a)], ib,
                                                      spans[static_cast<std::size_t>(b)], dx, dy);
  const bool room = pixels_ + difference->pixels() <= limits_.pixels;
  if (!worth || !room) difference.reset();
  if (difference) pixels_ += difference->pixels();
  return (byKey_[key] = std::move(difference)).get();
}

void PairDifferenceCache::clear() {
  byKey_.clear();
  built_ = 0;
  pixels_ = 0;
}

}  // namespace tovrik

// Which visual the saver draws with, and the bytes a converted rectangle
// takes on its way to a server of another layout. The expected bytes are
// worked by hand: each 8-bit channel c becomes round(c * max / 255) for a
// field of max + 1 steps, placed at its mask, in the server's byte order.

#include "platform/x11/pixel_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/x11/pixel_conversion.h"

namespace tovrik {
namespace {

// In a TrueColor visual the pixel's fields are the channel values themselves; in a DirectColor
// visual they are indices into a colour map, so equal masks do not make the two interchangeable.
constexpr std::uint8_t kTrue = XCB_VISUAL_CLASS_TRUE_COLOR;
constexpr std::uint8_t kDirect = XCB_VISUAL_CLASS_DIRECT_COLOR;
constexpr std::uint8_t kPseudo = XCB_VISUAL_CLASS_PSEUDO_COLOR;

// Depth and bits per pixel are separate: depth 24 is commonly stored in 32 bits, which leaves one
// byte unused. Both must fit in a byte, as they are narrowed here.
XPixelFormat format(int depth, int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                    bool msbFirst = false) {
  XPixelFormat out;
  out.depth = static_cast<std::uint8_t>(depth);
  out.bitsPerPixel = static_cast<std::uint8_t>(bits);
  out.redMask = red;
  out.greenMask = green;
  out.blueMask = blue;
  out.mostSignificantByteFirst = msbFirst;
  return out;
}

// Has the same masks as kArgb32 and differs from it only in depth, so a row offering both shows
// which depth is preferred.
const XPixelFormat kRgb24 = format(24, 32, 0xFF0000, 0xFF00, 0xFF);
const XPixelFormat kArgb32 = format(32, 32, 0xFF0000, 0xFF00, 0xFF);
const XPixelFormat kBgr24 = format(24, 32, 0xFF, 0xFF00, 0xFF0000);
// Ten bits a channel, with red from bit 20, green from bit 10 and blue from bit 0. Olive gives 514
// (0x202) in red and green, so the pixel is 0x20280800, sent as 00 08 28 20.
const XPixelFormat kTen30 = format(30, 32, 0x3FF00000, 0xFFC00, 0x3FF);
// Red starts at bit 11 and green at bit 5. Olive gives 16 << 11 | 32 << 5 = 0x8400, sent as 00 84
// with the low byte first.
const XPixelFormat k565 = format(16, 16, 0xF800, 0x7E0, 0x1F);
const XPixelFormat kRgb24Msb = format(24, 32, 0xFF0000, 0xFF00, 0xFF, true);
const XPixelFormat kArgb32Msb = format(32, 32, 0xFF0000, 0xFF00, 0xFF, true);
// Red takes bits 12 to 15 and 20 to 23, leaving a hole of four bits between them.
const XPixelFormat kGaps = format(24, 32, 0xF0F000, 0xF00, 0xFF);      // red not contiguous
const XPixelFormat kOverlap = format(24, 32, 0xFFFF00, 0xFF00, 0xFF);  // red over green

// An empty chosen means that no offered visual can be used, not even by conversion.
struct ChoiceCase {
  std::string name;
  std::vector<XVisualOffer> offers;  // the first is the root's
  std::optional<xcb_visualid_t> chosen;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class VisualChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The first offer's id is passed as the root visual, so the offers must not be empty.
TEST_P(VisualChoice, PicksTheVisualTheBufferFitsOrOneToConvertInto) {
  const ChoiceCase& c = GetParam();
  const std::optional<XVisualOffer> chosen = chooseVisual(c.offers, c.offers.front().id);
  // Must come before the comparison of ids: it ends the test when only one side has a value, so
  // *c.chosen is never read while empty.
  ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
  if (chosen) {
    EXPECT_EQ(chosen->id, *c.chosen);
  }
}

// The rows fix an order of preference. A TrueColor visual with the layout of kRgb24 or kArgb32
// wins, depth 24 before 32. Failing that, a TrueColor visual with sound masks is converted into,
// the one with the most colour bits first: kTen30 with 10 + 10 + 10 = 30 beats k565 with 5 + 6 + 5
// = 16, though it is listed later.
INSTANTIATE_TEST_SUITE_P(
    Screens, VisualChoice,
    ::testing::Values(
        ChoiceCase{"root_true_colour_24", {{1, kTrue, kRgb24}, {2, kTrue, kArgb32}}, 1},
        ChoiceCase{"direct_colour_root", {{1, kDirect, kRgb24}, {2, kTrue, kRgb24}}, 2},
        ChoiceCase{"depth_30_root_with_argb", {{1, kTrue, kTen30}, {2, kTrue, kArgb32}}, 2},
        ChoiceCase{"depth_30_root_24_before_32",
                   {{1, kTrue, kTen30}, {2, kTrue, kArgb32}, {3, kTrue, kRgb24}},
                   3},
        ChoiceCase{"depth_16_root_with_argb", {{1, kTrue, k565}, {2, kTrue, kArgb32}}, 2},
        ChoiceCase{"depth_16_only_converted", {{1, kTrue, k565}, {2, kDirect, k565}}, 1},
        ChoiceCase{"depth_30_only_converted", {{1, kTrue, kTen30}}, 1},
        ChoiceCase{"masks_not_only_depth", {{1, kTrue, kBgr24}, {2, kTrue, kRgb24}}, 2},
        ChoiceCase{"swapped_masks_alone_converted", {{1, kTrue, kBgr24}}, 1},
        ChoiceCase{
            "big_endian_server_root_converted", {{1, kTrue, kRgb24Msb}, {2, kTrue, kArgb32Msb}}, 1},
        ChoiceCase{"conversion_with_most_colour_bits",
                   {{1, kDirect, kRgb24}, {2, kTrue, k565}, {3, kTrue, kTen30}},
                   3},
        ChoiceCase{
            "broken_masks_skipped", {{1, kTrue, kGaps}, {2, kTrue, kOverlap}, {3, kTrue, k565}}, 3},
        ChoiceCase{"no_true_colour",
                   {{1, kPseudo, format(8, 8, 0, 0, 0)}, {2, kDirect, kRgb24}},
                   std::nullopt},
        ChoiceCase{"only_broken_masks", {{1, kTrue, kGaps}, {2, kTrue, kOverlap}}, std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

struct ConversionCase {
  std::string name;
  XPixelFormat format;
  // Must hold at least one pixel, as its size is the width of the converted rectangle.
  std::vector<Pixel> row;  // one row of pixels, converted whole
  std::vector<std::uint8_t> bytes;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << c.name;
}

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, GivesTheServersBytes) {
  const ConversionCase& c = GetParam();
  // The row sits in the middle of a larger image: only the rectangle goes.
  const int width = static_cast<int>(c.row.size());
  // The surround is opaque blue, two pixels on each side and one row above and below, so a wrong
  // offset or width would bring blue into the result.
  PixelImage image(width + 4, 3, 0xFF0000FFu);
  for (int x = 0; x < width; ++x) image.set(x + 2, 1, c.row[static_cast<std::size_t>(x)]);
  std::vector<std::uint8_t> out;
  convertRect(image, {2, 1, width, 1}, c.format, out);
  EXPECT_EQ(out, c.bytes);
  // Only one row is converted, so the whole output is as long as one padded row: two kPacked24
  // pixels take 6 bytes and are padded to 8.
  EXPECT_EQ(out.size(), convertedRowBytes(width, c.format));
}

// Red has bits 5 to 7, green bits 2 to 4 and blue bits 0 and 1, so the steps differ between
// channels and a grey need not stay grey.
const XPixelFormat k332 = format(8, 8, 0xE0, 0x1C, 0x03);
// Has the masks of kRgb24 but no unused byte, so each pixel advances the output by three bytes
// instead of four.
const XPixelFormat kPacked24 = format(24, 24, 0xFF0000, 0xFF00, 0xFF);
const XPixelFormat kPacked24Msb = format(24, 24, 0xFF0000, 0xFF00, 0xFF, true);

// Olive 0xFF808000: 128 of 255 is 16 of 31, 32 of 63 and 514 of 1023.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Conversion,
    ::testing::Values(
        ConversionCase{"rgb565_lsb", k565, {0xFF808000u, 0xFFFFFFFFu}, {0x00, 0x84, 0xFF, 0xFF}},
        ConversionCase{"rgb565_msb",
                       format(16, 16, 0xF800, 0x7E0, 0x1F, true),
                       {0xFF808000u, 0xFF0000FFu},
                       {0x84, 0x00, 0x00, 0x1F}},
        // Three 2-byte pixels fill 6 bytes; rows are padded to 32 bits.
        ConversionCase{"rgb565_row_padded",
                       k565,
                       {0xFFFF0000u, 0xFF00FF00u, 0xFF000000u},
                       {0x00, 0xF8, 0xE0, 0x07, 0x00, 0x00, 0x00, 0x00}},
        ConversionCase{"ten_bits_a_channel", kTen30, {0xFF808000u}, {0x00, 0x08, 0x28, 0x20}},
        ConversionCase{"ten_bits_full_white", kTen30, {0xFFFFFFFFu}, {0xFF, 0xFF, 0xFF, 0x3F}},
        ConversionCase{"blue_in_the_high_byte", kBgr24, {0xFF123456u}, {0x12, 0x34, 0x56, 0x00}},
        ConversionCase{"rgb24_msb_first", kRgb24Msb, {0xFF123456u}, {0x00, 0x12, 0x34, 0x56}},
        // The unused byte of a depth-32 visual is its alpha: opaque.
        ConversionCase{
            "argb32_msb_first_opaque", kArgb32Msb, {0xFF123456u}, {0xFF, 0x12, 0x34, 0x56}},
        ConversionCase{"three_bytes_a_pixel",
                       kPacked24,
                       {0xFF123456u, 0xFFABCDEFu},
                       {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x00, 0x00}},
        ConversionCase{
            "three_bytes_msb_first", kPacked24Msb, {0xFF123456u}, {0x12, 0x34, 0x56, 0x00}},
        ConversionCase{"one_byte_332",
                       k332,
                       {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u},
                       // 128 of 255 is 4 of 7 and 2 of 3: 100 100 10.
                       {0xE0, 0x1C, 0x03, 0x92}}),
    [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace tovrik

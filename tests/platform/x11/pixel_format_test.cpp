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

// A pixel of a TrueColor visual holds the colour itself in fixed fields. DirectColor and
// PseudoColor pixels are looked up in a colormap, so the cases expect such visuals to be passed
// over even at the root.
constexpr std::uint8_t kTrue = XCB_VISUAL_CLASS_TRUE_COLOR;
constexpr std::uint8_t kDirect = XCB_VISUAL_CLASS_DIRECT_COLOR;
constexpr std::uint8_t kPseudo = XCB_VISUAL_CLASS_PSEUDO_COLOR;

// Depth counts the bits that carry meaning and bits the storage a pixel takes, so depth 24
// commonly has 32. The masks apply to the pixel as a number; msbFirst only decides the order in
// which that number's bytes are sent.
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

// The layout of the saver's own pixels, 0xAARRGGBB with the low byte first. A visual like this one
// or the next takes the buffer without conversion.
const XPixelFormat kRgb24 = format(24, 32, 0xFF0000, 0xFF00, 0xFF);
const XPixelFormat kArgb32 = format(32, 32, 0xFF0000, 0xFF00, 0xFF);
// Same depth and size as kRgb24 with red and blue exchanged, so a choice made by depth alone would
// show wrong colours.
const XPixelFormat kBgr24 = format(24, 32, 0xFF, 0xFF00, 0xFF0000);
// Red is in bits 29 to 20, green in 19 to 10 and blue in 9 to 0. Olive becomes 514 << 20 | 514 <<
// 10 = 0x20280800, sent low byte first as 00 08 28 20.
const XPixelFormat kTen30 = format(30, 32, 0x3FF00000, 0xFFC00, 0x3FF);
// Olive becomes 16 << 11 | 32 << 5 = 0x8400, sent as 00 84, or as 84 00 to a server that wants the
// high byte first.
const XPixelFormat k565 = format(16, 16, 0xF800, 0x7E0, 0x1F);
// The masks match the buffer's but the byte order does not, so this layout still needs conversion.
// Its byte outside the masks is sent as 0, where the depth-32 layout below gets 0xFF.
const XPixelFormat kRgb24Msb = format(24, 32, 0xFF0000, 0xFF00, 0xFF, true);
const XPixelFormat kArgb32Msb = format(32, 32, 0xFF0000, 0xFF00, 0xFF, true);
// The mask has bits 23 to 20 and 15 to 12 with a hole between them, so no single shift and width
// describes the field.
const XPixelFormat kGaps = format(24, 32, 0xF0F000, 0xF00, 0xFF);      // red not contiguous
const XPixelFormat kOverlap = format(24, 32, 0xFFFF00, 0xFF00, 0xFF);  // red over green

struct ChoiceCase {
  std::string name;
  std::vector<XVisualOffer> offers;  // the first is the root's
  // Empty when no offer can be used, neither directly nor by conversion.
  std::optional<xcb_visualid_t> chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class VisualChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Visuals that fit the buffer come first, and among them depth 24 goes before 32 even when it is
// offered later. Failing these, one is chosen to convert into, by the number of colour bits: 30
// beats 16 in "conversion_with_most_colour_bits". On equal bits the root's visual is kept, as on
// the big-endian server, where both offers carry 24. Offers with unusable masks or another visual
// class take no part.
TEST_P(VisualChoice, PicksTheVisualTheBufferFitsOrOneToConvertInto) {
  const ChoiceCase& c = GetParam();
  const std::optional<XVisualOffer> chosen = chooseVisual(c.offers, c.offers.front().id);
  // Asserted, not just expected: the id below is read from c.chosen only when both sides are known
  // to agree on having one.
  ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
  if (chosen) {
    EXPECT_EQ(chosen->id, *c.chosen);
  }
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores. The root's visual has to be the first offer in each case, because the test passes
// its id as the root's.
INSTANTIATE_TEST_SUITE_P(
    Screens, VisualChoice,
    ::testing::Values(
        ChoiceCase{.name = "root_true_colour_24",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kRgb24},
                              {.id = 2, .visualClass = kTrue, .format = kArgb32}},
                   .chosen = 1},
        ChoiceCase{.name = "direct_colour_root",
                   .offers = {{.id = 1, .visualClass = kDirect, .format = kRgb24},
                              {.id = 2, .visualClass = kTrue, .format = kRgb24}},
                   .chosen = 2},
        ChoiceCase{.name = "depth_30_root_with_argb",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kTen30},
                              {.id = 2, .visualClass = kTrue, .format = kArgb32}},
                   .chosen = 2},
        ChoiceCase{.name = "depth_30_root_24_before_32",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kTen30},
                              {.id = 2, .visualClass = kTrue, .format = kArgb32},
                              {.id = 3, .visualClass = kTrue, .format = kRgb24}},
                   .chosen = 3},
        ChoiceCase{.name = "depth_16_root_with_argb",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = k565},
                              {.id = 2, .visualClass = kTrue, .format = kArgb32}},
                   .chosen = 2},
        ChoiceCase{.name = "depth_16_only_converted",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = k565},
                              {.id = 2, .visualClass = kDirect, .format = k565}},
                   .chosen = 1},
        ChoiceCase{.name = "depth_30_only_converted",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kTen30}},
                   .chosen = 1},
        ChoiceCase{.name = "masks_not_only_depth",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kBgr24},
                              {.id = 2, .visualClass = kTrue, .format = kRgb24}},
                   .chosen = 2},
        ChoiceCase{.name = "swapped_masks_alone_converted",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kBgr24}},
                   .chosen = 1},
        ChoiceCase{.name = "big_endian_server_root_converted",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kRgb24Msb},
                              {.id = 2, .visualClass = kTrue, .format = kArgb32Msb}},
                   .chosen = 1},
        ChoiceCase{.name = "conversion_with_most_colour_bits",
                   .offers = {{.id = 1, .visualClass = kDirect, .format = kRgb24},
                              {.id = 2, .visualClass = kTrue, .format = k565},
                              {.id = 3, .visualClass = kTrue, .format = kTen30}},
                   .chosen = 3},
        ChoiceCase{.name = "broken_masks_skipped",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kGaps},
                              {.id = 2, .visualClass = kTrue, .format = kOverlap},
                              {.id = 3, .visualClass = kTrue, .format = k565}},
                   .chosen = 3},
        ChoiceCase{.name = "no_true_colour",
                   .offers = {{.id = 1, .visualClass = kPseudo, .format = format(8, 8, 0, 0, 0)},
                              {.id = 2, .visualClass = kDirect, .format = kRgb24}},
                   .chosen = std::nullopt},
        ChoiceCase{.name = "only_broken_masks",
                   .offers = {{.id = 1, .visualClass = kTrue, .format = kGaps},
                              {.id = 2, .visualClass = kTrue, .format = kOverlap}},
                   .chosen = std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

struct ConversionCase {
  std::string name;
  XPixelFormat format;
  std::vector<Pixel> row;  // one row of pixels, converted whole
  // The whole row as sent, including the zero bytes that pad it to a multiple of 32 bits.
  std::vector<std::uint8_t> bytes;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << c.name;
}

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

// Checks the bytes and, separately, that convertedRowBytes() predicts their number. Three 16-bit
// pixels are 48 bits, padded to 64, so both must give 8 bytes.
TEST_P(Conversion, GivesTheServersBytes) {
  const ConversionCase& c = GetParam();
  // The row sits in the middle of a larger image: only the rectangle goes.
  const int width = static_cast<int>(c.row.size());
  // The surroundings are opaque blue, two columns on either side and one row above and below. No
  // case starts with a blue pixel, so a conversion that began at the wrong column or row would
  // give other bytes.
  PixelImage image(width + 4, 3, 0xFF0000FFu);
  for (int x = 0; x < width; ++x) image.set(x + 2, 1, c.row[static_cast<std::size_t>(x)]);
  std::vector<std::uint8_t> out;
  convertRect(image, {2, 1, width, 1}, c.format, out);
  EXPECT_EQ(out, c.bytes);
  EXPECT_EQ(out.size(), convertedRowBytes(width, c.format));
}

// Red has 3 bits, green 3 and blue 2. Mid grey 0x80 becomes 4 << 5 | 4 << 2 | 2 = 0x92.
const XPixelFormat k332 = format(8, 8, 0xE0, 0x1C, 0x03);
// Pixels follow each other every 3 bytes with no unused byte, so they do not start on 32-bit
// boundaries. Two of them take 6 bytes, and the row is padded to 8.
const XPixelFormat kPacked24 = format(24, 24, 0xFF0000, 0xFF00, 0xFF);
const XPixelFormat kPacked24Msb = format(24, 24, 0xFF0000, 0xFF00, 0xFF, true);

// Olive 0xFF808000: 128 of 255 is 16 of 31, 32 of 63 and 514 of 1023.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Conversion,
    ::testing::Values(ConversionCase{.name = "rgb565_lsb",
                                     .format = k565,
                                     .row = {0xFF808000u, 0xFFFFFFFFu},
                                     .bytes = {0x00, 0x84, 0xFF, 0xFF}},
                      ConversionCase{.name = "rgb565_msb",
                                     .format = format(16, 16, 0xF800, 0x7E0, 0x1F, true),
                                     .row = {0xFF808000u, 0xFF0000FFu},
                                     .bytes = {0x84, 0x00, 0x00, 0x1F}},
                      // Three 2-byte pixels fill 6 bytes; rows are padded to 32 bits.
                      ConversionCase{.name = "rgb565_row_padded",
                                     .format = k565,
                                     .row = {0xFFFF0000u, 0xFF00FF00u, 0xFF000000u},
                                     .bytes = {0x00, 0xF8, 0xE0, 0x07, 0x00, 0x00, 0x00, 0x00}},
                      ConversionCase{.name = "ten_bits_a_channel",
                                     .format = kTen30,
                                     .row = {0xFF808000u},
                                     .bytes = {0x00, 0x08, 0x28, 0x20}},
                      ConversionCase{.name = "ten_bits_full_white",
                                     .format = kTen30,
                                     .row = {0xFFFFFFFFu},
                                     .bytes = {0xFF, 0xFF, 0xFF, 0x3F}},
                      ConversionCase{.name = "blue_in_the_high_byte",
                                     .format = kBgr24,
                                     .row = {0xFF123456u},
                                     .bytes = {0x12, 0x34, 0x56, 0x00}},
                      ConversionCase{.name = "rgb24_msb_first",
                                     .format = kRgb24Msb,
                                     .row = {0xFF123456u},
                                     .bytes = {0x00, 0x12, 0x34, 0x56}},
                      // The unused byte of a depth-32 visual is its alpha: opaque.
                      ConversionCase{.name = "argb32_msb_first_opaque",
                                     .format = kArgb32Msb,
                                     .row = {0xFF123456u},
                                     .bytes = {0xFF, 0x12, 0x34, 0x56}},
                      ConversionCase{.name = "three_bytes_a_pixel",
                                     .format = kPacked24,
                                     .row = {0xFF123456u, 0xFFABCDEFu},
                                     .bytes = {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x00, 0x00}},
                      ConversionCase{.name = "three_bytes_msb_first",
                                     .format = kPacked24Msb,
                                     .row = {0xFF123456u},
                                     .bytes = {0x12, 0x34, 0x56, 0x00}},
                      ConversionCase{.name = "one_byte_332",
                                     .format = k332,
                                     .row = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u},
                                     // 128 of 255 is 4 of 7 and 2 of 3: 100 100 10.
                                     .bytes = {0xE0, 0x1C, 0x03, 0x92}}),
    [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace tovrik

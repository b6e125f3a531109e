/*
 * Works out how the server stores pixels and whether the buffer can be sent unchanged, converted
 * or not at all. Each visual's channel masks are joined with the image format the server lists for
 * its depth, and the resulting descriptions serve both to rank visuals and to look up an existing
 * window's format.
 */
#include "platform/x11/pixel_format.h"

#include <bit>
#include <cstdlib>

namespace tovrik {

namespace {

bool contiguous(std::uint32_t mask) {
  if (mask == 0) return false;
  // Shifted down, an unbroken run of ones shares no bit with its successor: 0x7E0 gives 0x3F &
  // 0x40 = 0, while 0x5 gives 5 & 6 = 4 and is refused. A full 32-bit mask wraps to zero and
  // passes.
  const std::uint32_t low = mask >> std::countr_zero(mask);
  return (low & (low + 1)) == 0;
}

int colourBits(const XPixelFormat& format) {
  return std::popcount(format.redMask) + std::popcount(format.greenMask) +
         std::popcount(format.blueMask);
}

bool trueColor(const XVisualOffer& offer) {
  return offer.visualClass == XCB_VISUAL_CLASS_TRUE_COLOR;
}

}  // namespace

bool takesBufferAsIs(const XPixelFormat& format) {
  // Masks describe the value of a word, not its bytes in memory, so the server's byte order must
  // also equal this machine's.
  const bool buffersLittleEndian = std::endian::native == std::endian::little;
  return format.bitsPerPixel == 32 && (format.depth == 24 || format.depth == 32) &&
         format.redMask == 0xFF0000u && format.greenMask == 0xFF00u && format.blueMask == 0xFFu &&
         format.mostSignificantByteFirst != buffersLittleEndian;
}

bool convertible(const XPixelFormat& format) {
  const int bits = format.bitsPerPixel;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // convertedRowBytes divides by the pad in bytes, so zero or a part of a byte cannot be accepted.
  if (format.scanlinePad % 8 != 0 || format.scanlinePad == 0) return false;
  // Shifting a 32-bit value by 32 is undefined, hence the separate case.
  const std::uint32_t pixelBits = bits == 32 ? ~0u : (1u << bits) - 1;
  const std::uint32_t red = format.redMask, green = format.greenMask, blue = format.blueMask;
  return contiguous(red) && contiguous(green) && contiguous(blue) &&
         ((red | green | blue) & ~pixelBits) == 0 && (red & green) == 0 && (red & blue) == 0 &&
         (green & blue) == 0;
}

std::vector<XVisualOffer> visualsOf(const xcb_setup_t* setup, const xcb_screen_t& screen) {
  std::vector<XVisualOffer> out;
  const bool msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  auto depths = xcb_screen_allowed_depths_iterator(&screen);
  for (; depths.rem; xcb_depth_next(&depths)) {
    XPixelFormat base;
    base.depth = depths.data->depth;
    base.mostSignificantByteFirst = msbFirst;
    bool listed = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
      if (it.data->depth != base.depth) continue;
      base.bitsPerPixel = it.data->bits_per_pixel;
      base.scanlinePad = it.data->scanline_pad;
      listed = true;
    }
    // Without an image format for the depth, the size and padding of its pixels are unknown, so
    // its visuals are left out.
    if (!listed) continue;
    auto visuals = xcb_depth_visuals_iterator(depths.data);
    for (; visuals.rem; xcb_visualtype_next(&visuals)) {
      XVisualOffer offer{visuals.data->visual_id, visuals.data->_class, base};
      offer.format.redMask = visuals.data->red_mask;
      offer.format.greenMask = visuals.data->green_mask;
      offer.format.blueMask = visuals.data->blue_mask;
      out.push_back(offer);
    }
  }
  return out;
}

std::optional<XVisualOffer> chooseVisual(const std::vector<XVisualOffer>& offers,
                                         xcb_visualid_t rootVisual) {
  const XVisualOffer* best = nullptr;
  // Lower is better: the root's own visual as it is, another as it is (depth 24
  // first), then conversions, the root's first, then by colour bits.
  auto rank = [rootVisual](const XVisualOffer& offer) {
    if (takesBufferAsIs(offer.format))
      return offer.id == rootVisual ? 0 : offer.format.depth == 24 ? 1 : 2;
    if (offer.id == rootVisual) return 3;
    // Three 32-bit masks have at most 96 bits, so the rank stays at 4 or more, behind the root's
    // 3. A 30-bit visual ranks 70 and a 16-bit 565 one 84.
    return 4 + (96 - colourBits(offer.format));
  };
  for (const XVisualOffer& offer : offers) {
    if (!trueColor(offer) || !convertible(offer.format)) continue;
    // The strict comparison keeps the earlier offer on a tie.
    if (!best || rank(offer) < rank(*best)) best = &offer;
  }
  if (!best) return std::nullopt;
  return *best;
}

// Waits for the server's reply to learn the visual's id, then searches the setup data of every
// screen for it, since the window may be on any of them. The visual's class is not checked here.
std::optional<XPixelFormat> windowFormat(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr);
  if (!attributes) return std::nullopt;
  const xcb_visualid_t visual = attributes->visual;
  std::free(attributes);
  const xcb_setup_t* setup = xcb_get_setup(connection);
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
    for (const XVisualOffer& offer : visualsOf(setup, *screens.data))
      if (offer.id == visual) return offer.format;
  }
  return std::nullopt;
}

}  // namespace tovrik

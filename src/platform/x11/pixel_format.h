#pragma once
// How the X server lays out the pixels of a visual, and which visual the saver
// draws with. The buffer holds 0xFFRRGGBB in 32-bit words in this machine's
// byte order; a visual "takes the buffer as it is" when the server reads those
// words unchanged. Any other TrueColor layout is reached by converting each
// rectangle on its way (see pixel_conversion.h).

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tovrik {

struct XPixelFormat {
  std::uint8_t depth = 0;
  std::uint8_t bitsPerPixel = 0;  // of the server's image format for that depth
  std::uint8_t scanlinePad = 32;  // rows start at multiples of this many bits
  std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  bool mostSignificantByteFirst = false;  // the server's image byte order
  friend bool operator==(const XPixelFormat&, const XPixelFormat&) = default;
};

// True when the server reads the buffer's words unchanged in this format.
bool takesBufferAsIs(const XPixelFormat& format);
// True when rectangles can be converted into this format: whole bytes per
// pixel (1 to 4), and three channel masks of contiguous bits that fit the pixel
// and do not overlap.
bool convertible(const XPixelFormat& format);

struct XVisualOffer {
  xcb_visualid_t id = 0;
  std::uint8_t visualClass = 0;  // XCB_VISUAL_CLASS_*
  XPixelFormat format;
};

// The visuals of a screen, with the pixel format of each.
std::vector<XVisualOffer> visualsOf(const xcb_setup_t* setup, const xcb_screen_t& screen);

// The visual to draw with: the root's visual when it is TrueColor and takes
// the buffer as it is; else another TrueColor visual that does (depth 24
// before 32); else a TrueColor visual to convert into, the root's first, then
// the one with the most colour bits. None when the screen offers no TrueColor
// visual the saver can convert into.
std::optional<XVisualOffer> chooseVisual(const std::vector<XVisualOffer>& offers,
                                         xcb_visualid_t rootVisual);

// The pixel format of a window, read from the server; none for a window that
// does not exist (or a visual the screen does not list).
std::optional<XPixelFormat> windowFormat(xcb_connection_t* connection, xcb_window_t window);

}  // namespace tovrik

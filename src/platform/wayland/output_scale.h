#pragma once
// How large the buffer of an output's surface is and how the compositor maps
// it onto the output, so that one buffer pixel is one device pixel wherever
// the compositor lets a client know its device pixels.

namespace tovrik {

struct OutputScaleFacts {
  int logicalWidth = 0, logicalHeight = 0;  // the surface's size the compositor configured
  int modeWidth = 0, modeHeight = 0;        // the output's current mode, as it is shown; 0: unknown
  int outputScale = 1;                      // wl_output.scale
  int preferredScale120 = 0;  // the fractional scale in 120ths the compositor prefers; 0: none yet
  bool fractional = false;    // the fractional-scale and viewporter protocols are both offered
};

struct BufferScale {
  int width = 0, height = 0;  // the buffer, in device pixels
  int bufferScale = 1;        // for wl_surface.set_buffer_scale
  bool viewport = false;      // the buffer goes through a viewport of the logical size
  friend bool operator==(const BufferScale&, const BufferScale&) = default;
};

// With the fractional protocols: the preferred scale once known (the size
// rounded as that protocol says), before that the output's mode. Otherwise
// the integer scale nearest to mode / logical size, or wl_output.scale while
// the mode is unknown.
BufferScale chooseBufferScale(const OutputScaleFacts& facts);

}  // namespace tovrik

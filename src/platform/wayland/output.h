#pragma once
// One output (monitor) of the compositor: its place in the logical layout,
// its current mode and its integer scale, as the compositor last described
// them in full (up to its "done").

#include <wayland-client.h>

#include <cstdint>
#include <functional>

#include "platform/pixels/pixel_image.h"

struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace tovrik {

struct OutputFacts {
  int x = 0, y = 0;                   // logical position
  int modeWidth = 0, modeHeight = 0;  // current mode, turned as the output is shown
  int scale = 1;
  int logicalWidth = 0, logicalHeight = 0;  // from the logical-place protocol; 0: not told
  bool known = false;                       // described in full at least once
};

class WaylandOutput {
 public:
  // Takes the bound output; onChanged runs after each complete description.
  WaylandOutput(std::uint32_t name, wl_output* output,
                std::function<void(WaylandOutput&)> onChanged);
  ~WaylandOutput();
  WaylandOutput(const WaylandOutput&) = delete;
  WaylandOutput& operator=(const WaylandOutput&) = delete;

  std::uint32_t name() const { return name_; }
  wl_output* get() const { return output_; }
  const OutputFacts& facts() const { return facts_; }
  // Takes the output's place from the logical-place protocol from now on
  // instead of from the output's own geometry, which some compositors leave
  // at 0, 0 for every output. Once only.
  void followLogicalPlace(zxdg_output_manager_v1* places);

 private:
  static void geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                       std::int32_t, std::int32_t, const char*, const char*,
                       std::int32_t transform);
  static void mode(void* data, wl_output*, std::uint32_t flags, std::int32_t w, std::int32_t h,
                   std::int32_t);
  static void done(void* data, wl_output*);
  static void scale(void* data, wl_output*, std::int32_t factor);
  static void logicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y);
  static void logicalSize(void* data, zxdg_output_v1*, std::int32_t w, std::int32_t h);
  static void logicalDone(void* data, zxdg_output_v1*);

  std::uint32_t name_;
  wl_output* output_;
  zxdg_output_v1* place_ = nullptr;  // its logical place, where followed
  std::function<void(WaylandOutput&)> onChanged_;
  OutputFacts facts_, next_;
  bool turned_ = false;  // shown at a quarter or three quarters turn
  int nextModeW_ = 0, nextModeH_ = 0;
};

}  // namespace tovrik

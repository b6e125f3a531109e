#pragma once
// The saver's full-screen surface on one output. It shows the output's part
// of the animation's buffer, in the output's device pixels, and commits only
// what changed, with a frame: while the compositor has not asked for the next
// frame (its frame callback) or holds every buffer, changes gather in bounded
// lists and go out together with the next frame after that, so an output that
// is hidden or locked costs neither memory nor commits.

#include <wayland-client.h>

#include <functional>

#include "platform/wayland/buffer_pool.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/damage_list.h"
#include "platform/wayland/output.h"
#include "platform/wayland/output_scale.h"

struct xdg_surface;
struct xdg_toplevel;
struct wp_viewport;
struct wp_fractional_scale_v1;

namespace tovrik {

struct OutputSurfaceHandlers {
  // The compositor set the surface's size or scale: the buffer size may differ.
  std::function<void()> reshaped;
  // The compositor asked the surface to close.
  std::function<void()> closed;
};

class OutputSurface {
 public:
  OutputSurface(WaylandConnection& wl, const WaylandOutput& output, OutputSurfaceHandlers on);
  ~OutputSurface();
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;

  const WaylandOutput& output() const { return output_; }
  // The compositor has told the surface its size at least once.
  bool configured() const { return configured_; }
  // The logical rectangle and the buffer the surface needs now.
  Rect logical() const;
  BufferScale bufferScale() const;

  // Shows rectangle `place` of the source from now on, all of it at the next commit.
  void show(const PixelImage& source, const Rect& place);
  // Rectangles of the source that changed; commits them when the compositor is ready.
  void changed(const std::vector<Rect>& rects);
  // Commits what has gathered, if the compositor is ready for a frame and a buffer is free.
  void commit();

 private:
  friend struct OutputSurfaceListeners;
  void configure(std::uint32_t serial);
  void frameDone();

  WaylandConnection& wl_;
  const WaylandOutput& output_;
  OutputSurfaceHandlers on_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractional_ = nullptr;
  wl_callback* frame_ = nullptr;

  bool configured_ = false;
  int nextWidth_ = 0, nextHeight_ = 0;  // from the toplevel's configure
  int width_ = 0, height_ = 0;          // logical size in use
  int preferred120_ = 0;

  const PixelImage* source_ = nullptr;
  Rect place_;
  BufferScale shown_;  // what the surface was last set up with
  BufferPool pool_;
  DamageList damage_;  // changed since the last commit, in buffer pixels
};

}  // namespace tovrik

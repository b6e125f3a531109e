#pragma once
// The saver's full-screen surface on one output. It shows the output's part
// of the animation's buffer, in the output's device pixels, and commits only
// what changed, with a frame: while the compositor has not asked for the next
// frame (its frame callback) or holds every buffer, changes gather in bounded
// lists and go out together with the next frame after that, so an output that
// is hidden or locked costs neither memory nor commits.
//
// The surface asks for full screen on its output when made. Once it has had
// it, a configure without it (another client took the output's full screen)
// leaves its size as it was: it is meant to cover the output again, and asks
// for that once the saver has the focus back (see regainFullScreen).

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
  // A configure was applied (after `reshaped`, where that ran too): its
  // states may have changed.
  std::function<void()> configured;
  // The compositor still keeps the surface full screen at another output's
  // size after it asked for its own output a few times: only a new surface
  // is placed anew. Runs inside the configure; the surface must not be
  // destroyed there.
  std::function<void()> misplaced;
};

class OutputSurface {
 public:
  OutputSurface(WaylandConnection& wl, const WaylandOutput& output, OutputSurfaceHandlers on);
  ~OutputSurface();
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;

  const WaylandOutput& output() const { return output_; }
  wl_surface* surface() const { return surface_; }
  // The compositor has told the surface its size at least once.
  bool configured() const { return configured_; }
  // The logical rectangle and the buffer the surface needs now.
  Rect logical() const;
  BufferScale bufferScale() const;
  // What show() set the surface up with no longer matches what it needs now
  // (buffer scale or size, logical size and so the viewport and opaque region).
  bool setUpStale() const;

  // The latest configure's states: full screen, and holding the keyboard focus.
  bool fullScreen() const { return fullScreen_; }
  bool activated() const { return activated_; }
  // Where the surface had full screen and lost it: asks for it again on its
  // output, once until it has it again or allowAskingAgain() is called.
  void regainFullScreen();
  void allowAskingAgain() { askedAgain_ = false; }
  // After a change of the outputs: where the surface has full screen, asks
  // for it on its own output again, for a compositor that may move it to
  // another one. Besides, a full-screen configure at another size than the
  // output's asks for its own output (a few times in a row at most), and its
  // size is not taken until that was asked.
  void keepFullScreen();

  // Shows rectangle `place` of the source from now on, all of it at the next commit.
  void show(const PixelImage& source, const Rect& place);
  // Rectangles of the source that changed; commits them when the compositor is ready.
  void changed(const std::vector<Rect>& rects);
  // Commits what has gathered, if the compositor is ready for a frame and a buffer is free.
  void commit();
  // A frame was committed and the compositor has not yet asked for the next.
  bool awaitingFrame() const { return frame_ != nullptr; }
  // The compositor has asked for a next frame at least once: it has shown the surface.
  bool everShown() const { return everShown_; }

 private:
  friend struct OutputSurfaceListeners;
  void configure(std::uint32_t serial);
  // Takes the size of the configure in use, unless it is not the surface's own.
  void takeSize();
  // Full screen at another size than its output's.
  bool elsewhere() const;
  // Out of full screen and into it again, on its own output.
  void askForOwnOutput();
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
  bool everShown_ = false;

  bool configured_ = false;
  int nextWidth_ = 0, nextHeight_ = 0;  // from the toplevel's configure
  bool nextFullScreen_ = false, nextActivated_ = false;
  int givenWidth_ = 0, givenHeight_ = 0;  // by the configure in use
  int width_ = 0, height_ = 0;            // logical size in use
  bool fullScreen_ = false, activated_ = false;
  bool hadFullScreen_ = false;  // at some configure
  bool askedAgain_ = false;     // for full screen, since it was lost
  // Asked for its own output since full screen came at another output's size.
  static constexpr int kOutputAsks = 3;
  int outputAsks_ = 0;
  bool askForOutput_ = false;    // so at the next commit
  int preferred120_ = 0;

  const PixelImage* source_ = nullptr;
  Rect place_;
  BufferScale shown_;  // what the surface was last set up with
  int shownWidth_ = 0, shownHeight_ = 0;
  BufferPool pool_;
  DamageList damage_;  // changed since the last commit, in buffer pixels
};

}  // namespace tovrik

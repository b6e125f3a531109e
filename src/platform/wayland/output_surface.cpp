#include "platform/wayland/output_surface.h"

#include <algorithm>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tovrik {

struct OutputSurfaceListeners {
  static OutputSurface* self(void* data) { return static_cast<OutputSurface*>(data); }

  static void toplevelConfigure(void* data, xdg_toplevel*, std::int32_t w, std::int32_t h,
                                wl_array* states) {
    OutputSurface* s = self(data);
    s->nextWidth_ = w;
    s->nextHeight_ = h;
    s->nextFullScreen_ = false;
    s->nextActivated_ = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
      if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) s->nextFullScreen_ = true;
      if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED) s->nextActivated_ = true;
    }
  }
  static void toplevelClose(void* data, xdg_toplevel*) {
    if (self(data)->on_.closed) self(data)->on_.closed();
  }
  static void surfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
    self(data)->configure(serial);
  }
  static void preferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
    OutputSurface* s = self(data);
    if (static_cast<int>(scale) == s->preferred120_) return;
    s->preferred120_ = static_cast<int>(scale);
    if (s->configured_ && s->on_.reshaped) s->on_.reshaped();
  }
  static void done(void* data, wl_callback*, std::uint32_t) { self(data)->frameDone(); }
};

namespace {

const xdg_toplevel_listener kToplevel{
    .configure = OutputSurfaceListeners::toplevelConfigure,
    .close = OutputSurfaceListeners::toplevelClose,
    .configure_bounds = nullptr,  // later versions than the one bound
    .wm_capabilities = nullptr,
};
const xdg_surface_listener kXdgSurface{OutputSurfaceListeners::surfaceConfigure};
const wp_fractional_scale_v1_listener kFractional{OutputSurfaceListeners::preferredScale};
const wl_callback_listener kFrame{OutputSurfaceListeners::done};

}  // namespace

OutputSurface::OutputSurface(WaylandConnection& wl, const WaylandOutput& output,
                             OutputSurfaceHandlers on)
    : wl_(wl), output_(output), on_(std::move(on)), pool_(wl.shm()) {
  surface_ = wl_compositor_create_surface(wl_.compositor());
  if (wl_.viewporter() && wl_.fractionalScale()) {
    viewport_ = wp_viewporter_get_viewport(wl_.viewporter(), surface_);
    fractional_ =
        wp_fractional_scale_manager_v1_get_fractional_scale(wl_.fractionalScale(), surface_);
    wp_fractional_scale_v1_add_listener(fractional_, &kFractional, this);
  }
  xdgSurface_ = xdg_wm_base_get_xdg_surface(wl_.shell(), surface_);
  xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
  xdg_toplevel_set_title(toplevel_, "Товрики");
  xdg_toplevel_set_app_id(toplevel_, "tovrik");
  xdg_toplevel_set_fullscreen(toplevel_, output_.get());
  // The first commit, without a buffer, asks the compositor for the size.
  wl_surface_commit(surface_);
}

OutputSurface::~OutputSurface() {
  if (frame_) wl_callback_destroy(frame_);
  if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
  if (viewport_) wp_viewport_destroy(viewport_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
}

Rect OutputSurface::logical() const {
  const OutputFacts& f = output_.facts();
  return {f.x, f.y, width_, height_};
}

BufferScale OutputSurface::bufferScale() const {
  const OutputFacts& f = output_.facts();
  return chooseBufferScale({.logicalWidth = width_,
                            .logicalHeight = height_,
                            .modeWidth = f.modeWidth,
                            .modeHeight = f.modeHeight,
                            .outputScale = f.scale,
                            .preferredScale120 = preferred120_,
                            .fractional = viewport_ != nullptr});
}

bool OutputSurface::setUpStale() const {
  return source_ && (bufferScale() != shown_ || width_ != shownWidth_ || height_ != shownHeight_);
}

void OutputSurface::regainFullScreen() {
  if (!hadFullScreen_ || fullScreen_ || askedAgain_) return;
  askedAgain_ = true;
  xdg_toplevel_set_fullscreen(toplevel_, output_.get());
}

void OutputSurface::keepFullScreen() {
  if (fullScreen_) {
    outputAsks_ = 0;
    askForOutput_ = false;
    // Full screen at a size its output no longer has (its scale changed),
    // which a compositor may leave as it is: asked anew.
    if (elsewhere())
      askForOwnOutput();
    else
      xdg_toplevel_set_fullscreen(toplevel_, output_.get());
  }
  // A size kept while the surface seemed to be elsewhere may be its output's now.
  if (configured_) takeSize();
}

namespace {

// The output's size in logical pixels from its mode and integer scale.
void outputLogicalSize(const OutputFacts& f, int& w, int& h) {
  const int scale = std::max(f.scale, 1);
  w = std::max(f.modeWidth / scale, 1);
  h = std::max(f.modeHeight / scale, 1);
}

}  // namespace

bool OutputSurface::elsewhere() const {
  if (!fullScreen_ || givenWidth_ <= 0 || givenHeight_ <= 0) return false;
  // Either size the output may have in logical pixels: as told, or from its
  // mode and scale (which misses fractional scales). A compositor that tells
  // an output at a scale above 1 the mode's own size as its logical size
  // tells it in device pixels, and sizes full-screen windows by the scale all
  // the same: a surface given that size was sized for another output.
  const OutputFacts& f = output_.facts();
  int w = 0, h = 0;
  outputLogicalSize(f, w, h);
  const bool toldInDevicePixels =
      f.scale > 1 && f.logicalWidth == f.modeWidth && f.logicalHeight == f.modeHeight;
  const bool told =
      !toldInDevicePixels && givenWidth_ == f.logicalWidth && givenHeight_ == f.logicalHeight;
  const bool scaled = givenWidth_ == w && givenHeight_ == h;
  return !told && !scaled;
}

void OutputSurface::configure(std::uint32_t serial) {
  xdg_surface_ack_configure(xdgSurface_, serial);
  givenWidth_ = nextWidth_;
  givenHeight_ = nextHeight_;
  fullScreen_ = nextFullScreen_;
  activated_ = nextActivated_;
  if (fullScreen_) {
    hadFullScreen_ = true;
    askedAgain_ = false;
  }
  // Full screen at another size than the output's: the compositor put the
  // surface on another output (as one may do when outputs change), or sized
  // it for another output's scale. It asks for its own a few times in a row,
  // until the size fits or the outputs change again; each time after the next
  // commit, which acks this configure: a compositor may take the surface to
  // be where it was until then.
  if (!elsewhere()) {
    outputAsks_ = 0;
    askForOutput_ = false;
  } else if (outputAsks_ < kOutputAsks) {
    ++outputAsks_;
    askForOutput_ = true;
  } else if (on_.misplaced) {
    on_.misplaced();
  }
  takeSize();
  // The next commit applies what was acked, and a frame callback still
  // awaited must not hold it back: a compositor may show the surface nowhere
  // (and so call back never) until that commit, as when it moves it to
  // another output.
  if (frame_) {
    wl_callback_destroy(frame_);
    frame_ = nullptr;
  }
  if (on_.configured) on_.configured();
}

void OutputSurface::takeSize() {
  if (configured_) {
    // Having lost full screen, the surface keeps its full-screen size: the
    // size given for the place the compositor keeps it in meanwhile (a tile
    // under another client's full screen) is not the one it will cover again.
    if (hadFullScreen_ && !fullScreen_) return;
    // Nor is the size of another output, while it asks for its own.
    if (askForOutput_) return;
  }
  // A size of 0 leaves it to the client: the output's own.
  int w = 0, h = 0;
  outputLogicalSize(output_.facts(), w, h);
  if (givenWidth_ > 0) w = givenWidth_;
  if (givenHeight_ > 0) h = givenHeight_;
  const bool reshaped = !configured_ || w != width_ || h != height_;
  width_ = w;
  height_ = h;
  configured_ = true;
  if (reshaped && on_.reshaped) on_.reshaped();
}

void OutputSurface::show(const PixelImage& source, const Rect& place) {
  source_ = &source;
  place_ = place;
  const BufferScale scale = bufferScale();
  if (viewport_) {
    wp_viewport_set_destination(viewport_, width_, height_);
  } else {
    wl_surface_set_buffer_scale(surface_, scale.bufferScale);
  }
  wl_region* opaque = wl_compositor_create_region(wl_.compositor());
  wl_region_add(opaque, 0, 0, width_, height_);
  wl_surface_set_opaque_region(surface_, opaque);
  wl_region_destroy(opaque);
  shown_ = scale;
  shownWidth_ = width_;
  shownHeight_ = height_;
  // The buffer size follows the place, which the layout took from bufferScale().
  pool_.resize(place.w, place.h);
  pool_.missed({{0, 0, place.w, place.h}});
  damage_.setBounds({0, 0, place.w, place.h});
  damage_.addAll();
}

void OutputSurface::changed(const std::vector<Rect>& rects) {
  if (!source_) return;
  std::vector<Rect> local;
  local.reserve(rects.size());
  for (const Rect& r : rects) {
    const Rect shown = place_.intersection(r);
    if (!shown.empty()) local.push_back({shown.x - place_.x, shown.y - place_.y, shown.w, shown.h});
  }
  if (local.empty()) return;
  pool_.missed(local);
  damage_.add(local);
}

void OutputSurface::commit() {
  if (!source_ || frame_ || damage_.empty() || place_.empty()) return;
  ShmBuffer* buffer = pool_.acquire();
  if (!buffer) return;
  buffer->update(*source_, place_);
  wl_surface_attach(surface_, buffer->get(), 0, 0);
  for (const Rect& r : damage_.take()) wl_surface_damage_buffer(surface_, r.x, r.y, r.w, r.h);
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &kFrame, this);
  wl_surface_commit(surface_);
  buffer->attached();
  if (askForOutput_) {
    askForOutput_ = false;
    askForOwnOutput();
  }
}

void OutputSurface::askForOwnOutput() {
  // Leaving full screen first: a compositor that keeps the surface full screen
  // takes a second ask as no change, and one may size it by the scale of the
  // output it was on before; out of full screen and back, it is placed and
  // sized anew.
  xdg_toplevel_unset_fullscreen(toplevel_);
  xdg_toplevel_set_fullscreen(toplevel_, output_.get());
}

void OutputSurface::frameDone() {
  // The next commit comes with the next frame, which brings its changes along:
  // committing here could send a buffer updated only in part.
  wl_callback_destroy(frame_);
  frame_ = nullptr;
  everShown_ = true;
}

}  // namespace tovrik

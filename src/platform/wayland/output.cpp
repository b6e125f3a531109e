/*
 * Gathers an output's description piece by piece in next_ and copies it to facts_ when a done
 * event completes it, so that readers see no half-made change. The output's own done publishes
 * everything gathered, the logical place's done the place alone. In both cases onChanged_ runs
 * after facts_ is up to date.
 */
#include "platform/wayland/output.h"

#include <utility>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace tovrik {

WaylandOutput::WaylandOutput(std::uint32_t name, wl_output* output,
                             std::function<void(WaylandOutput&)> onChanged)
    : name_(name), output_(output), onChanged_(std::move(onChanged)) {
  static const wl_output_listener listener{.geometry = geometry,
                                           .mode = mode,
                                           .done = done,
                                           .scale = scale,
                                           .name = nullptr,  // later versions than the one bound
                                           .description = nullptr};
  // The listener keeps this pointer, so the object must stay at its address for as long as the
  // output is bound.
  wl_output_add_listener(output_, &listener, this);
}

WaylandOutput::~WaylandOutput() {
  if (place_) zxdg_output_v1_destroy(place_);
  // Release tells the compositor that the output is no longer used, but older bound versions lack
  // that request; there only the client's side can be destroyed.
  if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release(output_);
  else
    wl_output_destroy(output_);
}

void WaylandOutput::geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                             std::int32_t, std::int32_t, const char*, const char*,
                             std::int32_t transform) {
  auto* self = static_cast<WaylandOutput*>(data);
  // Once the logical place is followed, a later geometry event must not overwrite it.
  if (!self->place_) {
    self->next_.x = x;
    self->next_.y = y;
  }
  // The odd transforms turn the output by 90 or 270 degrees.
  self->turned_ = (transform & 1) != 0;
}

void WaylandOutput::mode(void* data, wl_output*, std::uint32_t flags, std::int32_t w,
                         std::int32_t h, std::int32_t) {
  auto* self = static_cast<WaylandOutput*>(data);
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  self->nextModeW_ = w;
  self->nextModeH_ = h;
}

void WaylandOutput::scale(void* data, wl_output*, std::int32_t factor) {
  static_cast<WaylandOutput*>(data)->next_.scale = factor > 0 ? factor : 1;
}

void WaylandOutput::done(void* data, wl_output*) {
  auto* self = static_cast<WaylandOutput*>(data);
  // Turned only here, as geometry and mode are separate events and either may change alone: a mode
  // of 1920 by 1080 under a quarter turn becomes 1080 by 1920.
  self->next_.modeWidth = self->turned_ ? self->nextModeH_ : self->nextModeW_;
  self->next_.modeHeight = self->turned_ ? self->nextModeW_ : self->nextModeH_;
  self->next_.known = true;
  // next_ is kept, so a later description that repeats only what changed builds on the earlier
  // values.
  self->facts_ = self->next_;
  if (self->onChanged_) self->onChanged_(*self);
}

void WaylandOutput::followLogicalPlace(zxdg_output_manager_v1* places) {
  // The desktop calls this when an output is added and again after start, so a manager not yet
  // bound and a repeated call both do nothing.
  if (!places || place_) return;
  static const zxdg_output_v1_listener listener{
      .logical_position = logicalPosition,
      .logical_size = logicalSize,
      .done = logicalDone,
      .name = [](void*, zxdg_output_v1*, const char*) {},
      .description = [](void*, zxdg_output_v1*, const char*) {}};
  place_ = zxdg_output_manager_v1_get_xdg_output(places, output_);
  zxdg_output_v1_add_listener(place_, &listener, this);
}

void WaylandOutput::logicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  auto* self = static_cast<WaylandOutput*>(data);
  self->next_.x = x;
  self->next_.y = y;
}

void WaylandOutput::logicalSize(void* data, zxdg_output_v1*, std::int32_t w, std::int32_t h) {
  auto* self = static_cast<WaylandOutput*>(data);
  self->next_.logicalWidth = w;
  self->next_.logicalHeight = h;
}

void WaylandOutput::logicalDone(void* data, zxdg_output_v1*) {
  // A place told apart from the output's other facts, once those are known.
  auto* self = static_cast<WaylandOutput*>(data);
  // Until then the place waits in next_, and the output's first done publishes it with the rest.
  if (!self->facts_.known) return;
  OutputFacts& f = self->facts_;
  const OutputFacts& n = self->next_;
  // The output's own done may have published this place already; a second onChanged_ would then
  // report nothing new.
  if (f.x == n.x && f.y == n.y && f.logicalWidth == n.logicalWidth &&
      f.logicalHeight == n.logicalHeight)
    return;
  // Copied field by field, because next_ may also hold a new mode or scale still awaiting the
  // output's done.
  f.x = n.x;
  f.y = n.y;
  f.logicalWidth = n.logicalWidth;
  f.logicalHeight = n.logicalHeight;
  if (self->onChanged_) self->onChanged_(*self);
}

}  // namespace tovrik

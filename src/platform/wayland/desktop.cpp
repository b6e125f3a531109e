#include "platform/wayland/desktop.h"

#include <algorithm>

namespace tovrik {

WaylandDesktop::WaylandDesktop(OutputEvents events, EventLoop& loop)
    : WaylandDesktop(std::move(events), std::make_unique<WaylandConnection>(loop)) {}

WaylandDesktop::WaylandDesktop(OutputEvents events, std::unique_ptr<WaylandConnection> wl)
    : events_(std::move(events)), wl_(std::move(wl)) {
  wl_->start(WaylandGlobalHandlers{
      .seatAdded =
          [this](std::uint32_t name, wl_seat* seat) {
            seats_.push_back(std::make_unique<WaylandSeat>(
                name, seat, [this] { input(); }, [this] { focusChanged(); }));
            seats_.back()->setCursorHidden(cursorHidden_);
          },
      .outputAdded =
          [this](std::uint32_t name, wl_output* output) {
            outputs_.push_back(std::make_unique<WaylandOutput>(
                name, output, [this](WaylandOutput& o) { outputChanged(o); }));
            outputs_.back()->followLogicalPlace(wl_->outputPlaces());
          },
      .removed = [this](std::uint32_t name) { removed(name); },
  });
  // Outputs announced before the logical-place protocol was bound.
  for (const auto& output : outputs_) output->followLogicalPlace(wl_->outputPlaces());
}

WaylandDesktop::~WaylandDesktop() {
  surfaces_.clear();
  outputs_.clear();
  seats_.clear();
  wl_.reset();
}

ScreenSize WaylandDesktop::open(const PixelImage& buffer) {
  // The outputs' descriptions at first, then the sizes of the surfaces not yet
  // sized; meanwhile changes of the outputs lay nothing out.
  const bool first = !buffer_;
  buffer_ = nullptr;
  if (first) wl_->roundtrip();
  for (int n = 0; n < 4 && std::any_of(surfaces_.begin(), surfaces_.end(),
                                       [](const auto& s) { return !s->configured(); });
       ++n)
    wl_->roundtrip();
  // From here on, changes of the outputs lay the desktop out again.
  buffer_ = &buffer;
  shown_ = sized();
  const DesktopLayout l = layout(shown_);
  places_ = l.places;
  size_ = l.size;
  // With no output to show on, the animation still needs a screen.
  if (size_.width <= 0 || size_.height <= 0) size_ = {640, 480};
  placePending_ = true;
  restartPending_ = false;
  wl_->wake().opened();
  wl_->flush();
  return size_;
}

std::vector<OutputSurface*> WaylandDesktop::sized() const {
  std::vector<OutputSurface*> out;
  for (const auto& s : surfaces_)
    if (s->configured()) out.push_back(s.get());
  return out;
}

DesktopLayout WaylandDesktop::layout(const std::vector<OutputSurface*>& surfaces) const {
  std::vector<OutputPlacement> placements;
  for (const OutputSurface* s : surfaces) {
    const BufferScale b = s->bufferScale();
    placements.push_back({s->logical(), b.width, b.height});
  }
  return layOutDesktop(placements);
}

void WaylandDesktop::place(const std::vector<OutputSurface*>& surfaces, const DesktopLayout& l) {
  for (std::size_t i = 0; i < surfaces.size(); ++i) surfaces[i]->show(*buffer_, l.places[i]);
}

void WaylandDesktop::present(const std::vector<Rect>& rects) {
  if (!buffer_) return;
  // While frames come, the compositor's answers (frame callbacks, released
  // buffers, input, a hang-up) are read here, once a frame, at the frame's own
  // wake-up, instead of each waking the program in between.
  wl_->wake().framePresented();
  wl_->readEvents();
  if (remakePending_) {
    remakePending_ = false;
    remadeSinceOutputChange_ = true;
    remakeSurfaces();
  }
  if (placePending_) {
    placePending_ = false;
    place(shown_, DesktopLayout{size_, places_});
  }
  unansweredFrames_ = noFrameAsked() ? unansweredFrames_ + 1 : 0;
  if (std::any_of(surfaces_.begin(), surfaces_.end(),
                  [](const auto& s) { return s->everShown(); }))
    checkStart();
  // Once the desktop has another size, nothing more goes out at the old one:
  // a surface's buffer may no longer fit the size the compositor gave it.
  if (!restartPending_) {
    for (OutputSurface* s : shown_) {
      s->changed(rects);
      s->commit();
    }
  }
  wl_->flush();
}

bool WaylandDesktop::noFrameAsked() const {
  return std::all_of(shown_.begin(), shown_.end(),
                     [](const OutputSurface* s) { return s->awaitingFrame(); });
}

void WaylandDesktop::awaitSeen() {
  if (!buffer_ || unansweredFrames_ < kUnansweredFrames) return;
  // Not shown so far: whether a lock screen held the screen from the start
  // is told before the sleep, whose wait the answer ends.
  checkStart();
  // The frame already drawn waits with its changes; the animation takes no
  // step until a surface may show it. Anything that changes the surfaces (a
  // configure, an output that comes or goes) or input ends the sleep too.
  inputCame_ = false;
  while (noFrameAsked() && !inputCame_ && !placePending_ && !remakePending_ && !restartPending_)
    wl_->awaitEvents();
  unansweredFrames_ = 0;
}

void WaylandDesktop::setCursorHidden(bool hidden) {
  cursorHidden_ = hidden;
  for (auto& s : seats_) s->setCursorHidden(hidden);
}

OutputSurface* WaylandDesktop::withFocus() const {
  for (const auto& seat : seats_) {
    wl_surface* focus = seat->keyboardFocus();
    if (!focus) continue;
    for (const auto& s : surfaces_)
      if (s->surface() == focus) return s.get();
  }
  return nullptr;
}

bool WaylandDesktop::anyKeyboard() const {
  return std::any_of(seats_.begin(), seats_.end(),
                     [](const auto& seat) { return seat->hasKeyboard(); });
}

void WaylandDesktop::checkStart() {
  if (startChecked_) return;
  startChecked_ = true;
  if (everFocused_ || !anyKeyboard()) return;
  // A compositor gives the focus to a surface before it shows it (a frame
  // callback answered) or lets it go unseen for a while (the first sleep),
  // and before it answers what was sent after that.
  wl_->whenAnswered([this] {
    if (!everFocused_) input();
  });
  wl_->flush();
}

void WaylandDesktop::focusChanged() {
  OutputSurface* now = withFocus();
  if (now) {
    focused_ = now;
    everFocused_ = true;
    left_ = nullptr;
    return;
  }
  if (!focused_) return;  // it was not ours before either
  left_ = focused_;
  focused_ = nullptr;
  // What the compositor sent with the leaving (a configure that unsets full
  // screen, the focus entering another surface of ours, which clears left_)
  // comes before its answer.
  wl_->whenAnswered([this] { focusLeft(); });
  wl_->flush();
}

void WaylandDesktop::focusLeft() {
  OutputSurface* left = left_;
  left_ = nullptr;
  // Another client took its full screen along with the focus: the saver goes
  // on, and asks for full screen again once it has the focus back.
  if (!left || !left->fullScreen()) return;
  input();
}

void WaylandDesktop::forget(const OutputSurface& surface) {
  for (auto& seat : seats_) seat->forget(surface.surface());
  if (focused_ == &surface) focused_ = nullptr;
  if (left_ == &surface) left_ = nullptr;
}

void WaylandDesktop::outputChanged(WaylandOutput& output) {
  const auto own = std::find_if(surfaces_.begin(), surfaces_.end(),
                                [&](const auto& s) { return &s->output() == &output; });
  if (own == surfaces_.end()) {
    surfaces_.push_back(surfaceOn(output));
    wl_->flush();
    return;
  }
  // A compositor may move full-screen surfaces to other outputs when one
  // changes; each is asked back onto its own.
  remadeSinceOutputChange_ = false;
  for (const auto& s : surfaces_) s->keepFullScreen();
  if ((*own)->configured()) relayout();
  wl_->flush();
}

void WaylandDesktop::regainFullScreen() {
  // Only while the saver has the focus: a client that took full screen from
  // it and holds the focus keeps the output until it ends (or the saver ends),
  // so that two of them do not take it from each other in turn.
  const bool focused = std::any_of(surfaces_.begin(), surfaces_.end(),
                                   [](const auto& s) { return s->activated(); });
  for (const auto& s : surfaces_) {
    if (focused)
      s->regainFullScreen();
    else
      s->allowAskingAgain();
  }
}

std::unique_ptr<OutputSurface> WaylandDesktop::surfaceOn(const WaylandOutput& output) {
  return std::make_unique<OutputSurface>(
      *wl_, output,
      OutputSurfaceHandlers{.reshaped = [this] { relayout(); },
                            .closed = [this] { input(); },
                            .configured = [this] { regainFullScreen(); },
                            .misplaced = [this] { remakePending_ = !remadeSinceOutputChange_; }});
}

void WaylandDesktop::removed(std::uint32_t name) {
  seats_.erase(std::remove_if(seats_.begin(), seats_.end(),
                              [name](const auto& s) { return s->name() == name; }),
               seats_.end());
  auto output = std::find_if(outputs_.begin(), outputs_.end(),
                             [name](const auto& o) { return o->name() == name; });
  if (output == outputs_.end()) return;
  auto surface = std::find_if(surfaces_.begin(), surfaces_.end(),
                              [&](const auto& s) { return &s->output() == output->get(); });
  if (surface != surfaces_.end()) {
    forget(**surface);
    surfaces_.erase(surface);
  }
  outputs_.erase(output);
  // The compositor may now show something else on the outputs that remain,
  // such as what was on the removed one.
  remakeSurfaces();
}

void WaylandDesktop::remakeSurfaces() {
  for (auto& s : surfaces_) {
    forget(*s);
    s = surfaceOn(s->output());
  }
  shown_.clear();
  places_.clear();
  relayout();
  wl_->flush();
}

void WaylandDesktop::relayout() {
  if (!buffer_ || restartPending_) return;
  const std::vector<OutputSurface*> now = sized();
  const DesktopLayout l = layout(now);
  if (l.size != size_ && l.size.width > 0) {
    // The animation starts afresh at the new size and opens this output again.
    restartPending_ = true;
    if (events_.screenResized) events_.screenResized();
    return;
  }
  // A surface that needs another buffer scale or logical size (its output's
  // scale changed, say) is set up again even where its place stays.
  const bool stale =
      std::any_of(now.begin(), now.end(), [](const OutputSurface* s) { return s->setUpStale(); });
  if (now == shown_ && l.places == places_ && !stale) return;
  shown_ = now;
  places_ = l.places;
  if (!placePending_) place(shown_, l);
}

}  // namespace tovrik

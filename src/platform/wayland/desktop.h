#pragma once
// The saver on a Wayland desktop: a full-screen surface on every output, all
// of them together showing one animation over the desktop in device pixels
// (see desktop_layout.h), each output its own part. Outputs may come and go
// while it runs: a new one is covered as soon as the compositor has sized its
// surface, and when the desktop's size changes the animation starts afresh;
// when one goes, the surfaces of the others are made anew, so that they show
// on top of whatever the compositor shows there now. A surface set up for
// another scale or size than its output needs now is set up again. Surfaces
// that lost full screen to another client ask for it again once the saver
// has the focus back, and any change of an output asks each surface that has
// full screen to keep it on its own output.
//
// Where no output asks for frames (its frame callbacks do not come: the output
// is off, a lock screen or another full-screen client shows there, or a
// workspace not shown holds the surface), the saver sleeps before its next
// frame until one asks again or input comes, and then goes on from there. It
// sleeps on the compositor's socket alone, so that no timer of the animation
// takes a step meanwhile either; the ending signals end it as ever.
//
// A lock screen that takes the screen ends the saver, as a key does, and so
// does one that holds it already when the saver starts: unlocked, the user
// meets the desktop, not the saver. The sign is the keyboard's focus, which a
// lock screen takes from every other client (no key may reach them while it
// is up, and a compositor tells a client whose surface loses the focus),
// while what a toplevel's states tell a client of a lock differs from
// compositor to compositor. The focus leaves too when another client takes it: one that
// takes the full screen (a full-screen window, or a second saver) unsets the
// saver's full screen with the same batch of events; one that does not, leaves
// the saver's surface full screen, as a lock does. So once the focus has left
// every surface of ours and no other of them got it by the time the
// compositor answers a roundtrip sent after that, the saver ends unless the
// surface that had the focus lost full screen meanwhile. (A workspace the
// user switches to, or a panel's menu taking the keyboard, ends it so as
// well: the user is at the keyboard.) At the start, compositors give the
// focus to a new full-screen surface as they show it, but not while a lock
// screen holds the screen: a saver none of whose surfaces has had the focus by
// the time the first of them was shown (a frame callback answered: some
// compositors go on drawing what lies under a lock screen's surface) or it
// would first sleep (see below), and a roundtrip after that, started under a
// lock screen, and ends. Both need a keyboard on some seat; on a seat without
// one (the focus is told only to keyboards), a lock screen only hides the
// saver, which sleeps under it and shows again once unlocked.

#include <memory>
#include <vector>

#include "platform/surface_output.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/desktop_layout.h"
#include "platform/wayland/output.h"
#include "platform/wayland/output_surface.h"
#include "platform/wayland/seat.h"

namespace tovrik {

class WaylandDesktop final : public SurfaceOutput {
 public:
  // Connects to the compositor, its socket watched by the loop; ends the
  // program with one line and status 1 when that fails.
  WaylandDesktop(OutputEvents events, EventLoop& loop);
  // Over a connection made already.
  WaylandDesktop(OutputEvents events, std::unique_ptr<WaylandConnection> wl);
  ~WaylandDesktop() override;

  ScreenSize open(const PixelImage& buffer) override;
  void present(const std::vector<Rect>& rects) override;
  // Sleeps once this many frames in a row were made while every surface shown
  // still awaited its frame callback: 0.3 s at the saver's 100 frames a second,
  // which a compositor showing a few frames a second or more always answers
  // within.
  static constexpr int kUnansweredFrames = 30;
  void awaitSeen() override;
  void setCursorHidden(bool hidden) override;

 private:
  // Every surface shown awaits its frame callback (none is shown: nothing can be seen).
  bool noFrameAsked() const;
  void outputChanged(WaylandOutput& output);
  std::unique_ptr<OutputSurface> surfaceOn(const WaylandOutput& output);
  void removed(std::uint32_t name);
  // Makes every surface anew: a new full-screen surface shows on top of
  // whatever its output shows now, on the output it names.
  void remakeSurfaces();
  // After a configure: surfaces that lost full screen ask for it again while
  // one of the saver's surfaces has the focus.
  void regainFullScreen();
  // The layout of the surfaces the compositor has sized, in their order.
  std::vector<OutputSurface*> sized() const;
  DesktopLayout layout(const std::vector<OutputSurface*>& surfaces) const;
  // After a change of outputs: restarts the animation when the desktop's size
  // changed, or else shows the surfaces at their new places.
  void relayout();
  void place(const std::vector<OutputSurface*>& surfaces, const DesktopLayout& layout);
  void input() {
    inputCame_ = true;
    if (events_.clickOrKey) events_.clickOrKey();
  }
  // The surface holding some seat's keyboard focus, if one of ours does.
  OutputSurface* withFocus() const;
  bool anyKeyboard() const;
  // A seat's keyboard focus entered or left a surface.
  void focusChanged();
  // The compositor answered after the focus had left every surface of ours.
  void focusLeft();
  // Once, when a surface of ours was first shown or the saver first sleeps:
  // ends the saver (as input does) if none has had the focus by the
  // compositor's answer to a roundtrip, where a seat has a keyboard.
  void checkStart();
  // The surface is about to be destroyed: nothing refers to it any more.
  void forget(const OutputSurface& surface);

  OutputEvents events_;
  std::unique_ptr<WaylandConnection> wl_;
  std::vector<std::unique_ptr<WaylandSeat>> seats_;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  std::vector<std::unique_ptr<OutputSurface>> surfaces_;
  const PixelImage* buffer_ = nullptr;
  ScreenSize size_;
  std::vector<Rect> places_;  // of the surfaces shown, in their order
  std::vector<OutputSurface*> shown_;
  bool placePending_ = false;    // open() was called; surfaces take places at the next present
  bool restartPending_ = false;  // the animation was told to start afresh
  bool cursorHidden_ = false;
  // A surface stayed at another output's size: the surfaces are made anew at
  // the next present, once after each change of the outputs.
  bool remakePending_ = false;
  bool remadeSinceOutputChange_ = false;
  int unansweredFrames_ = 0;  // presents in a row at which noFrameAsked()
  bool inputCame_ = false;    // since the sleep began
  OutputSurface* focused_ = nullptr;  // holding the keyboard focus now
  // That held it until it left every surface of ours, while the compositor's
  // answer is awaited; none once it is destroyed.
  OutputSurface* left_ = nullptr;
  bool everFocused_ = false;
  bool startChecked_ = false;
};

}  // namespace tovrik

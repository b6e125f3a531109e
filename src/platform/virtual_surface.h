#pragma once
// An in-memory surface of a given screen size, for tests and tools.

#include <functional>
#include <vector>

#include "platform/surface.h"

namespace tovrik {

class VirtualSurface final : public Surface {
 public:
  VirtualSurface(int screenWidth, int screenHeight)
      : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

  void showFullScreen() override {
    resizeBuffer(screenWidth_, screenHeight_);
    shown_ = true;
  }
  void present() override {
    if (onPresent) onPresent();
    lastPresented_ = takeChanged();
    ++presents_;
  }
  void hideCursor() override { --cursorCount_; }
  void showCursor() override { ++cursorCount_; }

  // Simulates a change of the screen's size while the animation runs.
  void resizeScreen(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
    screenResized();
  }

  // Observer for tests: called as each present begins, the frame drawn.
  std::function<void()> onPresent;

  // Simulates input on the surface (call it from inside a pump, as a posted event).
  void clickOrKey() {
    if (onClickOrKey) onClickOrKey();
  }

  bool shown() const { return shown_; }
  bool cursorVisible() const { return cursorCount_ >= 0; }
  int presents() const { return presents_; }
  const std::vector<Rect>& lastPresented() const { return lastPresented_; }

 private:
  int screenWidth_, screenHeight_;
  bool shown_ = false;
  int cursorCount_ = 0;
  int presents_ = 0;
  std::vector<Rect> lastPresented_;
};

}  // namespace tovrik

#include "animation/form1.h"

#include <cmath>

namespace tovrik {

Form1::Form1(AnimationServices services) : svc_(std::move(services)) {
  Timer1 = svc_.events.createTimer([this] { Timer1_Timer(); });
  Timer2 = svc_.events.createTimer([this] { Timer2_Timer(); });
  svc_.surface.onClickOrKey = [this] { Stop(); };
}

Form1::~Form1() {
  svc_.surface.onClickOrKey = nullptr;
}

void Form1::zGo() {
  // A change of the screen's size ends a run; the next one starts afresh at
  // the new size.
  for (;;) {
    z = RunState{};
    Prepare();
    Layout();
    InitColours();
    // The frame goes to the kept image; the loop draws to the screen only.
    svc_.surface.setPersistence(true);
    DrawFrame();
    z.drawn = 0;
    svc_.surface.setPersistence(false);
    RunFrameLoop();
    if (m.quit) return;
    svc_.surface.showCursor();  // the next preparation hides it again
  }
}

void Form1::Stop() {
  svc_.surface.showCursor();
  m.quit = -1;
  if (svc_.endProgram) svc_.endProgram();
}

float Form1::Rnd() {
  return svc_.chance.draw();
}

std::uint8_t Form1::RandomColour() {
  return static_cast<std::uint8_t>(std::floor(15.0 * static_cast<double>(Rnd())));
}

}  // namespace tovrik

#include "animation/form1.h"

namespace tovrik {

// Placeholder until the frame loop lands: present the surface and pump until stopped.
void Form1::RunFrameLoop() {
  if (onFrame) onFrame(0);
  svc_.surface.present();
  long frame = 0;
  while (!m.quit) {
    const std::uint32_t start = svc_.clock.millis();
    do svc_.events.pumpUntil(start + 10);
    while (svc_.clock.millis() - start < 10);
    if (onFrame) onFrame(++frame);
  }
}

void Form1::DrawingPass() {}
void Form1::MovePass() {}
void Form1::EdgeContact(int) {}

}  // namespace tovrik

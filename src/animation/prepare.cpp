#include "animation/form1.h"

namespace tovrik {

// Placeholder until the preparation lands: a black full-screen surface.
void Form1::Prepare() {
  m = ModuleState{};
  svc_.surface.hideCursor();
  svc_.surface.showFullScreen();
  svc_.surface.clear(kBlack);
  m.xmax = svc_.surface.scaleWidth() - 1;
  m.ymax = svc_.surface.scaleHeight() - 1;
}

void Form1::DrawCircleImages() {}

}  // namespace tovrik

#include "animation/form1.h"

namespace tovrik {

void Form1::LayoutRing(int) {}

}  // namespace tovrik

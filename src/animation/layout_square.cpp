#include "animation/form1.h"

namespace tovrik {

void Form1::LayoutSquare(int) {}

}  // namespace tovrik

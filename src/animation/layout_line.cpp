#include "animation/form1.h"

namespace tovrik {

void Form1::LayoutLine(int) {}

}  // namespace tovrik

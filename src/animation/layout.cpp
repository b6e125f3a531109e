#include "animation/form1.h"

namespace tovrik {

void Form1::Layout() {}
std::int16_t Form1::SignNz(std::int16_t n) { return n < 0 ? -1 : 1; }
std::int16_t Form1::DirectionSign() { return 1; }
void Form1::LayoutFree(int) {}

}  // namespace tovrik

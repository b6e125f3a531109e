#include "animation/form1.h"

namespace tovrik {

void Form1::InitColours() {}
void Form1::SchemeColour(int) {}
void Form1::UnisonColours() {}
void Form1::CheckUnison(int) {}
void Form1::Timer1_Timer() {}
void Form1::Timer2_Timer() {}

}  // namespace tovrik

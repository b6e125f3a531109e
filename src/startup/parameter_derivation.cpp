#include "dialog/form2.h"

namespace tovrik {

// Placeholders until the handlers land.
void Form2::Check2_Click() {}
void Form2::Check3_Click() {}
void Form2::UserControl11_Change() {}
void Form2::UserControl12_Change() {}
void Form2::UserControl13_Change() {}
void Form2::UserControl14_Change() {}
void Form2::UserControl15_Change() {}
void Form2::UserControl16_Change() {}
void Form2::UserControl17_Change() {}
void Form2::UserControl18_Change() {}
void Form2::UserControl19_Change() {}
void Form2::UserControl110_Change() {}
void Form2::UserControl111_Change() {}
void Form2::UserControl112_Change() {}
void Form2::UserControl113_Change() {}
void Form2::UserControl114_Change() {}
void Form2::UserControl116_Change() {}
void Form2::UserControl117_Change() {}
void Form2::UserControl118_Change() {}

}  // namespace tovrik

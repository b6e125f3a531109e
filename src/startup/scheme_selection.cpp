#include "dialog/form2.h"

namespace tovrik {

// Placeholders until the selection handlers land.
void Form2::Combo1_Click() {}
void Form2::List1_Click() {}
void Form2::Check1_Click() {}

}  // namespace tovrik

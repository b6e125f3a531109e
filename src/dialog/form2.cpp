#include "dialog/form2.h"

namespace tovrik {

// Placeholder until the dialog's layout lands.
Form2::Form2(Form2Services services) : svc(std::move(services)) {}
Form2::~Form2() = default;
void Form2::Show() {
  window.show();
}
void Form2::Command1_Click() {}
void Form2::Command2_Click() {}
void Form2::Command3_Click() {
  svc.endProgram();
}
void Form2::Form_Unload() {
  svc.endProgram();
}

}  // namespace tovrik

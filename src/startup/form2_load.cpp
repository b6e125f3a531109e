#include "animation/form1.h"
#include "dialog/form2.h"
#include "dialog/form3.h"
#include "startup/command_switch.h"

namespace tovrik {

void Form2::Form_Load(const std::string& commandLine) {
  for (const char* entry : {"Произвольное", "Линия", "Квадрат", "Круг"}) Combo1->addEntry(entry);
  loading = -1;
  if (!svc.store.read("p", "f").empty())
    LoadSettings();
  else
    LoadDefaults();
  const std::string sw = FormSwitch(commandLine);
  if (sw == "/s") {
    svc.form1.zGo();
    // The animation ends the program itself; should it ever return, unloading
    // the dialog ends it.
    svc.form3.window.hide();
    Form_Unload();
  } else if (sw != "  " && sw != "/c") {
    svc.endProgram();
  }
  loading = 0;
}

}  // namespace tovrik

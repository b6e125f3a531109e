#include "animation/form1.h"
#include "dialog/form2.h"

namespace tovrik {

// Placeholders until the settings store procedures land: both loads leave the
// first-run parameter set in the animation window.
void Form2::LoadDefaults() {
  static_cast<Parameters&>(svc.form1) = kFirstRunParameters;
}
void Form2::LoadSettings() {
  static_cast<Parameters&>(svc.form1) = kFirstRunParameters;
}
bool Form2::SaveSettings(std::string& error) {
  return svc.store.commit(error);
}

}  // namespace tovrik

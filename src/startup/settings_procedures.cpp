// The settings store procedures: the first-run values, loading the stored
// values into the dialog's controls (whose handlers set the animation
// parameters), and saving the controls into the store.

#include <string>

#include "dialog/form2.h"
#include "dialog/form3.h"
#include "platform/number_text.h"

namespace tovrik {

namespace {

constexpr const char* kSection = "p";

// The spin boxes and their keys, in the order of loading and saving.
struct SpinKey {
  std::unique_ptr<UserControl1> Form2::*box;
  const char* key;
  std::int16_t firstRun;
};
constexpr SpinKey kSpinKeys[] = {
    {&Form2::UserControl11, "u11", 20},   {&Form2::UserControl12, "u12", 10},
    {&Form2::UserControl13, "u13", 1},    {&Form2::UserControl14, "u14", 1},
    {&Form2::UserControl15, "u15", 10},   {&Form2::UserControl16, "u16", 1},
    {&Form2::UserControl17, "u17", 1},    {&Form2::UserControl18, "u18", 10},
    {&Form2::UserControl19, "u19", 10},   {&Form2::UserControl110, "u110", 0},
    {&Form2::UserControl111, "u111", 0},  {&Form2::UserControl112, "u112", 10},
    {&Form2::UserControl113, "u113", 1},  {&Form2::UserControl114, "u114", 0},
    {&Form2::UserControl116, "u116", 10}, {&Form2::UserControl117, "u117", 100},
    {&Form2::UserControl118, "u118", 20},
};

// A stored number; beyond the 16-bit range it saturates, and the control
// then clamps it into its own range.
std::int16_t readNumber(SettingsStore& store, const char* key) {
  return toInt16(parseLenient(store.read(kSection, key)));
}

}  // namespace

void Form2::LoadDefaults() {
  svc.form3.Color = 0;
  Combo1->setText("Произвольное");
  for (const SpinKey& s : kSpinKeys) (this->*s.box)->setValue(s.firstRun);
  Check1->setState(0);
  Check2->setState(0);
  Check3->setState(1);
}

void Form2::LoadSettings() {
  SettingsStore& store = svc.store;
  // Any state other than 0 ticks a box.
  Check1->setState(readNumber(store, "c1"));
  svc.form3.Color = toInt32(parseLenient(store.read(kSection, "color")));
  // An arrangement the list does not have counts as the free one.
  if (!Combo1->setText(store.read(kSection, "c"))) Combo1->setText("Произвольное");
  for (const SpinKey& s : kSpinKeys) (this->*s.box)->setValue(readNumber(store, s.key));
  Check2->setState(readNumber(store, "c2"));
  Check3->setState(readNumber(store, "c3"));
}

bool Form2::SaveSettings(std::string& error) {
  SettingsStore& store = svc.store;
  store.write(kSection, "f", "1");
  store.write(kSection, "l", numberForm(List1->selectedRow()));
  store.write(kSection, "color", numberForm(svc.form3.Color));
  store.write(kSection, "c", Combo1->text());
  for (const SpinKey& s : kSpinKeys)
    store.write(kSection, s.key, numberForm((this->*s.box)->Value()));
  store.write(kSection, "c1", numberForm(Check1->state()));
  store.write(kSection, "c2", numberForm(Check2->state()));
  store.write(kSection, "c3", numberForm(Check3->state()));
  // All 24 keys take effect together, or none does.
  return store.commit(error);
}

}  // namespace tovrik

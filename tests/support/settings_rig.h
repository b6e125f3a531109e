#pragma once
// A settings dialog on virtual animation services, over a store and a screen
// of the test's choosing; ending the program and messages are recorded.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "animation/form1.h"
#include "dialog/form2.h"
#include "dialog/form3.h"
#include "engine_print.h"
#include "platform/chance.h"
#include "platform/settings_store.h"
#include "platform/ui/screen.h"
#include "platform/virtual_surface.h"
#include "platform/virtual_time.h"

namespace tovrik::testing {

// A screen of the given height in pixels at 15 twips per pixel.
inline ui::ScreenInfo ScreenOfHeight(int pixels) {
  return ui::ScreenInfo{pixels * 16 / 9, pixels, pixels * 15.0f, 15.0f};
}

struct SettingsRig {
  explicit SettingsRig(SettingsStore& s, ui::ScreenInfo sc = ScreenOfHeight(1080))
      : store(s),
        screen(sc),
        form1(AnimationServices{surface, time, chance, time, form3, [] {}}),
        form2(Form2Services{form1, form3, store, [this] { return screen; }, [this] { ++ends; },
                            [this](const std::string& text) { messages.push_back(text); }}) {}

  // The start-up as for the dialog: fills the controls from the store.
  void load() { form2.Form_Load("/c"); }
  Parameters parameters() const { return static_cast<const Parameters&>(form1); }

  SettingsStore& store;
  ui::ScreenInfo screen;
  VirtualSurface surface{64, 48};
  VirtualTime time;
  FixedSeedChance chance{1};
  Form3 form3;
  Form1 form1;
  int ends = 0;
  std::vector<std::string> messages;
  Form2 form2;
};

// The 24 values "OK" writes on a first run with nothing changed.
inline std::map<std::string, std::string> FirstRunStore() {
  return {{"f", "1"},      {"l", " 0"},    {"color", " 0"}, {"c", "Произвольное"}, {"u11", " 20"},
          {"u12", " 10"},  {"u13", " 1"},  {"u14", " 1"},   {"u15", " 10"},        {"u16", " 1"},
          {"u17", " 1"},   {"u18", " 10"}, {"u19", " 10"},  {"u110", " 0"},        {"u111", " 0"},
          {"u112", " 10"}, {"u113", " 1"}, {"u114", " 0"},  {"u116", " 10"},       {"u117", " 100"},
          {"u118", " 20"}, {"c1", " 0"},   {"c2", " 0"},    {"c3", " 1"}};
}

// A memory store holding the first-run values with some keys replaced.
inline void Fill(MemorySettingsStore& store, const std::map<std::string, std::string>& changes) {
  auto values = FirstRunStore();
  for (const auto& [k, v] : changes) values[k] = v;
  for (const auto& [k, v] : values) store.values()[{"p", k}] = v;
}

// The section "p" of a memory store, key by key.
inline std::map<std::string, std::string> SectionP(MemorySettingsStore& store) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : store.values())
    if (k.first == "p") out[k.second] = v;
  return out;
}

}  // namespace tovrik::testing

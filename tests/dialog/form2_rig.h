#pragma once
// The settings dialog on virtual animation services and an in-memory store;
// ending the program is recorded instead of exiting, and messages are kept.

#include <functional>
#include <string>
#include <vector>

#include "animation/form1.h"
#include "dialog/form2.h"
#include "dialog/form3.h"
#include "platform/chance.h"
#include "platform/settings_store.h"
#include "platform/virtual_surface.h"
#include "platform/virtual_time.h"

namespace tovrik::testing {

struct DialogRig {
  DialogRig()
      : form1(AnimationServices{surface, time, chance, time, form3, [] {}}),
        form2(Form2Services{form1, form3, store,
                            [] {
                              return ui::ScreenInfo{1024, 768, 768 * 15.0f, 15};
                            },
                            [this] {
                              ++ends;
                              if (onEnd) onEnd();
                            },
                            [this](const std::string& text) { messages.push_back(text); }}) {}
  VirtualSurface surface{1024, 768};
  VirtualTime time;
  FixedSeedChance chance{1};
  Form3 form3;
  Form1 form1;
  MemorySettingsStore store;
  int ends = 0;
  std::function<void()> onEnd;  // runs at each end of the program
  std::vector<std::string> messages;
  Form2 form2;
};

}  // namespace tovrik::testing

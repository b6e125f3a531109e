#pragma once
// A Form1 on virtual services: an in-memory screen, virtual time, a seeded or
// scripted random generator and a fixed colour-picker choice.

#include <memory>

#include "animation/form1.h"
#include "animation/picker_view.h"
#include "engine_print.h"
#include "platform/chance.h"
#include "platform/virtual_surface.h"
#include "platform/virtual_time.h"

namespace tovrik::testing {

struct Rig {
  explicit Rig(int width = 640, int height = 480, std::unique_ptr<Chance> chance_ = nullptr,
               std::int32_t pickerChoice = 0)
      : surface(width, height),
        chance(chance_ ? std::move(chance_) : std::make_unique<FixedSeedChance>(1)),
        picker(pickerChoice),
        form(AnimationServices{surface, time, *chance, time, picker, [this] { ++ends; }}) {
    static_cast<Parameters&>(form) = kFirstRunParameters;
  }

  // Runs zGo for `frames` frames, calling `each` after every frame (0 = before the loop).
  template <typename F>
  void run(long frames, F each) {
    form.onFrame = [this, frames, each](long n) {
      each(n);
      if (n >= frames) form.Stop();
    };
    form.zGo();
  }
  void run(long frames) {
    run(frames, [](long) {});
  }

  VirtualSurface surface;
  VirtualTime time;
  std::unique_ptr<Chance> chance;
  FixedPicker picker;
  int ends = 0;
  Form1 form;
};

}  // namespace tovrik::testing

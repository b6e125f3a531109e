// The engine's cost per frame on a 1920x1080 in-memory screen: the drawing
// pass, the move pass and the present, with waits taken in virtual time so that
// only the work is measured; each pass alone; and the one-off preparation
// before the first frame.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "animation/form1.h"
#include "animation/picker_view.h"
#include "platform/chance.h"
#include "platform/pixels/rect_join.h"
#include "platform/virtual_surface.h"
#include "platform/virtual_time.h"
#include "reference/old_drawing_pass.h"

namespace {

using namespace tovrik;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

Parameters firstRun() {
  return kFirstRunParameters;
}

// 200 rotating 15-colour pies of radius 50.
Parameters heavy() {
  Parameters p = kFirstRunParameters;
  p.kol = 200;
  p.size = 50;
  p.rotate = -1;
  return p;
}

// 200 rings (outlines one pixel wide) of radius 50.
Parameters rings() {
  Parameters p = kFirstRunParameters;
  p.kol = 200;
  p.size = 50;
  p.fill = 0;
  return p;
}

struct Machine {
  explicit Machine(const Parameters& p)
      : surface(kWidth, kHeight),
        chance(1),
        form(AnimationServices{surface, time, chance, time, picker, [] {}}) {
    static_cast<Parameters&>(form) = p;
  }
  VirtualSurface surface;
  VirtualTime time;
  FixedSeedChance chance;
  FixedPicker picker;
  Form1 form;
};

// One iteration is one frame: the time between two frame callbacks.
void BM_Frame(benchmark::State& state, Parameters p) {
  Machine machine(p);
  machine.form.onFrame = [&](long) {
    if (!state.KeepRunning()) machine.form.Stop();
  };
  machine.form.zGo();
  state.SetItemsProcessed(state.iterations());
  state.counters["circles"] = machine.form.kol;
}

// The two passes alone, on circles prepared and laid out by a run stopped before
// its first frame. Drawing without moving alternates the same images, which
// costs what a real pass costs; moving lets the circles bounce as they would.
Machine& prepared(Machine& machine) {
  machine.form.onFrame = [&](long) { machine.form.Stop(); };
  machine.form.zGo();
  machine.form.z.drawn = -1;
  return machine;
}

void BM_DrawingPass(benchmark::State& state, Parameters p) {
  Machine machine(p);
  Form1& form = prepared(machine).form;
  for (auto _ : state) {
    form.DrawingPass();
    machine.surface.present();
  }
  benchmark::DoNotOptimize(machine.surface.pixels().data());
}

// The drawing pass of moving circles, before (every circle's whole square
// XOR-copied twice) and after (a circle's erase and redraw as one pair
// difference of its two images at the step between them, built once per image
// pair and step and kept, so that only the pixels the two copies change
// together are touched, in pieces of eight; where that would not save work,
// one sweep over the union of the two squares, the image rows combined on the
// way, or over the non-black runs of sparse images): each iteration draws,
// moves and presents, and every 11th turns the pies by one colour as the
// rotation does every 110 ms.
void DrawAndMove(benchmark::State& state, const Parameters& p, bool old, bool shown = false) {
  Machine machine(p);
  Form1& form = prepared(machine).form;
  PixelImage screen(kWidth, kHeight);
  long n = 0;
  for (auto _ : state) {
    if (old)
      reference::OldDrawingPass(form, machine.surface);
    else
      form.DrawingPass();
    machine.surface.present();
    if (shown)
      for (const Rect& r : machine.surface.lastPresented())
        for (int y = r.y; y < r.y + r.h; ++y)
          std::copy_n(machine.surface.pixels().data() + static_cast<std::size_t>(y) * kWidth + r.x,
                      r.w, screen.data() + static_cast<std::size_t>(y) * kWidth + r.x);
    if (form.rotate != 0 && ++n % 11 == 0)
      for (int i = 1; i <= form.kol; ++i)
        form.m.nxt[i] = static_cast<std::uint8_t>(form.m.cur[i] + 1 >= 15 ? 0 : form.m.cur[i] + 1);
    form.MovePass();
  }
  benchmark::DoNotOptimize(machine.surface.pixels().data());
}

void BM_DrawAndMoveOld(benchmark::State& state, Parameters p) {
  DrawAndMove(state, p, true);
}

void BM_DrawAndMoveNew(benchmark::State& state, Parameters p) {
  DrawAndMove(state, p, false);
}

// The same with every presented rectangle then copied into a second screen-sized
// image, as a display server copies it into its frame buffer: the caches then
// hold what they hold in the running saver, not the drawing's data alone.
void BM_DrawAndMoveShownOld(benchmark::State& state, Parameters p) {
  DrawAndMove(state, p, true, true);
}

void BM_DrawAndMoveShownNew(benchmark::State& state, Parameters p) {
  DrawAndMove(state, p, false, true);
}

// Joining the changed rectangles of a heavy frame as it reaches the screen.
void BM_JoinChanged(benchmark::State& state, Parameters p) {
  Machine machine(p);
  Form1& form = prepared(machine).form;
  form.MovePass();
  form.DrawingPass();
  machine.surface.present();
  const std::vector<Rect> changed = machine.surface.lastPresented();
  for (auto _ : state) benchmark::DoNotOptimize(joined(changed));
  state.counters["rects_in"] = static_cast<double>(changed.size());
  state.counters["rects_out"] = static_cast<double>(joined(changed).size());
}

void BM_MovePass(benchmark::State& state, Parameters p) {
  Machine machine(p);
  Form1& form = prepared(machine).form;
  for (auto _ : state) form.MovePass();
  benchmark::DoNotOptimize(form.z.x.data());
}

// Everything before the first frame: images, full-screen surface, layout, colours, frame.
void BM_Preparation(benchmark::State& state, Parameters p) {
  for (auto _ : state) {
    Machine machine(p);
    machine.form.onFrame = [&](long) { machine.form.Stop(); };
    machine.form.zGo();
    benchmark::DoNotOptimize(machine.surface.pixels().data());
  }
}

BENCHMARK_CAPTURE(BM_Frame, first_run, firstRun())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, heavy_200_pies_r50, heavy())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawingPass, first_run, firstRun())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawingPass, heavy_200_pies_r50, heavy())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveOld, first_run, firstRun())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveNew, first_run, firstRun())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveOld, heavy_200_pies_r50, heavy())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveNew, heavy_200_pies_r50, heavy())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveOld, rings_200_r50, rings())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveNew, rings_200_r50, rings())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveShownOld, heavy_200_pies_r50, heavy())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveShownNew, heavy_200_pies_r50, heavy())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveShownOld, rings_200_r50, rings())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawAndMoveShownNew, rings_200_r50, rings())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JoinChanged, heavy_200_pies_r50, heavy())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MovePass, first_run, firstRun())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MovePass, heavy_200_pies_r50, heavy())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Preparation, first_run, firstRun())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preparation, heavy_200_pies_r50, heavy())->Unit(benchmark::kMillisecond);

}  // namespace

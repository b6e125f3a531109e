#pragma once
// The animation window: it holds the animation parameters (its public
// variables), the running state that its routines share, the 15 circle images
// and the two colour timers, and runs the animation in zGo.
//
// The routines are spread over files by what they do: preparation and circle
// images, the frame loop and motion, the four layouts, the colour schemes, and
// the frame with the edge-contact colours.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "animation/animation_services.h"
#include "animation/parameters.h"
#include "platform/pixels/pair_difference_cache.h"
#include "platform/pixels/pixel_image.h"
#include "platform/pixels/row_spans.h"

namespace tovrik {

inline constexpr int kMaxCircles = 200;
using CircleBytes = std::array<std::uint8_t, kMaxCircles + 1>;  // index 0 belongs to no circle
using CircleInts = std::array<std::int16_t, kMaxCircles + 1>;

// The module state shared by zGo, the colour timers and HitColor.
struct ModuleState {
  std::int16_t cx = 0;    // line: orientation of the line being laid out; ring: centre x
  std::int16_t cy = 0;    // ring: centre y
  float pi = 0;           // 4*atan(1) in single precision
  std::int32_t xmax = 0;  // largest x of the surface
  std::int32_t ymax = 0;  // largest y of the surface
  std::uint8_t ccol = 0;  // common colour of the one-colour schemes and frame
  CircleBytes cols{};     // colour sources: own colours, group colours c1..c4, slots 5..8
  std::uint8_t hit =
      0;               // edge contact of the circle being moved: 0, 2 (left/right), 3 (top/bottom)
  CircleBytes cur{};   // colour index each circle is drawn with
  CircleBytes nxt{};   // colour index each circle takes at its next full redraw
  CircleBytes slot{};  // colour slot 5..8 of line circles
  std::int16_t quit = 0;  // flag: the user asked to stop
};

// zGo's per-run state, created afresh for every run.
struct RunState {
  CircleInts x{}, y{};                           // centres
  CircleInts ox{}, oy{};                         // where each circle was last drawn
  CircleInts vx{}, vy{};                         // displacement of the coming step
  CircleInts sx{}, sy{};                         // remainder of a step cut short at an edge
  std::array<std::int16_t, 2> flagA{}, flagB{};  // per figure: moved in unison
  std::array<std::int16_t, 5> flip{};            // scheme 23: halves and latches (1..4)
  std::int16_t drawn = 0;                        // flag: circles are on the screen
  float xband = 0;                               // xmax / 15
  float yband = 0;                               // ymax / 15
};

class Form1 : public Parameters {
 public:
  explicit Form1(AnimationServices services);
  ~Form1();
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // Prepares and runs the animation, afresh whenever the screen changes size;
  // returns once quit is found set.
  void zGo();

  // Stop handler for a click or a key press on the surface.
  void Stop();

  // The other slot of the same line: 5 <-> 6, 7 <-> 8.
  std::int16_t Conv(std::uint8_t s) const;

  // Observer for tools and tests: called with 0 when the frame loop is about to
  // start, and with n after the move pass of frame n.
  std::function<void(long frame)> onFrame;

  // Module state, the current run's state and the circle images; readable for
  // the trace and for tests, written only by the routines below.
  ModuleState m;
  RunState z;
  std::array<PixelImage, 15> Picture1;
  // The non-black runs of each circle image, taken when the images are drawn.
  std::array<RowSpans, 15> Spans1;
  // What a circle's erase and redraw one step on change together, by image pair
  // and step, built as the steps are met and forgotten when the images are drawn.
  PairDifferenceCache Differences1;

  // --- Routines of the run (each group in its own file) ---------------------
  // Preparation (steps before the layout) and the circle images.
  void Prepare();
  void DrawCircleImages();
  void DrawCircleImage(int k);
  // Layout loop and the bodies of the four arrangements.
  void Layout();
  static std::int16_t SignNz(std::int16_t n);
  std::int16_t DirectionSign();
  void LayoutFree(int i);
  void LayoutLine(int i);
  void LayoutSquare(int i);
  void LayoutRing(int i);
  // Colour schemes.
  void InitColours();
  void SchemeColour(int i);
  void UnisonColours();
  void CheckUnison(int i);
  void Timer1_Timer();
  void Timer2_Timer();
  // Frame and edge-contact colours. HitColor returns a colour index; "none" is 0.
  void DrawFrame();
  void RedrawOneColourFrame();
  std::uint8_t HitColor(std::int16_t& seg, std::uint8_t i);
  // Frame loop and motion.
  void RunFrameLoop();
  void DrawingPass();
  void MovePass();
  void EdgeContact(int i);

  // One draw of the random generator, and a random colour index 0..14.
  float Rnd();
  std::uint8_t RandomColour();

  AnimationServices& services() { return svc_; }
  Timer& timer1() { return *Timer1; }
  Timer& timer2() { return *Timer2; }

 private:
  AnimationServices svc_;
  std::unique_ptr<Timer> Timer1;
  std::unique_ptr<Timer> Timer2;
};

}  // namespace tovrik

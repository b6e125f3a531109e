// The saver's desktop against the test compositor: outputs going while it
// runs, sleeping while no output asks for frames, and ending for a lock screen.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/virtual_time.h"
#include "platform/wayland/compositor/test_compositor.h"
#include "platform/wayland/desktop.h"

namespace tovrik::test {
namespace {

TEST(WaylandDesktop, KeysStillEndTheSaverAfterAnOutputGoes) {
  TestCompositor compositor({{0, 0, 640, 480}, {640, 0, 320, 240}});
  // The desktop connects to the compositor named here, as a compositor hands a socket to a
  // program it starts.
  setenv("WAYLAND_SOCKET", std::to_string(compositor.connectClient()).c_str(), 1);
  int keys = 0;
  VirtualTime time;
  WaylandDesktop desktop(OutputEvents{.clickOrKey = [&] { ++keys; }, .screenResized = nullptr},
                         time);
  PixelImage image;
  const ScreenSize size = desktop.open(image);
  ASSERT_EQ(size, (ScreenSize{960, 480}));  // both outputs are covered
  image.resize(size.width, size.height);
  desktop.present({{0, 0, size.width, size.height}});

  // present() reads what the compositor sent, which is in the socket by then.
  compositor.send(Input::KeyPress);
  desktop.present({});
  EXPECT_EQ(keys, 1);

  compositor.removeOutput(1);
  desktop.present({});
  for (Input input : {Input::KeyPress, Input::ButtonPress}) {
    const int before = keys;
    compositor.send(input);
    desktop.present({});
    EXPECT_EQ(keys - before, 1) << inputName(input) << " after the output went";
  }
}

// On virtual time, the socket made readable is read in the pump only until the
// first frame; from then on the frames read it.
TEST(WaylandDesktop, CompositorWakesTheProgramUntilTheFirstFrameOnly) {
  TestCompositor compositor({{0, 0, 640, 480}});
  const int socket = compositor.connectClient();
  setenv("WAYLAND_SOCKET", std::to_string(socket).c_str(), 1);
  int keys = 0;
  VirtualTime time;
  WaylandDesktop desktop(OutputEvents{.clickOrKey = [&] { ++keys; }, .screenResized = nullptr},
                         time);
  PixelImage image;
  const ScreenSize size = desktop.open(image);
  image.resize(size.width, size.height);
  compositor.send(Input::KeyPress);
  time.markReadable(socket);
  time.pump();
  EXPECT_EQ(keys, 1) << "a key before the first frame did not wake the program";

  desktop.present({{0, 0, size.width, size.height}});
  compositor.send(Input::KeyPress);
  time.markReadable(socket);
  time.pump();
  EXPECT_EQ(keys, 1) << "a key after the first frame woke the program";
  desktop.present({});
  EXPECT_EQ(keys, 2) << "the next frame did not read the key";
}

// A desktop on the outputs of the test compositor (one unless given), shown
// and presented once.
struct ShownDesktop {
  explicit ShownDesktop(std::vector<OutputMode> outputs = {{0, 0, 64, 48}},
                        Keyboard keyboard = Keyboard::Present,
                        std::optional<LockCover> lockedBefore = std::nullopt)
      : compositor(std::move(outputs), keyboard) {
    if (lockedBefore) compositor.lock(*lockedBefore);
    show();
  }
  // Opens the desktop (again, once it asked to start afresh) and presents a first frame.
  void show() {
    size = desktop.open(image);
    image.resize(size.width, size.height);
    present(0);
  }
  // A frame that changes the picture, presented as the surface does, the
  // buffers given back first, as a compositor that shows something else does.
  // Returns once the compositor has handled what the frame sent, so that
  // what it answered is in the socket for the next frame to read.
  void present(int n) {
    for (std::uint32_t id : compositor.heldBuffers()) compositor.release(id);
    image.fill(n % 2 ? kBlack : Pixel{0xff0000});
    desktop.present({{0, 0, size.width, size.height}});
    compositor.catchUp();
  }
  // `count` frames at which every surface shown still awaits its frame
  // callback, after one that reads the answers to all callbacks kept so far.
  void unansweredFrames(int count) {
    compositor.answerFrames();
    heldFrames(count + 1);
  }
  // `count` frames, with every frame callback kept unanswered from now on.
  void heldFrames(int count) {
    compositor.holdFrames();
    for (int n = 1; n <= count; ++n) present(n);
  }

  // The desktop connects to the compositor named here (made before it).
  static int named(TestCompositor& c) {
    const int socket = c.connectClient();
    setenv("WAYLAND_SOCKET", std::to_string(socket).c_str(), 1);
    return socket;
  }

  TestCompositor compositor;
  int socket = named(compositor);  // the desktop's end of its connection
  int keys = 0;
  int resizes = 0;
  VirtualTime time;
  WaylandDesktop desktop{
      OutputEvents{.clickOrKey = [this] { ++keys; }, .screenResized = [this] { ++resizes; }}, time};
  PixelImage image;
  ScreenSize size;
};

std::string systemCallFile(pid_t thread) {
  return "/proc/self/task/" + std::to_string(thread) + "/syscall";
}

pid_t thisThread() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// Whether the kernel tells which system call a thread is in.
bool systemCallsShown() {
  std::ifstream call(systemCallFile(thisThread()));
  long number = -1;
  return static_cast<bool>(call >> number);
}

// Whether the thread is blocked in poll(), the desktop's only wait with no
// deadline. A thread running shows as "running", which reads as no number.
bool blockedInPoll(pid_t thread) {
  std::ifstream call(systemCallFile(thread));
  long number = -1;
  return call >> number && (number == SYS_poll || number == SYS_ppoll);
}

// Bytes in the socket not yet read by its owner.
int unread(int socket) {
  int n = 0;
  return ioctl(socket, FIONREAD, &n) == 0 ? n : -1;
}

// How awaitSeen went.
enum class Sleep {
  None,          // it went on at once
  Woken,         // it slept until what was to wake it came
  SleptThrough,  // it slept on after that
};

std::ostream& operator<<(std::ostream& os, Sleep s) {
  switch (s) {
    case Sleep::None:
      return os << "went on at once";
    case Sleep::Woken:
      return os << "slept until woken";
    case Sleep::SleptThrough:
      return os << "slept on after what was to wake it";
  }
  return os;
}

// Runs awaitSeen on this thread while another one watches it. This thread
// sleeps for good when it is blocked in poll() with nothing unread while the
// compositor has handled all it was sent: nothing more comes then. Once it
// does, the watcher does `wake`; should it sleep for good again, the wake did
// not end the sleep, and the watcher sends a key and answers the frame
// callbacks, either of which ends it.
Sleep sleepInAwaitSeen(ShownDesktop& d, const std::function<void()>& wake) {
  const pid_t self = thisThread();
  const auto asleep = [&] {
    return d.compositor.quietAnd([&] { return unread(d.socket) == 0 && blockedInPoll(self); });
  };
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  Sleep how = Sleep::None;  // the watcher's; read once it has ended
  std::thread watcher([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::unique_lock lock(mutex);
    while (!ended.wait_for(lock, std::chrono::milliseconds(1), [&] { return done; })) {
      if (asleep()) {
        if (how == Sleep::SleptThrough) {
          std::fprintf(stderr, "awaitSeen slept on after a key and a frame callback too\n");
          std::abort();
        }
        how = how == Sleep::None ? Sleep::Woken : Sleep::SleptThrough;
        if (how == Sleep::Woken) {
          wake();
        } else {
          d.compositor.send(Input::KeyPress);
          d.compositor.answerFrames();
        }
      } else if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "awaitSeen neither returned nor slept within a minute\n");
        std::abort();
      }
    }
  });
  d.desktop.awaitSeen();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  ended.notify_one();
  watcher.join();
  return how;
}

constexpr int kUnanswered = WaylandDesktop::kUnansweredFrames;

// Table: what wakes the sleeping saver. It sleeps only once no output has
// asked for a frame for kUnansweredFrames frames in a row, and once awake it
// waits as long again before it sleeps again.
TEST(WaylandDesktop, SleepsOnlyOnceNoOutputAskedForFramesForAWhile) {
  if (!systemCallsShown()) GTEST_SKIP() << "the kernel does not tell a thread's system call";
  struct Row {
    const char* wakesIt;
    std::function<void(TestCompositor&)> wake;
    int keys;
    int resizes;  // the desktop got another size: the animation starts afresh
  };
  const Row rows[] = {
      {"a frame callback", [](TestCompositor& c) { c.answerFrames(); }, 0, 0},
      {"a key", [](TestCompositor& c) { c.send(Input::KeyPress); }, 1, 0},
      {"an output gone", [](TestCompositor& c) { c.removeOutput(1); }, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.wakesIt);
    ShownDesktop d({{0, 0, 64, 48}, {64, 0, 32, 24}});
    const auto answer = [&] { d.compositor.answerFrames(); };
    d.unansweredFrames(kUnanswered - 1);
    EXPECT_EQ(sleepInAwaitSeen(d, answer), Sleep::None)
        << "it slept while the compositor had just been asking for frames";
    d.unansweredFrames(kUnanswered);
    EXPECT_EQ(sleepInAwaitSeen(d, [&] { row.wake(d.compositor); }), Sleep::Woken)
        << "with no frame asked for, until " << row.wakesIt;
    EXPECT_EQ(d.keys, row.keys);
    ASSERT_EQ(d.resizes, row.resizes);
    if (row.resizes) {
      d.show();
      EXPECT_EQ(d.size, (ScreenSize{64, 48})) << "the desktop without the second output";
    }
    d.heldFrames(kUnanswered - 1);
    EXPECT_EQ(sleepInAwaitSeen(d, answer), Sleep::None)
        << "it slept again too soon after " << row.wakesIt;
  }
}

// Table: any one output that asks for frames now and then keeps the saver
// going, whatever the other outputs do and however slow the compositor is.
TEST(WaylandDesktop, GoesOnWhileAnyOutputAsksForFrames) {
  if (!systemCallsShown()) GTEST_SKIP() << "the kernel does not tell a thread's system call";
  struct Row {
    const char* asks;
    std::vector<OutputMode> outputs;
    std::optional<std::size_t> heldOn;  // the output whose callbacks are held, or every one
    int answeredEvery;                  // frames between answers to the held ones; 0: none
  };
  const Row rows[] = {
      {"the first of two outputs, at every frame", {{0, 0, 64, 48}, {64, 0, 32, 24}}, 1, 0},
      {"the only output, at every 10th frame", {{0, 0, 64, 48}}, std::nullopt, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.asks);
    ShownDesktop d(row.outputs);
    const auto hold = [&] {
      if (row.heldOn)
        d.compositor.holdFramesOn(*row.heldOn);
      else
        d.compositor.holdFrames();
    };
    hold();
    for (int n = 1; n <= 10 * kUnanswered; ++n) {
      ASSERT_EQ(sleepInAwaitSeen(d, [&] { d.compositor.answerFrames(); }), Sleep::None)
          << "at frame " << n;
      if (row.answeredEvery > 0 && n % row.answeredEvery == 0) {
        d.compositor.answerFrames();
        hold();
      }
      d.present(n);
    }
    EXPECT_GT(d.compositor.keptFrames(), 0) << "no frame callback was held";
  }
}

// Table: where the keyboard's focus goes from the saver's surface (on the
// first of two outputs, focused as it was first shown). Only a lock screen
// ends the saver, as a key does.
TEST(WaylandDesktop, EndsWhenALockScreenTakesTheFocus) {
  struct Row {
    const char* focus;
    std::function<void(TestCompositor&)> move;
    int ends;
  };
  const Row rows[] = {
      {"to a lock screen that hides the saver", [](TestCompositor& c) { c.lock(LockCover::Hides); },
       1},
      {"to a lock screen drawn over it", [](TestCompositor& c) { c.lock(LockCover::DrawsOver); }, 1},
      {"to the saver's surface on the other output", [](TestCompositor& c) { c.focus(1); }, 0},
      {"to another client's window that takes the output full screen",
       [](TestCompositor& c) { c.takeFullScreen(0); }, 0},
      // (the focused surface is destroyed as the surfaces are made anew: no
      // client is told of the focus until a new one gets it)
      {"nowhere, as an output goes", [](TestCompositor& c) { c.removeOutput(1); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.focus);
    ShownDesktop d({{0, 0, 64, 48}, {64, 0, 32, 24}});
    d.present(1);
    ASSERT_EQ(d.keys, 0);
    row.move(d.compositor);
    // The first frame reads the focus leaving and asks the compositor for an
    // answer, which is in the socket once present() returns; the second reads
    // it. A saver that ends where it must not has ended by the third.
    for (int n = 2; n <= 4; ++n) d.present(n);
    EXPECT_EQ(d.keys, row.ends);
    if (d.resizes) d.show();  // the desktop without the output
    d.present(5);
    EXPECT_EQ(d.keys, row.ends);
  }
}

// Table: a saver started while a lock screen holds the screen never has the
// focus, and ends by the time it was first shown or would first sleep; on a
// seat without a keyboard, which is told nothing of the focus, it sleeps
// under the lock screen instead.
TEST(WaylandDesktop, StartedUnderALockScreenEndsWhereTheSeatHasAKeyboard) {
  if (!systemCallsShown()) GTEST_SKIP() << "the kernel does not tell a thread's system call";
  struct Row {
    const char* start;
    Keyboard keyboard;
    std::optional<LockCover> lock;
    int ends;
    Sleep sleep;  // in the first awaitSeen once it would sleep
  };
  const Row rows[] = {
      {"under a lock screen that hides it", Keyboard::Present, LockCover::Hides, 1, Sleep::None},
      {"under a lock screen drawn over it", Keyboard::Present, LockCover::DrawsOver, 1, Sleep::None},
      {"with no keyboard, under a lock screen", Keyboard::Absent, LockCover::Hides, 0, Sleep::Woken},
      {"unlocked", Keyboard::Present, std::nullopt, 0, Sleep::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.start);
    ShownDesktop d({{0, 0, 64, 48}}, row.keyboard, row.lock);
    for (int n = 1; n <= kUnanswered + 1; ++n) d.present(n);
    // A saver that did not end by now would sleep: the answer to what it asks
    // before the sleep ends that sleep, and so ends it too where it must.
    EXPECT_EQ(sleepInAwaitSeen(d, [&] { d.compositor.answerFrames(); }), row.sleep);
    EXPECT_EQ(d.keys, row.ends);
  }
}

}  // namespace
}  // namespace tovrik::test

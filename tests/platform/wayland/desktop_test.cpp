// The saver's desktop against the test compositor: outputs going while it
// runs, and sleeping while no output asks for frames.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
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
  explicit ShownDesktop(std::vector<OutputMode> outputs = {{0, 0, 64, 48}})
      : compositor(std::move(outputs)) {
    size = desktop.open(image);
    image.resize(size.width, size.height);
    desktop.present({{0, 0, size.width, size.height}});
  }
  // Frames that change the picture, each presented as the surface does: the
  // first still answered (once the compositor has its request), then `count`
  // presents at which the compositor has asked for no frame since the last.
  // The buffers are given back, as a compositor that shows something else does.
  void unansweredFrames(int count) {
    compositor.holdFrames();
    present(0);
    while (compositor.keptFrames() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    compositor.answerFrames();
    compositor.holdFrames();
    for (int n = 1; n <= count + 1; ++n) {
      desktop.awaitSeen();
      present(n);
    }
  }
  void present(int n) {
    for (std::uint32_t id : compositor.heldBuffers()) compositor.release(id);
    image.fill(n % 2 ? kBlack : Pixel{0xff0000});
    desktop.present({{0, 0, size.width, size.height}});
  }

  // The desktop connects to the compositor named here (made before it).
  static bool named(TestCompositor& c) {
    return setenv("WAYLAND_SOCKET", std::to_string(c.connectClient()).c_str(), 1) == 0;
  }

  TestCompositor compositor;
  bool connected = named(compositor);
  int keys = 0;
  VirtualTime time;
  WaylandDesktop desktop{OutputEvents{.clickOrKey = [this] { ++keys; }, .screenResized = nullptr},
                         time};
  PixelImage image;
  ScreenSize size;
};

// Whether the thread sleeps in poll(), the desktop's only wait with no
// deadline; where the kernel does not tell the system call, whether it sleeps.
bool sleepsInPoll(pid_t thread) {
  const std::string task = "/proc/self/task/" + std::to_string(thread);
  std::ifstream call(task + "/syscall");
  long number = -1;
  if (call >> number) return number == SYS_poll || number == SYS_ppoll;
  std::ifstream stat(task + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto end = line.rfind(") ");
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

// Runs awaitSeen on this thread while another one watches: once this thread
// sleeps in poll(), it does what wakes it (`wake`) and tells that it slept.
bool sleptInAwaitSeen(ShownDesktop& d, const std::function<void()>& wake) {
  const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
  std::atomic<bool> done{false}, slept{false};
  std::thread watcher([&] {
    while (!done) {
      if (sleepsInPoll(self)) {
        slept = true;
        wake();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  d.desktop.awaitSeen();
  done = true;
  watcher.join();
  return slept;
}

// Table: what wakes the sleeping saver, and whether frames are asked for
// again afterwards.
TEST(WaylandDesktop, SleepsOnlyOnceNoOutputAskedForFramesForAWhile) {
  struct Row {
    const char* wakesIt;
    bool byInput;
  };
  for (const Row row : {Row{"a frame callback", false}, Row{"a key", true}}) {
    SCOPED_TRACE(row.wakesIt);
    ShownDesktop d;
    // Presents the compositor does not answer, one short of the while: it goes on.
    d.unansweredFrames(WaylandDesktop::kUnansweredFrames - 1);
    EXPECT_FALSE(sleptInAwaitSeen(d, [&] { d.compositor.answerFrames(); }))
        << "it slept while the compositor had just been asking for frames";
    d.unansweredFrames(WaylandDesktop::kUnansweredFrames);
    // Now it sleeps, until what the row sends.
    const bool slept = sleptInAwaitSeen(d, [&] {
      if (row.byInput)
        d.compositor.send(Input::KeyPress);
      else
        d.compositor.answerFrames();
    });
    EXPECT_TRUE(slept) << "it did not sleep with no frame asked for";
    EXPECT_EQ(d.keys, row.byInput ? 1 : 0);
    // Awake again: the next frames go on without sleeping while frames are asked for.
    d.compositor.answerFrames();
    d.present(1);
    EXPECT_FALSE(sleptInAwaitSeen(d, [&] { d.compositor.answerFrames(); }))
        << "it slept again at once after " << row.wakesIt;
  }
}

// One output that asks for frames is enough: with the other one's callbacks
// held (it is off, say), the saver goes on.
TEST(WaylandDesktop, GoesOnWhileAnyOutputAsksForFrames) {
  ShownDesktop d({{0, 0, 64, 48}, {64, 0, 32, 24}});
  d.compositor.holdFramesOn(1);
  for (int n = 1; n <= 3 * WaylandDesktop::kUnansweredFrames; ++n) {
    ASSERT_FALSE(sleptInAwaitSeen(d, [&] { d.compositor.answerFrames(); }))
        << "it slept at frame " << n << " while the first output asked for frames";
    d.present(n);
  }
  EXPECT_GT(d.compositor.keptFrames(), 0) << "the second output's callbacks were not held";
}

}  // namespace
}  // namespace tovrik::test

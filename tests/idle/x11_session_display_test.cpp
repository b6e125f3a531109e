// The launcher's X display against an Xvfb of each test's own, with a second
// connection that plays the other clients: `xset s reset`, a locker's grab of
// the keyboard, input through XTEST. The display reads its events when the
// rig settles: once the server has handled the other client's requests,
// round trips of the display's hand it everything the server sent it before,
// and the answer of any look it asked for in turn, and see done what it asked
// for on that answer.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "idle/launcher/session_display.h"
#include "platform/virtual_time.h"
#include "platform/x11/fake_input.h"

namespace tovrik {
namespace {

// An Xvfb on a free display number of its choosing, named by DISPLAY while it
// runs; ended with the test program however that ends.
class OwnXvfb {
 public:
  OwnXvfb() {
    int ready[2];
    if (pipe(ready) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // The number, one line, once it takes connections.
    std::string line;
    char c;
    while (pid_ > 0 && read(ready[0], &c, 1) == 1 && c != '\n') line += c;
    close(ready[0]);
    if (line.empty()) return;
    const char* before = std::getenv("DISPLAY");
    if (before) before_ = before;
    setenv("DISPLAY", (":" + line).c_str(), 1);
    ok_ = true;
  }
  ~OwnXvfb() {
    if (before_) setenv("DISPLAY", before_->c_str(), 1);
    else unsetenv("DISPLAY");
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  OwnXvfb(const OwnXvfb&) = delete;
  OwnXvfb& operator=(const OwnXvfb&) = delete;

  bool ok() const { return ok_; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
  std::optional<std::string> before_;
};

void syncWith(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

class X11SessionDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok()) << "Xvfb could not be started";
    other_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other_)) << "the other client could not connect";
    root_ = xcb_setup_roots_iterator(xcb_get_setup(other_)).data->root;
    display_ = openX11SessionDisplay(loop_);
    ASSERT_NE(display_, nullptr);
    ASSERT_EQ(display_->claim(), "");
    display_->onScreenSaverReset([this] { ++resets_; });
  }

  void TearDown() override {
    source_.reset();
    display_.reset();
    if (other_) xcb_disconnect(other_);
  }

  // The display has handled everything the server sent it for the other
  // client's requests so far, and the answers to what it asked for meanwhile.
  void settle() {
    syncWith(other_);
    // The first round trip reads what the server sent, the second the answer
    // of the look that asked for, the third waits until the server has done
    // what the display asked for on that answer.
    for (int round = 0; round < 3; ++round) display_->confirmConnected();
  }

  std::uint8_t serverSaverState() {
    xcb_screensaver_query_info_reply_t* info =
        xcb_screensaver_query_info_reply(other_, xcb_screensaver_query_info(other_, root_), nullptr);
    const std::uint8_t state = info ? info->state : std::uint8_t{0xff};
    std::free(info);
    return state;
  }

  // `xset s reset`.
  void resetFromOther() { xcb_force_screen_saver(other_, XCB_SCREEN_SAVER_RESET); }

  // A saver runs, and the display has turned the server's saver on for it.
  void saverRuns() {
    syncWith(other_);
    display_->saverRunning(true);
    settle();
    ASSERT_EQ(serverSaverState(), XCB_SCREENSAVER_STATE_ON);
  }

  OwnXvfb server_;
  VirtualTime loop_;
  xcb_connection_t* other_ = nullptr;
  xcb_window_t root_ = 0;
  std::unique_ptr<SessionDisplay> display_;
  std::unique_ptr<IdleSource> source_;
  int resets_ = 0;
};

TEST_F(X11SessionDisplayTest, AResetWhileASaverRunsIsTold) {
  saverRuns();
  resetFromOther();
  settle();
  EXPECT_EQ(resets_, 1);
  // And again, once the saver that ended is followed by another.
  display_->saverRunning(false);
  saverRuns();
  resetFromOther();
  settle();
  EXPECT_EQ(resets_, 2);
}

TEST_F(X11SessionDisplayTest, NoResetIsToldWhileNoSaverRuns) {
  // Settled, the display has read the notification of each reset: had it
  // counted one, the count would show it.
  resetFromOther();
  settle();
  EXPECT_EQ(resets_, 0);
  EXPECT_EQ(serverSaverState(), XCB_SCREENSAVER_STATE_OFF) << "turned on with no saver running";
  saverRuns();
  display_->saverRunning(false);
  settle();
  resetFromOther();
  settle();
  EXPECT_EQ(resets_, 0);
}

// The server's saver as a saver's end leaves it: on where the server (or
// another client) turned it on, since the session is idle; reset where the
// display turned it on, at the start or after input, so that the server's
// timer then counts the next idle period.
TEST_F(X11SessionDisplayTest, ASaverEndingLeavesTheServersSaverOnlyWhereTheServerTurnedItOn) {
  FakeInput input(other_);
  ASSERT_TRUE(input.available()) << "the server has no XTEST";
  struct Row {
    const char* what;
    bool onBefore;  // turned on by another client before the saver starts
    bool key;       // a key while the saver runs
    std::uint8_t after;
  };
  for (const Row& row : {Row{"on before", true, false, XCB_SCREENSAVER_STATE_ON},
                         Row{"turned on for the saver", false, false, XCB_SCREENSAVER_STATE_OFF},
                         Row{"on before, then a key", true, true, XCB_SCREENSAVER_STATE_OFF}}) {
    resetFromOther();
    if (row.onBefore) xcb_force_screen_saver(other_, XCB_SCREEN_SAVER_ACTIVE);
    saverRuns();
    if (row.key) {
      input.key(38);
      settle();
      ASSERT_EQ(serverSaverState(), XCB_SCREENSAVER_STATE_ON) << row.what;
    }
    display_->saverRunning(false);
    settle();
    EXPECT_EQ(serverSaverState(), row.after) << row.what;
  }
  EXPECT_EQ(resets_, 0);
}

// Input that turns the server's saver off is no reset: the display turns it
// on again, and a reset after the input is still told.
struct InputCase {
  const char* name;
  void (*make)(FakeInput&, xcb_window_t root, int round);
};

void PrintTo(const InputCase& input, std::ostream* out) { *out << input.name; }

class X11SessionDisplayInputTest : public X11SessionDisplayTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(X11SessionDisplayInputTest, InputIsNoReset) {
  FakeInput input(other_);
  ASSERT_TRUE(input.available()) << "the server has no XTEST";
  saverRuns();
  for (int round = 0; round < 3; ++round) {
    GetParam().make(input, root_, round);
    settle();
    EXPECT_EQ(resets_, 0) << "round " << round;
    EXPECT_EQ(serverSaverState(), XCB_SCREENSAVER_STATE_ON) << "round " << round;
  }
  resetFromOther();
  settle();
  EXPECT_EQ(resets_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, X11SessionDisplayInputTest,
    ::testing::Values(InputCase{"Motion",
                                [](FakeInput& input, xcb_window_t root, int round) {
                                  input.moveTo(root, 40 + 30 * round, 50 + 20 * round);
                                }},
                      InputCase{"Key", [](FakeInput& input, xcb_window_t, int) { input.key(38); }},
                      InputCase{"Click", [](FakeInput& input, xcb_window_t, int) { input.click(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11SessionDisplayTest, TheSourcesOwnRestartIsNoReset) {
  source_ = display_->idleSource();
  ASSERT_NE(source_, nullptr);
  saverRuns();
  source_->restartCount();
  settle();
  EXPECT_EQ(resets_, 0);
  EXPECT_EQ(serverSaverState(), XCB_SCREENSAVER_STATE_ON);
  resetFromOther();
  settle();
  EXPECT_EQ(resets_, 1);
}

TEST_F(X11SessionDisplayTest, TheSaverTurnedOnForASaverIsNoIdleTime) {
  source_ = display_->idleSource();
  ASSERT_NE(source_, nullptr);
  int idle = 0, active = 0;
  source_->watch(600000, {[&] { ++idle; }, [&] { ++active; }});
  saverRuns();
  EXPECT_EQ(idle, 0);
  // The saver's end resets it, as input would; another client's turning it
  // on then is idle time.
  display_->saverRunning(false);
  settle();
  EXPECT_EQ(active, 1);
  xcb_force_screen_saver(other_, XCB_SCREEN_SAVER_ACTIVE);
  settle();
  EXPECT_EQ(idle, 1);
}

TEST_F(X11SessionDisplayTest, TurnedOnItShowsNothing) {
  // Left to itself, the server would cover the screen with a window of its
  // own; a white window covers the screen before.
  xcb_set_screen_saver(other_, 600, 600, XCB_BLANKING_NOT_PREFERRED, XCB_EXPOSURES_ALLOWED);
  const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(other_)).data;
  const xcb_window_t white = xcb_generate_id(other_);
  const std::uint32_t values[] = {screen.white_pixel, 1};
  xcb_create_window(other_, screen.root_depth, white, root_, 0, 0, screen.width_in_pixels,
                    screen.height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(other_, white);
  saverRuns();
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      other_,
      xcb_get_image(other_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(screen.width_in_pixels / 2),
                    std::int16_t(screen.height_in_pixels / 2), 1, 1, ~0u),
      nullptr);
  ASSERT_NE(image, nullptr);
  ASSERT_GE(xcb_get_image_data_length(image), 3);
  const std::uint8_t* pixel = xcb_get_image_data(image);
  EXPECT_EQ(pixel[0] & pixel[1] & pixel[2], 0xff) << "the server's own saver shows";
  std::free(image);
}

TEST_F(X11SessionDisplayTest, AKeyboardGrabOfAnotherClientIsALock) {
  EXPECT_EQ(display_->lockedBy(), "");
  // The probe let go of the keyboard: another client can grab it.
  auto grab = [this] {
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        other_, xcb_grab_keyboard(other_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const std::uint8_t status = reply ? reply->status : std::uint8_t{0xff};
    std::free(reply);
    return status;
  };
  ASSERT_EQ(grab(), XCB_GRAB_STATUS_SUCCESS);
  EXPECT_NE(display_->lockedBy(), "");
  xcb_ungrab_keyboard(other_, XCB_CURRENT_TIME);
  syncWith(other_);
  EXPECT_EQ(display_->lockedBy(), "");
  ASSERT_EQ(grab(), XCB_GRAB_STATUS_SUCCESS);
  xcb_ungrab_keyboard(other_, XCB_CURRENT_TIME);
}

TEST_F(X11SessionDisplayTest, IdleTimeCountsFromTheRestart) {
  source_ = display_->idleSource();
  ASSERT_NE(source_, nullptr);
  std::optional<std::int64_t> before;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Some idle time first, so that one not restarted could not pass for one
  // that was.
  while ((before = source_->idleMilliseconds()) && *before < 200 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(before.has_value());
  ASSERT_GE(*before, 200);
  const auto restarted = std::chrono::steady_clock::now();
  source_->restartCount();
  const std::optional<std::int64_t> after = source_->idleMilliseconds();
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - restarted);
  ASSERT_TRUE(after.has_value());
  // Not restarted, it would be the time before and more.
  EXPECT_LE(*after, since.count() + 2);
}

}  // namespace
}  // namespace tovrik

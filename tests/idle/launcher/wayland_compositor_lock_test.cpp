// One launcher per compositor, against a socket the fixture listens at: the
// lock is the socket's, however WAYLAND_DISPLAY names it, and never taken
// through what someone else put at the lock file's path.

#include "idle/launcher/wayland_compositor_lock.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace tovrik {
namespace {

// Checks that a lock taken for one listening socket refuses a second holder, and that a bad lock
// file or display name is refused with an exact message. The fixture listens at a socket in one
// temporary folder and keeps a second folder for links and targets. Tests pass a runtime folder
// and a display name to take(), which gives an empty string on success and otherwise the line to
// show. The parameterised suites build their inputs inside the test body, from paths that exist
// only once the fixture does.
class WaylandCompositorLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid() && other_.isValid());
    socket_ = path(runtime_, "wayland-9");
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that the strcpy below also has room for the terminating null; a long
    // temporary folder path fails here instead of overrunning sun_path.
    ASSERT_LT(socket_.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_.c_str());
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(listen(listener_, 1), 0);
  }
  // Runs even when an assertion in SetUp failed; with listener_ still -1, close merely returns an
  // error.
  void TearDown() override { close(listener_); }

  static std::string path(const QTemporaryDir& dir, const char* name) { return dir.filePath(name).toStdString(); }
  std::string runtime() const { return runtime_.path().toStdString(); }
  std::string other() const { return other_.path().toStdString(); }

  QTemporaryDir runtime_, other_;
  std::string socket_;
  int listener_ = -1;
};

// The environment is a function because the cases are made before any fixture has its temporary
// folders.
struct NamedCase {
  const char* name;
  // XDG_RUNTIME_DIR and WAYLAND_DISPLAY of the second launcher, from the
  // compositor's runtime folder, another one and the socket's path.
  std::function<std::pair<std::string, std::string>(const std::string& runtime, const std::string& other,
                                                     const std::string& socket)>
      environment;
};

// The case by its name, in test names and failure messages.
void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.name; }

class SameCompositor : public WaylandCompositorLockTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(SameCompositor, IsRefusedASecondLauncher) {
  // Optional, so that the first lock can be destroyed in the middle of the test.
  std::optional<WaylandCompositorLock> first;
  first.emplace();
  ASSERT_EQ(first->take(runtime(), "wayland-9"), "");
  // Made for every case, though only a_link_to_it goes through it: that case gives the second
  // folder and "linked".
  const std::string link = path(other_, "linked");
  ASSERT_EQ(symlink(socket_.c_str(), link.c_str()), 0);
  const auto [runtimeDir, display] = GetParam().environment(runtime(), other(), socket_);
  {
    // A scope of its own ends the refused lock before the first is released, so the later take
    // starts from a fresh object.
    WaylandCompositorLock second;
    // The message repeats the display as the second launcher spelt it, so a_link_to_it ends in
    // "linked" and not in the socket's path.
    EXPECT_EQ(second.take(runtimeDir, display), "tovrik-idle already runs for the Wayland compositor " + display);
  }
  // Once the first has ended, the lock is free.
  first.reset();
  WaylandCompositorLock second;
  EXPECT_EQ(second.take(runtimeDir, display), "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, SameCompositor,
    ::testing::Values(
        NamedCase{"its_name", [](auto& runtime, auto&, auto&) { return std::pair(runtime, std::string("wayland-9")); }},
        NamedCase{"its_path_from_another_runtime_folder",
                  [](auto&, auto& other, auto& socket) { return std::pair(other, socket); }},
        NamedCase{"its_path_with_no_runtime_folder",
                  [](auto&, auto&, auto& socket) { return std::pair(std::string(), socket); }},
        NamedCase{"a_link_to_it", [](auto&, auto& other, auto&) { return std::pair(other, std::string("linked")); }},
        NamedCase{"its_path_spelt_otherwise", [](auto& runtime, auto&, auto&) {
                    // The extra "/./" gives a different string for the same file, so comparing the
                    // spellings alone would miss the match.
                    return std::pair(std::string("/"), runtime + "/./wayland-9");
                  }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct PlantedCase {
  const char* name;
  // Puts something at the lock file's path.
  std::function<void(const std::string& lock, const std::string& elsewhere)> plant;
  // Follows "the lock file " and the path in the expected message.
  const char* says;  // the end of the one line
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

class PlantedLock : public WaylandCompositorLockTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedLock, IsNotTakenThroughIt) {
  const std::string lock = waylandLockPath(runtime(), "wayland-9");
  // rfind from position 0 can match only at the start, making this a prefix test: the file lies
  // directly in the runtime folder.
  ASSERT_EQ(lock.rfind(runtime() + "/tovrik-idle-", 0), 0u) << lock;
  const std::string elsewhere = path(other_, "target");
  // Nothing exists at elsewhere, so a_link dangles; an open that followed it and created the file
  // would be caught by the last check.
  GetParam().plant(lock, elsewhere);
  WaylandCompositorLock taken;
  EXPECT_EQ(taken.take(runtime(), "wayland-9"), "the lock file " + lock + GetParam().says);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(elsewhere)));
}

// The first two endings are the system's texts for ELOOP, which open gives for a link under
// O_NOFOLLOW, and EISDIR; the pipe is refused for its kind instead.
INSTANTIATE_TEST_SUITE_P(
    Planted, PlantedLock,
    ::testing::Values(PlantedCase{"a_link", [](auto& lock, auto& elsewhere) { symlink(elsewhere.c_str(), lock.c_str()); },
                                  " could not be opened: Too many levels of symbolic links"},
                      PlantedCase{"a_folder", [](auto& lock, auto&) { mkdir(lock.c_str(), 0700); },
                                  " could not be opened: Is a directory"},
                      PlantedCase{"a_pipe", [](auto& lock, auto&) { mkfifo(lock.c_str(), 0600); },
                                  " is no plain file"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WaylandCompositorLockTest, AnotherUsersFileAtThePathIsNotTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
  const std::string lock = waylandLockPath(runtime(), "wayland-9");
  QFile file(QString::fromStdString(lock));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The file is otherwise a plain one at the right path, which leaves its owner as the reason for
  // the refusal.
  ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
  WaylandCompositorLock taken;
  EXPECT_EQ(taken.take(runtime(), "wayland-9"), "the lock file " + lock + " belongs to another user");
}

TEST_F(WaylandCompositorLockTest, WhatIsNoSocketNamesNoCompositor) {
  WaylandCompositorLock taken;
  EXPECT_EQ(taken.take(runtime(), "wayland-8"), "WAYLAND_DISPLAY=\"wayland-8\" names no compositor's socket");
  // "." resolves to the runtime folder itself, which exists but is no socket, whereas nothing
  // exists at wayland-8.
  EXPECT_EQ(taken.take(runtime(), "."), "WAYLAND_DISPLAY=\".\" names no compositor's socket");
  // A bare name needs the runtime folder; an absolute path does without it, as
  // its_path_with_no_runtime_folder shows.
  EXPECT_EQ(taken.take("", "wayland-9"),
            "XDG_RUNTIME_DIR names no folder for the lock that keeps to one tovrik-idle per Wayland compositor");
}

}  // namespace
}  // namespace tovrik

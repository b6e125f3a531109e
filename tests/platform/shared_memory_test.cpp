// Memory shared with a display server: the mapping and the file are one
// memory, the descriptor is not inherited by programs started later, and it is
// closed, handed over or kept exactly as asked.

#include "platform/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tovrik {
namespace {

bool isOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

TEST(SharedMemory, TheMappingAndTheFileAreOneMemoryOfTheSizeAsked) {
  constexpr std::size_t kBytes = 3 * 4096 + 100;
  auto memory = SharedMemory::create("tovrik-test", kBytes);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->size(), kBytes);
  const int fd = memory->fd();
  ASSERT_GE(fd, 0);
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), kBytes);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "started programs would inherit it";

  // Written through the mapping, read through the file, and the other way.
  auto* bytes = static_cast<std::uint8_t*>(memory->data());
  std::memset(bytes, 0, kBytes);
  bytes[kBytes - 1] = 0x5A;
  std::uint8_t read = 0;
  ASSERT_EQ(pread(fd, &read, 1, static_cast<off_t>(kBytes - 1)), 1);
  EXPECT_EQ(read, 0x5A);
  const std::uint8_t written = 0xC3;
  ASSERT_EQ(pwrite(fd, &written, 1, 4096), 1);
  EXPECT_EQ(bytes[4096], 0xC3);
}

TEST(SharedMemory, NoMemoryOfNoBytes) {
  EXPECT_EQ(SharedMemory::create("tovrik-test", 0), nullptr);
}

TEST(SharedMemory, TheDescriptorIsClosedWithTheOwnerOrWhenAskedAndNotWhenHandedOver) {
  int fd = -1;
  {
    auto memory = SharedMemory::create("tovrik-test", 4096);
    ASSERT_NE(memory, nullptr);
    fd = memory->fd();
    ASSERT_TRUE(isOpen(fd));
  }
  EXPECT_FALSE(isOpen(fd)) << "the owner went and left its descriptor open";

  auto closed = SharedMemory::create("tovrik-test", 4096);
  ASSERT_NE(closed, nullptr);
  fd = closed->fd();
  closed->closeFd();
  EXPECT_EQ(closed->fd(), -1);
  EXPECT_FALSE(isOpen(fd));
  static_cast<std::uint8_t*>(closed->data())[4095] = 1;  // the mapping stays usable
  closed->closeFd();                                     // a second close closes nothing

  int handed = -1;
  {
    auto memory = SharedMemory::create("tovrik-test", 4096);
    ASSERT_NE(memory, nullptr);
    static_cast<std::uint8_t*>(memory->data())[10] = 0x77;
    handed = memory->releaseFd();
    EXPECT_EQ(memory->fd(), -1);
  }
  ASSERT_TRUE(isOpen(handed)) << "a descriptor handed over belongs to whoever took it";
  std::uint8_t read = 0;
  EXPECT_EQ(pread(handed, &read, 1, 10), 1);
  EXPECT_EQ(read, 0x77) << "the memory lives on with the descriptor handed over";
  close(handed);
}

}  // namespace
}  // namespace tovrik

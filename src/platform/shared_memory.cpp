/*
 * Creates a memory file, sizes it and maps it, with the object owning both descriptor and mapping.
 */
#include "platform/shared_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace tovrik {

std::unique_ptr<SharedMemory> SharedMemory::create(const char* name, std::size_t bytes) {
  if (bytes == 0) return nullptr;
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // A new memfd has length 0, so it must be sized before its pages can be used.
  void* memory = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SharedMemory>(new SharedMemory(fd, memory, bytes));
}

SharedMemory::~SharedMemory() {
  munmap(memory_, size_);
  closeFd();
}

int SharedMemory::releaseFd() {
  // Leaving -1 behind keeps the destructor from closing a descriptor that now belongs to someone
  // else.
  return std::exchange(fd_, -1);
}

void SharedMemory::closeFd() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

}  // namespace tovrik

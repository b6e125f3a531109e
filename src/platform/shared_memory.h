#pragma once
// Memory to share with a display server: an anonymous file (memfd) of a fixed
// size, mapped for reading and writing. The file has no name in any file
// system and goes with its last user, so nothing of it outlives the program
// however it ends. The descriptor is close-on-exec; it is kept until it is
// handed to the server or closed, and the mapping until the owner goes.

#include <cstddef>
#include <memory>

namespace tovrik {

class SharedMemory {
 public:
  // None when the system gives no such memory or bytes is 0. The name shows
  // only in the process's list of mappings.
  static std::unique_ptr<SharedMemory> create(const char* name, std::size_t bytes);
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  void* data() const { return memory_; }
  std::size_t size() const { return size_; }
  // The file's descriptor; -1 once handed over or closed.
  int fd() const { return fd_; }
  // Hands the descriptor over: whoever takes it closes it. The mapping stays.
  int releaseFd();
  // Closes the descriptor once the server has its own; the mapping stays.
  void closeFd();

 private:
  SharedMemory(int fd, void* memory, std::size_t size) : fd_(fd), memory_(memory), size_(size) {}
  int fd_;
  void* memory_;
  std::size_t size_;
};

}  // namespace tovrik

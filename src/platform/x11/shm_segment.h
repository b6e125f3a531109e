#pragma once
// A block of memory shared with the X server (the MIT-SHM extension): an image
// kept there reaches the screen by a short request per rectangle, with no
// pixel data in the socket. Only a display on this machine can share memory.
//
// No segment outlives the program, however it ends: where the server takes a
// file descriptor (MIT-SHM 1.2) the memory is an anonymous file that goes
// with its last user; otherwise the System V segment is marked for removal
// right after the program maps it, before the server is asked to attach it.
// The server attaches it read-only, since it only reads from it.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <memory>
#include <utility>

#include "platform/shared_memory.h"

namespace tovrik {

class XShmSegment {
 public:
  // None when the server lacks the extension or cannot attach the memory.
  // TOVRIK_MITSHM_NO_FD=1 keeps to System V segments on any server, to try
  // that way.
  static std::unique_ptr<XShmSegment> create(xcb_connection_t* connection, std::size_t bytes);
  ~XShmSegment();
  XShmSegment(const XShmSegment&) = delete;
  XShmSegment& operator=(const XShmSegment&) = delete;

  void* memory() const { return memory_; }
  xcb_shm_seg_t id() const { return segment_; }
  // True when [p, p + bytes) lies in the segment.
  bool holds(const void* p, std::size_t bytes) const;

 private:
  XShmSegment(xcb_connection_t* connection, void* memory, std::size_t size, xcb_shm_seg_t segment,
              std::unique_ptr<SharedMemory> file)
      : connection_(connection),
        memory_(memory),
        size_(size),
        segment_(segment),
        file_(std::move(file)) {}
  xcb_connection_t* connection_;
  void* memory_;
  std::size_t size_;
  xcb_shm_seg_t segment_;
  std::unique_ptr<SharedMemory> file_;  // the memory, unless it is a System V segment
};

}  // namespace tovrik

#pragma once
// A block of memory shared with the X server (the MIT-SHM extension): an image
// kept there reaches the screen by a short request per rectangle, with no
// pixel data in the socket. Only a display on this machine can share memory.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <memory>

namespace tovrik {

class XShmSegment {
 public:
  // None when the server lacks the extension or cannot attach the memory.
  static std::unique_ptr<XShmSegment> create(xcb_connection_t* c, std::size_t bytes);
  ~XShmSegment();
  XShmSegment(const XShmSegment&) = delete;
  XShmSegment& operator=(const XShmSegment&) = delete;

  void* memory() const { return memory_; }
  xcb_shm_seg_t id() const { return seg_; }
  // True when [p, p + bytes) lies in the segment.
  bool holds(const void* p, std::size_t bytes) const;

 private:
  XShmSegment(xcb_connection_t* c, void* memory, std::size_t size, xcb_shm_seg_t seg)
      : c_(c), memory_(memory), size_(size), seg_(seg) {}
  xcb_connection_t* c_;
  void* memory_;
  std::size_t size_;
  xcb_shm_seg_t seg_;
};

}  // namespace tovrik

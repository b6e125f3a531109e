#include "platform/x11/shm_segment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>

namespace tovrik {

std::unique_ptr<XShmSegment> XShmSegment::create(xcb_connection_t* c, std::size_t bytes) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
  if (!ext || !ext->present || bytes == 0) return nullptr;
  const int shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shmid < 0) return nullptr;
  void* memory = shmat(shmid, nullptr, 0);
  const xcb_shm_seg_t seg = xcb_generate_id(c);
  xcb_generic_error_t* error =
      memory == reinterpret_cast<void*>(-1)
          ? nullptr
          : xcb_request_check(c,
                              xcb_shm_attach_checked(c, seg, static_cast<std::uint32_t>(shmid), 0));
  // Marked for removal now: the memory goes when both sides have let go,
  // however the program ends.
  shmctl(shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) return nullptr;
  if (error) {
    std::free(error);
    shmdt(memory);
    return nullptr;
  }
  return std::unique_ptr<XShmSegment>(new XShmSegment(c, memory, bytes, seg));
}

XShmSegment::~XShmSegment() {
  xcb_shm_detach(c_, seg_);
  xcb_flush(c_);
  shmdt(memory_);
}

bool XShmSegment::holds(const void* p, std::size_t bytes) const {
  const auto* b = static_cast<const std::uint8_t*>(memory_);
  const auto* q = static_cast<const std::uint8_t*>(p);
  return q >= b && q + bytes <= b + size_;
}

}  // namespace tovrik

#include "platform/x11/shm_segment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>

#include "platform/environment.h"

namespace tovrik {

namespace {

// True when the server accepted the attach request sent as cookie.
bool attached(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
    std::free(error);
    return false;
  }
  return true;
}

// True when the server takes segments as file descriptors (version 1.2 on).
bool takesFileDescriptors(xcb_connection_t* connection) {
  if (environmentFlag("TOVRIK_MITSHM_NO_FD")) return false;
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
  const bool fds = version && (version->major_version > 1 ||
                               (version->major_version == 1 && version->minor_version >= 2));
  std::free(version);
  return fds;
}

}  // namespace

std::unique_ptr<XShmSegment> XShmSegment::create(xcb_connection_t* connection, std::size_t bytes) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  if (!extension || !extension->present || bytes == 0) return nullptr;
  constexpr std::uint8_t kReadOnly = 1;
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  if (takesFileDescriptors(connection)) {
    auto file = SharedMemory::create("tovrik-image", bytes);
    if (!file) return nullptr;
    // The connection closes the descriptor once it has sent it.
    if (!attached(connection,
                  xcb_shm_attach_fd_checked(connection, segment, file->releaseFd(), kReadOnly)))
      return nullptr;
    void* memory = file->data();
    return std::unique_ptr<XShmSegment>(
        new XShmSegment(connection, memory, bytes, segment, std::move(file)));
  }
  const int shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shmid < 0) return nullptr;
  void* memory = shmat(shmid, nullptr, 0);
  // Marked for removal at once: the memory goes when both sides have let go,
  // however the program ends; the server may still attach it until then.
  shmctl(shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) return nullptr;
  if (!attached(connection, xcb_shm_attach_checked(connection, segment,
                                                   static_cast<std::uint32_t>(shmid), kReadOnly))) {
    shmdt(memory);
    return nullptr;
  }
  return std::unique_ptr<XShmSegment>(new XShmSegment(connection, memory, bytes, segment, nullptr));
}

XShmSegment::~XShmSegment() {
  xcb_shm_detach(connection_, segment_);
  xcb_flush(connection_);
  // The file's mapping goes with file_, after the detach.
  if (!file_) shmdt(memory_);
}

bool XShmSegment::holds(const void* p, std::size_t bytes) const {
  const auto* begin = static_cast<const std::uint8_t*>(memory_);
  const auto* start = static_cast<const std::uint8_t*>(p);
  return start >= begin && start + bytes <= begin + size_;
}

}  // namespace tovrik

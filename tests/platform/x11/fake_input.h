#pragma once
// Input as a person makes it: keys, buttons and pointer motion sent through
// the server's XTEST extension, which the server takes as its devices' own
// (other clients' grabs, the focus and raw events included).

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>

namespace tovrik {

class FakeInput {
 public:
  explicit FakeInput(xcb_connection_t* connection) : connection_(connection) {}
  FakeInput(const FakeInput&) = delete;
  FakeInput& operator=(const FakeInput&) = delete;

  // Whether the server has XTEST.
  bool available() {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection_, &extension_);
    return data && data->present;
  }
  // Presses and lets go, as a key and a button are struck.
  void key(std::uint8_t keycode) {
    send(XCB_KEY_PRESS, keycode);
    send(XCB_KEY_RELEASE, keycode);
  }
  void click(std::uint8_t button) {
    send(XCB_BUTTON_PRESS, button);
    send(XCB_BUTTON_RELEASE, button);
  }
  // The pointer to a place on the root.
  void moveTo(xcb_window_t root, int x, int y) { send(XCB_MOTION_NOTIFY, 0, root, x, y); }

 private:
  // XTEST's FakeInput; the first four bytes are the request's header, which
  // the library fills in.
  struct Request {
    std::uint8_t header[4];
    std::uint8_t type, detail;
    std::uint8_t pad0[2];
    std::uint32_t time;  // 0: at once
    std::uint32_t root;
    std::uint8_t pad1[8];
    std::int16_t rootX, rootY;
    std::uint8_t pad2[7];
    std::uint8_t deviceId;  // 0: the core devices
  };
  static_assert(sizeof(Request) == 36);

  void send(std::uint8_t type, std::uint8_t detail, xcb_window_t root = XCB_NONE, int x = 0,
            int y = 0) {
    Request request{};
    request.type = type;
    request.detail = detail;
    request.root = root;
    request.rootX = static_cast<std::int16_t>(x);
    request.rootY = static_cast<std::int16_t>(y);
    const xcb_protocol_request_t protocol{
        .count = 2, .ext = &extension_, .opcode = 2 /* FakeInput */, .isvoid = 1};
    // Two parts before those given are the library's own.
    iovec parts[4]{};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    xcb_send_request(connection_, 0, parts + 2, &protocol);
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  xcb_extension_t extension_{"XTEST", 0};
};

}  // namespace tovrik

// The saver's own X window while the monitors are dark: it may not be seen,
// and the pointer moved over it (which the server lights the monitors for)
// makes it seen at once, before the monitors' state is asked again. Runs on
// the display named by DISPLAY, on virtual time.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "saver_window_rig.h"

namespace tovrik {
namespace {

// Moves the pointer to another place on the root, as a hand on the mouse does.
void movePointer(SaverWindowRig& rig) {
  xcb_query_pointer_reply_t* at =
      xcb_query_pointer_reply(rig.other(), xcb_query_pointer(rig.other(), rig.root()), nullptr);
  const std::int16_t x = at && at->root_x == 10 ? 20 : 10;
  std::free(at);
  xcb_warp_pointer(rig.other(), XCB_NONE, rig.root(), 0, 0, 0, 0, x, 10);
}

TEST(SaverWindowDark, APointerMoveShowsTheWindowBeforeTheNextAnswer) {
  // Dark at the first answer; lit at the later ones, as after the move.
  int asked = 0;
  SaverWindowRig rig([&] { return std::optional<bool>(++asked == 1); });
  const std::uint32_t answered = rig.time().millis() + DarkScreenWatch::kAskEveryMs;
  while (static_cast<std::int32_t>(answered - rig.time().millis()) > 0)
    rig.time().pumpUntil(answered);
  ASSERT_EQ(asked, 1);
  ASSERT_FALSE(rig.window().mayBeSeen()) << "the dark monitors were not followed";

  // A second later the pointer moves; its event reaches the saver's socket.
  auto move = rig.time().createTimer([&] {
    movePointer(rig);
    syncWith(rig.other());
    syncWith(rig.saver().get());
    rig.time().markReadable(xcb_get_file_descriptor(rig.saver().get()));
  });
  move->setInterval(1000);
  rig.window().awaitSeen();
  move->setInterval(0);
  EXPECT_TRUE(rig.window().mayBeSeen());
  EXPECT_EQ(asked, 1) << "the window waited for the next answer, not for the move";
  EXPECT_EQ(rig.inputs(), 0) << "a pointer move is no click or key";
}

}  // namespace
}  // namespace tovrik

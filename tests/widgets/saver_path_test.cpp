// Where "/s" shows the animation, chosen from the environment alone.

#include <gtest/gtest.h>

#include "startup/saver_output.h"

namespace tovrik {
namespace {

// Gives the enumerator as text, so that a failed EXPECT_STREQ prints the two paths by name. The
// switch has no default, which lets a compiler warn when an enumerator is added without a case;
// the return after it covers a value outside the enumeration.
const char* name(SaverPath p) {
  switch (p) {
    case SaverPath::X11HostWindow:
      return "X11HostWindow";
    case SaverPath::X11OwnWindow:
      return "X11OwnWindow";
    case SaverPath::Wayland:
      return "Wayland";
    case SaverPath::Toolkit:
      return "Toolkit";
  }
  return "?";
}

TEST(SaverPath, ChosenFromTheSessionTheHostWindowAndTheForcedPlatform) {
  // As the rows' labels show, the five values of env are in turn the platform asked for, the X
  // display, the Wayland display, whether there is a host window, and that window's id as text.
  struct Case {
    const char* what;
    DisplayEnvironment env;
    SaverPath path;
    bool dialogOnWayland;
  };
  // The path and the dialog's preference are separate answers: a host window under Xwayland takes
  // the X11 path while the dialog still prefers Wayland. Naming a platform, even a Wayland one,
  // makes the expected preference false.
  const Case cases[] = {
      {"X11 alone", {"", ":0", "", false, ""}, SaverPath::X11OwnWindow, false},
      {"X11 with a host window", {"", ":0", "", true, "0x400007"}, SaverPath::X11HostWindow, false},
      {"Wayland alone", {"", "", "wayland-1", false, ""}, SaverPath::Wayland, true},
      {"Wayland with Xwayland", {"", ":1", "wayland-1", false, ""}, SaverPath::Wayland, true},
      {"a host window under Xwayland",
       {"", ":1", "wayland-1", true, "0x400007"},
       SaverPath::X11HostWindow,
       true},
      {"Wayland asked for by the platform",
       {"wayland", "", "", false, ""},
       SaverPath::Wayland,
       false},
      {"Wayland platform with Xwayland",
       {"wayland", ":1", "wayland-0", false, ""},
       SaverPath::Wayland,
       false},
      // Any of the toolkit's Wayland platforms, not only the one of that name.
      {"a named Wayland platform", {"wayland-egl", "", "", false, ""}, SaverPath::Wayland, false},
      {"a named Wayland platform with Xwayland",
       {"wayland-egl", ":1", "wayland-1", false, ""},
       SaverPath::Wayland,
       false},
      {"xcb forces X11 in a Wayland session",
       {"xcb", ":1", "wayland-1", false, ""},
       SaverPath::X11OwnWindow,
       false},
      {"xcb with a host window",
       {"xcb", ":1", "wayland-1", true, "0x400007"},
       SaverPath::X11HostWindow,
       false},
      {"xcb without an X server", {"xcb", "", "wayland-1", false, ""}, SaverPath::Toolkit, false},
      {"another platform", {"offscreen", ":0", "wayland-1", false, ""}, SaverPath::Toolkit, false},
      {"a host window without an X server",
       {"", "", "wayland-1", true, "0x400007"},
       SaverPath::Toolkit,
       true},
      {"no display at all", {"", "", "", false, ""}, SaverPath::Toolkit, false},
  };
  for (const Case& c : cases) {
    const SaverPath path = chooseSaverPath(c.env);
    EXPECT_STREQ(name(path), name(c.path)) << c.what;
    EXPECT_EQ(dialogPrefersWayland(c.env), c.dialogOnWayland) << c.what;
    // Every path but the toolkit's keeps the toolkit off the display.
    EXPECT_EQ(drawsWithoutToolkit(path), path != SaverPath::Toolkit) << c.what;
  }
}

// Where the Wayland path finds no compositor: X11 only when nothing but
// WAYLAND_DISPLAY said Wayland and an X server is named.
TEST(SaverPath, WithoutACompositorFallsBackToX11OnlyWhereWaylandWasInferred) {
  struct Case {
    const char* what;
    DisplayEnvironment env;
    const char* path;  // "none": the program ends
  };
  // The first and third rows differ only in the platform: left empty, the X server at ":0" is
  // used; set to "wayland", the result is empty and is compared as "none".
  const Case cases[] = {
      {"a stale WAYLAND_DISPLAY beside an X server",
       {"", ":0", "wayland-1", false, ""},
       "X11OwnWindow"},
      {"a stale WAYLAND_DISPLAY alone", {"", "", "wayland-1", false, ""}, "none"},
      {"Wayland asked for by the platform, with an X server",
       {"wayland", ":0", "wayland-1", false, ""},
       "none"},
      {"a named Wayland platform, with an X server",
       {"wayland-egl", ":0", "", false, ""},
       "none"},
  };
  for (const Case& c : cases) {
    // Each row must first be one that chooseSaverPath sends to Wayland, since only then does the
    // fallback apply. A row that is not ends the test here.
    ASSERT_STREQ(name(chooseSaverPath(c.env)), "Wayland") << c.what;
    const std::optional<SaverPath> path = pathWithoutCompositor(c.env);
    EXPECT_STREQ(path ? name(*path) : "none", c.path) << c.what;
  }
}

}  // namespace
}  // namespace tovrik

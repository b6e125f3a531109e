// Where "/s" shows the animation, chosen from the environment alone.

#include <gtest/gtest.h>

#include "startup/saver_output.h"

namespace tovrik {
namespace {

// Hand-filled environments go through the functions that pick the saver's path, so the process's
// own variables play no part. The first table checks the path, the dialog's preference for Wayland
// and whether the toolkit stays out of the drawing; the second takes environments that choose
// Wayland and asks what is left when no compositor answers. Both compare paths through the text
// made here, which makes a failure readable and lets the second table write "none" beside real
// paths.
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
  // Reached for a value outside the enumerators. The switch has no default label, so a compiler
  // can still warn when an enumerator is added without a case.
  return "?";
}

// The rows fix an order of precedence. A platform name decides first: the Wayland names give
// Wayland, xcb gives X11 if a display is named, and "offscreen" goes to the toolkit. With no
// platform name, a host window outranks WAYLAND_DISPLAY, which outranks a bare X display. A host
// window without an X display gives Toolkit, not Wayland, even when "wayland-1" is set.
TEST(SaverPath, ChosenFromTheSessionTheHostWindowAndTheForcedPlatform) {
  // In these rows dialogOnWayland is true exactly where qpaPlatform is empty and waylandDisplay is
  // not, whatever the path. The runtimeDir stays empty throughout, so Wayland is chosen here
  // without it.
  struct Case {
    const char* what;
    DisplayEnvironment env;
    SaverPath path;
    bool dialogOnWayland;
  };
  // clang-format off
  const Case cases[] = {
      {.what = "X11 alone",
       .env = {.qpaPlatform = "", .display = ":0", .waylandDisplay = "", .hostWindowSet = false,
               .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::X11OwnWindow, .dialogOnWayland = false},
      {.what = "X11 with a host window",
       .env = {.qpaPlatform = "", .display = ":0", .waylandDisplay = "", .hostWindowSet = true,
               .hostWindow = "0x400007", .runtimeDir = ""},
       .path = SaverPath::X11HostWindow, .dialogOnWayland = false},
      {.what = "Wayland alone",
       .env = {.qpaPlatform = "", .display = "", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Wayland, .dialogOnWayland = true},
      {.what = "Wayland with Xwayland",
       .env = {.qpaPlatform = "", .display = ":1", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Wayland, .dialogOnWayland = true},
      {.what = "a host window under Xwayland",
       .env = {.qpaPlatform = "", .display = ":1", .waylandDisplay = "wayland-1",
               .hostWindowSet = true, .hostWindow = "0x400007", .runtimeDir = ""},
       .path = SaverPath::X11HostWindow, .dialogOnWayland = true},
      {.what = "Wayland asked for by the platform",
       .env = {.qpaPlatform = "wayland", .display = "", .waylandDisplay = "",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Wayland, .dialogOnWayland = false},
      {.what = "Wayland platform with Xwayland",
       .env = {.qpaPlatform = "wayland", .display = ":1", .waylandDisplay = "wayland-0",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Wayland, .dialogOnWayland = false},
      // Any of the toolkit's Wayland platforms, not only the one of that name.
      {.what = "a named Wayland platform",
       .env = {.qpaPlatform = "wayland-egl", .display = "", .waylandDisplay = "",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Wayland, .dialogOnWayland = false},
      {.what = "a named Wayland platform with Xwayland",
       .env = {.qpaPlatform = "wayland-egl", .display = ":1", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Wayland, .dialogOnWayland = false},
      {.what = "xcb forces X11 in a Wayland session",
       .env = {.qpaPlatform = "xcb", .display = ":1", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::X11OwnWindow, .dialogOnWayland = false},
      {.what = "xcb with a host window",
       .env = {.qpaPlatform = "xcb", .display = ":1", .waylandDisplay = "wayland-1",
               .hostWindowSet = true, .hostWindow = "0x400007", .runtimeDir = ""},
       .path = SaverPath::X11HostWindow, .dialogOnWayland = false},
      {.what = "xcb without an X server",
       .env = {.qpaPlatform = "xcb", .display = "", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Toolkit, .dialogOnWayland = false},
      {.what = "another platform",
       .env = {.qpaPlatform = "offscreen", .display = ":0", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Toolkit, .dialogOnWayland = false},
      {.what = "a host window without an X server",
       .env = {.qpaPlatform = "", .display = "", .waylandDisplay = "wayland-1",
               .hostWindowSet = true, .hostWindow = "0x400007", .runtimeDir = ""},
       .path = SaverPath::Toolkit, .dialogOnWayland = true},
      {.what = "no display at all",
       .env = {.qpaPlatform = "", .display = "", .waylandDisplay = "", .hostWindowSet = false,
               .hostWindow = "", .runtimeDir = ""},
       .path = SaverPath::Toolkit, .dialogOnWayland = false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The path actually chosen is kept for the toolkit check below, which therefore tests that the
    // two functions agree even in a row where the choice itself is wrong.
    const SaverPath path = chooseSaverPath(c.env);
    // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(name(path), name(c.path)) << c.what;
    // Asked of the environment, not of the path, since the two can differ: a host window under
    // Xwayland draws through X11 while the dialog still prefers Wayland.
    EXPECT_EQ(dialogPrefersWayland(c.env), c.dialogOnWayland) << c.what;
    // Every path but the toolkit's keeps the toolkit off the display.
    EXPECT_EQ(drawsWithoutToolkit(path), path != SaverPath::Toolkit) << c.what;
  }
}

// Where the Wayland path finds no compositor: X11 only when nothing but
// WAYLAND_DISPLAY said Wayland and an X server is named.
TEST(SaverPath, WithoutACompositorFallsBackToX11OnlyWhereWaylandWasInferred) {
  // The expected path is text because a SaverPath has no value for "no path". The first and last
  // rows both name display ":0", but an empty platform gives X11OwnWindow and "wayland-egl" gives
  // "none": a platform that was asked for is not replaced by another.
  struct Case {
    const char* what;
    DisplayEnvironment env;
    const char* path;  // "none": the program ends
  };
  // clang-format off
  const Case cases[] = {
      {.what = "a stale WAYLAND_DISPLAY beside an X server",
       .env = {.qpaPlatform = "", .display = ":0", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = "X11OwnWindow"},
      {.what = "a stale WAYLAND_DISPLAY alone",
       .env = {.qpaPlatform = "", .display = "", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = "none"},
      {.what = "Wayland asked for by the platform, with an X server",
       .env = {.qpaPlatform = "wayland", .display = ":0", .waylandDisplay = "wayland-1",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = "none"},
      {.what = "a named Wayland platform, with an X server",
       .env = {.qpaPlatform = "wayland-egl", .display = ":0", .waylandDisplay = "",
               .hostWindowSet = false, .hostWindow = "", .runtimeDir = ""},
       .path = "none"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The fallback is a question only for environments that chose Wayland, so a row that does not
    // ends the test here instead of passing for the wrong reason.
    ASSERT_STREQ(name(chooseSaverPath(c.env)), "Wayland") << c.what;
    // An empty optional means there is no path to take, which is different from
    // SaverPath::Toolkit.
    const std::optional<SaverPath> path = pathWithoutCompositor(c.env);
    // The optional is tested before it is dereferenced. No result of name() is "none", so an empty
    // answer cannot be mistaken for a path.
    EXPECT_STREQ(path ? name(*path) : "none", c.path) << c.what;
  }
}

}  // namespace
}  // namespace tovrik

/*
 * Checks a full-screen surface and the event loop on real Qt windows, events and time. The surface
 * tests show the surface, find its window through Qt's own list and then look at the cursor or
 * post a key to it. Posted input reaches the stop handler only when an event loop is pumped, so
 * the key test makes a loop as well. The timer test needs no window, only a clock and a loop.
 */
#include "platform/display_surface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/toolkit_window.h"
#include "support/qt_print.h"

namespace tovrik {
namespace {

// Takes the first visible frameless window, so it finds nothing before showFullScreen and could
// pick the wrong one if two were up.
QWindow* surfaceWindow() {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible() && (w->flags() & Qt::FramelessWindowHint)) return w;
  return nullptr;
}

TEST(DisplaySurface, CoversTheScreenWithAHiddenCursorThatShowsAgainAsOftenAsHidden) {
  DisplaySurface surface(toolkitWindowOpener());
  // Both hides come before the window is shown, so the count has to carry over to it.
  surface.hideCursor();
  surface.hideCursor();
  surface.showFullScreen();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(surface.scaleWidth(), screen.width());
  EXPECT_EQ(surface.scaleHeight(), screen.height());
  QWindow* w = surfaceWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cursor().shape(), Qt::BlankCursor);
  surface.showCursor();
  EXPECT_EQ(w->cursor().shape(), Qt::BlankCursor) << "one show undoes only one hide";
  surface.showCursor();
  EXPECT_NE(w->cursor().shape(), Qt::BlankCursor);
}

TEST(DisplaySurface, KeyPressOnTheWindowRunsTheStopHandlerInsideThePump) {
  DisplaySurface surface(toolkitWindowOpener());
  surface.showFullScreen();
  int stops = 0;
  surface.onClickOrKey = [&] { ++stops; };
  QWindow* w = surfaceWindow();
  ASSERT_NE(w, nullptr);
  // Qt owns a posted event and deletes it after delivery, so it is made with new and not freed
  // here.
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  EXPECT_EQ(stops, 0) << "input is delivered only inside a pump";
  QtClock clock;
  QtEventLoop events(clock);
  events.pump();
  EXPECT_EQ(stops, 1);
}

TEST(QtEventLoop, TimersTickInsideThePumpUntilStopped) {
  QtClock clock;
  QtEventLoop events(clock);
  int ticks = 0;
  auto timer = events.createTimer([&] { ++ticks; });
  timer->setInterval(5);
  const std::uint32_t start = clock.millis();
  // The loop repeats the call until 30 ms have passed, even if one returns early.
  do events.pumpUntil(start + 30);
  while (clock.millis() - start < 30);
  EXPECT_GE(ticks, 1);
  timer->setInterval(0);
  const int before = ticks;
  const std::uint32_t again = clock.millis();
  do events.pumpUntil(again + 20);
  while (clock.millis() - again < 20);
  EXPECT_EQ(ticks, before) << "a stopped timer does not tick";
}

}  // namespace
}  // namespace tovrik

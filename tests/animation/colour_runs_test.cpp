// The colour schemes in whole runs: what whole bounces look like when the
// frame loop moves the figures (the timers each scheme starts are the
// preparation's, in prepare_test).
// Speeds of 1 make every contact a plain reversal in the move pass, so a
// reversed step seen after a frame marks that frame's contact and nxt holds
// the colour it gave.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

void Defaults(Form1& f, int scheme, int ob, int lk) {
  f.Color = static_cast<std::uint8_t>(scheme);
  f.ob = static_cast<std::uint8_t>(ob);
  f.lk = static_cast<std::uint8_t>(lk);
  f.ramka = 0;
  f.size = 5;
  f.dd = 1;
  f.ddx = f.ddy = 1;
  f.lw1 = 5;
  f.lh = 3;
  f.lw2 = 8;
  f.r = 30;
  f.lws = 2;
  f.kol = 5;
  f.dt = 700;
  f.dt1 = 1100;
}

// Per frame: which of circle i's steps reversed in the frame's move pass.
struct Reversals {
  bool x = false, y = false;
};

struct Tracker {
  explicit Tracker(const Form1& form) : f(form) {}
  // Call after every frame; returns the reversals of each circle in that frame.
  std::vector<Reversals> step() {
    std::vector<Reversals> r(static_cast<std::size_t>(f.kol) + 1);
    for (int i = 1; i <= f.kol; ++i) {
      r[i].x = seen && f.z.vx[i] * vx[i] < 0;
      r[i].y = seen && f.z.vy[i] * vy[i] < 0;
      vx[i] = f.z.vx[i];
      vy[i] = f.z.vy[i];
    }
    seen = true;
    return r;
  }
  const Form1& f;
  bool seen = false;
  CircleInts vx{}, vy{};
};

// Scheme 3: a tick shows the frame's new colour at once; a circle takes it only
// at its next contact.
TEST(SchemeRuns, SchemeThreeFrameChangesOnATickCirclesAtTheirContacts) {
  Rig rig(200, 150);
  Form1& f = rig.form;
  Defaults(f, 3, 0, 1);
  f.ramka = -1;
  f.kol = 6;
  f.dt = 300;
  Tracker track(f);
  std::uint8_t ccol = 0;
  int ticks = 0, contacts = 0;
  CircleBytes before{};
  rig.run(2500, [&](long frame) {
    const auto rev = track.step();
    const PixelImage& px = rig.surface.pixels();
    if (frame > 0 && f.m.ccol != ccol) ++ticks;
    ccol = f.m.ccol;
    // The frame shows the present colour after every frame.
    ASSERT_EQ(px.at(f.m.xmax / 2, 0), kPalette[ccol + 1]) << frame;
    ASSERT_EQ(px.at(0, f.m.ymax / 2), kPalette[ccol + 1]) << frame;
    for (int i = 1; i <= f.kol; ++i) {
      // Without a contact the next colour stays; with one it is the frame's.
      if (frame > 0 && !rev[i].x && !rev[i].y) {
        ASSERT_EQ(f.m.nxt[i], before[i]) << frame;
      }
      if (rev[i].x || rev[i].y) {
        ASSERT_EQ(f.m.nxt[i], ccol) << frame;
        ++contacts;
      }
    }
    before = f.m.nxt;
  });
  EXPECT_GE(ticks, 5);
  EXPECT_GE(contacts, 20);
}

// Whether the frame next to where circle i touched at a reversal shows
// `colour`. The band is taken from the position before the step. On the left
// and bottom edges the band number of a centre exactly at a band's start is
// that of the band before it, so there the pixel one before counts too.
bool FrameShowsAt(const Form1& f, const PixelImage& px, int i, bool xEdge, Pixel colour) {
  if (xEdge) {
    const int y = f.z.y[i] - f.z.vy[i];
    const bool right = f.z.vx[i] < 0;
    const int x = right ? f.m.xmax : 0;
    return px.at(x, y) == colour || (!right && px.at(x, y - 1) == colour);
  }
  const int x = f.z.x[i] - f.z.vx[i];
  const bool bottom = f.z.vy[i] < 0;
  const int y = bottom ? f.m.ymax : 0;
  return px.at(x, y) == colour || (bottom && px.at(x - 1, y) == colour);
}

// Scheme 0 with the frame, one line: the head takes the colour of the band it
// touches; every other circle takes, at its k-th contact, what the head took
// at its k-th contact, also while two contacts travel along the line at once.
TEST(SchemeRuns, LineCarriesTheHeadsBandColourToEveryCircle) {
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    // Bands of whole pixels: 225 / 15 across, 150 / 15 down.
    Rig rig(226, 151, std::make_unique<FixedSeedChance>(static_cast<std::uint32_t>(seed)));
    Form1& f = rig.form;
    Defaults(f, 0, 1, 1);
    f.ramka = -1;
    f.lw1 = 9;
    f.lws = 1;
    Tracker track(f);
    std::map<int, std::vector<int>> taken;  // circle -> colours at its contacts, in order
    std::map<int, int> contactsSoFar;
    int overlaps = 0, checkedBands = 0;
    rig.run(3000, [&](long) {
      const auto rev = track.step();
      for (int i = 1; i <= f.kol; ++i) {
        if (!rev[i].x && !rev[i].y) continue;
        // Two contacts in one step show only the second colour; count both.
        if (rev[i].x && rev[i].y) {
          taken[i].push_back(-1);
          taken[i].push_back(f.m.nxt[i]);
          continue;
        }
        taken[i].push_back(f.m.nxt[i]);
        if (i == 1) {
          // The head's colour is the band it touched.
          ASSERT_TRUE(FrameShowsAt(f, rig.surface.pixels(), 1, rev[1].x, kPalette[f.m.nxt[1] + 1]))
              << "head at " << f.z.x[1] << "," << f.z.y[1] << " took " << int(f.m.nxt[1]);
          ++checkedBands;
          // A new contact of the head while the tail has not had the previous one.
          if (taken[1].size() > taken[f.kol].size() + 1) ++overlaps;
        }
      }
    });
    ASSERT_GE(taken[1].size(), 10u);
    for (int i = 2; i <= f.kol; ++i) {
      SCOPED_TRACE(i);
      ASSERT_GE(taken[i].size() + 2, taken[1].size());
      for (std::size_t k = 0; k < taken[i].size() && k < taken[1].size(); ++k) {
        if (taken[i][k] < 0 || taken[1][k] < 0) continue;
        EXPECT_EQ(taken[i][k], taken[1][k]) << "contact " << k;
      }
    }
    EXPECT_GE(checkedBands, 5);
    EXPECT_GE(overlaps, 1);
  }
}

// A maximal stretch of frames in which a figure is out of unison on an axis.
// Scheme 16: all contacts of one axis in one such stretch share a colour;
// schemes 17 and 23 likewise with both axes together.
TEST(SchemeRuns, ContactsOfOneBounceShareAColour) {
  struct Case {
    int scheme, ob, lk;
  };
  for (Case c : {Case{.scheme = 16, .ob = 2, .lk = 1}, Case{.scheme = 16, .ob = 3, .lk = 2},
                 Case{.scheme = 17, .ob = 2, .lk = 2}, Case{.scheme = 17, .ob = 3, .lk = 1}}) {
    SCOPED_TRACE("scheme " + std::to_string(c.scheme) + " ob " + std::to_string(c.ob));
    Rig rig(240, 180);
    Form1& f = rig.form;
    Defaults(f, c.scheme, c.ob, c.lk);
    Tracker track(f);
    // Per figure and axis (0 x, 1 y): the colours given in the bounce in progress.
    std::map<std::pair<int, int>, std::set<int>> bounce;
    int bounces = 0, corners = 0;
    rig.run(3000, [&](long) {
      const auto rev = track.step();
      const int n = f.lw;
      for (int i = 1; i <= f.kol; ++i) {
        const int fig = i <= n ? 0 : 1;
        // Two contacts in one step: only the second colour is seen.
        if (rev[i].x && !(rev[i].y)) bounce[{fig, c.scheme == 16 ? 0 : 1}].insert(f.m.nxt[i]);
        if (rev[i].y) bounce[{fig, 1}].insert(f.m.nxt[i]);
      }
      for (int fig = 0; fig < f.lk; ++fig) {
        const bool xDone = f.z.flagA[fig] != 0,
                   yDone = (c.scheme == 16 ? f.z.flagB : f.z.flagA)[fig] != 0;
        if (c.scheme == 16 && !xDone && !yDone && !bounce[{fig, 0}].empty() &&
            !bounce[{fig, 1}].empty())
          ++corners;
        for (int axis = 0; axis < 2; ++axis) {
          auto& given = bounce[{fig, axis}];
          if (!(axis == 0 ? xDone : yDone) || given.empty()) continue;
          // The bounce is over: it gave one colour.
          EXPECT_EQ(given.size(), 1u) << "figure " << fig << " axis " << axis;
          ++bounces;
          given.clear();
        }
      }
    });
    EXPECT_GE(bounces, 10);
    if (c.scheme == 16) {
      EXPECT_GE(corners, 1);
    }
  }
}

// Scheme 23, one ring: bounce by bounce the recoloured half alternates, even
// circles first. Only contacts change colours under this scheme, so the next
// colours seen after each frame show every contact at once.
TEST(SchemeRuns, SchemeTwentyThreeAlternatesHalves) {
  Rig rig(240, 180);
  Form1& f = rig.form;
  Defaults(f, 23, 3, 1);
  CircleBytes atStart{};
  bool inBounce = false;
  int bounces = 0, recoloured = 0;
  std::set<int> changed;
  rig.run(3000, [&](long frame) {
    if (frame == 0) {
      atStart = f.m.nxt;
      return;
    }
    for (int i = 1; i <= f.kol; ++i) {
      if (f.m.nxt[i] != atStart[i]) changed.insert(i);
    }
    const bool out = f.z.flagA[0] == 0;
    if (out) inBounce = true;
    if (!inBounce || out) return;
    // The ring moves in unison again: the bounce is over.
    ++bounces;
    const int parity = bounces % 2 == 1 ? 0 : 1;  // odd bounces recolour the even circles
    for (int i : changed) EXPECT_EQ(i % 2, parity) << "bounce " << bounces << " circle " << i;
    // The half that changed shares one colour.
    std::set<int> colours;
    for (int i = 1; i <= f.kol; ++i) {
      if (i % 2 == parity) colours.insert(f.m.nxt[i]);
    }
    EXPECT_EQ(colours.size(), 1u) << "bounce " << bounces;
    if (!changed.empty()) ++recoloured;
    changed.clear();
    atStart = f.m.nxt;
    inBounce = false;
  });
  EXPECT_GE(bounces, 6);
  EXPECT_GE(recoloured, bounces / 2);
}

// The schemes whose per-frame rule colours every circle: after each frame
// every circle shows the sources as they stood when that frame's drawing pass
// ran, that is, before the ticks of its wait. Contacts give none and change
// nothing that shows.
TEST(SchemeRuns, PerFrameRuleShowsTheSourcesBeforeTheTicks) {
  struct Case {
    int scheme, ob, lk;
  };
  for (Case c : {Case{.scheme = 2, .ob = 0, .lk = 1}, Case{.scheme = 4, .ob = 0, .lk = 1},
                 Case{.scheme = 5, .ob = 1, .lk = 2}, Case{.scheme = 5, .ob = 2, .lk = 2},
                 Case{.scheme = 15, .ob = 1, .lk = 2}, Case{.scheme = 22, .ob = 2, .lk = 2},
                 Case{.scheme = 25, .ob = 3, .lk = 2}}) {
    SCOPED_TRACE("scheme " + std::to_string(c.scheme));
    Rig rig(240, 180);
    Form1& f = rig.form;
    Defaults(f, c.scheme, c.ob, c.lk);
    f.kol = 12;
    f.ddx = 3;
    f.ddy = 2;
    f.dt = 130;
    f.dt1 = 170;
    ModuleState previous{};
    int changes = 0;
    rig.run(1500, [&](long frame) {
      const int n = f.lw, h = f.lh;
      auto corner = [&](int k) { return k == 1 || k == h || k == 2 * h - 1 || k == 3 * h - 2; };
      for (int i = 1; frame > 0 && i <= f.kol; ++i) {
        const bool first = i <= n;
        const auto& was = previous.cols;
        int expected = 0;
        switch (c.scheme) {
          case 2:
            expected = previous.ccol;
            break;
          case 4:
            expected = was[i];
            break;
          case 5:
            expected = was[first ? 1 : 2];
            break;
          case 15: {
            const int k = first ? i : i - n;
            const bool end = k == 1 || k == n;
            expected = was[end ? (first ? 3 : 4) : (first ? 1 : 2)];
            break;
          }
          case 22:
            expected = was[corner(first ? i : i - n) ? (first ? 3 : 4) : (first ? 1 : 2)];
            break;
          case 25:
            expected = was[i % 2 == 1 ? (first ? 1 : 2) : (first ? 3 : 4)];
            break;
        }
        ASSERT_EQ(f.m.cur[i], expected) << "circle " << i << " frame " << frame;
      }
      if (frame > 0 && (f.m.cols != previous.cols || f.m.ccol != previous.ccol)) ++changes;
      previous = f.m;
    });
    EXPECT_GE(changes, 20);  // the timers did tick
  }
}

// Under rotation an edge contact never changes a colour: the colours only
// step through the images, one step at a time, the same for every circle.
TEST(SchemeRuns, RotatingCirclesOnlyTurn) {
  for (int ob = 0; ob <= 3; ++ob) {
    SCOPED_TRACE(ob);
    Rig rig(240, 180);
    Form1& f = rig.form;
    Defaults(f, 9, ob, 2);
    f.rotate = -1;
    f.dgt = 10;
    f.ramka = -1;
    CircleBytes last{};
    Tracker track(f);
    int contacts = 0;
    rig.run(1500, [&](long frame) {
      const auto rev = track.step();
      for (int i = 1; i <= f.kol; ++i) {
        // The contact undoes the turn the rotation step may have given.
        if (rev[i].x || rev[i].y) {
          ASSERT_EQ(f.m.nxt[i], f.m.cur[i]) << "circle " << i << " frame " << frame;
          ++contacts;
        }
        if (frame > 0) {
          const int step = (f.m.nxt[i] - last[i] + 15) % 15;
          ASSERT_LE(step, 1) << "circle " << i << " frame " << frame;
        }
        last[i] = f.m.nxt[i];
      }
    });
    EXPECT_GE(contacts, 10);
    EXPECT_EQ(f.Color, 0);
  }
}

}  // namespace
}  // namespace tovrik

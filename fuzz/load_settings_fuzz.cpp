// Any text as the settings file: the dialog loads from it without a crash and
// leaves every animation parameter within the range the dialog gives it;
// saving and loading again gives the same parameters; stepping every spin box
// up and down with the screen fit in force keeps them in range.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "animation/form1.h"
#include "dialog/form2.h"
#include "dialog/form3.h"
#include "platform/chance.h"
#include "platform/qt/ini_settings_store.h"
#include "platform/virtual_surface.h"
#include "platform/virtual_time.h"

namespace {

using namespace tovrik;

// Made once at start-up and never deleted, so all inputs in a process reuse one directory and one
// file path.
QTemporaryDir* workDir = nullptr;

// Aborting is what makes the fuzzer count the input as a failure and keep it; a plain return would
// pass unnoticed.
void fail(const char* what, long value) {
  std::fprintf(stderr, "load settings: %s (%ld)\n", what, value);
  std::abort();
}

void within(const char* name, long v, long lo, long hi) {
  if (v < lo || v > hi) fail(name, v);
}
// Truth is -1 here, so a stored 1 fails just as 2 would.
void flag(const char* name, long v) {
  if (v != 0 && v != -1) fail(name, v);
}

void checkRanges(const Parameters& p) {
  within("kol", p.kol, 1, 200);
  within("ddx", p.ddx, 1, 10);
  within("ddy", p.ddy, 1, 10);
  within("size", p.size, 1, 50);
  flag("fill", p.fill);
  within("dd", p.dd, 1, 3);
  flag("ramka", p.ramka);
  // The upper bound is the loaded size, not a constant: with size 20, fw may be 1 to 20, and 21
  // fails.
  within("fw", p.fw, 1, p.size);
  within("Color", p.Color, 0, 25);
  within("dt", p.dt, 100, 2000);
  within("dt1", p.dt1, 100, 2100);
  flag("rotate", p.rotate);
  within("ob", p.ob, 0, 3);
  within("lw", p.lw, 0, 0);  // the dialog never sets it
  within("lw1", p.lw1, 2, 100);
  within("lw2", p.lw2, 6, 100);
  within("lh", p.lh, 2, 26);
  within("la", p.la, 0, 45);
  within("la1", p.la1, 0, 45);
  within("lws", p.lws, 0, 50);
  within("lk", p.lk, 1, 2);
  within("r", p.r, 1, 2134);
  within("dgt", p.dgt, 10, 200);
  // A non-zero rotate demands both Color 0 and ramka 0; the message prints Color even when ramka
  // is the cause.
  if (p.rotate && (p.Color != 0 || p.ramka != 0)) fail("rotation keeps a scheme", p.Color);
}

// Members are built in declaration order: form1 holds references to the four above it, and form2
// refers to form1 and form3, so it comes last.
struct Dialog {
  explicit Dialog(SettingsStore& store)
      : form1(AnimationServices{surface, time, chance, time, form3, [] {}}),
        form2(Form2Services{form1, form3, store,
                            [] {
                              return ui::ScreenInfo{1920, 1080, 1080 * 15.0f, 15.0f};
                            },
                            [] {}, [](const std::string&) {}}) {
    form2.Form_Load("/c");
  }
  // Returns a copy, so the result can outlive the dialog it came from.
  Parameters parameters() const { return static_cast<const Parameters&>(form1); }

  VirtualSurface surface{64, 48};
  VirtualTime time;
  FixedSeedChance chance{1};
  Form3 form3;
  Form1 form1;
  Form2 form2;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Must precede the QApplication, which picks its platform plugin while being constructed;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(*argc, *argv);
  workDir = new QTemporaryDir();
  if (!workDir->isValid()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = workDir->filePath("tovrik.ini");
  {
    // Truncate keeps the tail of a longer earlier input out, and the closing scope flushes the
    // file before the store uses it.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  IniSettingsStore store(path.toStdString());
  Parameters loaded;
  std::int32_t colour = 0;
  {
    // Ranges are checked before saving, so a bad load is reported as such and not as a round-trip
    // difference.
    Dialog d(store);
    loaded = d.parameters();
    colour = d.form3.Color;
    checkRanges(loaded);
    std::string error;
    if (!d.form2.SaveSettings(error)) fail("save failed", 0);
  }
  {
    Dialog d(store);
    // Compared with the first load, not the raw input, which may hold values that loading changes.
    if (!(d.parameters() == loaded)) fail("saved settings load differently", 0);
    if (d.form3.Color != colour) fail("saved colour loads differently", d.form3.Color);
    // The user steps every box up and down, with the fit tests in force.
    Form2& f = d.form2;
    for (auto* box :
         {&f.UserControl11, &f.UserControl12, &f.UserControl13, &f.UserControl14, &f.UserControl15,
          &f.UserControl16, &f.UserControl17, &f.UserControl18, &f.UserControl19, &f.UserControl110,
          &f.UserControl111, &f.UserControl112, &f.UserControl113, &f.UserControl114,
          &f.UserControl116, &f.UserControl117, &f.UserControl118}) {
      (*box)->setValue(static_cast<std::int16_t>((*box)->Value() + 1));
      (*box)->setValue(static_cast<std::int16_t>((*box)->Value() - 1));
    }
    // Only ranges are checked, since stepping may change values; if size went from 20 to 19, fw
    // must now be at most 19.
    checkRanges(d.parameters());
  }
  return 0;
}

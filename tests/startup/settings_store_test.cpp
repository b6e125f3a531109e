// The settings store procedures: first-run values, loading stored values into
// the controls (with the mends for values the controls cannot take), saving
// exactly the 24 keys, and a save that fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "platform/qt/ini_settings_store.h"
#include "support/settings_rig.h"

namespace tovrik {
namespace {

using testing::FirstRunStore;
using testing::SectionP;
using testing::SettingsRig;

// Takes the settings dialog from load to save or cancel, over a memory store and over a real ini
// file, and checks what reaches the controls, the animation parameters and the store. A test fills
// the store if it needs to, builds a rig, loads, may change controls, and then may click Command1,
// which saves and ends the program if the save succeeds, or Command3, which ends it without
// saving. The rig counts the ends and collects the messages, while the memory store counts commits
// and can be told to fail. Filling must come before the load, since that is when the controls take
// their values.
TEST(SettingsStore, FirstRunLoadsTheFirstRunParametersAndWritesNothing) {
  MemorySettingsStore store;
  SettingsRig rig(store);
  rig.load();
  Parameters expected = kFirstRunParameters;
  expected.cf1 = rig.form1.cf1;  // chosen only when the animation starts
  EXPECT_EQ(rig.parameters(), expected);
  // The chosen colour lives in Form3 and is not part of Parameters, so the comparison above does
  // not cover it.
  EXPECT_EQ(rig.form3.Color, 0);
  EXPECT_EQ(rig.form2.Combo1->text(), "Произвольное");
  EXPECT_EQ(rig.form2.List1->selectedRow(), 0);
  EXPECT_EQ(rig.form2.loading, 0);
  EXPECT_TRUE(store.values().empty());
  EXPECT_EQ(store.commits, 0);
}

TEST(SettingsStore, OkOnFirstRunStoresExactlyTheFirstRunValues) {
  MemorySettingsStore store;
  SettingsRig rig(store);
  rig.load();
  rig.form2.Command1_Click();
  EXPECT_EQ(SectionP(store), FirstRunStore());
  // SectionP looks at section "p" only; counting the whole store shows that nothing was written
  // outside it.
  EXPECT_EQ(store.values().size(), 24u);
  // All 24 keys go out in a single commit.
  EXPECT_EQ(store.commits, 1);
  EXPECT_EQ(rig.ends, 1);
  EXPECT_TRUE(rig.messages.empty());
}

TEST(SettingsStore, SavedSettingsLoadBackToTheSameControlsAndParameters) {
  MemorySettingsStore store;
  // Declared outside the block so that it outlives the first rig; the second rig shares nothing
  // with the first but the store.
  Parameters saved;
  {
    SettingsRig rig(store);
    rig.load();
    rig.form2.Combo1->setText("Квадрат");
    // Has to follow the arrangement, because choosing one selects row 0 again. Row 5 of the
    // unticked square list is scheme 3, as checked at the end.
    rig.form2.List1->setSelectedRow(5);
    rig.form2.UserControl116->setValue(7);
    rig.form2.UserControl114->setValue(4);
    rig.form2.UserControl110->setValue(30);
    rig.form2.Check3->setState(0);
    rig.form2.UserControl13->setValue(6);
    rig.form3.Color = 0x00FFFF;
    saved = rig.parameters();
    rig.form2.Command1_Click();
  }
  SettingsRig again(store);
  again.load();
  EXPECT_EQ(again.parameters(), saved);
  EXPECT_EQ(again.form2.List1->selectedRow(), 5);
  EXPECT_EQ(again.form3.Color, 0x00FFFF);
  EXPECT_EQ(saved.Color, 3);
  EXPECT_EQ(saved.lh, 7);
  EXPECT_EQ(saved.fill, 0);
}

// Stored texts that a hand or another program put into the store.
struct StoredCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::map<std::string, std::string> stored;
  // Gets the rig after the load, and may click buttons to see what is saved in turn.
  std::function<void(SettingsRig&)> check;
};

// The case by its name, in test names and failure messages.
void PrintTo(const StoredCase& c, std::ostream* os) {
  *os << c.name;
}

class StoredValues : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValues, LoadAsTheControlsTakeThem) {
  MemorySettingsStore store;
  // Each case states only its odd values; the other keys hold what a first run would have saved.
  testing::Fill(store, GetParam().stored);
  SettingsRig rig(store);
  rig.load();
  GetParam().check(rig);
}

const StoredCase kStoredCases[] = {
    {.name = "ThicknessAboveTheSizeComesUpAsTheSize",
     .stored = {{"u12", " 5"}, {"u13", " 9"}},
     .check =
         [](SettingsRig& r) {
           // The size is the upper limit of the thickness: with size 5 a stored 9 comes up as 5,
           // and the control's maximum is 5 as well.
           EXPECT_EQ(r.form2.UserControl13->Value(), 5);
           EXPECT_EQ(r.form1.fw, 5);
           EXPECT_EQ(r.form2.UserControl13->Max(), 5);
         }},
    {.name = "CountAboveTheRangeIsClamped",
     .stored = {{"u11", " 500"}},
     .check =
         [](SettingsRig& r) {
           EXPECT_EQ(r.form1.kol, 200);
           r.form2.Command1_Click();
           // The mended value is what gets saved, with the leading blank that stored numbers
           // carry.
           EXPECT_EQ(r.store.read("p", "u11"), " 200");
         }},
    {.name = "EmptySecondColourSpeedLoadsZero",
     .stored = {{"u19", ""}, {"u16", ""}},
     .check =
         [](SettingsRig& r) {
           // An empty text reads as 0. This control accepts 0, while UserControl16 starts at 1 and
           // lifts it to 1.
           EXPECT_EQ(r.form2.UserControl19->Value(), 0);
           EXPECT_EQ(r.form1.dt1, 2100);
           EXPECT_EQ(r.form2.UserControl16->Value(), 1);
           EXPECT_EQ(r.form1.ddx, 1);
         }},
    {.name = "NumberFollowedByLettersLoadsTheNumber",
     .stored = {{"u117", "250abc"}},
     .check = [](SettingsRig& r) { EXPECT_EQ(r.form1.r, 250); }},
    {.name = "LettersOnlyLoadTheMinimum",
     .stored = {{"u117", "abc"}},
     .check = [](SettingsRig& r) { EXPECT_EQ(r.form1.r, 1); }},
    {.name = "FractionRoundsHalfToEven",
     .stored = {{"u11", " 12.5"}, {"u12", "13.5"}},
     .check =
         [](SettingsRig& r) {
           // Ties go to the even neighbour: 12.5 gives 12 and 13.5 gives 14, where rounding halves
           // up would give 13 and 14.
           EXPECT_EQ(r.form1.kol, 12);
           EXPECT_EQ(r.form1.size, 14);
         }},
    {.name = "MarkerZeroStillCountsAsSettings",
     .stored = {{"f", "0"}, {"u11", " 33"}},
     .check = [](SettingsRig& r) { EXPECT_EQ(r.form1.kol, 33); }},
    {.name = "NumbersBeyondSixteenBitsSaturateBeforeTheClamp",
     .stored = {{"u11", " 99999999999"}, {"u14", "-70000"}, {"u117", std::string(400, '9')}},
     .check =
         [](SettingsRig& r) {
           // Saturation comes first, so a huge number ends at the upper limit. Cutting 99999999999
           // to its low sixteen bits would give -6145, and the clamp would then turn that into 1
           // instead of 200.
           EXPECT_EQ(r.form1.kol, 200);
           EXPECT_EQ(r.form1.dd, 1);
           EXPECT_EQ(r.form1.r, 2134);
         }},
    {.name = "ColourBeyondThirtyTwoBitsSaturates",
     .stored = {{"color", " 99999999999"}},
     .check =
         [](SettingsRig& r) {
           // No control narrows the colour, so the limit of the 32-bit type is itself the result;
           // keeping just the low 32 bits would give 1215752191.
           EXPECT_EQ(r.form3.Color, std::numeric_limits<std::int32_t>::max());
         }},
    {.name = "NegativeColourBeyondThirtyTwoBitsSaturates",
     .stored = {{"color", "-99999999999"}},
     .check =
         [](SettingsRig& r) {
           EXPECT_EQ(r.form3.Color, std::numeric_limits<std::int32_t>::min());
         }},
    {.name = "UnknownArrangementIsTheFreeOne",
     .stored = {{"c", "Треугольник"}, {"l", " 4"}},
     .check =
         [](SettingsRig& r) {
           EXPECT_EQ(r.form2.Combo1->text(), "Произвольное");
           EXPECT_EQ(r.form1.ob, 0);
           // The stored row is still honoured, but read against the free list.
           EXPECT_EQ(r.form1.Color, 2);  // free row 4
         }},
    {.name = "RowOutsideTheListIsRowZero",
     .stored = {{"c", "Линия"}, {"l", " 6"}},
     .check =
         [](SettingsRig& r) {
           // The unticked line list has rows 0 to 5, so 6 is the first number outside it.
           EXPECT_EQ(r.form2.List1->selectedRow(), 0);
           EXPECT_EQ(r.form1.Color, 1);
         }},
    {.name = "NegativeRowIsRowZero",
     .stored = {{"c", "Круг"}, {"l", "-1"}},
     .check =
         [](SettingsRig& r) {
           // The list itself takes -1 as no selection; the load does not pass that on.
           EXPECT_EQ(r.form2.List1->selectedRow(), 0);
           EXPECT_EQ(r.form1.Color, 1);
         }},
    {.name = "CheckStateOtherThanOneTicks",
     .stored = {{"c", "Линия"}, {"c1", " 7"}, {"c2", "-1"}, {"c3", " 0"}, {"l", " 8"}},
     .check =
         [](SettingsRig& r) {
           EXPECT_EQ(r.form2.Check1->state(), 1);
           // Nine rows show that the stored 7 counted as a tick when the line list was filled.
           EXPECT_EQ(r.form2.List1->rowCount(), 9);
           EXPECT_EQ(r.form2.Check2->state(), 1);
           EXPECT_EQ(r.form1.rotate, -1);
           EXPECT_EQ(r.form1.Color, 0);  // rotation overrides row 8 (scheme 15)
           EXPECT_EQ(r.form1.fill, 0);
           r.form2.Command1_Click();
           // Saving writes the state of the box, so 7 and -1 both come back as 1.
           EXPECT_EQ(r.store.read("p", "c1"), " 1");
           EXPECT_EQ(r.store.read("p", "c2"), " 1");
         }},
};

INSTANTIATE_TEST_SUITE_P(Load, StoredValues, ::testing::ValuesIn(kStoredCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SettingsStore, CancelAfterChangesWritesNothing) {
  MemorySettingsStore store;
  testing::Fill(store, {{"u11", " 42"}});
  // A copy, taken before the dialog exists, to compare with after the cancel.
  const auto before = store.values();
  SettingsRig rig(store);
  rig.load();
  rig.form2.UserControl11->setValue(90);
  rig.form2.Combo1->setText("Круг");
  rig.form2.Check2->setState(1);
  rig.form2.Command3_Click();
  EXPECT_EQ(rig.ends, 1);
  EXPECT_EQ(store.values(), before);
  EXPECT_EQ(store.commits, 0);
}

TEST(SettingsStore, FailedSaveShowsTheReasonKeepsTheStoreAndTheDialog) {
  MemorySettingsStore store;
  testing::Fill(store, {{"u11", " 42"}});
  const auto before = store.values();
  store.failCommit = true;
  store.failReason = "только для чтения";
  SettingsRig rig(store);
  rig.load();
  rig.form2.UserControl11->setValue(90);
  rig.form2.Command1_Click();
  // A failed save must not end the program, or the user's changes would be lost with the dialog.
  EXPECT_EQ(rig.ends, 0);
  ASSERT_EQ(rig.messages.size(), 1u);
  EXPECT_EQ(rig.messages[0], "Не удалось сохранить параметры\nтолько для чтения");
  // The save had 90 to write for "u11"; after the failed commit the store must still hold 42 and
  // all its other old values.
  EXPECT_EQ(store.values(), before);
  // The dialog is still usable: a later save that succeeds ends the program.
  store.failCommit = false;
  rig.form2.Command1_Click();
  EXPECT_EQ(rig.ends, 1);
  // The changed value survived the failure in its control and needed no second entry.
  EXPECT_EQ(store.read("p", "u11"), " 90");
}

TEST(SettingsStore, IniStoreThatCannotBeCreatedKeepsNothingAndTellsWhy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A regular file where the store's folder should be: no one can create it.
  QFile blocker(dir.filePath("tovrik"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  IniSettingsStore store(dir.filePath("tovrik/tovrik.ini").toStdString());
  SettingsRig rig(store);
  rig.load();
  rig.form2.Command1_Click();
  EXPECT_EQ(rig.ends, 0);
  ASSERT_EQ(rig.messages.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // message begins with the heading.
  EXPECT_EQ(rig.messages[0].rfind("Не удалось сохранить параметры\n", 0), 0u);
  // The reason comes from the system and its wording is not fixed, so the test only asks that some
  // text follows the heading.
  EXPECT_GT(rig.messages[0].size(), std::string("Не удалось сохранить параметры\n").size());
  EXPECT_FALSE(QFile::exists(dir.filePath("tovrik/tovrik.ini")));
}

TEST(SettingsStore, IniStoreKeepsTheArrangementByteForByte) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("tovrik.ini").toStdString();
  for (const char* arrangement : {"Произвольное", "Линия", "Квадрат", "Круг"}) {
    {
      // Store and rig live in an inner block and are gone before the file is opened again, so the
      // second store has to get the text from disk.
      IniSettingsStore store(path);
      SettingsRig rig(store);
      rig.load();
      rig.form2.Combo1->setText(arrangement);
      rig.form2.Command1_Click();
      // Without a successful save the checks below would read the arrangement left by the previous
      // round, as all rounds share one file.
      ASSERT_EQ(rig.ends, 1);
    }
    IniSettingsStore store(path);
    EXPECT_EQ(store.read("p", "c"), arrangement);
    SettingsRig rig(store);
    rig.load();
    EXPECT_EQ(rig.form2.Combo1->text(), arrangement);
  }
}

}  // namespace
}  // namespace tovrik

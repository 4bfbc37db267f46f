/*
 * Tests the settings page: the values it shows, typed numeric fields that are stored whole or
 * refused whole, Escape during an edit, the detectors-off label, the odd-seed rule and the
 * calibration question for steps per second. SettingsPage builds a known configuration and hooks
 * undo, beep, question and status into counters. It then shows and activates the page so that
 * keystrokes reach the focused field. Each test or case uses a fresh SettingsPage, so every count
 * starts at zero.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include "config/KDConfig.h"
#include "roadview/ui/TypedField.h"
#include "shell/ui/PageSettings.h"
#include "support/ReportCapture.h"

namespace {

// The settings page over a fresh configuration, counting beeps, undo points and questions.
struct SettingsPage {
  KDConfig config;
  TPageSettings page;
  std::vector<std::string> undo;
  int beeps = 0;
  int questions = 0;
  // What the calibration question answers; true accepts the change.
  bool answer = true;
  // The last status text the page set; refusals put their range message here.
  std::string status;

  // Seed 11, 3600 s, detectors from 300 s every 60 s and one step per second: the values the first
  // test reads back.
  SettingsPage() {
    config.SetSeed(11);
    config.SetMaxTime(3600);
    config.SetDetectorTimes(300, 60);
    config.SetTimeStep(1.0f);
    page.SetUndoRecorder([this](const std::string& label) { undo.push_back(label); });
    page.SetBeep([this] { ++beeps; });
    page.SetCalibrationQuestion([this] {
      ++questions;
      return answer;
    });
    page.SetStatus([this](const std::string& text) { status = text; });
    page.SetConfig(&config);
    page.show();
    page.activateWindow();
    // Key clicks go to the focused widget of the active window, so construction waits until the
    // page is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
  }
  // Types into a field over its whole text through the keyboard, then presses `end`.
  static void Type(QLineEdit* edit, const QString& text, Qt::Key end = Qt::Key_Tab) {
    edit->setFocus();
    edit->selectAll();
    // Select all and Delete empty the field, so the new text is typed into an empty field and
    // checked key by key.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, end);
  }
};

}  // namespace

TEST(PageSettings, ShowsTheConfigurationsValues) {
  SettingsPage s;
  EXPECT_EQ(s.page.EditRandomSeed->text(), "11");
  EXPECT_EQ(s.page.EditStopAt->text(), "3600");
  EXPECT_EQ(s.page.ComboBoxDetectorStart->currentText(), "300");
  EXPECT_EQ(s.page.ComboBoxDetectorRepeat->currentText(), "60");
  EXPECT_EQ(s.page.ComboBoxStepsPerSecond->currentIndex(), 0);
}

// Each case types into one field of a fresh page and then tabs away. A stored value changes the
// configuration and its change stamp and adds one undo point. A refused value leaves all three
// alone, flags the field and reports the allowed range. Ranges seen here: stop time 1 to 99999,
// first detector output from 0, a whole-number repeat such as 30 or 90, and a seed up to
// 2147483647.
TEST(PageSettingsFields, StoreATypedNumberOnceOrRefuseItWhole) {
  enum Field { StopAt, DetectorStart, DetectorRepeat, Seed };
  struct Case {
    Field field;
    const char* typed;
    bool stored;
    int value;  // what the configuration holds afterwards
  } cases[] = {
      {StopAt, "1800", true, 1800},
      {StopAt, "1", true, 1},
      {StopAt, "99999", true, 99999},
      {StopAt, "100000", false, 3600},
      {StopAt, "0", false, 3600},
      {StopAt, "abc", false, 3600},
      {StopAt, "180a", false, 3600},
      {StopAt, "1,5", false, 3600},
      {StopAt, "-5", false, 3600},
      {StopAt, "", false, 3600},
      {StopAt, "123456789012", false, 3600},
      {DetectorStart, "12", true, 12},
      {DetectorStart, "0", true, 0},
      {DetectorStart, "-1", false, 300},
      {DetectorStart, "6x0", false, 300},
      {DetectorRepeat, "90", true, 90},
      {DetectorRepeat, "30", true, 30},
      {DetectorRepeat, "1.5", false, 60},
      {DetectorRepeat, "100000", false, 60},
      {Seed, "13", true, 13},
      {Seed, "2147483647", true, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + ": " + c.typed);
    SettingsPage s;
    // Ordered like Field, so the enum indexes both this array and `values`.
    QLineEdit* edits[] = {s.page.EditStopAt, s.page.ComboBoxDetectorStart->lineEdit(),
                          s.page.ComboBoxDetectorRepeat->lineEdit(), s.page.EditRandomSeed};
    QLineEdit* edit = edits[c.field];
    const int stamp = s.config.ChangeStamp();
    SettingsPage::Type(edit, c.typed);
    // The repeat is read back as the gap between the first two outputs, 360 - 300 = 60 for the
    // starting values.
    const int values[] = {s.config.MaxTime(), s.config.DetectorTime(0),
                          s.config.DetectorTime(1) - s.config.DetectorTime(0), s.config.Seed()};
    EXPECT_EQ(values[c.field], c.value);
    EXPECT_EQ(s.undo.size(), c.stored ? 1u : 0u);
    EXPECT_EQ(s.config.ChangeStamp() != stamp, c.stored);
    EXPECT_EQ(edit->text(), c.typed);  // never completed, trimmed or cut
    // The refused flag may sit on the edit itself or, for the combo boxes, on the combo that holds
    // it; either counts.
    EXPECT_EQ(
        edit->parentWidget()->property("refused").toBool() || edit->property("refused").toBool(),
        !c.stored);
    if (!c.stored) {
      EXPECT_NE(s.status.find("allowed is a whole number from"), std::string::npos);
    }
  }
}

// Escape restores the shown 3600 and clears the red frame, so leaving with Tab stores nothing.
TEST(PageSettingsFields, EscapeMidEditPutsTheShownValueBack) {
  SettingsPage s;
  s.page.EditStopAt->setFocus();
  s.page.EditStopAt->selectAll();
  QTest::keyClicks(s.page.EditStopAt, "18x");
  EXPECT_TRUE(s.page.StopAtField->Refused());  // a red frame while typing
  QTest::keyClick(s.page.EditStopAt, Qt::Key_Escape);
  EXPECT_EQ(s.page.EditStopAt->text(), "3600");
  EXPECT_FALSE(s.page.StopAtField->Refused());
  QTest::keyClick(s.page.EditStopAt, Qt::Key_Tab);
  EXPECT_TRUE(s.undo.empty());
}

// Storing 0 as the first output changes the hint from its default to text starting with "detectors
// off".
TEST(PageSettingsFields, FirstDetectorOutputAtZeroSaysTheDetectorsAreOff) {
  SettingsPage s;
  EXPECT_EQ(s.page.LabelDetectorStartOff->text(), "0 = detectors off");
  SettingsPage::Type(s.page.ComboBoxDetectorStart->lineEdit(), "0", Qt::Key_Return);
  EXPECT_EQ(s.config.DetectorTime(0), 0);
  EXPECT_TRUE(s.page.LabelDetectorStartOff->text().startsWith("detectors off"));
}

// An even seed, zero and a non-number all get the same Error report and one beep. The field and
// the configuration stay at 11, with no change recorded.
TEST(PageSettingsSeed, LeavingAnEvenSeedPutsTheSeedBackWithAMessage) {
  for (const char* typed : {"12", "0", "x"}) {
    SCOPED_TRACE(typed);
    SettingsPage s;
    const int stamp = s.config.ChangeStamp();
    ReportCapture capture;
    SettingsPage::Type(s.page.EditRandomSeed, typed);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].caption, "Error");
    EXPECT_EQ(capture.OnlyText(),
              "Random seed must be an odd number\r\nRandom seed adjusted to 11.");
    EXPECT_EQ(s.page.EditRandomSeed->text(), "11");
    EXPECT_EQ(s.config.Seed(), 11);
    EXPECT_EQ(s.config.ChangeStamp(), stamp);
    EXPECT_EQ(s.beeps, 1);
  }
}

// Refusing leaves the list at its old entry and the configuration unchanged. After one yes,
// further changes in the same configuration ask nothing: 0.5 s at entry 1, then back to 1.0 s at
// entry 0, with two questions in all. Setting a configuration again makes the next change ask once
// more.
TEST(PageSettingsStepsPerSecond, AsksTheCalibrationQuestionOnce) {
  SettingsPage s;
  s.answer = false;
  const int stamp = s.config.ChangeStamp();
  s.page.ComboBoxStepsPerSecond->setCurrentIndex(1);
  s.page.ComboBoxStepsPerSecondChange(1);
  EXPECT_EQ(s.questions, 1);
  EXPECT_EQ(s.page.ComboBoxStepsPerSecond->currentIndex(), 0);  // Cancel shows the old value
  EXPECT_EQ(s.config.ChangeStamp(), stamp);

  s.answer = true;
  s.page.ComboBoxStepsPerSecond->setCurrentIndex(1);
  s.page.ComboBoxStepsPerSecondChange(1);
  EXPECT_FLOAT_EQ(s.config.TimeStep(), 0.5f);
  s.page.ComboBoxStepsPerSecondChange(0);
  EXPECT_FLOAT_EQ(s.config.TimeStep(), 1.0f);
  EXPECT_EQ(s.questions, 2);
  EXPECT_EQ(s.undo, (std::vector<std::string>{"simulation steps per second",
                                              "simulation steps per second"}));

  s.page.SetConfig(&s.config);  // an opened configuration asks again
  s.page.ComboBoxStepsPerSecondChange(1);
  EXPECT_EQ(s.questions, 3);
}

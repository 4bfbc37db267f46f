// The detectors and traffic control pages driven through their widgets: each command is one
// undo point, the lists follow the configuration and the road highlights the chosen object.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "roadview/FurnitureEditing.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/ui/PageFurniture.h"
#include "roadview/ui/PageLaneDetectors.h"
#include "roadview/ui/RoadView.h"
#include "roadview/ui/TypedField.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/MainPages.h"
#include "support/ReportCapture.h"
#include "support/ui/FormMainWindowTest.h"

namespace {

// Fetches the detectors and traffic control pages once; the setup stops if either is missing. The
// report capture lives for the whole test, so each test can end by checking that nothing was
// reported.
class FormMainFurnitureTest : public FormMainWindowTest {
 protected:
  void SetUp() override {
    FormMainWindowTest::SetUp();
    detectors = form->Pages().DetectorsPage();
    lights = form->Pages().TrafficControlPage();
    ASSERT_TRUE(detectors && lights);
  }
  ReportCapture capture;
  TPageDetectors* detectors = nullptr;
  TPageTrafficControl* lights = nullptr;
};

TEST_F(FormMainFurnitureTest, NewDetectorThenTypedPositionMovesIt) {
  ShowPage("ItemDetectors");
  ASSERT_TRUE(detectors->isVisible());
  const int before = Config().DetectorCount();
  // A new detector goes at position 1, becomes the chosen one and hands focus to its position
  // field.
  Click(detectors->BitBtnNewDetector);
  ASSERT_EQ(Config().DetectorCount(), before + 1);
  EXPECT_EQ(UndoCaption(), "&Undo new detector");
  const int d = detectors->Chosen();
  ASSERT_GE(d, 0);
  EXPECT_EQ(Config().DetectorPosition(d), 1);
  // The combo box lists one item per detector in the configuration.
  EXPECT_EQ(detectors->ComboBoxCurrentDetector->count(), Config().DetectorCount());
  EXPECT_TRUE(detectors->EditDetectorPosition->hasFocus());
  // The chosen detector is highlighted on the road.
  EXPECT_EQ(DrawKind(form->RoadView()->DrawFlags()), RoadDrawKind::Detector);

  // A position past the road end, and then a non-number, each keep Move hidden.
  Type(detectors->EditDetectorPosition, "99999999");  // beyond the road
  EXPECT_FALSE(detectors->BitBtnMoveDetector->isVisible());
  Type(detectors->EditDetectorPosition, "x");
  EXPECT_FALSE(detectors->BitBtnMoveDetector->isVisible());
  Type(detectors->EditDetectorPosition, "1234");
  // 1234 is valid, so Move appears; after the move the field shows the new position and Move hides
  // again, since nothing is pending.
  Click(detectors->BitBtnMoveDetector);
  EXPECT_EQ(UndoCaption(), "&Undo move detector");
  EXPECT_EQ(Config().DetectorPosition(detectors->Chosen()), 1234);
  EXPECT_EQ(detectors->EditDetectorPosition->text(), "1234");
  EXPECT_FALSE(detectors->BitBtnMoveDetector->isVisible());

  // A position another detector holds keeps Move hidden.
  Click(detectors->BitBtnNewDetector);
  Type(detectors->EditDetectorPosition, "1234");
  EXPECT_FALSE(detectors->BitBtnMoveDetector->isVisible());

  Click(detectors->BitBtnRemoveDetector);
  EXPECT_EQ(UndoCaption(), "&Undo remove detector");
  // Removing the second detector brings the count back to one above the start, and undoing
  // restores it.
  EXPECT_EQ(Config().DetectorCount(), before + 1);
  form->ItemUndoClick();
  EXPECT_EQ(form->Config().DetectorCount(), before + 2);
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainFurnitureTest, InsertEveryAndDeleteAll) {
  ShowPage("ItemDetectors");
  Click(detectors->BitBtnNewDetector);
  Click(detectors->BitBtnDeleteAllDetectors);
  EXPECT_EQ(UndoCaption(), "&Undo delete all detectors");
  EXPECT_EQ(Config().DetectorCount(), 0);
  // With no detectors left there is nothing to delete, so the button is disabled.
  EXPECT_FALSE(detectors->BitBtnDeleteAllDetectors->isEnabled());
  EXPECT_FALSE(detectors->BitBtnCenteredInSections->isVisible());  // DOVEL mode only
  Type(detectors->EditEvery, "9");
  // A spacing of 9 leaves Insert every disabled.
  EXPECT_FALSE(detectors->BitBtnEveryN->isEnabled());
  Type(detectors->EditEvery, "1000");
  Click(detectors->BitBtnEveryN);
  EXPECT_EQ(UndoCaption(), "&Undo add detectors");
  // One detector per full 1000 m below the road end: a 6500 m road would get 6499 / 1000 = 6.
  EXPECT_EQ(Config().DetectorCount(), (Config().Length() - 1) / 1000);
  EXPECT_EQ(detectors->ComboBoxCurrentDetector->count(), Config().DetectorCount());
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainFurnitureTest, NewLightThenApplyChecksTheTimes) {
  ShowPage("ItemTrafficControl");
  ASSERT_TRUE(lights->isVisible());
  // Apply stays disabled until a light exists and is chosen.
  EXPECT_FALSE(lights->BitBtnTrafficLightApply->isEnabled());
  lights->ComboBoxTrafficLightLane->setCurrentIndex(1);
  Click(lights->BitBtnTrafficLightNew);
  ASSERT_EQ(Config().TrafficLightCount(), 1);
  EXPECT_EQ(UndoCaption(), "&Undo new traffic light");
  // Combo index 1 is stored as lane 1 and shown as lane 2 in the light's caption; a new light
  // starts with a 90 s cycle.
  EXPECT_EQ(Config().TrafficLightLane(0), 1);
  EXPECT_EQ(Config().TrafficLightCycleTime(0), 90);
  EXPECT_EQ(lights->ComboBoxCurrentTrafficLight->currentText(), "1: position 1m lane 2");
  EXPECT_EQ(DrawKind(form->RoadView()->DrawFlags()), RoadDrawKind::TrafficLight);

  Type(lights->EditTrafficLightPosition, "1500");
  // A position inside the road enables Apply.
  EXPECT_TRUE(lights->BitBtnTrafficLightApply->isEnabled());
  Type(lights->EditTrafficLightCycleTime, "33");  // 30 + 3 is not below 33
  EXPECT_FALSE(lights->BitBtnTrafficLightApply->isEnabled());
  Type(lights->EditTrafficLightCycleTime, "abc");
  EXPECT_FALSE(lights->BitBtnTrafficLightApply->isEnabled());
  // 34 exceeds green 30 plus yellow 3, so Apply is enabled again.
  Type(lights->EditTrafficLightCycleTime, "34");
  Click(lights->BitBtnTrafficLightApply);
  EXPECT_EQ(UndoCaption(), "&Undo change traffic light");
  EXPECT_EQ(Config().TrafficLightPosition(0), 1500);
  EXPECT_EQ(Config().TrafficLightCycleTime(0), 34);
  // After the apply nothing is pending, so Apply disables, and the caption follows the new
  // position.
  EXPECT_FALSE(lights->BitBtnTrafficLightApply->isEnabled());
  EXPECT_EQ(lights->ComboBoxCurrentTrafficLight->currentText(), "1: position 1500m lane 2");

  Click(lights->BitBtnTrafficLightDelete);
  EXPECT_EQ(Config().TrafficLightCount(), 0);
  EXPECT_EQ(UndoCaption(), "&Undo delete traffic light");
  // Deleting and then undoing brings the light back.
  form->ItemUndoClick();
  EXPECT_EQ(form->Config().TrafficLightCount(), 1);
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainFurnitureTest, TypedDetectorPositionIsTakenOnTabOrRefusedWhole) {
  ShowPage("ItemDetectors");
  // The new detector stands at 1; the one added directly stands at 1000.
  Click(detectors->BitBtnNewDetector);  // at 1, chosen
  Config().AddDetector(1000);           // detector 1, the downstream one
  // DetectorAt finds the detector at position 1, which becomes the chosen one.
  detectors->ChooseDetector(DetectorAt(Config(), 1));
  struct Case {
    const char* typed;
    const char* reason;  // in the status bar; empty when the detector moves there
  } cases[] = {
      {"abc", "is not a number"},
      {"12a", "is not a number"},
      {"1,5", "decimal comma"},
      {"-5", "is below the minimum"},
      {"0", "is below the minimum"},
      {"99999", "is above the maximum"},
      {"", "the field is empty"},
      {"1000", "detector 1 stands there"},
      {"700", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Top counts the undo points; an accepted position adds exactly one, a refused one adds none.
    const int points = form->Undo().Top();
    QLineEdit* field = detectors->EditDetectorPosition;
    field->setFocus();
    Type(field, c.typed);
    QTest::keyClick(field, Qt::Key_Tab);
    // An empty reason marks the one case in which the detector is expected to move.
    const bool moved = *c.reason == 0;
    EXPECT_EQ(form->Undo().Top(), points + (moved ? 1 : 0));
    // A detector at 700 exists only after the accepted case.
    EXPECT_EQ(DetectorAt(Config(), 700) >= 0, moved);
    if (!moved) {
      // A refused entry stays in the field exactly as typed and marks the field refused, with the
      // reason in the status bar.
      EXPECT_EQ(field->text(), c.typed);
      EXPECT_TRUE(detectors->PositionField->Refused());
      EXPECT_NE(form->statusBar()->currentMessage().toStdString().find(c.reason),
                std::string::npos);
      QTest::keyClick(field, Qt::Key_Escape);  // the shown position back
      EXPECT_EQ(field->text(), "1");
      EXPECT_FALSE(detectors->PositionField->Refused());
    }
  }
  // Only the final case moved the detector, so the newest point is the move.
  EXPECT_EQ(UndoCaption(), "&Undo move detector");
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainFurnitureTest, TypedLightFieldsApplyOnEnterOrAreRefusedWhole) {
  ShowPage("ItemTrafficControl");
  Click(lights->BitBtnTrafficLightNew);  // lane 1 at 1 m; 90, 30, 3 and 0 s
  // The road length as text is the position a light may not take.
  const std::string end = std::to_string(Config().Length());
  enum Field { Position, Cycle, Green, Yellow, Offset };
  struct Case {
    Field field;
    std::string typed;
    // Values for one field are applied in order, so each accepted one builds on the earlier ones:
    // green 20 and yellow 4 are checked against the 60 s cycle accepted before them.
    int stored;  // the light's value afterwards; -1: refused, the light unchanged
  } cases[] = {
      {Position, "abc", -1}, {Position, "12a", -1},  {Position, "1,5", -1},
      {Position, "-5", -1},  {Position, "0", -1},    {Position, "99999999", -1},
      {Position, "", -1},    {Position, end, -1},    {Position, "700", 700},
      {Cycle, "2", -1},      {Cycle, "1000", -1},    {Cycle, "33", -1},
      {Cycle, "60", 60},     {Green, "0", -1},       {Green, "x", -1},
      {Green, "20", 20},     {Yellow, "0", -1},      {Yellow, "4", 4},
      {Offset, "-1", -1},    {Offset, "100000", -1}, {Offset, "10", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + ": " + c.typed);
    const LightFields before = LightFieldsOf(Config(), 0);
    const int points = form->Undo().Top();
    // The order follows Field, so c.field picks both the edit and the matching value below.
    QLineEdit* const edits[] = {lights->EditTrafficLightPosition, lights->EditTrafficLightCycleTime,
                                lights->EditTrafficLightGreenTime,
                                lights->EditTrafficLightYellowTime,
                                lights->EditTrafficLightStartOffset};
    QLineEdit* field = edits[c.field];
    field->setFocus();
    Type(field, QString::fromStdString(c.typed));
    // Enter applies a valid entry at once, with no click on Apply.
    QTest::keyClick(field, Qt::Key_Return);
    const LightFields after = LightFieldsOf(Config(), 0);
    const int values[] = {after.position, after.cycle, after.green, after.yellow, after.offset};
    // Accepted values add one undo point and refused ones none.
    EXPECT_EQ(form->Undo().Top(), points + (c.stored >= 0 ? 1 : 0));
    if (c.stored >= 0) {
      EXPECT_EQ(values[c.field], c.stored);
      EXPECT_EQ(form->statusBar()->currentMessage(), "");  // no earlier refusal left standing
      continue;
    }
    // A refused entry changes none of the light's values, keeps the text, disables Apply and
    // leaves a reason in the status bar.
    EXPECT_FALSE(LightFieldsDiffer(Config(), 0, before));
    EXPECT_EQ(field->text().toStdString(), c.typed);  // kept, with the reason
    EXPECT_FALSE(lights->BitBtnTrafficLightApply->isEnabled());
    EXPECT_NE(form->statusBar()->currentMessage(), "");
    QTest::keyClick(field, Qt::Key_Escape);  // the light's value back
    EXPECT_FALSE(LightFieldsDiffer(Config(), 0, before));
  }
  // The accepted 60 is still shown after the later cases.
  EXPECT_EQ(lights->EditTrafficLightCycleTime->text(), "60");
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainFurnitureTest, LightsStandOnPavedLanesAndDisabledButtonsSayWhy) {
  ShowPage("ItemTrafficControl");
  // Disabled buttons carry a tooltip giving the reason.
  EXPECT_EQ(lights->BitBtnTrafficLightApply->toolTip(), "No traffic light is chosen");
  EXPECT_EQ(lights->BitBtnTrafficLightDeleteAll->toolTip(), "There are no traffic lights");
  // The default road has three lanes: lane 5 is paved nowhere.
  lights->ComboBoxTrafficLightLane->setCurrentIndex(4);
  // On the default three-lane road lane 5 has no paved position, so New adds no light and says so
  // in the status bar.
  Click(lights->BitBtnTrafficLightNew);
  EXPECT_EQ(Config().TrafficLightCount(), 0);
  EXPECT_NE(form->statusBar()->currentMessage().indexOf("lane 5 has no paved position"), -1);

  lights->ComboBoxTrafficLightLane->setCurrentIndex(0);
  Click(lights->BitBtnTrafficLightNew);
  ASSERT_EQ(Config().TrafficLightCount(), 1);
  EXPECT_EQ(Config().TrafficLightPosition(0), 1);
  lights->ComboBoxTrafficLightLane->setCurrentIndex(4);
  // TrafficLightChange re-checks the pending values; lane 5 is unpaved at the light's 1 m, so
  // Apply disables and the tooltip names both.
  lights->TrafficLightChange();
  EXPECT_FALSE(lights->BitBtnTrafficLightApply->isEnabled());
  EXPECT_EQ(lights->BitBtnTrafficLightApply->toolTip(), "Lane 5 is not paved at 1 m");
  lights->ComboBoxTrafficLightLane->setCurrentIndex(0);
  QLineEdit* cycle = lights->EditTrafficLightCycleTime;
  cycle->setFocus();
  Type(cycle, "1,5");
  // Index 1 of TypedLightFields is the cycle field; the refusal reason also reaches Apply's
  // tooltip.
  EXPECT_TRUE(lights->TypedLightFields[1]->Refused());
  EXPECT_NE(lights->BitBtnTrafficLightApply->toolTip().indexOf("decimal comma"), -1);
  Type(cycle, "60");
  QTest::keyClick(cycle, Qt::Key_Return);  // Enter applies
  EXPECT_EQ(Config().TrafficLightCycleTime(0), 60);
  EXPECT_EQ(UndoCaption(), "&Undo change traffic light");
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainFurnitureTest, LaneDetectorsOfALightAreAddedMovedAndRemoved) {
  ShowPage("ItemTrafficControl");
  TLaneDetectorSection* section = lights->LaneDetectors;
  // New stays disabled, with a tooltip saying why, until a light is chosen.
  EXPECT_FALSE(section->BitBtnLaneDetectorNew->isEnabled());
  EXPECT_EQ(section->BitBtnLaneDetectorNew->toolTip(), "Choose a traffic light first");
  lights->ComboBoxTrafficLightLane->setCurrentIndex(1);
  Click(lights->BitBtnTrafficLightNew);
  Type(lights->EditTrafficLightPosition, "2000");
  Click(lights->BitBtnTrafficLightApply);
  // The new lane detector takes the chosen light's controller name, its 2000 m position and its
  // lane.
  Click(section->BitBtnLaneDetectorNew);
  ASSERT_EQ(Config().LaneDetectorCount(), 1);
  EXPECT_EQ(UndoCaption(), "&Undo new lane detector");
  EXPECT_EQ(Config().LaneDetectorController(0), "light1");
  EXPECT_EQ(Config().LaneDetectorPosition(0), 2000);
  EXPECT_EQ(Config().LaneDetectorLane(0), 1);
  // The road shows the chosen light and the chosen lane detector.
  EXPECT_EQ(SelectedTrafficLight(form->RoadView()->DrawFlags()), 0);
  EXPECT_EQ(SelectedLaneDetector(form->RoadView()->DrawFlags()), 0);

  const int points = form->Undo().Top();
  QLineEdit* position = section->EditLaneDetectorPosition;
  // 3 m: it would start before 0
  for (const char* bad : {"abc", "12a", "1,5", "3", "0", "-1", "99999999", ""}) {
    SCOPED_TRACE(bad);
    Type(position, bad);
    // Each bad entry is refused on Enter: the stored position stays 2000, Apply disables with a
    // reason, and Escape shows 2000 again.
    QTest::keyClick(position, Qt::Key_Return);
    EXPECT_EQ(Config().LaneDetectorPosition(0), 2000);
    EXPECT_FALSE(section->BitBtnLaneDetectorApply->isEnabled());
    EXPECT_FALSE(section->BitBtnLaneDetectorApply->toolTip().isEmpty());
    QTest::keyClick(position, Qt::Key_Escape);
    EXPECT_EQ(position->text(), "2000");
  }
  // None of the refusals added an undo point.
  EXPECT_EQ(form->Undo().Top(), points);
  section->ComboBoxLaneDetectorLane->setCurrentIndex(6);  // lane 7 is not paved
  Type(position, "1950");
  EXPECT_NE(section->BitBtnLaneDetectorApply->toolTip().indexOf("Lane 7 is not paved"), -1);
  // Back on lane index 1, 1950 is accepted on Enter and becomes one "change lane detector" point.
  section->ComboBoxLaneDetectorLane->setCurrentIndex(1);
  Type(position, "1950");
  QTest::keyClick(position, Qt::Key_Return);
  EXPECT_EQ(Config().LaneDetectorPosition(0), 1950);
  EXPECT_EQ(UndoCaption(), "&Undo change lane detector");
  Click(section->BitBtnLaneDetectorRemove);
  EXPECT_EQ(Config().LaneDetectorCount(), 0);
  // Removing and then undoing brings the lane detector back.
  form->ItemUndoClick();
  EXPECT_EQ(form->Config().LaneDetectorCount(), 1);
  EXPECT_TRUE(capture.Empty());
}

}  // namespace

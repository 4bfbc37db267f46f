// The traffic demand pages of the main window driven with real mouse and key events: names
// typed into the grids, borders of the composition and OD bars dragged, flows pasted into the
// flow table and parameters moved with their sliders. Each change is checked in the
// configuration and by its undo label.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cmath>

#include "config/ConfigRW.h"
#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "config/VDCTypes.h"
#include "config/fs_params.h"
#include "roadview/DemandShares.h"
#include "roadview/ui/BarEditor.h"
#include "roadview/ui/PageDemandBars.h"
#include "roadview/ui/PageFlowPerOrigin.h"
#include "roadview/ui/PageODNames.h"
#include "roadview/ui/PageParameters.h"
#include "roadview/ui/ShareTable.h"
#include "shell/GoldenFile.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/MainPages.h"
#include "support/ReportCapture.h"

namespace {

// Each test gets a fresh main window whose QSettings go to a temporary directory and which has the
// weaving example open. Every question the window asks is recorded in `questions` and answered
// with the current value of `answer`.
class TrafficPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settingsDir.isValid());
    // The settings path is redirected before the form is built, so whatever the form reads or
    // writes through QSettings lands in the temporary directory and not in the user's own
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    form = std::make_unique<TFormMain>(StartupInfo{"/opt/kavro/kavro", "/unused/", {}});
    // The asker returns `answer` as it is at the moment of asking. A test can therefore switch
    // from Cancel to Ok between steps and count the questions by the size of `questions`.
    form->SetQuestionAsker([this](const Question& question) {
      questions.push_back(question.Text);
      return answer;
    });
    form->resize(1100, 760);
    form->show();
    form->activateWindow();
    // Key clicks go to the focus widget, which needs an active window; the assertion ends SetUp at
    // once if the window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The file name is set before OpenConfiguration, which then opens the weaving example. Every
    // test relies on its two origins, checked just below.
    form->Document().SetOpenDialogName(std::string(KAVRO_SOURCE_DIR) + "/examples/weaving.kav");
    form->Document().OpenConfiguration();
    ASSERT_EQ(Config().SourceCount(), 2);
  }
  // The program mode is global state outside the form, so it is set back to KAVRO after each test
  // and the next test starts in the same mode.
  void TearDown() override { SetProgramMode(KAVRO); }

  KDConfig& Config() { return form->Config(); }
  // Returns an empty string when nothing can be undone, so comparing with "" shows that no change
  // was recorded.
  std::string UndoLabel() const { return form->Undo().CanUndo() ? form->Undo().UndoLabel() : ""; }
  // Opens a page through its menu action, failing if the page has no action. Processing events
  // afterwards lets the page appear before its widgets are used.
  void Choose(const char* item) {
    QAction* action = form->PageItem(item);
    ASSERT_NE(action, nullptr);
    action->trigger();
    QApplication::processEvents();
  }
  // Opens the cell's editor with F2, replaces its text and presses Enter.
  static void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text) {
    grid->setFocus();
    grid->setCurrentCell(row, column);
    // F2 starts editing the current cell; the focus widget is then expected to be a QLineEdit, and
    // the assertion fails if no editor opened.
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selecting all and deleting empties the editor, so the typed text replaces the old value
    // instead of being added to it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over, then the page takes it: two rounds of posted events.
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // Drags segment (row, column) of a bar editor from x within it by dx pixels.
  static void DragSegment(TBarEditor* editor, int row, int column, int x, int dx) {
    TDragSegment* segment = editor->SegmentAt(row, column);
    ASSERT_NE(segment, nullptr);
    // Pressing at half the segment's height keeps the press inside the segment whatever its
    // height.
    const int y = segment->height() / 2;
    QTest::mousePress(segment, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    // A move to the halfway point comes before the final one, so the editor sees a drag in steps
    // as with a real mouse. The release is at the final position.
    QTest::mouseMove(segment, QPoint(x + dx / 2, y));
    QTest::mouseMove(segment, QPoint(x + dx, y));
    QTest::mouseRelease(segment, Qt::LeftButton, Qt::NoModifier, QPoint(x + dx, y));
  }

  // Declared before `form`, so it is destroyed after the form, and anything the form writes to
  // settings while closing still goes to this directory.
  QTemporaryDir settingsDir;
  std::unique_ptr<TFormMain> form;
  std::vector<std::string> questions;
  // Ok by default; tests that need Cancel or Yes set it before the action that asks.
  Answer answer = Answer::Ok;
};

}  // namespace

TEST_F(TrafficPagesTest, TypedDuplicateNameGetsASuffixAndOneWarning) {
  Choose("ItemODNames");
  TPageODNames* page = form->Pages().ODNamesPage();
  ASSERT_TRUE(page->StringGridSinkNames->isVisible());
  // Column 0 of the sink grid holds the sink's place label, and the editable name is in column 1.
  EXPECT_EQ(page->StringGridSinkNames->item(1, 0)->text(), "Section 2, lane 3-3");
  ReportCapture capture;
  // Another sink in the example already uses the name typed here, so the stored and shown name
  // becomes "Through_1", with exactly one warning.
  TypeIntoCell(page->StringGridSinkNames, 1, 1, "Through");
  page->StringGridSourceNames->setFocus();  // leaving the grid stores its names
  EXPECT_EQ(Config().SinkName(1), "Through_1");
  EXPECT_EQ(page->StringGridSinkNames->item(1, 1)->text(), "Through_1");
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].caption, "Warning");
  EXPECT_EQ(capture.Reports()[0].text, "One or more names have been adjusted to remove duplicates");
  EXPECT_EQ(UndoLabel(), "change sink name");
}

TEST_F(TrafficPagesTest, OriginNamesCanBeExchanged) {
  Choose("ItemODNames");
  TPageODNames* page = form->Pages().ODNamesPage();
  ReportCapture capture;
  // Two origin names are typed one after the other; neither clashes with another name, so no
  // report is expected.
  TypeIntoCell(page->StringGridSourceNames, 0, 1, "Main");
  TypeIntoCell(page->StringGridSourceNames, 1, 1, "On-ramp");
  page->StringGridSinkNames->setFocus();
  EXPECT_EQ(Config().SourceName(0), "Main");
  EXPECT_EQ(Config().SourceName(1), "On-ramp");
  EXPECT_TRUE(capture.Empty());
  EXPECT_EQ(UndoLabel(), "change source name");
  // An empty name is refused: the stored name comes back.
  TypeIntoCell(page->StringGridSourceNames, 0, 1, "");
  page->StringGridSinkNames->setFocus();
  EXPECT_EQ(Config().SourceName(0), "Main");
  EXPECT_EQ(page->StringGridSourceNames->item(0, 1)->text(), "Main");
}

TEST_F(TrafficPagesTest, DraggingTheTruckBorderChangesTheTruckShare) {
  Choose("ItemComposition");
  TPageComposition* page = form->Pages().CompositionPage();
  ASSERT_TRUE(page->RadioButtonTruckFraction->isChecked());
  TBarEditor* bars = page->DragPanelComposition;
  const int width = bars->Scale()->PanelWidth;
  // With more than 300 pixels, one pixel is less than a third of a percent, and a tenth of the bar
  // is at least 30 pixels.
  ASSERT_GT(width, 300);
  // The second origin starts at 17 % trucks, matching the cars caption of 83.0 %.
  EXPECT_NEAR(ClassShare(Config(), 1, 1), 0.17f, 1e-3);
  TDragSegment* cars = bars->SegmentAt(1, 0);
  ASSERT_NE(cars, nullptr);
  EXPECT_EQ(cars->Caption, "passenger cars: 83.0%");
  // The border between cars and trucks moves 10 % of the bar to the left: 27 % trucks.
  DragSegment(bars, 1, 0, cars->width() - 1, -width / 10);
  // Each class is stored in whole percents and read normalised: about 27 % trucks.
  EXPECT_NEAR(ClassShare(Config(), 1, 1), 0.27f, 0.02f);
  // After the drag, vehicle types 3 and 4 of this origin have equal probabilities.
  EXPECT_NEAR(Config().OVProbability(1, 3, true), Config().OVProbability(1, 4, true), 1e-6);
  EXPECT_EQ(UndoLabel(), "change probability");
  // The other origin keeps its mix; the bars show the stored shares.
  EXPECT_NEAR(ClassShare(Config(), 0, 1), 0.11f, 1e-3);
  // The trucks segment gets a new caption after the drag; only its leading label is checked.
  EXPECT_EQ(bars->SegmentAt(1, 1)->Caption.left(7), "trucks:");
}

TEST_F(TrafficPagesTest, AllVehicleTypesKeepWholePercentsAddingUpToOneHundred) {
  Choose("ItemComposition");
  TPageComposition* page = form->Pages().CompositionPage();
  // Choosing all vehicle types shows one segment per type; the assertion checks that a fifth
  // segment, index 4, exists.
  QTest::mouseClick(page->RadioButtonAllVehicleTypes, Qt::LeftButton);
  TBarEditor* bars = page->DragPanelComposition;
  ASSERT_NE(bars->SegmentAt(0, 4), nullptr);
  TDragSegment* second = bars->SegmentAt(0, 1);
  // The second segment is dragged from its middle by a twentieth of the bar, about 5 %.
  DragSegment(bars, 0, 1, second->width() / 2, bars->Scale()->PanelWidth / 20);
  float sum = 0;
  for (int t = 0; t < 5; ++t) {
    const float p = Config().OVProbability(0, t, true);
    // Each type must hold a whole percent: for example 0.23 gives 23.0 against round(23.0), within
    // 1e-3.
    EXPECT_NEAR(p * 100, std::round(p * 100), 1e-3) << t;
    sum += p;
  }
  EXPECT_NEAR(sum, 1.0f, 1e-5);
  EXPECT_EQ(UndoLabel(), "change probability");
}

TEST_F(TrafficPagesTest, OuterEdgesCannotBeDragged) {
  Choose("ItemComposition");
  TPageComposition* page = form->Pages().CompositionPage();
  QTest::mouseClick(page->RadioButtonAllVehicleTypes, Qt::LeftButton);
  // Five types: dragging the first segment's left edge does nothing either.
  const int stamp = Config().ChangeStamp();
  // The press at x = 1 is on the left outer edge of the first segment, and it moves 50 pixels to
  // the right.
  DragSegment(page->DragPanelComposition, 0, 0, 1, 50);
  EXPECT_EQ(Config().ChangeStamp(), stamp);
  EXPECT_EQ(UndoLabel(), "");
}

TEST_F(TrafficPagesTest, OdDragChangesTheChosenVehicleTypeOnly) {
  Choose("ItemOriginDestinationMatrix");
  TPageODMatrix* page = form->Pages().ODMatrixPage();
  // The combo box holds "All" followed by the vehicle types; pressing Down from "All" selects type
  // 0.
  ASSERT_EQ(page->ComboBoxODVehicleType->count(), 6);
  EXPECT_EQ(page->ComboBoxODVehicleType->currentText(), "All");
  TBarEditor* bars = page->DragPanelOD;
  // With "All" chosen nothing is stored.
  TDragSegment* through = bars->SegmentAt(0, 0);
  const int width = bars->Scale()->PanelWidth;
  DragSegment(bars, 0, 0, through->width() - 1, -width / 5);
  // The drag made while "All" is chosen leaves no undo step.
  EXPECT_EQ(UndoLabel(), "");
  page->ComboBoxODVehicleType->setFocus();
  QTest::keyClick(page->ComboBoxODVehicleType, Qt::Key_Down);
  ASSERT_EQ(page->VehicleType(), 0);
  // The segment is looked up again after the type changes, instead of reusing the pointer fetched
  // earlier.
  through = bars->SegmentAt(0, 0);
  DragSegment(bars, 0, 0, through->width() - 1, -width / 5);
  // Each neighbour is read normalised just before it changes: about 70 % and 30 %.
  EXPECT_NEAR(Config().ODProbability(0, 0, 0, false), 0.70f, 0.04f);
  EXPECT_NEAR(Config().ODProbability(0, 1, 0, false), 0.30f, 0.04f);
  // Type 1 still has exactly 0.9 for the same origin and destination, so only the chosen type
  // changed.
  EXPECT_FLOAT_EQ(Config().ODProbability(0, 0, 1, true), 0.9f);
  EXPECT_EQ(UndoLabel(), "change probability");
  // Both destinations lie downstream of the on-ramp: no red bar.
  EXPECT_FALSE(bars->SegmentAt(0, 1)->Warn);
}

TEST_F(TrafficPagesTest, TypedFlowIsStoredAndTheTimeEditorRefusesADuplicate) {
  Choose("ItemFlowPerOrigin");
  TPageFlowPerOrigin* page = form->Pages().FlowPerOriginPage();
  QTableWidget* grid = page->StringGridOF;
  // Row 0 holds the time points and column 0 the origin names, so grid cell (2, 2) is origin 1,
  // point 1, which is OFlowValue(1, 1).
  ASSERT_EQ(grid->columnCount(), 4);
  // The C++ literal holds two backslashes, so the cell text shows two backslashes between the
  // words.
  EXPECT_EQ(grid->item(0, 0)->text(), "Origin \\\\ Time");
  TypeIntoCell(grid, 2, 2, "3900");
  EXPECT_EQ(Config().OFlowValue(1, 1), 3900);
  EXPECT_EQ(UndoLabel(), "flow change");
  // Letters never reach the cell: the editor stays open with them until Escape.
  TypeIntoCell(grid, 2, 3, "x");
  EXPECT_EQ(Config().OFlowValue(1, 2), 3200);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

  // A click on the header of the 900 column opens the time editor.
  const QRect header = grid->visualRect(grid->model()->index(0, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, header.center());
  ASSERT_TRUE(page->EditOF->isVisible());
  ReportCapture capture;
  page->EditOF->selectAll();
  QTest::keyClicks(page->EditOF, "2700");
  QTest::keyClick(page->EditOF, Qt::Key_Return);
  // Typing 2700, a time another column already has, gives exactly one report, and the editor stays
  // open.
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].text, "All times must be distinct");
  EXPECT_TRUE(page->EditOF->isVisible());
  // A sixth digit would pass 35999 s: the key is refused.
  page->EditOF->selectAll();
  QTest::keyClicks(page->EditOF, "36000");
  EXPECT_EQ(page->EditOF->text(), "3600");
  // setText skips the key filter; 3000 is a new, distinct time.
  page->EditOF->setText("3000");
  QTest::keyClick(page->EditOF, Qt::Key_Return);
  EXPECT_FALSE(page->EditOF->isVisible());
  // The edited point moves from 900 to 3000 and is placed after 2700, taking its flow along. So
  // 2700 is now point 1, and the 3900 typed earlier now sits at point 2 with time 3000.
  EXPECT_EQ(Config().OFlowTime(1, 1), 2700);
  EXPECT_EQ(Config().OFlowTime(1, 2), 3000);
  EXPECT_EQ(Config().OFlowValue(1, 2), 3900);
  EXPECT_EQ(UndoLabel(), "change flow time");
}

TEST_F(TrafficPagesTest, AddAndDeleteColumns) {
  Choose("ItemFlowPerOrigin");
  TPageFlowPerOrigin* page = form->Pages().FlowPerOriginPage();
  QTableWidget* grid = page->StringGridOF;
  // Row 1 is origin 0 and column 3 its third point. Adding a point there gives a fifth column with
  // time 4500 and flow 800.
  grid->setCurrentCell(1, 3);
  QTest::mouseClick(page->BitBtnAddPoint, Qt::LeftButton);
  ASSERT_EQ(grid->columnCount(), 5);
  EXPECT_EQ(grid->item(0, 4)->text(), "4500");
  EXPECT_EQ(Config().OFlowTime(0, 3), 4500);
  EXPECT_EQ(Config().OFlowValue(0, 3), 800);
  EXPECT_EQ(UndoLabel(), "flow change");
  // Column 2 is point 1. After it is deleted, the 2700 that was point 2 becomes point 1.
  grid->setCurrentCell(1, 2);
  ASSERT_TRUE(page->BitBtnDeletePoint->isEnabled());
  QTest::mouseClick(page->BitBtnDeletePoint, Qt::LeftButton);
  EXPECT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(Config().OFlowTime(0, 1), 2700);
}

TEST_F(TrafficPagesTest, BadPasteShowsWhyAndChangesNothing) {
  Choose("ItemFlowPerOrigin");
  TPageFlowPerOrigin* page = form->Pages().FlowPerOriginPage();
  page->StringGridOF->setCurrentCell(1, 1);
  // The whole configuration is written to text before and after each paste with the same second
  // argument, so the texts match only if nothing changed.
  const std::string before = KavroConfigText(Config(), "x\n");
  // A negative flow, a decimal comma, a non-number on a second line, and an empty line between two
  // lines. Each must give exactly one error report.
  for (const char* text : {"100\t-5", "100,5", "1\t2\nabc", "0\r\n\r\n5"}) {
    SCOPED_TRACE(text);
    QApplication::clipboard()->setText(text);
    ReportCapture capture;
    page->StringGridOF->setFocus();
    QTest::keyClick(page->StringGridOF, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].caption, "Error");
    EXPECT_EQ(KavroConfigText(Config(), "x\n"), before);
  }
}

// A morning peak of 24 hourly values copied from a spreadsheet's time and flow columns, pasted
// on the main origin's name, saved and opened again.
TEST_F(TrafficPagesTest, PastedMorningPeakSurvivesSavingAndOpening) {
  Choose("ItemFlowPerOrigin");
  TPageFlowPerOrigin* page = form->Pages().FlowPerOriginPage();
  const int flows[24] = {600,  400,  300,  300,  500,  1200, 2800, 4200, 4600, 3600, 2900, 2800,
                         2900, 2900, 3000, 3200, 3600, 3900, 3400, 2600, 2000, 1600, 1200, 900};
  std::string block;
  for (int h = 0; h < 24; ++h)
    block += std::to_string(h * 3600 / 2) + "\t" + std::to_string(flows[h]) + "\r\n";
  QApplication::clipboard()->setText(QString::fromStdString(block));
  QTableWidget* grid = page->StringGridOF;
  // The name cell of "Main" (row 2).
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid->visualRect(grid->model()->index(2, 0)).center());
  ASSERT_EQ(page->CurrentRow(), 2);
  ASSERT_EQ(page->CurrentColumn(), 0);
  // PasteFlowValues(false) must report success for this block before the paste action is
  // triggered.
  ASSERT_TRUE(page->PasteFlowValues(false));
  page->ItemPasteFlow->trigger();
  EXPECT_EQ(UndoLabel(), "flow change");
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(Config().OFlowTime(1, h), h * 1800);
    EXPECT_EQ(Config().OFlowValue(1, h), flows[h]);
  }
  // A time of -1 after point 23 shows the graph has exactly the 24 pasted points and keeps none of
  // the old ones.
  EXPECT_EQ(Config().OFlowTime(1, 24), -1);
  EXPECT_EQ(Config().OFlowTime(0, 2), 2700);  // the on-ramp keeps its graph

  // A fixed stamp text keeps the output the same on each run, so it can be compared with the
  // golden file and then parsed back.
  const std::string text = KavroConfigText(Config(), "Mon Jan  5 09:00:00 2026\n");
  ExpectGolden("flow-morning-peak.kav", text);
  std::unique_ptr<KDConfig> reopened;
  ASSERT_TRUE(LoadConfigText("flow-morning-peak.kav", text, reopened).ok);
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(reopened->OFlowTime(1, h), h * 1800);
    EXPECT_EQ(reopened->OFlowValue(1, h), flows[h]);
  }
}

TEST_F(TrafficPagesTest, SliderMoveAsksOnceThenStoresTheStep) {
  Choose("ItemVehicleDriverProperties");
  TPageParameters* page = form->Pages().ParametersPage();
  ASSERT_TRUE(page->StringGridVDC->isVisible());
  // In vehicle driver mode the grid has 15 parameter rows, and type 0 is chosen.
  ASSERT_EQ(page->StringGridVDC->rowCount(), 15);
  ASSERT_EQ(page->ChosenType(), 0);
  QSlider* length = page->TrackBar(FS_length);
  ASSERT_NE(length, nullptr);
  // Cancel leaves everything as it was.
  answer = Answer::Cancel;
  length->setFocus();
  // One Right key is one slider step; with Cancel answered, the length stays 4.5 and no undo step
  // exists.
  QTest::keyClick(length, Qt::Key_Right);
  EXPECT_EQ(questions.size(), 1u);
  float value = 0;
  Config().GetVDCParam(VDC_KAVRO, 0, FS_length, &value);
  EXPECT_FLOAT_EQ(value, 4.5f);
  EXPECT_EQ(UndoLabel(), "");
  answer = Answer::Ok;
  // The slider is fetched again after the cancelled move instead of trusting the earlier pointer.
  length = page->TrackBar(FS_length);
  QTest::keyClick(length, Qt::Key_Right);
  QTest::keyClick(page->TrackBar(FS_length), Qt::Key_Right);
  // Only one more question is asked for two steps. The length goes from 4.5 by two steps of 0.1 to
  // 4.7.
  EXPECT_EQ(questions.size(), 2u);
  Config().GetVDCParam(VDC_KAVRO, 0, FS_length, &value);
  EXPECT_NEAR(value, 4.7f, 1e-4);
  EXPECT_EQ(UndoLabel(), "change vehicle driver parameter");
  // The cell shows the value with one decimal, a leading space and the unit.
  EXPECT_EQ(page->StringGridVDC->item(FS_length, 3)->text(), " 4.7 m");
}

TEST_F(TrafficPagesTest, TypedParameterValuesAreCheckedAgainstTheLimits) {
  Choose("ItemVehicleDriverProperties");
  TPageParameters* page = form->Pages().ParametersPage();
  ReportCapture capture;
  // Above 18, below 3, letters, trailing letter, decimal comma, negative, zero and a huge number.
  // Each gets the same message and leaves no undo step.
  for (const char* bad : {"18.1", "2.9", "abc", "12a", "12,5", "-5", "0", "99999999"}) {
    SCOPED_TRACE(bad);
    // Cleared for each input, so the count of one applies to that input alone.
    capture.Clear();
    TypeIntoCell(page->StringGridVDC, FS_length, 3, bad);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "length must be a number from 3.0 m to 18.0 m");
    EXPECT_EQ(UndoLabel(), "");
  }
  TypeIntoCell(page->StringGridVDC, FS_length, 3, "12.5");
  float value = 0;
  Config().GetVDCParam(VDC_KAVRO, 0, FS_length, &value);
  EXPECT_FLOAT_EQ(value, 12.5f);
  EXPECT_EQ(UndoLabel(), "change vehicle driver parameter");
}

TEST_F(TrafficPagesTest, NewDeleteAndResetAllTypes) {
  Choose("ItemVehicleDriverProperties");
  TPageParameters* page = form->Pages().ParametersPage();
  // Three new types bring the count to 8. The New button is then disabled, and the combo box shows
  // the newest type.
  for (int n = 0; n < 3; ++n) QTest::mouseClick(page->BitBtnNewVDCType, Qt::LeftButton);
  EXPECT_EQ(Config().VDCTypeCount(VDC_KAVRO), 8);
  EXPECT_FALSE(page->BitBtnNewVDCType->isEnabled());
  EXPECT_EQ(page->ComboBoxVDCType->currentText(), "8");
  EXPECT_EQ(UndoLabel(), "add vehicle driver combination");
  QTest::mouseClick(page->BitBtnDeleteVDCType, Qt::LeftButton);
  EXPECT_EQ(Config().VDCTypeCount(VDC_KAVRO), 7);
  EXPECT_EQ(UndoLabel(), "delete vehicle driver combination");
  // Yes answers the reset question; reset leaves five types.
  answer = Answer::Yes;
  QTest::mouseClick(page->BitBtnResetAll, Qt::LeftButton);
  EXPECT_EQ(Config().VDCTypeCount(VDC_KAVRO), 5);
  EXPECT_EQ(UndoLabel(), "reset all vehicle driver parameters");
  EXPECT_EQ(questions.back(), "Reset ALL Vehicle Driver Parameters ?");
}

TEST_F(TrafficPagesTest, GeneralParametersHaveThreeRows) {
  Choose("ItemVehicleDriverProperties");
  TPageParameters* page = form->Pages().ParametersPage();
  // General parameters have three rows and no vehicle type to choose, so the type combo box is
  // hidden.
  QTest::mouseClick(page->RadioButtonGeneral, Qt::LeftButton);
  EXPECT_EQ(page->StringGridVDC->rowCount(), 3);
  EXPECT_FALSE(page->ComboBoxVDCType->isVisible());
  // One step on the first slider sets the first general parameter to 3.5.
  QTest::keyClick(page->TrackBar(0), Qt::Key_Right);
  EXPECT_FLOAT_EQ(Config().GetKavroGeneralParam(0), 3.5f);
  EXPECT_EQ(UndoLabel(), "change vehicle driver parameter");
}

TEST_F(TrafficPagesTest, FlowCellsAreReadWholeOrRefusedWithTheReason) {
  Choose("ItemFlowPerOrigin");
  TPageFlowPerOrigin* page = form->Pages().FlowPerOriginPage();
  QTableWidget* grid = page->StringGridOF;
  const std::string before = KavroConfigText(Config(), "x\n");
  // The undo stack's top before any input, to prove that refused inputs add no undo points.
  const int points = form->Undo().Top();
  // Negative, decimal point, decimal comma, far too large, one above 99999, trailing letter and
  // letters only.
  for (const char* text : {"-100", "1.5", "1,5", "99999999", "100000", "12a", "abc"}) {
    SCOPED_TRACE(text);
    TypeIntoCell(grid, 2, 2, text);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);  // Enter kept the editor open: nothing was cut
    EXPECT_EQ(editor->text(), text);
    // The refused editor keeps its text and carries a true "refused" property, and the status bar
    // gives the allowed range.
    EXPECT_TRUE(editor->property("refused").toBool());
    EXPECT_NE(form->statusBar()->currentMessage().indexOf("allowed is a whole number from 0 to "
                                                          "99999 veh/h"),
              -1);
    // Escape closes the refused editor before the next input.
    QTest::keyClick(editor, Qt::Key_Escape);
  }
  EXPECT_EQ(KavroConfigText(Config(), "x\n"), before);
  EXPECT_EQ(form->Undo().Top(), points);
  // 99999 is the largest flow accepted; it adds exactly one undo point.
  TypeIntoCell(grid, 2, 2, "99999");
  EXPECT_EQ(Config().OFlowValue(1, 1), 99999);
  EXPECT_EQ(form->Undo().Top(), points + 1);
}

TEST_F(TrafficPagesTest, CompositionDragStoresExactlyThePreviewedShare) {
  Choose("ItemComposition");
  TPageComposition* page = form->Pages().CompositionPage();
  TBarEditor* bars = page->DragPanelComposition;
  const int width = bars->Scale()->PanelWidth;
  TDragSegment* cars = bars->SegmentAt(1, 0);
  ASSERT_NE(cars, nullptr);
  std::string preview;
  // The status callback is replaced so the preview text shown during the drag can be read before
  // the button is released.
  bars->Status = [&preview](const std::string& text) { preview = text; };
  const int x = cars->width() - 1;
  const int y = cars->height() / 2;
  QTest::mousePress(cars, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  QTest::mouseMove(cars, QPoint(x - width * 23 / 100, y));
  const size_t arrow = preview.find(" -> ");
  ASSERT_NE(arrow, std::string::npos) << preview;
  // The whole number after " -> " is the share in percent the preview shows; std::stoi reads its
  // leading digits.
  const int shown = std::stoi(preview.substr(arrow + 4));
  QTest::mouseRelease(cars, Qt::LeftButton, Qt::NoModifier, QPoint(x - width * 23 / 100, y));
  // The stored car share equals the previewed number, and trucks get the rest, 100 minus that
  // number.
  EXPECT_NEAR(ClassShare(Config(), 1, 0) * 100, shown, 1e-3);
  EXPECT_NEAR(ClassShare(Config(), 1, 1) * 100, 100 - shown, 1e-3);
  // The widths follow the stored shares at once: the next press finds the new border.
  EXPECT_NEAR(bars->SegmentAt(1, 0)->width(), bars->Scale()->PanelWidth * shown / 100, 2);
  // The top stays at 0, the same value a single typed change gives below: press, move and release
  // make one undo point.
  EXPECT_EQ(form->Undo().Top(), 0);
}

TEST_F(TrafficPagesTest, TypedShareTablesStoreExactlyWhatWasTyped) {
  Choose("ItemComposition");
  TPageComposition* page = form->Pages().CompositionPage();
  TShareTable* table = page->StringGridComposition;
  ASSERT_EQ(table->columnCount(), 2);  // passenger cars, trucks
  EXPECT_GE(table->columnWidth(0), table->horizontalHeader()->sectionSizeHint(0));  // not cut
  // Typing 10 % trucks completes the row to 100: cars become 90 % and their cell shows "90".
  TypeIntoCell(table, 1, 1, "10");
  EXPECT_NEAR(ClassShare(Config(), 1, 1), 0.10f, 1e-6);
  EXPECT_NEAR(ClassShare(Config(), 1, 0), 0.90f, 1e-6);
  EXPECT_EQ(table->item(1, 0)->text(), "90");
  EXPECT_EQ(form->Undo().Top(), 0);
  EXPECT_EQ(UndoLabel(), "change probability");
  // Over 100, negative, decimal point, decimal comma, letter, trailing letter and a huge number
  // are all refused. The stored share stays 0.10, the cell keeps the typed text, and the status
  // bar names the share.
  for (const char* bad : {"101", "-1", "10.5", "10,5", "x", "1x", "99999999"}) {
    SCOPED_TRACE(bad);
    TypeIntoCell(table, 1, 1, bad);
    EXPECT_NEAR(ClassShare(Config(), 1, 1), 0.10f, 1e-6);
    EXPECT_EQ(table->item(1, 1)->text(), bad);  // kept, marked, with the reason
    EXPECT_NE(form->statusBar()->currentMessage().indexOf("Share"), -1);
  }
  TypeIntoCell(table, 1, 1, "");  // emptied: the stored share again, the refusal gone
  EXPECT_EQ(table->item(1, 1)->text(), "10");
  EXPECT_EQ(form->statusBar()->currentMessage(), "");
  EXPECT_NEAR(ClassShare(Config(), 1, 1), 0.10f, 1e-6);
  // The refused entries and the emptied cell added no undo points; the top is still 0.
  EXPECT_EQ(form->Undo().Top(), 0);

  Choose("ItemOriginDestinationMatrix");
  TPageODMatrix* od = form->Pages().ODMatrixPage();
  TShareTable* shares = od->StringGridODShares;
  ASSERT_EQ(shares->columnCount(), 2);
  TypeIntoCell(shares, 0, 0, "25");  // "All" without "apply to all": refused
  EXPECT_NE(form->statusBar()->currentMessage().indexOf("apply to all vehicle types"), -1);
  EXPECT_EQ(form->Undo().Top(), 0);
  // With "apply to all" checked, a change on "All" is stored for every vehicle type.
  QTest::mouseClick(od->CheckBoxApplyAllTypes, Qt::LeftButton);
  // Two lines pasted from a spreadsheet: one row per origin.
  shares->setFocus();
  shares->setCurrentCell(0, 0);
  QApplication::clipboard()->setText("25\t75\r\n40\t60\r\n");
  QTest::keyClick(shares, Qt::Key_V, Qt::ControlModifier);
  for (int t = 0; t < Config().VDCTypeCount(VDC_KAVRO); ++t) {
    SCOPED_TRACE(t);
    EXPECT_FLOAT_EQ(Config().ODProbability(0, 0, t, true), 0.25f);
    EXPECT_FLOAT_EQ(Config().ODProbability(1, 1, t, true), 0.60f);
  }
  // The two-line paste makes a single undo point, raising the top from 0 to 1.
  EXPECT_EQ(form->Undo().Top(), 1);
  QApplication::clipboard()->setText("25\t70");  // a whole row must add up to 100 %
  QTest::keyClick(shares, Qt::Key_V, Qt::ControlModifier);
  EXPECT_NE(form->statusBar()->currentMessage().indexOf("not 100 %"), -1);
  EXPECT_EQ(form->Undo().Top(), 1);
}

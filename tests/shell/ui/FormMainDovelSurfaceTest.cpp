// The DOVEL road pages driven through their widgets with the real external model: the model's
// surface details on their slider and the speed limit of the selected sections. Every accepted
// value is one undo point, reaches the model and shows on the road.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "config/KDConfig.h"
#include "extmodel/DovelCalls.h"
#include "roadview/ui/BarEditor.h"
#include "roadview/ui/PageDemandBars.h"
#include "roadview/ui/PageFrequencies.h"
#include "roadview/ui/PageParameters.h"
#include "roadview/ui/PageSurfaceDetails.h"
#include "roadview/ui/ShareTable.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"
#include "support/ui/FormMainWindowTest.h"

namespace {

namespace fs = std::filesystem;

// New.dov: one link of 2000 m with two lanes, model lanes 4 and 5.
class FormMainDovelSurfaceTest : public FormMainWindowTest {
 protected:
  void SetUp() override {
    folder = FreshTestFolder("dovel-surface");
    fs::create_symlink(UDOV_LIBRARY, folder / "libudov.so");
    fs::create_symlink(KAVRO_SOURCE_DIR "/udov/New.dov", folder / "New.dov");
    executable_ = (folder / "dovel").string();
    directory_ = folder.string() + "/";
    FormMainWindowTest::SetUp();
    ASSERT_EQ(form->Mode(), DOVEL);
    ASSERT_EQ(Config().Length(), 2000);
  }
  void TearDown() override {
    form.reset();
    FormMainWindowTest::TearDown();
    fs::remove_all(folder);
  }

  TPageDOVELSurfaceDetails* ShowDetails() {
    ShowPage("ItemDOVELSurfaceDetails");
    TPageDOVELSurfaceDetails* page = form->Pages().DovelSurfaceDetailsPage();
    EXPECT_TRUE(page && page->isVisible());
    return page;
  }
  void ChooseDetail(TPageDOVELSurfaceDetails* page, int detail) {
    page->ComboBoxSurfaceDetail->setCurrentIndex(detail);
    emit page->ComboBoxSurfaceDetail->activated(detail);
  }
  float Cell(int section, int lane, int property) {
    return Config().PhysicalSectionProperty(section, lane, property);
  }
  // What the model holds for parameter (2, id) of the link of `section`.
  float ModelValue(int id, int section, int index2 = -1) {
    return Dovel::Get_param_realvalue(2, id, Config().Boundaries() - section + 1, index2, -1);
  }
  // The road picture's pixels of lane `lane` across the middle of section `section`.
  QImage LaneStrip(int section, int lane) {
    const int x =
        X((Config().SectionPos(section, WHENCE_BEGIN) + Config().SectionPos(section, WHENCE_END)) /
          2);
    return form->RoadView()->RoadBitmap().copy(x - 25, LaneTop(static_cast<float>(lane)), 50, 24);
  }

  fs::path folder;
  ReportCapture capture;
};

TEST_F(FormMainDovelSurfaceTest, DetailListHoldsTheNineDetailsFirstChosen) {
  TPageDOVELSurfaceDetails* page = ShowDetails();
  ASSERT_EQ(page->ComboBoxSurfaceDetail->count(), 9);
  EXPECT_EQ(page->ComboBoxSurfaceDetail->currentText(), "Lane width");
  EXPECT_EQ(page->ComboBoxSurfaceDetail->itemText(5), "Slope");
  EXPECT_EQ(page->ComboBoxSurfaceDetail->itemText(8), "Pre warning distance");
  // The model's own description of the lane width, its slider and the value of the first
  // lane that is one (lanes 0 .. 3 are not: the model keeps its lanes at the right).
  EXPECT_FALSE(page->LabelSurfaceDetailDescription->text().isEmpty());
  EXPECT_EQ(page->TrackBarSurfaceDetail->maximum(), 50);
  EXPECT_EQ(page->LabelSurfaceDetailsValue->text(), "3.50 m");
  EXPECT_EQ(page->TrackBarSurfaceDetail->value(), 20);
  EXPECT_EQ(page->LabelPerLaneComment->text(), "");
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainDovelSurfaceTest, SlopeSliderChangesTheFirstSelectedSectionOnly) {
  Config().InsertBoundary(1000);  // section 1 upstream of 1000 m, section 0 downstream
  TPageDOVELSurfaceDetails* page = ShowDetails();
  Drag(500, 4, 1500, 5);  // both sections: the upstream one comes first
  ChooseDetail(page, 5);
  EXPECT_EQ(page->LabelPerLaneComment->text(), "Slope affects all lanes at once");
  EXPECT_EQ(page->LabelSurfaceDetailsValue->text(), "0.0 %");
  EXPECT_EQ(page->TrackBarSurfaceDetail->maximum(), 32);
  EXPECT_EQ(page->TrackBarSurfaceDetail->value(), 16);
  EXPECT_EQ(UndoCaption(), "&Undo");
  const QImage before = LaneStrip(1, 5);

  page->TrackBarSurfaceDetail->setFocus();
  QTest::keyClick(page->TrackBarSurfaceDetail, Qt::Key_Right);
  EXPECT_EQ(Cell(1, 0, 5), 0.5f);
  EXPECT_EQ(Cell(0, 0, 5), 0.0f);
  EXPECT_EQ(ModelValue(22, 1), 0.5f);
  EXPECT_EQ(ModelValue(22, 0), 0.0f);
  EXPECT_EQ(UndoCaption(), "&Undo surface detail change");
  EXPECT_EQ(page->LabelSurfaceDetailsValue->text(), "0.5 %");
  EXPECT_EQ(page->TrackBarSurfaceDetail->value(), 17);
  // The road labels the section's slope in each of its lanes.
  EXPECT_NE(LaneStrip(1, 5), before);

  QTest::keyClick(page->TrackBarSurfaceDetail, Qt::Key_End);
  EXPECT_EQ(Cell(1, 0, 5), 8.0f);
  EXPECT_EQ(page->LabelSurfaceDetailsValue->text(), "8.0 %");

  form->ItemUndoClick();
  form->ItemUndoClick();
  EXPECT_EQ(Cell(1, 0, 5), 0.0f);
  EXPECT_EQ(ModelValue(22, 1), 0.0f);
  EXPECT_EQ(page->TrackBarSurfaceDetail->value(), 16);
  EXPECT_EQ(page->LabelSurfaceDetailsValue->text(), "0.0 %");
  EXPECT_EQ(LaneStrip(1, 5), before);
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainDovelSurfaceTest, LaneWidthSliderChangesTheDraggedLanesOnly) {
  Config().SetPhysicalSectionProperty(0, 3, PP_LANETYPE, 76.0f);  // a third lane
  ASSERT_EQ(ModelValue(4, 0), 3.0f);
  TPageDOVELSurfaceDetails* page = ShowDetails();
  ChooseDetail(page, 0);
  const float third = Cell(0, 3, 0);
  Drag(1000, 4, 1000, 5);
  EXPECT_EQ(page->LabelSurfaceDetailsValue->text(), "3.50 m");
  page->TrackBarSurfaceDetail->setFocus();
  QTest::keyClick(page->TrackBarSurfaceDetail, Qt::Key_Right);
  EXPECT_FLOAT_EQ(Cell(0, 4, 0), 3.55f);
  EXPECT_FLOAT_EQ(Cell(0, 5, 0), 3.55f);
  EXPECT_EQ(Cell(0, 3, 0), third);
  // External lanes count from 1 at the right: model lane 5 is lane 1.
  EXPECT_FLOAT_EQ(ModelValue(9, 0, 1), 3.55f);
  EXPECT_FLOAT_EQ(ModelValue(9, 0, 2), 3.55f);
  EXPECT_EQ(UndoCaption(), "&Undo surface detail change");
  EXPECT_EQ(page->LabelSurfaceDetailsValue->text(), "3.55 m");

  // Another lane shows its own width.
  Drag(1000, 3, 1000, 3);
  EXPECT_EQ(page->LabelSurfaceDetailsValue->text(), QString::asprintf("%.2f m", third));
  EXPECT_TRUE(capture.Empty());
}

class FormMainDovelSpeedLimitTest : public FormMainDovelSurfaceTest {
 protected:
  void SetUp() override {
    FormMainDovelSurfaceTest::SetUp();
    Config().InsertBoundary(1000);
    ShowPage("ItemSpeedLimit");
    page = form->Pages().SpeedLimitPage();
    ASSERT_TRUE(page && page->isVisible());
    Drag(500, 5, 1500, 5);
    ASSERT_EQ(page->EditSpeedLimit->text(), "120");
  }
  TPageSpeedLimit* page = nullptr;
};

TEST_F(FormMainDovelSpeedLimitTest, TypedLimitWithinTheModelsRangeSetsEverySelectedSection) {
  QLineEdit* field = page->EditSpeedLimit;
  const QImage before = LaneStrip(0, 5);
  field->setFocus();
  field->setSelection(1, 1);  // "120": the 2 becomes a 0
  QTest::keyClick(field, Qt::Key_0);
  ASSERT_EQ(field->text(), "100");
  EXPECT_EQ(Cell(0, 0, PP_SPEEDLIMIT), 120.0f);  // nothing while typing
  QTest::keyClick(field, Qt::Key_Tab);           // the limit takes effect when editing ends
  for (int section : {0, 1}) {
    EXPECT_EQ(Cell(section, 0, PP_SPEEDLIMIT), 100.0f) << section;
    EXPECT_EQ(ModelValue(2, section), 100.0f) << section;
  }
  EXPECT_EQ(UndoCaption(), "&Undo set speed limit");
  // The road's label shows the section's limit on every lane.
  EXPECT_NE(LaneStrip(0, 5), before);
  // Ctrl+Z in the field, with nothing typed since, is the window's Undo: one undo point for both
  // sections.
  form->activateWindow();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LaneStrip(0, 5), before);
  for (int section : {0, 1}) EXPECT_EQ(Cell(section, 0, PP_SPEEDLIMIT), 120.0f) << section;
  EXPECT_EQ(field->text(), "120");
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainDovelSpeedLimitTest, TypedLimitOutsideTheModelsRangeStoresNothing) {
  const int stamp = Config().ChangeStamp();
  // The model takes 1 .. 200 km/h; none of these texts is one of them: each is refused whole.
  for (const char* text : {"0", "-5", "x", "250", "1000", "12,5"}) {
    SCOPED_TRACE(text);
    Type(page->EditSpeedLimit, text);
    QTest::keyClick(page->EditSpeedLimit, Qt::Key_Return);
    EXPECT_EQ(page->EditSpeedLimit->text(), text);
  }
  EXPECT_EQ(Config().ChangeStamp(), stamp);
  EXPECT_EQ(Cell(1, 0, PP_SPEEDLIMIT), 120.0f);
  EXPECT_EQ(ModelValue(2, 1), 120.0f);
  EXPECT_EQ(UndoCaption(), "&Undo");
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FormMainDovelSpeedLimitTest, PopupEntrySetsTheLimit) {
  const QPoint at(X(500), Y(5));
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, Image()->mapToGlobal(at));
  QApplication::sendEvent(Image(), &event);
  QMenu* menu = page->PopupMenuSpeedLimit;
  ASSERT_TRUE(menu->isVisible());
  QAction* entry = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "&80 km/h") entry = action;
  ASSERT_NE(entry, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
  for (int section : {0, 1}) {
    EXPECT_EQ(Cell(section, 0, PP_SPEEDLIMIT), 80.0f) << section;
    EXPECT_EQ(ModelValue(2, section), 80.0f) << section;
  }
  EXPECT_EQ(page->EditSpeedLimit->text(), "80");
  EXPECT_EQ(UndoCaption(), "&Undo set speed limit");
  EXPECT_TRUE(capture.Empty());
}

// The model's settings page: every general parameter has a row (the time step among them), and
// the seed field stores a changed seed as one undo point that reaches the model.
TEST_F(FormMainDovelSurfaceTest, SettingsShowEveryGeneralParameterAndTheSeed) {
  ShowPage("ItemSettingsDOVEL");
  TPageParameters* page = form->Pages().ParametersPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->StringGridVDC->rowCount(), 23);
  EXPECT_EQ(page->StringGridVDC->item(16, 0)->text(), "Time step ");
  ASSERT_TRUE(page->EditDovelSeed->isVisible());
  EXPECT_EQ(page->EditDovelSeed->text(), "1");
  page->EditDovelSeed->setFocus();
  page->EditDovelSeed->selectAll();
  QTest::keyClicks(page->EditDovelSeed, "4x2");
  QTest::keyClick(page->EditDovelSeed, Qt::Key_Return);
  EXPECT_EQ(Config().Seed(), 42);
  EXPECT_EQ(Dovel::Get_param_realvalue(1, 1, -1, -1, -1), 42.0f);
  ASSERT_TRUE(form->Undo().CanUndo());
  EXPECT_EQ(form->Undo().UndoLabel(), "random seed");
}

// The composition shows the model's vehicle types (New.dov: 85 % type 1, 15 % type 2), and a
// drag reaches the model's frequencies.
TEST_F(FormMainDovelSurfaceTest, CompositionShowsTheModelsVehicleTypes) {
  ShowPage("ItemComposition");
  TPageComposition* page = form->Pages().CompositionPage();
  ASSERT_NE(page, nullptr);
  TBarEditor* bars = page->DragPanelComposition;
  ASSERT_NE(bars->SegmentAt(0, 1), nullptr);
  EXPECT_EQ(bars->SegmentAt(0, 2), nullptr);
  EXPECT_EQ(bars->SegmentAt(0, 0)->Caption, "1: 85.0%");
  EXPECT_EQ(bars->SegmentAt(0, 1)->Caption, "2: 15.0%");
  TDragSegment* first = bars->SegmentAt(0, 0);
  const int y = first->height() / 2, x = first->width() - 1;
  QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  QTest::mouseMove(first, QPoint(x - bars->Scale()->PanelWidth / 20, y));
  QTest::mouseMove(first, QPoint(x - bars->Scale()->PanelWidth / 10, y));
  QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier,
                      QPoint(x - bars->Scale()->PanelWidth / 10, y));
  const float trucks = Config().OVProbability(0, 1, false);
  EXPECT_NEAR(trucks, 0.25f, 0.02f);
  // The model holds frequency x share: the truck row adds up to the new share.
  EXPECT_NEAR(
      Dovel::Get_param_realvalue(5, 4, 2, 1, -1) + Dovel::Get_param_realvalue(5, 4, 2, 2, -1),
      trucks, 0.01f);
  EXPECT_EQ(form->Undo().UndoLabel(), "change probability");
}

// The frequencies page: per vehicle type of the model the shares of its driver types (New.dov:
// type 1 53 % / 47 %), within the model's range. A drag or a typed share is one undo point and
// reaches the model's frequencies; a share outside the range is refused where it was typed.
TEST_F(FormMainDovelSurfaceTest, FrequenciesPageEditsTheDriverTypesOfEachVehicleType) {
  ShowPage("ItemVehicleDriverFrequencies");
  TPageFrequencies* page = form->Pages().FrequenciesPage();
  ASSERT_TRUE(page && page->isVisible());
  EXPECT_NE(page->LabelFrequencyRange->text().indexOf("from 0 to 100 %"), -1);
  TBarEditor* bars = page->DragPanelFrequencies;
  TDragSegment* first = bars->SegmentAt(0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(bars->SegmentAt(1, 1), nullptr);
  EXPECT_EQ(first->Caption, "1: 53.0%");
  const int y = first->height() / 2, x = first->width() - 1, dx = bars->Scale()->PanelWidth / 10;
  QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  QTest::mouseMove(first, QPoint(x - dx / 2, y));
  QTest::mouseMove(first, QPoint(x - dx, y));
  QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, QPoint(x - dx, y));
  const float share = Config().VDProbability(0, 0, false);
  EXPECT_NEAR(share, 0.43f, 0.02f);
  EXPECT_NEAR(share + Config().VDProbability(0, 1, false), 1.0f, 1e-5);
  EXPECT_NEAR(Dovel::Get_param_realvalue(5, 4, 1, 1, -1), share * 0.85f, 0.01f);
  EXPECT_EQ(form->Undo().UndoLabel(), "change probability");
  EXPECT_EQ(page->StringGridFrequencies->item(0, 0)->text().toInt(),
            static_cast<int>(share * 100 + 0.5f));

  TShareTable* table = page->StringGridFrequencies;
  auto type = [table](int row, int column, const QString& text) {
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
  };
  const int top = form->Undo().Top();
  const QString before = table->item(1, 1)->text();
  const float modelBefore = Dovel::Get_param_realvalue(5, 4, 2, 2, -1);
  type(1, 0, "150");
  EXPECT_EQ(table->item(1, 0)->text(), "150");
  EXPECT_NE(form->statusBar()->currentMessage().indexOf("above the maximum"), -1);
  EXPECT_EQ(form->Undo().Top(), top);
  type(1, 0, "30");
  EXPECT_FLOAT_EQ(Config().VDProbability(1, 0, true), 0.30f);
  EXPECT_FLOAT_EQ(Config().VDProbability(1, 1, true), 0.70f);
  EXPECT_EQ(table->item(1, 1)->text(), "70");
  EXPECT_EQ(form->Undo().Top(), top + 1);
  EXPECT_NEAR(Dovel::Get_param_realvalue(5, 4, 2, 2, -1), 0.70f * 0.15f, 1e-4);
  form->ItemUndoClick();
  EXPECT_EQ(page->StringGridFrequencies->item(1, 1)->text(), before);
  EXPECT_NEAR(Dovel::Get_param_realvalue(5, 4, 2, 2, -1), modelBefore, 1e-3);
}

}  // namespace

namespace {

// The generation page records an undo point per change; Undo gives the window and the model
// the flow from before.
TEST_F(FormMainDovelSurfaceTest, GenerationFlowChangeIsUndoneInWindowAndModel) {
  ShowPage("ItemGeneration");
  auto* flow = form->findChild<QScrollBar*>("ScrollBarCurrentFlow");
  ASSERT_TRUE(flow && flow->isVisible());
  const float before = Config().DovelFlow();
  flow->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_NE(Config().DovelFlow(), before);
  EXPECT_EQ(UndoCaption(), "&Undo change flow");
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 3, -1, -1, -1), Config().DovelFlow());
  form->ItemUndoClick();
  EXPECT_EQ(Config().DovelFlow(), before);
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 3, -1, -1, -1), before);
  EXPECT_EQ(flow->value(), static_cast<int>(before * 0.1f));
  EXPECT_TRUE(capture.Empty());
}

}  // namespace

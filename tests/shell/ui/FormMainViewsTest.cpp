/*
 * Tests of the main window's View menu and of the windows it opens: detector graphs, the capacity
 * window, trajectory and contour diagrams, object lists and vehicle-data windows. Further tests
 * cover New, printing, the start of a batch run and road-view placement and zoom. The
 * FormMainViews fixture opens the on-ramp example in KAVRO mode and shows the form at 1200 by 800;
 * Steps(n) moves to the Run page and clicks Step n times. From the expected times, each step
 * advances the simulation by 0.5 s: 200 steps give "Time 100 s" and 101 steps give 50.5 s.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QWheelEvent>
#include <filesystem>
#include <set>

#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "kernel/Kernel.h"
#include "kernel/RoadObject.h"
#include "roadview/RoadGeometry.h"
#include "roadview/ui/RoadView.h"
#include "shell/GoldenFile.h"
#include "shell/KernelSimulation.h"
#include "shell/PageCatalogue.h"
#include "shell/RunController.h"
#include "shell/ui/AnalysisWindows.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/MainRun.h"
#include "shell/ui/PageBatch.h"
#include "shell/ui/PageRun.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"
#include "views/ObjectListTable.h"
#include "views/ui/FormContours.h"
#include "views/ui/FormGraph.h"
#include "views/ui/FormObjectList.h"
#include "views/ui/FormTrajectories.h"
#include "views/ui/FormVehicleData.h"

namespace {

// KAVRO_SOURCE_DIR is supplied at build time, so the example is read from the source tree.
const std::string kExample = std::string(KAVRO_SOURCE_DIR) + "/examples/on-ramp-taper.kav";

class FormMainViews : public ::testing::Test {
 protected:
  // The example is given as the first argument, so it is opened while the form starts.
  FormMainViews() : form(StartupInfo{"/x/kavro", "/unused/", {kExample}}) {
    form.resize(1200, 800);
    form.show();
    // Shows the form and runs 20 rounds of events so that it is laid out before the test body
    // runs.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
  }
  // Restores the process-wide mode for the tests that follow.
  ~FormMainViews() override { SetProgramMode(KAVRO); }
  // Calls the page-change handler directly with the page's menu entry, as choosing that entry
  // would.
  void ShowPage(const char* item) { form.ItemSetModeClick(form.PageItem(item)); }
  void Steps(int n) {
    ShowPage("ItemRun");
    // Each Step click advances the kernel by one step, i.e. 0.5 s of simulated time.
    for (int i = 0; i < n; ++i) form.Runs().RunPage()->BitBtnStep->click();
  }
  // Reaches the kernel through the run controller's simulation, so results are read from the same
  // kernel the form drives.
  const Kernel& TheKernel() { return form.Runs().Simulation()->GetKernel(); }
  ReportCapture capture;
  // Declared after `capture`, so the capture exists before the form's constructor reports anything
  // and is destroyed after the form.
  TFormMain form;
};

TEST_F(FormMainViews, ViewEntriesFollowThePageAndTheGraphs) {
  // Entry states are recomputed by this call, so each check below is preceded by it.
  form.Views().ViewMenuOpened();
  EXPECT_TRUE(form.Views().ViewItem("ItemTrajectories")->isEnabled());
  EXPECT_TRUE(form.Views().ViewItem("ItemUContourGraph")->isEnabled());
  EXPECT_TRUE(form.Views().ViewItem("ItemListObjects")->isVisible());
  // Capacity distribution stays disabled without batch results, and "delete all detector graphs"
  // stays hidden while no graph windows exist.
  EXPECT_FALSE(form.Views().ViewItem("ItemCapacityDistribution")->isEnabled());
  EXPECT_FALSE(form.Views().ViewItem("ItemDeleteAllDetectorGraphs")->isVisible());
  ShowPage("ItemBatch");
  form.Views().ViewMenuOpened();
  // On the Batch page the trajectory and contour entries are disabled.
  EXPECT_FALSE(form.Views().ViewItem("ItemTrajectories")->isEnabled());
  EXPECT_FALSE(form.Views().ViewItem("ItemUContourGraph")->isEnabled());

  // A detector graph window gets an entry below the separator; deleting them all closes it.
  QPointer<QWidget> graph = new QWidget(&form, Qt::Window);
  graph->setWindowTitle("Detector 1 q-t");
  QAction* entry = form.Views().AddDetectorGraphEntry(graph);
  form.Views().ViewMenuOpened();
  EXPECT_EQ(entry->text().toStdString(), "Detector 1 q-t");
  EXPECT_TRUE(form.Views().ViewItem("ItemDeleteAllDetectorGraphs")->isVisible());
  entry->trigger();
  EXPECT_TRUE(graph->isVisible());
  form.Views().ItemDeleteAllDetectorGraphsClick();
  // The deletion is deferred, so posted deferred-delete events must be delivered before the
  // pointer can be null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(graph.isNull());
  EXPECT_TRUE(form.Views().DetectorGraphEntries().empty());
  form.Views().ViewMenuOpened();
  EXPECT_FALSE(form.Views().ViewItem("ItemDeleteAllDetectorGraphs")->isVisible());
}

TEST_F(FormMainViews, CapacityEntryRebuildsTheWindowWhenBatchResultsExist) {
  QWidget capacity(nullptr, Qt::Window);
  bool results = false;
  // The predicate tells the form whether batch results exist, and it is asked again on each menu
  // refresh.
  form.Views().SetCapacityWindow(&capacity, [&] { return results; });
  form.Views().ViewMenuOpened();
  EXPECT_FALSE(form.Views().ViewItem("ItemCapacityDistribution")->isEnabled());
  results = true;
  form.Views().ViewMenuOpened();
  EXPECT_TRUE(form.Views().ViewItem("ItemCapacityDistribution")->isEnabled());
  form.Views().ViewItem("ItemCapacityDistribution")->trigger();
  EXPECT_TRUE(capacity.isVisible());
}

TEST_F(FormMainViews, DiagramWindowsFollowTheRun) {
  EXPECT_EQ(form.Views().Contours(), nullptr);
  form.Views().ViewItem("ItemTrajectories")->trigger();
  form.Views().ViewItem("ItemUContourGraph")->trigger();
  ASSERT_NE(form.Views().Contours(), nullptr);
  // The U contour entry opens a contour window with diagram type 'u'.
  EXPECT_EQ(form.Views().Contours()->DiagramType(), 'u');
  EXPECT_TRUE(form.Views().Trajectories()->isVisible());
  EXPECT_TRUE(form.Views().Contours()->isVisible());
  Steps(20);
  // After 20 steps each diagram waits 10 timer ticks before redrawing; ten ticks make its contents
  // visible.
  EXPECT_EQ(form.Views().Trajectories()->RedrawCountdown(), 10);
  EXPECT_EQ(form.Views().Contours()->RedrawCountdown(), 10);
  for (int i = 0; i < 10; ++i) {
    form.Views().Trajectories()->TimerStartDrawContentsTimer();
    form.Views().Contours()->TimerStartDrawContentsTimer();
  }
  EXPECT_TRUE(form.Views().Trajectories()->ContentsVisible());
  EXPECT_TRUE(form.Views().Contours()->ContentsVisible());
  // The shared run data records all 20 steps along with the vehicle tracks.
  EXPECT_EQ(form.Views().DiagramRunData().stepCount, 20);
  EXPECT_FALSE(form.Views().DiagramRunData().tracks->empty());
  // The same entry again shows the same contour window.
  TFormContours* contours = form.Views().Contours();
  form.Views().ViewItem("ItemUContourGraph")->trigger();
  // Opening the entry again reuses the existing contour window instead of making a second one.
  EXPECT_EQ(form.Views().Contours(), contours);
}

TEST_F(FormMainViews, ObjectListIsASnapshotOfTheKernel) {
  Steps(200);
  form.Views().ViewItem("ItemListObjects")->trigger();
  ASSERT_EQ(form.Views().ObjectLists().size(), 1u);
  TFormObjectList* list = form.Views().ObjectLists().back();
  EXPECT_TRUE(list->isVisible());
  // Rows are built from the kernel independently of the window, so the window's copy can be
  // compared against them.
  const std::vector<ObjectListRow> now = ObjectListRows(TheKernel());
  EXPECT_EQ(list->Rows(), now);
  ASSERT_EQ(list->StringGridObjects->rowCount(), static_cast<int>(now.size()));
  EXPECT_EQ(list->StringGridObjects->horizontalHeaderItem(10)->text().toStdString(),
            "Prev. pos. [m]");
  // The grid shows speeds in km/h and positions in m with one decimal; every column is as wide
  // as its header.
  QTableWidget* grid = list->StringGridObjects;
  EXPECT_EQ(grid->horizontalHeaderItem(OL_SPEED)->text().toStdString(), "Speed [km/h]");
  EXPECT_EQ(grid->horizontalHeaderItem(OL_ACCELERATION)->text(), QString("Acceleration [m/s²]"));
  for (int r = 0; r < grid->rowCount(); ++r) {
    // Only vehicle rows carry a type beginning with "vehicle type".
    if (!IsVehicleRow(now[r])) {
      EXPECT_NE(grid->item(r, OL_TYPE)->text().toStdString().rfind("vehicle type", 0), 0u);
      continue;
    }
    EXPECT_EQ(grid->item(r, OL_TYPE)->text().toStdString().rfind("vehicle type ", 0), 0u);
    // Walks the kernel's object chain to find the vehicle whose number matches this row.
    const RoadObject* vehicle = TheKernel().FirstObject();
    while (vehicle &&
           (!vehicle->IsVehicle() || std::to_string(vehicle->Number()) != now[r][OL_NUMBER]))
      vehicle = vehicle->Next();
    ASSERT_NE(vehicle, nullptr);
    // The kernel stores speed in m/s; multiplying by 3.6 gives the km/h shown, e.g. 20 m/s is
    // "72.0".
    EXPECT_EQ(grid->item(r, OL_SPEED)->text().toStdString(),
              Format("%.1f", vehicle->Vehicle()->speed * 3.6));
    EXPECT_EQ(grid->item(r, OL_POSITION)->text().toStdString(),
              Format("%.1f", vehicle->Position()));
  }
  for (int c = 0; c < OBJECT_LIST_COLUMNS; ++c)
    EXPECT_GE(grid->columnWidth(c),
              grid->fontMetrics().horizontalAdvance(grid->horizontalHeaderItem(c)->text()))
        << c;
  // 200 steps of 0.5 s give the "Time 100 s" in the status text.
  EXPECT_EQ(list->StatusText().toStdString(),
            "Time 100 s, " + std::to_string(now.size()) + " objects used.");
  // Later steps do not change it.
  Steps(5);
  EXPECT_EQ(list->Rows(), now);

  // Jump to the leader of the first vehicle with one.
  int row = 0;
  // Looks for the first vehicle row that has a leader; GotoLeaderRow gives a negative value when
  // there is none.
  while (row < static_cast<int>(now.size()) &&
         (!IsVehicleRow(now[row]) || GotoLeaderRow(now, row) < 0))
    ++row;
  ASSERT_LT(row, static_cast<int>(now.size()));
  list->GridRightClick(row, QPoint(10, 10), false);
  EXPECT_TRUE(list->ItemGotoLeader->isEnabled());
  list->ItemGotoLeader->trigger();
  EXPECT_EQ(list->CurrentRow(), GotoLeaderRow(now, row));
  // After the jump, the status text also names the selected object's number.
  EXPECT_EQ(list->StatusText().toStdString(), "Time 100 s, " + std::to_string(now.size()) +
                                                  " objects used, object" +
                                                  now[list->CurrentRow()][OL_NUMBER] + " selected");

  // Find a vehicle; one that left the road is reported.
  auto [low, high] = VehicleNumberRange(now);
  int asked = 0;
  list->SetValueAsker([&](const std::string& caption, const std::string& prompt, int current,
                          int from, int to, QPoint) -> std::optional<int> {
    EXPECT_EQ(caption, "Search vehicle by number");
    EXPECT_EQ(prompt, "Enter vehicle number");
    EXPECT_EQ(from, low);
    EXPECT_EQ(to, high);
    EXPECT_GE(current, low);
    // The first search asks for the highest number, which is present; the second asks for one
    // below the lowest, which has already left the road.
    return ++asked == 1 ? high : low - 1;
  });
  list->ItemFindVehicle->trigger();
  EXPECT_EQ(list->Rows()[list->CurrentRow()][OL_NUMBER], std::to_string(high));
  capture.Clear();
  list->ItemFindVehicle->trigger();
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].caption, "Vehicle not found");
  EXPECT_EQ(capture.Reports()[0].text,
            "Vehicle " + std::to_string(low - 1) + " has driven out of the simulation");
  // After Rewind nothing of the finished run is on the road at time 0.
  form.Runs().RunPage()->BitBtnReset->click();
  form.Views().ViewItem("ItemListObjects")->trigger();
  EXPECT_TRUE(form.Views().ObjectLists().back()->Rows().empty());
  EXPECT_EQ(form.Views().ObjectLists().back()->StringGridObjects->rowCount(), 0);
}

TEST_F(FormMainViews, ObjectListSavesItsRowsUnderTheStepCount) {
  // 125 steps set the proposed file name to "00125.lst": the step count padded to five digits.
  Steps(125);
  form.Views().ViewItem("ItemListObjects")->trigger();
  TFormObjectList* list = form.Views().ObjectLists().back();
  std::filesystem::path dir = FreshTestFolder("object-list");
  std::string proposed;
  // The chooser records the proposed name and returns a path inside the test folder in its place.
  list->SetFileChooser([&](const std::string&, std::string& name) {
    proposed = name;
    name = (dir / name).string();
    return true;
  });
  list->ItemSaveAsClick();
  EXPECT_EQ(proposed, "00125.lst");
  // The saved text is one header row of column names followed by the snapshot's rows.
  std::vector<ObjectListRow> all{{"Number", "Type", "Leader", "Follower", "Lane", "Destination",
                                  "State", "Position", "Speed", "Acceleration", "Prev. pos.",
                                  "Prev. speed"}};
  all.insert(all.end(), list->Rows().begin(), list->Rows().end());
  EXPECT_EQ(ReadWholeFile((dir / "00125.lst").string()), ObjectListText(all));
  std::filesystem::remove_all(dir);
}

TEST_F(FormMainViews, VehicleDataFollowsItsVehicleEveryStep) {
  Steps(100);
  RoadObject* vehicle = TheKernel().FirstObject();
  while (vehicle && !vehicle->IsVehicle()) vehicle = vehicle->Next();
  ASSERT_NE(vehicle, nullptr);
  const int number = vehicle->Number();
  form.Views().OpenVehicleData(*vehicle);
  TFormVehicleData* window = form.Views().VehicleDataWindow(number);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The vehicle-data window stays on top of the other windows.
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->windowTitle().toStdString(),
            "Vehicle " + std::to_string(number) + ": time 50.0s");
  Steps(1);
  EXPECT_EQ(window->windowTitle().toStdString(),
            "Vehicle " + std::to_string(number) + ": time 50.5s");
  const RoadObject* now = TheKernel().FirstObject();
  while (now && now->Number() != number) now = now->Next();
  ASSERT_NE(now, nullptr);
  // The window shows eight values; row 2 holds the position in metres and row 3 the speed in km/h.
  EXPECT_EQ(window->StringGridValues->rowCount(), 8);
  EXPECT_EQ(window->StringGridValues->item(2, 1)->text().toStdString(),
            Format("%4.1fm", double(now->Position())));
  EXPECT_EQ(window->StringGridValues->item(3, 1)->text().toStdString(),
            Format("%4.1f km/h", double(now->Vehicle()->speed * 3.6)));
  // The same vehicle again shows the same window; closing lets go of the vehicle.
  form.Views().OpenVehicleData(*const_cast<RoadObject*>(now));
  EXPECT_EQ(form.Views().VehicleDataWindows().size(), 1u);
  window->close();
  // Closing the window clears its vehicle number to -1 and removes it from the form's lookup.
  EXPECT_EQ(window->VehicleNumber(), -1);
  EXPECT_EQ(form.Views().VehicleDataWindow(number), nullptr);
}

// Uses no fixture, so the test makes its own DOVEL program folder and puts KAVRO mode back itself
// after the form has gone.
TEST(FormMainViewsDovel, ListObjectsIsHiddenInDovelMode) {
  std::filesystem::path dir = FreshTestFolder("views-dovel");
  std::filesystem::create_symlink(FAKE_UDOV_LIBRARY, dir / "libudov.so");
  ReportCapture capture;
  {
    TFormMain form(StartupInfo{(dir / "dovel").string(), dir.string() + "/", {}});
    EXPECT_FALSE(form.Views().ViewItem("ItemListObjects")->isVisible());
  }
  SetProgramMode(KAVRO);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(FormMainViews, NewClosesTheDetectorGraphsAndResetsTheZoom) {
  // Opens graphs for detectors 0 and 1; each call adds one View-menu entry.
  QPointer<TFormGraph> graph = form.Views().ItemDetectorGraphClick(0, "qk");
  form.Views().ItemDetectorGraphClick(1, "ut");
  ASSERT_EQ(form.Views().DetectorGraphEntries().size(), 2u);
  form.RoadView()->SetZoomIndex(5);
  form.ItemNewClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.Views().DetectorGraphEntries().empty());
  EXPECT_TRUE(graph.isNull());
  // New removes all detector-graph entries and sets the road view's zoom back to 0.
  EXPECT_EQ(form.RoadView()->ZoomIndex(), 0);
}

TEST_F(FormMainViews, PrintUsesThePrinterSetUpBefore) {
  std::vector<QPageLayout::Orientation> seen;
  // The runner records the orientation it is handed; only the set-up call switches to Portrait and
  // reports the dialog as accepted.
  form.SetPrintDialogRunner([&](QPrinter& printer, bool setup) {
    seen.push_back(printer.pageLayout().orientation());
    if (setup) printer.setPageOrientation(QPageLayout::Portrait);
    return setup;
  });
  form.ItemPrintClick();
  form.findChild<QAction*>("ItemPrintSetup")->trigger();
  form.ItemPrintClick();
  // Printing starts in Landscape, and the orientation chosen in Print Setup is what the later
  // print call receives.
  EXPECT_EQ(seen, (std::vector<QPageLayout::Orientation>{
                      QPageLayout::Landscape, QPageLayout::Landscape, QPageLayout::Portrait}));
}

TEST_F(FormMainViews, BatchStartHidesTheDiagrams) {
  form.Views().ViewItem("ItemTrajectories")->trigger();
  form.Views().ViewItem("ItemUContourGraph")->trigger();
  // A 10 s maximum time and a single run keep the batch short.
  form.Config().SetMaxTime(10);
  ShowPage("ItemBatch");
  form.Runs().BatchPage()->EditNumberOfRuns->setText("1");
  form.Runs().BatchPage()->BitBtnStartClick();
  EXPECT_FALSE(form.Views().Trajectories()->isVisible());
  EXPECT_FALSE(form.Views().Contours()->isVisible());
}

}  // namespace

namespace {

TEST_F(FormMainViews, RoadViewKeepsItsPlaceFromPageToPage) {
  std::set<int> tops;
  for (const char* page :
       {"ItemPhysicalRoadLayout", "ItemDetectors", "ItemSettings", "ItemRun", "ItemODNames"}) {
    ShowPage(page);
    QApplication::processEvents();
    // Records where the road view's top edge lies within the form on each page; a single distinct
    // value means it never moved.
    tops.insert(form.RoadView()->mapTo(&form, QPoint(0, 0)).y());
  }
  EXPECT_EQ(tops.size(), 1u);
}

// The wheel zooms at the cursor with Ctrl, and the View menu fits the whole road again.
TEST_F(FormMainViews, WheelZoomsAtTheCursorAndFitRoadShowsTheWholeRoad) {
  TRoadImage* image = form.RoadView()->ImageRoad();
  // A point one third of the way across the road image, 30 pixels down.
  const QPoint at(image->width() / 3, 30);
  const double before = PositionUnderPixel(form.RoadView()->Viewport(), at.x());
  for (int i = 0; i < 6; ++i) {
    // Each event carries 120 units of vertical angle, one wheel notch, with Ctrl held; six notches
    // take the zoom index from 0 to 6.
    QWheelEvent wheel(at, image->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(image, &wheel);
  }
  EXPECT_EQ(form.RoadView()->ZoomIndex(), 6);
  EXPECT_GT(form.RoadView()->ScrollPosition(), 0);
  // The road position under the cursor stays within 1/500 of the road's length, so the zoom keeps
  // the cursor's spot in place.
  EXPECT_NEAR(PositionUnderPixel(form.RoadView()->Viewport(), at.x()), before,
              form.Config().Length() / 500.0);
  form.Views().ViewItem("ItemFitRoad")->trigger();
  EXPECT_EQ(form.RoadView()->ZoomIndex(), 0);
  EXPECT_EQ(form.RoadView()->ScrollPosition(), 0);
}

}  // namespace

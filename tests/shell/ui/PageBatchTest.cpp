// The batch page in the main window on the on-ramp example: a batch of five short runs from the
// page, Stop and Resume in the middle of a run, the batch results file, the capacity window,
// and the result and trace entries of the File menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "roadview/ui/TypedField.h"
#include "shell/DetectorValues.h"
#include "shell/RunController.h"
#include "shell/RunObserverFanOut.h"
#include "shell/ui/AnalysisWindows.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/MainRun.h"
#include "shell/ui/PageBatch.h"
#include "shell/ui/PageSettings.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"
#include "views/ui/FormCapacity.h"
#include "views/ui/FormGraph.h"

namespace {

// Every test in this fixture opens this example through the startup file list, so the suite needs
// the source tree at the KAVRO_SOURCE_DIR path fixed at build time.
const std::string kExample = std::string(KAVRO_SOURCE_DIR) + "/examples/on-ramp-taper.kav";

// Reads the file in binary mode so line endings come back exactly as written. A file that cannot
// be opened gives an empty string, which makes the later content checks fail instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Calls `action` from the event loop once run `run` of the batch reaches step `at`.
struct ActAtStep : RunObserver {
  // Read only once the step count equals `at` and the observer has not fired yet, because of the
  // order of the checks below. It must still point at the form's run before the observer is added.
  RunController* run = nullptr;
  // Batch runs are counted from 1: run 2 of the batch shows in grid row 1.
  int batchRun = 0;
  int at = 0;
  // Receiver of the queued call. Qt drops the call if this object is destroyed before the event
  // loop reaches it.
  QObject* context = nullptr;
  std::function<void()> action;
  // Makes the action fire at most once, since the step count passes `at` again in later runs or
  // after a resume.
  bool done = false;
  void StepCountChanged(int n) override {
    if (n != at || done || run->State().BatchRun != batchRun) return;
    done = true;
    // The action is queued rather than called here, so it runs from the event loop that the run
    // keeps turning, not inside the step notification. The tests still expect the run to stop at
    // exactly step `at`.
    QTimer::singleShot(0, context, action);
  }
};

// Each test gets a main window opened on the example, with 240 s runs, showing the batch page.
// `page` is valid only after the constructor has switched to that page.
class PageBatchInForm : public ::testing::Test {
 protected:
  PageBatchInForm() : form(StartupInfo{"/x/kavro", "/unused/", {kExample}}) {
    form.resize(1200, 800);
    form.show();
    // Twenty passes through the event loop let the shown window handle its queued startup events
    // before any page is touched.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // Short runs: 240 s, detector outputs every 60 s.
    form.ItemSetModeClick(form.PageItem("ItemSettings"));
    form.Runs().SettingsPage()->EditStopAt->setText("240");
    // Return commits the typed stop time, so each batch run below lasts 240 s.
    QTest::keyClick(form.Runs().SettingsPage()->EditStopAt, Qt::Key_Return);
    form.ItemSetModeClick(form.PageItem("ItemBatch"));
    page = form.Runs().BatchPage();
    // A fixed clock makes every Started and Finished cell read 12:00:00, which the five-run test
    // compares against.
    page->Runner().SetClock([] { return std::string("12:00:00"); });
  }
  // SetProgramMode is a free function, so the mode outlives the form; restoring KAVRO keeps the
  // next test from starting in another mode.
  ~PageBatchInForm() override { SetProgramMode(KAVRO); }

  // Keys are typed one at a time without Return, so the field checks each keystroke and the grid
  // size follows the text without any confirm key.
  void TypeRuns(const char* runs) {
    page->EditNumberOfRuns->clear();
    QTest::keyClicks(page->EditNumberOfRuns, runs);
  }
  // A row that has not been filled may have no item at all, so a missing cell reads as an empty
  // string instead of dereferencing null.
  QString Cell(int row, int column) {
    QTableWidgetItem* item = page->StringGridBatch->item(row, column);
    return item ? item->text() : QString();
  }

  // Declared before `page`, which points at a page the form holds.
  TFormMain form;
  TPageBatch* page = nullptr;
};

// A fresh page offers 10 runs in a 10-row, 5-column grid. The stop list has an "any detector"
// entry ahead of one entry per detector. The seeds rise by 2 per row from the configuration's
// seed, so with a seed of 11, rows 0, 1 and 2 read 11, 13 and 15.
TEST_F(PageBatchInForm, ShowsItsControlsAndGrid) {
  EXPECT_EQ(page->EditNumberOfRuns->text(), "10");
  EXPECT_EQ(page->StringGridBatch->rowCount(), 10);
  EXPECT_EQ(page->StringGridBatch->columnCount(), 5);
  EXPECT_TRUE(page->StringGridBatch->isVisible()) << "the grid replaces the road view";
  const int detectors = form.Config().DetectorCount();
  EXPECT_EQ(page->ComboBoxStopSpeed->count(), detectors + 1);
  EXPECT_EQ(page->ComboBoxStopSpeed->itemText(0), "any detector");
  EXPECT_EQ(page->ComboBoxReportFlowAt->count(), detectors);
  EXPECT_EQ(page->ComboBoxReportFlowAt->itemText(0), "detector 1");
  // The lane range offers the road's lanes, up to the last one.
  const int lanes = form.Config().LanesUsed();
  EXPECT_EQ(page->ComboBoxFromLane->count(), lanes);
  EXPECT_EQ(page->ComboBoxUpToLane->count(), lanes);
  EXPECT_EQ(page->ComboBoxUpToLane->currentText(), QString::number(lanes));
  // Seeds two apart from the configuration's seed.
  EXPECT_EQ(Cell(2, 1).toInt(), form.Config().Seed() + 4);
}

// Non-digits are dropped as they are typed, so "3x" leaves 3 and a 3-row grid. A count above 10000
// is reported once and set to 10000.
TEST_F(PageBatchInForm, NumberOfRunsKeepsDigitsAndItsRange) {
  ReportCapture capture;
  TypeRuns("3x");
  EXPECT_EQ(page->EditNumberOfRuns->text(), "3");
  EXPECT_EQ(page->StringGridBatch->rowCount(), 3);
  TypeRuns("20000");
  EXPECT_EQ(capture.OnlyText(), "The valid range is 1..10000");
  EXPECT_EQ(page->EditNumberOfRuns->text(), "10000");
  EXPECT_EQ(page->StringGridBatch->rowCount(), 10000);
}

// The drop speed keeps whatever is typed and is checked only as a whole, so a refused value blocks
// Start with a message. With valid input and the detectors off, Start asks first, and a Cancel
// answer runs nothing and reports nothing.
TEST_F(PageBatchInForm, DropSpeedIsReadWholeAndDetectorsOffAskBeforeStarting) {
  ReportCapture capture;
  QLineEdit* drop = page->EditDropSpeedLimit;
  drop->setFocus();
  QTest::keyClick(drop, Qt::Key_A, Qt::ControlModifier);  // Ctrl+A selects the whole text
  QTest::keyClicks(drop, "60x");
  // Unlike the number of runs, this field keeps the non-digit, so the refusal stays visible
  // instead of being corrected.
  EXPECT_EQ(drop->text(), "60x");
  EXPECT_TRUE(page->DropSpeedField->Refused());
  QTest::mouseClick(page->BitBtnStart, Qt::LeftButton);
  EXPECT_EQ(capture.OnlyText(),
            "drops below: \"60x\" is not a number; allowed is a whole number from 1 to 300 km/h");
  EXPECT_TRUE(Cell(0, 2).trimmed().isEmpty());  // not started
  capture.Clear();

  QTest::keyClick(drop, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(drop, "60");
  // The detector times are changed on the configuration directly, so ShowValues must be called
  // before the page notices. A first output at 0 means the detectors are off.
  form.Config().SetDetectorTimes(0, 60);
  page->ShowValues();
  EXPECT_TRUE(page->LabelDetectorsOff->isVisible());
  std::vector<std::string> questions;
  // Records each question and answers Cancel, so Start returns without running.
  form.SetQuestionAsker([&questions](const Question& question) {
    questions.push_back(question.Text);
    return Answer::Cancel;
  });
  TypeRuns("1");
  QTest::mouseClick(page->BitBtnStart, Qt::LeftButton);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "First detector output at 0: the detectors are off, so a batch cannot detect a "
            "breakdown.\r\nStart the batch anyway?");
  EXPECT_TRUE(Cell(0, 2).trimmed().isEmpty());  // Cancel: nothing ran
  EXPECT_TRUE(capture.Empty());
}

// Settings changed on the batch page do not carry over to a new configuration, which gets the
// defaults. They come back when a second main window opens the same example.
TEST_F(PageBatchInForm, SettingsAreKeptPerConfigurationFileAcrossARestart) {
  TypeRuns("7");
  QTest::keyClick(page->EditNumberOfRuns, Qt::Key_Return);
  page->ComboBoxUpToLane->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, the signal Qt sends for a user's choice, so the test
  // emits it to make the page take the new lane.
  emit page->ComboBoxUpToLane->activated(0);
  page->EditWarmUp->setFocus();
  QTest::keyClicks(page->EditWarmUp, "120");
  // Tab ends editing, so the warm-up of 120 is taken before the new configuration replaces the
  // example.
  QTest::keyClick(page->EditWarmUp, Qt::Key_Tab);
  // A new configuration has settings of its own: the defaults.
  form.SetQuestionAsker([](const Question&) { return Answer::No; });
  form.ItemNewClick();
  form.ItemSetModeClick(form.PageItem("ItemBatch"));
  EXPECT_EQ(page->EditNumberOfRuns->text(), "10");
  // The program started again with the example finds the example's settings.
  TFormMain again(StartupInfo{"/x/kavro", "/unused/", {kExample}});
  again.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  again.ItemSetModeClick(again.PageItem("ItemBatch"));
  EXPECT_EQ(again.Runs().BatchPage()->EditNumberOfRuns->text(), "7");
  EXPECT_EQ(again.Runs().BatchPage()->StringGridBatch->rowCount(), 7);
  EXPECT_EQ(again.Runs().BatchPage()->ComboBoxUpToLane->currentIndex(), 0);
  EXPECT_EQ(again.Runs().BatchPage()->EditWarmUp->text(), "120");
}

// A five-run batch is stopped at step 100 of run 2 by a Stop click from the event loop, then
// resumed to the end. The results are then saved, the capacity warnings checked and the capacity
// window opened.
TEST_F(PageBatchInForm, FiveRunsStopResumeSaveAndCapacity) {
  TypeRuns("5");
  // Set directly instead of typed; 80 lies within the allowed 1 to 300 km/h.
  page->EditDropSpeedLimit->setText("80");
  ActAtStep stopper;
  stopper.run = &form.Run();
  stopper.batchRun = 2;
  stopper.at = 100;
  stopper.context = page;
  stopper.action = [this] { QTest::mouseClick(page->BitBtnBatchStop, Qt::LeftButton); };
  form.Runs().Followers().Add(&stopper);
  // The click returns only once the batch has stopped, so the checks below see the state Stop left
  // behind.
  QTest::mouseClick(page->BitBtnStart, Qt::LeftButton);
  // The follower list keeps a pointer to this local observer, so it is removed before Resume and
  // before the observer goes out of scope.
  form.Runs().Followers().Remove(&stopper);
  // Stopped in run 2: run 1 is done, run 2 is marked, Resume is offered.
  EXPECT_EQ(form.Run().State().BatchRun, 2);
  // Row 1 is run 2; status texts carry a leading space.
  EXPECT_EQ(Cell(1, 4), " Aborted by user");
  EXPECT_FALSE(Cell(0, 4).isEmpty());
  EXPECT_TRUE(page->BitBtnResume->isVisible());
  EXPECT_TRUE(page->BitBtnStart->isVisible());
  EXPECT_FALSE(page->PanelProgress->isVisible());
  // Stop left run 2 at exactly the step the observer fired on.
  EXPECT_EQ(form.Run().State().StepCount, 100);

  // Resume carries on with run 2 from step 100 and then runs 3 to 5. This click also returns only
  // when the batch is done.
  QTest::mouseClick(page->BitBtnResume, Qt::LeftButton);
  EXPECT_TRUE(form.Run().State().BatchFinished);
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_NE(Cell(row, 4), " Aborted by user");
    EXPECT_NE(Cell(row, 4), " Resumed ...");
    EXPECT_FALSE(Cell(row, 4).trimmed().isEmpty());
    // Column 3 is Finished, filled from the fixed clock.
    EXPECT_EQ(Cell(row, 3), "12:00:00");
  }
  EXPECT_FALSE(page->BitBtnResume->isVisible());
  EXPECT_FALSE(page->Observations().empty());

  // Save Batch Results As: the proposed name is the configuration's with .kbr.
  const std::filesystem::path folder = FreshTestFolder("page-batch");
  std::string proposed;
  // Records the proposed name, checks the kbr extension and redirects the save into the test
  // folder. Returning true stands for an accepted dialog.
  form.SetFileChooser([&](const FileDialogRequest& request, std::string& name) {
    proposed = name;
    EXPECT_EQ(request.DefaultExtension, "kbr");
    name = (folder / "out.kbr").string();
    return true;
  });
  form.Runs().ItemSaveBatchResultsAsClick();
  // The proposed name is the configuration's own name with its extension replaced:
  // on-ramp-taper.kav becomes on-ramp-taper.kbr.
  EXPECT_TRUE(proposed.ends_with("/on-ramp-taper.kbr")) << proposed;
  const std::string saved = ReadAll((folder / "out.kbr").string());
  // The header must be the very first line and be followed directly by run 1.
  EXPECT_EQ(saved.find("Run\tSeed\tStarted\tFinished\tStatus\n1\t"), 0u) << saved;
  // One header line plus one line per run, each ending in a newline: 1 + 5 = 6.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 6);

  // The page warns as kavro-batch does: the stop list says "any detector", the report list
  // detector 1, and five runs are few. A warm-up beyond the runs leaves their breakdowns out.
  const std::string warnings = page->LabelCapacityWarnings->text().toStdString();
  EXPECT_NE(warnings.find("Warning: the breakdown is looked for at any detector but the flows "
                          "are measured at detector 1"),
            std::string::npos)
      << warnings;
  EXPECT_NE(warnings.find("breakdowns: fewer than 10"), std::string::npos) << warnings;
  page->EditWarmUp->clear();
  // A warm-up of 100000 s is longer than any 240 s run, so every breakdown falls inside it and the
  // label says so.
  QTest::keyClicks(page->EditWarmUp, "100000");
  QTest::keyClick(page->EditWarmUp, Qt::Key_Return);
  EXPECT_EQ(page->WarmUp(), 100000);
  EXPECT_NE(
      page->LabelCapacityWarnings->text().toStdString().find("within the warm-up of 100000 s"),
      std::string::npos);
  page->EditWarmUp->setText("0");

  // The capacity window reads the grid.
  form.Views().ItemCapacityDistributionClick();
  TFormCapacity* capacity = form.Runs().CapacityWindow();
  EXPECT_TRUE(capacity->isVisible());
  // A non-null picture shows that the distribution was drawn from the batch rows.
  EXPECT_FALSE(capacity->Picture().isNull());
  // Ticking the estimate entry fills the estimate text.
  capacity->ItemShowEstimate->setChecked(true);
  EXPECT_FALSE(capacity->EstimateText().empty());
  capacity->close();
  std::filesystem::remove_all(folder);
}

// Switching to the run page in the middle of run 1 ends the batch with the same Aborted status
// that a Stop click leaves.
TEST_F(PageBatchInForm, LeavingThePageStopsTheBatchAsItsStopButtonDoes) {
  TypeRuns("2");
  ActAtStep leaver;
  leaver.run = &form.Run();
  leaver.batchRun = 1;
  leaver.at = 20;
  leaver.context = page;
  // Leaves the batch page from the event loop at step 20 of run 1.
  leaver.action = [this] { form.ItemSetModeClick(form.PageItem("ItemRun")); };
  form.Runs().Followers().Add(&leaver);
  QTest::mouseClick(page->BitBtnStart, Qt::LeftButton);
  form.Runs().Followers().Remove(&leaver);
  EXPECT_EQ(form.Run().State().StepCount, 20);
  EXPECT_EQ(Cell(0, 4), " Aborted by user");
}

// Detector graphs are opened per detector and kind and reused when asked for again. They follow a
// run to its stop time with values that match ComputeDetectorValues on the same samples.
TEST_F(PageBatchInForm, DetectorGraphFollowsTheRunAndIsOpenedOnce) {
  form.ItemSetModeClick(form.PageItem("ItemRun"));
  // Detector index 0 is shown to the user as Detector 1.
  TFormGraph* graph = form.Views().ItemDetectorGraphClick(0, "qt");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->windowTitle(), "Detector 1 q(t)");
  EXPECT_EQ(form.Views().ItemDetectorGraphClick(0, "qt"), graph);
  EXPECT_EQ(form.Views().DetectorGraphs().size(), 1u);
  // An unknown kind opens nothing and returns null.
  EXPECT_EQ(form.Views().ItemDetectorGraphClick(0, "xx"), nullptr);
  form.Run().Continue();
  form.Run().RunLoop();  // to the stop time
  const int periods = form.Run().State().PeriodCount;
  ASSERT_GT(periods, 1);
  EXPECT_EQ(graph->Series().Periods, periods);
  // The aggregate of a q(t) graph is the cross-section flow of the store.
  float lanes[12];
  const DetectorValueContext context = DetectorContext(form.Config(), 0);
  const float flow =
      ComputeDetectorValues(form.Run().Samples(), 'q', periods - 1, 0, lanes, graph->Divisor(),
                            graph->Series().Lanes, context.Interval, context);
  // The series keeps the aggregate in row Lanes of Y, and the last period is index periods - 1.
  EXPECT_FLOAT_EQ(graph->Series().Y[graph->Series().Lanes][periods - 1], flow);
  // The x value of each period is the detector output time of that period.
  EXPECT_FLOAT_EQ(graph->Series().X[0][periods - 1],
                  static_cast<float>(form.Config().DetectorTime(periods - 1)));
  form.Views().ItemDeleteAllDetectorGraphsClick();
  EXPECT_TRUE(form.Views().DetectorGraphs().empty());
}

// The detection trace entry is ticked by choosing a file. Triggering it again unticks it and
// clears the file name.
TEST_F(PageBatchInForm, TraceEntriesTickAndUntick) {
  const std::filesystem::path folder = FreshTestFolder("page-batch-trace");
  QAction* entry = nullptr;
  // The entry is found by object name among the form's actions; if several share the name, the
  // last one wins.
  for (QAction* action : form.findChildren<QAction*>())
    if (action->objectName() == "ItemDetectionTraceFile") entry = action;
  ASSERT_NE(entry, nullptr);
  form.SetFileChooser([&](const FileDialogRequest& request, std::string& name) {
    // Trace files are proposed with the trc extension.
    EXPECT_EQ(request.DefaultExtension, "trc");
    name = (folder / "d.trc").string();
    return true;
  });
  entry->trigger();
  EXPECT_TRUE(entry->isChecked());
  EXPECT_EQ(form.OutputFiles().DetectionTraceFile, (folder / "d.trc").string());
  entry->trigger();
  EXPECT_FALSE(entry->isChecked());
  EXPECT_TRUE(form.OutputFiles().DetectionTraceFile.empty());
  std::filesystem::remove_all(folder);
}

// Not part of the suite: 20 runs stopped and reported at detector 3 with a warm-up of 120 s,
// the batch page and the capacity window with both estimates, for the help file.
//   QT_QPA_PLATFORM=offscreen KAVRO_SCREENSHOT_DIR=/tmp build-tests/tests/kavro_ui_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*CapacityScreenshots*'
TEST_F(PageBatchInForm, DISABLED_CapacityScreenshots) {
  // Screenshots go to KAVRO_SCREENSHOT_DIR when it is set, otherwise to the system temp folder.
  const QByteArray target = qgetenv("KAVRO_SCREENSHOT_DIR");
  const std::filesystem::path out = target.isEmpty() ? std::filesystem::temp_directory_path()
                                                     : std::filesystem::path(target.toStdString());
  form.ItemSetModeClick(form.PageItem("ItemSettings"));
  form.Runs().SettingsPage()->EditStopAt->setText("1800");
  QTest::keyClick(form.Runs().SettingsPage()->EditStopAt, Qt::Key_Return);
  form.ItemSetModeClick(form.PageItem("ItemBatch"));
  TypeRuns("20");
  // Stop index 3 is detector 3, because index 0 is "any detector". Report index 2 is also detector
  // 3, because that list starts at detector 1.
  page->ComboBoxStopSpeed->setCurrentIndex(3);
  page->ComboBoxReportFlowAt->setCurrentIndex(2);
  page->EditWarmUp->setText("120");
  QTest::mouseClick(page->BitBtnStart, Qt::LeftButton);
  // Lets the page repaint after the batch before it is grabbed.
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  EXPECT_TRUE(form.grab().save(QString::fromStdString((out / "batch-page.png").string())));
  form.Views().ItemCapacityDistributionClick();
  TFormCapacity* capacity = form.Runs().CapacityWindow();
  capacity->resize(760, 600);
  capacity->ItemShowEstimate->setChecked(true);
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
  EXPECT_TRUE(
      capacity->grab().save(QString::fromStdString((out / "capacity-window.png").string())));
  // The estimate and warning texts go to standard output alongside the images.
  std::printf("%s\n%s\n", capacity->EstimateText().c_str(),
              capacity->LabelWarnings->text().toStdString().c_str());
}

}  // namespace

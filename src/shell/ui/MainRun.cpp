/*
 * Builds the run side of the main window around one RunController: a KernelSimulation is wired to
 * the messages window and to the run's furniture, then the run, settings, generation and batch
 * pages are made and hosted on their MainPages sheets. The run page draws traffic through
 * RedrawVehicles, and each RoadRedrawn signal of the view either redraws the traffic or hides it.
 * The capacity window reads its rows from the batch page through callbacks, and the File menu
 * gains the results, batch results, trace and screen dump entries, refreshed each time it opens.
 * Close deletes the run page before the batch page.
 */
#include "shell/ui/MainRun.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "kernel/Kernel.h"
#include "roadview/ui/RoadView.h"
#include "shell/BatchRuns.h"
#include "shell/KernelSimulation.h"
#include "shell/ModelSimulation.h"
#include "shell/PageCatalogue.h"
#include "shell/PageChange.h"
#include "shell/ResultsFile.h"
#include "shell/RunObserverFanOut.h"
#include "shell/TextPatches.h"
#include "shell/TextTable.h"
#include "shell/TraceFiles.h"
#include "shell/ui/FormSetupScreenDumps.h"
#include "shell/ui/MainPages.h"
#include "shell/ui/PageBatch.h"
#include "shell/ui/PageGeneration.h"
#include "shell/ui/PageRun.h"
#include "shell/ui/PageSettings.h"
#include "shell/ui/RunLegends.h"
#include "views/ui/FormCapacity.h"

namespace {

const char* const kCalibrationQuestion =
    "Only the original values are calibrated and validated.\r\n"
    "Changing these values is not recommended.\r\n"
    "Do you want to continue ?";

// Traffic is drawn only while one of these two pages is shown.
bool RunPages(int page) { return page == kRunPage || page == kSettingsPage; }

// Leaving the batch page or pressing a Stop of the program inside a batch stops the batch run
// as its own Stop button does: the run is marked aborted and can be resumed.
class BatchAwarePages : public RunControllerPages {
 public:
  BatchAwarePages(RunController& run, TPageBatch& batch)
      : RunControllerPages(run), run_(run), batch_(batch) {}
  void Stop() override {
    // A batch count above zero alone is not enough: the batch page's Stop is used only while its
    // runner is active, otherwise the plain controller stop.
    if (run_.State().BatchRun > 0 && batch_.Runner().Active())
      batch_.BitBtnStopClick();
    else
      RunControllerPages::Stop();
  }
  // Whether a batch can resume is the batch runner's answer, not the controller's.
  bool BatchResumable() const override { return batch_.Runner().CanResume(); }

 private:
  RunController& run_;
  TPageBatch& batch_;
};

// One checkable trace entry of the File menu; kTraceEntries and traceEntries_ are in the same
// order, so index i of one matches index i of the other.
struct TraceEntry {
  const char* Item;
  const char* Caption;
  const char* Filter;
  const char* Extension;
  KernelTraceFiles::Trace Trace;
};

const TraceEntry kTraceEntries[] = {
    {"ItemDetectionTraceFile", "Detector Passages ...", "LabelTRCFilter", "trc",
     KernelTraceFiles::Detection},
    {"ItemTravelTimeTraceFile", "Detector to Detector Travel Times ...", "LabelDDTFilter", "ddt",
     KernelTraceFiles::TravelTime},
    {"ItemODTravelTimeTrace", "&Origin to Destination Travel Times ...", "LabelODTFilter", "odt",
     KernelTraceFiles::ODTravelTime},
    {"ItemLaneChangeTraceFile", "Lane Changes ...", "LabelLCTFilter", "lct",
     KernelTraceFiles::LaneChange},
};

// The configuration file's name cut back to its last "." (kept) + `extension`; empty without one.
std::string ProposedName(const std::string& current, const char* extension) {
  const size_t slash = current.find_last_of('/');
  const size_t dot = current.find_last_of('.');
  // A dot in a directory name does not count: "/data/v1.2/road" has its last dot before the last
  // slash and gives "", while "/data/v1.2/road.kd" with "ksr" gives "/data/v1.2/road.ksr".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return current.substr(0, dot + 1) + extension;
}

}  // namespace

// One run controller over the program's kernel; the run page drives it and follows it.
MainRun::MainRun(MainRunHost host) : host_(std::move(host)) {
  // Warnings and errors of a run (causes 3 and 4) go to the messages window.
  kernelMessages_ = std::make_unique<LineKernelMessageSink>(host_.message);
  // The kernel is set up before ownership moves into the controller; simulation_ stays a raw
  // pointer, valid while run_ holds the simulation and cleared by UseModel.
  auto simulation = std::make_unique<KernelSimulation>();
  simulation->GetKernel().SetMessageSink(kernelMessages_.get());
  simulation->GetKernel().SetTexts(KernelTextsFrom(*host_.texts));
  simulation_ = simulation.get();
  run_ = std::make_unique<RunController>(std::move(simulation), *host_.outputs);
  run_->SetTexts(host_.texts);
  // The run keeps the lamps and lane detectors; the road view shows them.
  simulation_->GetKernel().SetFurnitureObserver(&run_->Furniture());
  host_.view->SetFurniture(&run_->Furniture());
  // The pages are made with run_, so CreatePages must come after it.
  CreatePages();
  connect(host_.view, &TRoadView::RoadRedrawn, this, &MainRun::RoadRedrawn);

  setupScreenDumps_ = new TFormSetupScreenDumps(host_.parent);
  setupScreenDumps_->SetCurrentDirectory(host_.currentDirectory);
  capacity_ = new TFormCapacity(host_.parent);
  capacity_->setWindowFlag(Qt::Window);
  // Each source calls into pageBatch_ when asked, so the window reads the batch page's current
  // rows, and pageBatch_ must still exist then.
  capacity_->SetStatusSource([this] { return pageBatch_->Statuses(); });
  capacity_->SetObservationSource([this] { return pageBatch_->Observations(); });
  capacity_->SetBatchFactsSource([this] { return pageBatch_->BatchFacts(); });
  capacity_->SetWarmUpSource([this] { return pageBatch_->WarmUp(); });
  capacity_->SetTexts(host_.texts);
  capacity_->SetFileChooser([this](const std::string& filter, std::string& name) {
    return host_.document->ChooseFile({true, filter, "png"}, name);
  });
  CreateFileEntries();
}

MainRun::~MainRun() = default;

void MainRun::CreatePages() {
  // The run page's callbacks lead back here: traffic through RedrawVehicles, the screen dump body
  // through RoadPicture.
  pageRun_ = new TPageRun(*run_, *host_.texts);
  host_.pages->Host(kRunPage, pageRun_);
  pageRun_->SetTrafficDrawer([this] { return RedrawVehicles(); });
  pageRun_->SetRoadDrawer(host_.redrawRoad);
  pageRun_->SetRoadPicture([this] { return RoadPicture(); });
  pageRun_->SetStatusClearer(host_.clearStatus);
  // pageSettings_ is still null at this point and is made below, so the run page must not ask for
  // the stop time before CreatePages ends.
  pageRun_->SetTerminateTimeShower([this](int seconds) { pageSettings_->ShowStopTime(seconds); });

  pageSettings_ = new TPageSettings;
  pageSettings_->SetTexts(host_.texts);
  host_.pages->Host(kSettingsPage, pageSettings_);
  pageSettings_->SetCalibrationQuestion([this] {
    // Only an OK answer continues; Cancel declines.
    return host_.document->Ask(
               {"Are you sure ?", kCalibrationQuestion, QuestionButtons::OkCancel}) == Answer::Ok;
  });
  // An accepted run setting: the caption shows the modification, the run page its buttons.
  pageSettings_->SetChanged([this] {
    host_.changed();
    pageRun_->RefreshControls();
  });
  pageSettings_->SetUndoRecorder(host_.recordUndo);
  pageSettings_->SetStatus(host_.status);

  pageGeneration_ = new TPageGeneration;
  host_.pages->Host(kGenerationPage, pageGeneration_);
  pageGeneration_->SetUndoRecorder(host_.recordUndo);
  pageGeneration_->SetChanged(host_.changed);
  pageGeneration_->SetFileChooser([this](std::string& name) {
    return host_.document->ChooseFile(
        {false, "Dovel injection files (*.inj)|*.inj|All files (*.*)|*.*", ""}, name);
  });

  pageBatch_ = new TPageBatch(*run_);
  host_.pages->Host(kBatchPage, pageBatch_);
  pageBatch_->SetQuestionHost(host_.document, host_.showDetectorsPage);
  pageBatch_->SetStatus(host_.status);
  // The run page passes its run notifications on to followers_, which forwards them to the batch
  // page and to any follower added through Followers().
  followers_ = std::make_unique<RunObserverFanOut>();
  followers_->Add(pageBatch_);
  pageRun_->SetNextObserver(followers_.get());
  // control_ wraps the controller with the batch page so a Stop knows about batch runs.
  control_ = std::make_unique<BatchAwarePages>(*run_, *pageBatch_);
}

PageRunControl* MainRun::Control() const { return control_.get(); }

void MainRun::UseModel() {
  // simulation_ is cleared first so RedrawVehicles no longer reaches the kernel; the model is
  // given the current file name callback.
  simulation_ = nullptr;
  run_->SetSimulation(std::make_unique<ModelSimulation>(host_.currentFileName));
}

bool MainRun::BatchResultsExist() const {
  const std::vector<std::string> statuses = pageBatch_->Statuses();
  // Statuses are by batch row; no rows, or an empty first status, means no results.
  return !statuses.empty() && !statuses[0].empty();
}

void MainRun::SetProgramMode(int mode) { pageRun_->SetProgramMode(mode); }

void MainRun::ShowValues(int page) {
  // Each run page is checked in turn; any other page number does nothing.
  if (page == kSettingsPage) pageSettings_->ShowValues();
  if (page == kBatchPage) pageBatch_->ShowValues();
  if (page == kGenerationPage) pageGeneration_->ShowValues();
  if (page == kRunPage) pageRun_->ShowValues(host_.config());
}

void MainRun::AttachConfiguration() {
  // The controller learns the current file name and the settings and generation pages take the
  // host's configuration before the run page reacts to the replacement.
  run_->SetCurrentFileName(host_.currentFileName());
  pageSettings_->SetConfig(&host_.config());
  pageGeneration_->SetConfig(&host_.config());
  pageRun_->ConfigurationReplaced();
}

void MainRun::DocumentReplaced() {
  pageBatch_->ConfigurationReplaced();
  capacity_->hide();
}

int MainRun::RedrawVehicles() {
  // Returning before the count is raised keeps trafficRedraws_ to actual draws.
  if (!RunPages(host_.currentPage())) return -1;
  ++trafficRedraws_;
  TrafficDrawSettings settings;
  pageRun_->TrafficColors(settings);
  settings.flags = host_.view->DrawFlags();
  if (host_.mode() == DOVEL) {
    // The external model's vehicles, read through the wrappers.
    ModelWrapperVehicles model;
    const RunState& state = run_->State();
    // The model's time in whole seconds is StepCount / StepsPerSecond with a divisor of at least
    // 1: 250 steps at 10 per second give 25, and 0 steps per second give StepCount itself.
    return host_.view->RedrawModelVehicles(
        model, state.StepCount / std::max(state.StepsPerSecond, 1), settings);
  }
  // Outside DOVEL mode, without a kernel, nothing is drawn.
  if (!simulation_) return -1;
  return host_.view->RedrawVehicles(simulation_->GetKernel(), settings);
}

void MainRun::RoadRedrawn() {
  // Traffic is redrawn only on a run page after at least one step; otherwise the view's vehicle
  // layer is hidden.
  if (RunPages(host_.currentPage()) && run_->State().StepCount >= 1)
    pageRun_->RedrawVehicles();
  else
    host_.view->HideVehicles();
}

QImage MainRun::RoadPicture() const {
  // The road bitmap is converted to RGB32 and the traffic bitmap painted onto that image; the
  // painter ends at its scope's close, before the picture is returned.
  QImage picture = host_.view->RoadBitmap().convertToFormat(QImage::Format_RGB32);
  if (host_.view->ImageRoad()->TrafficVisible()) {
    QPainter painter(&picture);
    painter.drawImage(0, 0, host_.view->TrafficBitmap());
  }
  return picture;
}

void MainRun::ItemWriteScreenDumpFilesClick() {
  // The pattern is read from the run page, may be changed by the set-up dialog inside
  // ToggleScreenDumps, and is written back; the tick then follows ScreenDumpEvery > 0.
  std::string pattern = pageRun_->ScreenDumpPattern();
  run_->SetScreenDumpEvery(
      ToggleScreenDumps(run_->State().ScreenDumpEvery, *setupScreenDumps_, pattern));
  pageRun_->SetScreenDumpPattern(pattern);
  itemWriteScreenDumpFiles_->setChecked(run_->State().ScreenDumpEvery > 0);
}

// Above Print: the result entries, the screen dumps, the traces.
void MainRun::CreateFileEntries() {
  QMenu* menu = host_.fileMenu;
  QAction* print = nullptr;
  // print stays null when no entry is named ItemPrint, and insertAction with a null position
  // appends at the end.
  for (QAction* action : menu->actions())
    if (action->objectName() == "ItemPrint") print = action;
  itemWriteScreenDumpFiles_ = new QAction("&Write Screen Dump Files ...", menu);
  itemWriteScreenDumpFiles_->setObjectName("ItemWriteScreenDumpFiles");
  itemWriteScreenDumpFiles_->setCheckable(true);
  menu->insertAction(print, itemWriteScreenDumpFiles_);
  connect(itemWriteScreenDumpFiles_, &QAction::triggered, this,
          &MainRun::ItemWriteScreenDumpFilesClick);

  // Everything else goes before the screen dump entry, so the menu reads results, batch results,
  // the four traces, a separator, screen dumps, then Print.
  QAction* before = itemWriteScreenDumpFiles_;
  auto* results = new QMenu("Save S&imulation Results", menu);
  results->setObjectName("MenuSaveSimulationResults");
  itemSaveSimulationResults_ = menu->insertMenu(before, results);
  itemSaveSimulationResults_->setObjectName("ItemSaveSimulationResults");
  QAction* normal = results->addAction("&Save Simulation Results As ...");
  normal->setObjectName("ItemSaveSimulationResultsAs");
  connect(normal, &QAction::triggered, this, [this] { ItemSaveSimulationResultsAsClick(false); });
  QAction* extended = results->addAction("Save &Extended Simulation Results As ...");
  extended->setObjectName("ItemSaveExtendedSimulationResultsAs");
  connect(extended, &QAction::triggered, this, [this] { ItemSaveSimulationResultsAsClick(true); });
  itemSaveBatchResultsAs_ = new QAction("Save &Batch Results As ...", menu);
  itemSaveBatchResultsAs_->setObjectName("ItemSaveBatchResultsAs");
  menu->insertAction(before, itemSaveBatchResultsAs_);
  connect(itemSaveBatchResultsAs_, &QAction::triggered, this,
          &MainRun::ItemSaveBatchResultsAsClick);
  for (const TraceEntry& entry : kTraceEntries) {
    auto* action = new QAction(entry.Caption, menu);
    action->setObjectName(entry.Item);
    action->setCheckable(true);
    menu->insertAction(before, action);
    // Each trace action passes itself, and ItemTraceFileClick finds its index by pointer.
    connect(action, &QAction::triggered, this, [this, action] { ItemTraceFileClick(action); });
    traceEntries_.push_back(action);
  }
  menu->insertSeparator(before)->setObjectName("SeparatorTraces");
  connect(menu, &QMenu::aboutToShow, this, &MainRun::FileEntriesRefresh);
}

void MainRun::FileEntriesRefresh() {
  const RunState& state = run_->State();
  itemWriteScreenDumpFiles_->setChecked(state.ScreenDumpEvery > 0);
  // Results can be saved only after at least one step and one period.
  itemSaveSimulationResults_->setEnabled(state.StepCount > 0 && state.PeriodCount > 0);
  itemSaveBatchResultsAs_->setEnabled(BatchResultsExist());
  // The external model has neither simulation results of this kind, batches nor these traces.
  const bool kavro = host_.mode() != DOVEL;
  itemSaveSimulationResults_->setVisible(kavro);
  itemSaveBatchResultsAs_->setVisible(kavro);
  for (size_t i = 0; i < traceEntries_.size(); ++i) {
    const std::string& setting = KernelTraceFiles::Setting(*host_.outputs, kTraceEntries[i].Trace);
    // An entry is ticked while its trace has a file name in the output settings.
    traceEntries_[i]->setChecked(!setting.empty());
    // The lane change trace is the external model's as well; the detector traces are not.
    traceEntries_[i]->setVisible(kavro || kTraceEntries[i].Trace == KernelTraceFiles::LaneChange);
  }
}

void MainRun::ItemTraceFileClick(QAction* item) {
  for (size_t i = 0; i < traceEntries_.size(); ++i) {
    // An action not in traceEntries_ runs through the loop and does nothing.
    if (traceEntries_[i] != item) continue;
    const TraceEntry& entry = kTraceEntries[i];
    std::string& setting = KernelTraceFiles::Setting(*host_.outputs, entry.Trace);
    // A ticked trace is switched off without a dialog: its open file is closed and the name
    // cleared.
    if (!setting.empty()) {
      run_->TraceFiles().Close(entry.Trace);
      setting.clear();
      item->setChecked(false);
      return;
    }
    std::string name;
    if (host_.document->ChooseFile({true, host_.texts->Text(entry.Filter), entry.Extension},
                                   name) &&
        !name.empty()) {
      // setting refers into the output settings, so this assignment turns the trace on; a
      // cancelled dialog or an empty name leaves it off and the entry unticked.
      setting = name;
      item->setChecked(true);
    } else {
      item->setChecked(false);
    }
    return;
  }
}

void MainRun::ItemSaveSimulationResultsAsClick(bool extended) {
  // The proposed name is the configuration's name with the results extension, or empty without
  // one; a cancelled dialog writes nothing.
  std::string name = ProposedName(host_.currentFileName(), extended ? "ksx" : "ksr");
  if (!host_.document->ChooseFile(
          {true, host_.texts->Text(extended ? "LabelKSXFilter" : "LabelKSRFilter"), "ksr"}, name))
    return;
  WriteSimulationResults(name, extended, host_.config(), run_->Samples(), &run_->Simulation());
}

void MainRun::ItemSaveBatchResultsAsClick() {
  // The batch runner proposes the name; cancelling saves nothing.
  std::string name = pageBatch_->Runner().ProposedResultsName();
  if (!host_.document->ChooseFile({true, host_.texts->Text("LabelKBRFilter"), "kbr"}, name)) return;
  pageBatch_->Runner().SaveResults(name);
}

void MainRun::Close() {
  // The run page follows the run controller: it goes first.
  delete pageRun_;
  // RunPage() and BatchPage() give null afterwards; the capacity window's sources and
  // BatchResultsExist dereference pageBatch_ and so must not run after Close.
  pageRun_ = nullptr;
  // The batch page's runner is the run controller's batch engine.
  delete pageBatch_;
  pageBatch_ = nullptr;
}

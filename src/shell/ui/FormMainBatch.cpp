// The batch page of the main window with its grid, the capacity distribution window, and the
// File menu entries of the results, the batch results and the kernel traces.

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTableWidget>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "shell/BatchRuns.h"
#include "shell/DetectorValues.h"
#include "shell/PageCatalogue.h"
#include "shell/PageChange.h"
#include "shell/ResultsFile.h"
#include "shell/RunController.h"
#include "shell/RunObserverFanOut.h"
#include "shell/TraceFiles.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/PageBatch.h"
#include "shell/ui/PageRun.h"
#include "views/GraphSeries.h"
#include "views/ui/FormCapacity.h"
#include "views/ui/FormGraph.h"

namespace {

// Leaving the batch page or pressing a Stop of the program inside a batch stops the batch run
// as its own Stop button does: the run is marked aborted and can be resumed.
class BatchAwarePages : public RunControllerPages {
 public:
  // Keeps references to the run controller and the batch page; both must outlive this object,
  // which TFormMain holds in runPages_.
  BatchAwarePages(RunController& run, TPageBatch& batch)
      : RunControllerPages(run), run_(run), batch_(batch) {}
  void Stop() override {
    // Stop goes to the batch page's own Stop only while a batch is running (BatchRun above 0) and
    // its runner is active; a single run with BatchRun 0 falls through to the base Stop.
    if (run_.State().BatchRun > 0 && batch_.Runner().Active())
      batch_.BitBtnStopClick();
    else
      RunControllerPages::Stop();
  }
  // Whether a batch can be resumed is decided by the batch runner, not by the run controller.
  bool BatchResumable() const override { return batch_.Runner().CanResume(); }

 private:
  RunController& run_;
  TPageBatch& batch_;
};

// One trace entry of the File menu: its object name, caption, the text key of its dialog filter,
// its default file extension and the kernel trace it switches.
struct TraceEntry {
  const char* Item;
  const char* Caption;
  const char* Filter;
  const char* Extension;
  KernelTraceFiles::Trace Trace;
};

// ResultEntriesRefresh and ItemTraceFileClick pair traceEntries_[i] with kTraceEntries[i], so the
// actions must be created in this table's order.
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
  // A last dot that lies before the last slash belongs to a directory: "dir/net.kdc" with "ksr"
  // gives "dir/net.ksr", but "dir.v2/net" gives "" and the dialog proposes no name.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return current.substr(0, dot + 1) + extension;
}

}  // namespace

// The batch page takes the place of the batch grid panel, joins the run's observers and gets the
// capacity window, the result menu entries and the detector graphs; the calls below depend on
// runFollowers_ being created first.
void TFormMain::CreateBatchPage() {
  PageBatch = new TPageBatch(*run_);
  HostPage(kBatchPage, PageBatch);
  // The page asks its questions through this window; its callback switches to the page of the
  // "ItemDetectors" menu item.
  PageBatch->SetQuestionHost(this, [this] { ItemSetModeClick(PageItem("ItemDetectors")); });
  PageBatch->SetStatus([this](const std::string& text) { SetStatusText(text); });
  // The grid of runs takes the place of the batch grid panel below the page area.
  PanelLower->removeWidget(PanelBatchGrid);
  // The old panel is removed and deleted, and PanelBatchGrid then points at the page's grid, so
  // later uses of the member reach the new widget.
  delete PanelBatchGrid;
  PanelBatchGrid = PageBatch->Grid();
  PanelLower->addWidget(PanelBatchGrid);

  // The batch page is the fan-out's first follower; CreateDetectorGraphs adds the graph follower
  // to this same fan-out later.
  runFollowers_ = std::make_unique<RunObserverFanOut>();
  runFollowers_->Add(PageBatch);
  // PageRun passes the run events it observes on to the fan-out.
  PageRun->SetNextObserver(runFollowers_.get());
  // The window's Stop now goes through BatchAwarePages; runPages_ keeps it alive for as long as
  // the window uses it.
  runPages_ = std::make_unique<BatchAwarePages>(*run_, *PageBatch);
  SetRunControl(runPages_.get());

  FormCapacity = new TFormCapacity(this);
  // The capacity form has the main window as parent but shows as a top-level window of its own.
  FormCapacity->setWindowFlag(Qt::Window);
  // The form pulls statuses and observations from the batch page each time it asks, so it sees the
  // current batch.
  FormCapacity->SetStatusSource([this] { return PageBatch->Statuses(); });
  FormCapacity->SetObservationSource([this] { return PageBatch->Observations(); });
  // The capacity window is available only once the first batch status is non-empty: an empty list
  // or an empty first status means no batch results yet.
  SetCapacityWindow(FormCapacity, [this] {
    const std::vector<std::string> statuses = PageBatch->Statuses();
    return !statuses.empty() && !statuses[0].empty();
  });
  // The graphs need runFollowers_, which is set above.
  CreateResultMenuEntries();
  CreateDetectorGraphs();
}

void TFormMain::CreateResultMenuEntries() {
  // The new entries go before the screen dump entry; without one, before stays null and the
  // inserts append to the end of the menu.
  QAction* before = nullptr;
  for (QAction* action : MenuFile->actions())
    if (action->objectName() == "ItemWriteScreenDumpFiles") before = action;
  auto* results = new QMenu("Save S&imulation Results", MenuFile);
  results->setObjectName("MenuSaveSimulationResults");
  ItemSaveSimulationResults = MenuFile->insertMenu(before, results);
  ItemSaveSimulationResults->setObjectName("ItemSaveSimulationResults");
  QAction* normal = results->addAction("&Save Simulation Results As ...");
  normal->setObjectName("ItemSaveSimulationResultsAs");
  // Both entries share one handler; the flag chooses extended (ksx) or normal (ksr) results.
  connect(normal, &QAction::triggered, this, [this] { ItemSaveSimulationResultsAsClick(false); });
  QAction* extended = results->addAction("Save &Extended Simulation Results As ...");
  extended->setObjectName("ItemSaveExtendedSimulationResultsAs");
  connect(extended, &QAction::triggered, this, [this] { ItemSaveSimulationResultsAsClick(true); });
  ItemSaveBatchResultsAs = new QAction("Save &Batch Results As ...", MenuFile);
  ItemSaveBatchResultsAs->setObjectName("ItemSaveBatchResultsAs");
  MenuFile->insertAction(before, ItemSaveBatchResultsAs);
  connect(ItemSaveBatchResultsAs, &QAction::triggered, this,
          &TFormMain::ItemSaveBatchResultsAsClick);
  for (const TraceEntry& entry : kTraceEntries) {
    auto* action = new QAction(entry.Caption, MenuFile);
    action->setObjectName(entry.Item);
    action->setCheckable(true);
    MenuFile->insertAction(before, action);
    // The action is captured so the handler can find its table row by pointer.
    connect(action, &QAction::triggered, this, [this, action] { ItemTraceFileClick(action); });
    traceEntries_.push_back(action);
  }
  MenuFile->insertSeparator(before)->setObjectName("SeparatorTraces");
  // Enabled, checked and visible states are recomputed each time the File menu opens, since the
  // run, the batch and the outputs change between openings.
  connect(MenuFile, &QMenu::aboutToShow, this, &TFormMain::ResultEntriesRefresh);
  // The external model has neither simulation results of this kind, batches nor these traces.
  const bool kavro = mode_ != DOVEL;
  ItemSaveSimulationResults->setVisible(kavro);
  ItemSaveBatchResultsAs->setVisible(kavro);
}

void TFormMain::ResultEntriesRefresh() {
  const RunState& state = run_->State();
  // Simulation results exist only after at least one step and one period.
  ItemSaveSimulationResults->setEnabled(state.StepCount > 0 && state.PeriodCount > 0);
  const std::vector<std::string> statuses = PageBatch->Statuses();
  // The same first-status test as the capacity window.
  ItemSaveBatchResultsAs->setEnabled(!statuses.empty() && !statuses[0].empty());
  const bool kavro = mode_ != DOVEL;
  ItemSaveSimulationResults->setVisible(kavro);
  ItemSaveBatchResultsAs->setVisible(kavro);
  for (size_t i = 0; i < traceEntries_.size(); ++i) {
    // A trace is on when its output setting holds a file name; the check mark follows that
    // setting.
    const std::string& setting = KernelTraceFiles::Setting(outputs_, kTraceEntries[i].Trace);
    traceEntries_[i]->setChecked(!setting.empty());
    // The lane change trace is the external model's as well; the detector traces are not.
    traceEntries_[i]->setVisible(kavro || kTraceEntries[i].Trace == KernelTraceFiles::LaneChange);
  }
}

void TFormMain::ItemTraceFileClick(QAction* item) {
  for (size_t i = 0; i < traceEntries_.size(); ++i) {
    // An action not found in traceEntries_ does nothing.
    if (traceEntries_[i] != item) continue;
    const TraceEntry& entry = kTraceEntries[i];
    std::string& setting = KernelTraceFiles::Setting(outputs_, entry.Trace);
    // A click on an active trace turns it off: the open trace file is closed and the setting
    // cleared.
    if (!setting.empty()) {
      run_->TraceFiles().Close(entry.Trace);
      setting.clear();
      item->setChecked(false);
      return;
    }
    std::string name;
    // Otherwise a save name is asked for; cancelling or an empty name leaves the setting empty and
    // resets the check mark that the click toggled.
    if (ChooseFile({true, Text(entry.Filter), entry.Extension}, name) && !name.empty()) {
      setting = name;
      item->setChecked(true);
    } else {
      item->setChecked(false);
    }
    return;
  }
}

void TFormMain::ItemSaveSimulationResultsAsClick(bool extended) {
  // The proposed name is the configuration file's with ksx or ksr; cancelling the dialog writes
  // nothing.
  std::string name = ProposedName(CurrentFileName(), extended ? "ksx" : "ksr");
  if (!ChooseFile({true, Text(extended ? "LabelKSXFilter" : "LabelKSRFilter"), "ksr"}, name))
    return;
  // The results combine the current configuration with the run's samples and simulation.
  WriteSimulationResults(name, extended, Config(), run_->Samples(), &run_->Simulation());
}

void TFormMain::ItemSaveBatchResultsAsClick() {
  // The batch runner proposes the name, which the user may change in the dialog.
  std::string name = PageBatch->Runner().ProposedResultsName();
  if (!ChooseFile({true, Text("LabelKBRFilter"), "kbr"}, name)) return;
  PageBatch->Runner().SaveResults(name);
}

// The detector graphs follow the run: set up anew with each run, one period more at each
// detector output.
class TFormMain::GraphFollower : public RunObserver {
 public:
  explicit GraphFollower(TFormMain& form) : form_(form) {}
  // Each new run's detector setup re-sets every open graph to the new detector count.
  void DetectorsSetUp(int numDetectors) override { form_.SetUpDetectorGraphs(numDetectors); }
  void DetectorsSampled(int periodCount) override {
    // At each detector output every open graph redraws up to periodCount.
    for (TFormGraph* graph : form_.DetectorGraphs()) graph->DrawGraph(periodCount);
  }

 private:
  TFormMain& form_;
};

void TFormMain::CreateDetectorGraphs() {
  graphFollower_ = std::make_unique<GraphFollower>(*this);
  // The follower joins the fan-out made in CreateBatchPage, so graphs follow the same run events
  // as the batch page.
  runFollowers_->Add(graphFollower_.get());
  SetDetectorGraphOpener(
      [this](int detector, const std::string& kind) { ItemDetectorGraphClick(detector, kind); });
}

std::vector<TFormGraph*> TFormMain::DetectorGraphs() const {
  std::vector<TFormGraph*> graphs;
  // Open graph windows are found through their menu entries' "window" property; entries holding no
  // TFormGraph are skipped.
  for (QAction* entry : DetectorGraphEntries())
    if (auto* graph = qobject_cast<TFormGraph*>(entry->property("window").value<QObject*>()))
      graphs.push_back(graph);
  return graphs;
}

void TFormMain::GraphGeometry(int& lanes, int& interval, int& firstTime) const {
  const KDConfig& config = document_->Config();
  // Example: detector times 300 and 360 give firstTime 300 and interval 60; under DOVEL, LanesUsed
  // 5 and FirstLaneUsed 2 give 3 lanes, otherwise 5.
  lanes = config.LanesUsed() - (mode_ == DOVEL ? config.FirstLaneUsed() : 0);
  firstTime = config.DetectorTime(0);
  interval = config.DetectorTime(1) - firstTime;
}

TFormGraph* TFormMain::ItemDetectorGraphClick(int detector, const std::string& kind) {
  // Unknown kinds open nothing and return null.
  if (!IsGraphKind(kind)) return nullptr;
  // The kind's first character is the y quantity and its second the x quantity.
  const char yId = kind[0];
  const char xId = kind[1];
  // A window with the same detector and axes is restored and raised rather than opened twice.
  for (TFormGraph* graph : DetectorGraphs()) {
    if (graph->Detector() != detector || graph->XId() != xId || graph->YId() != yId) continue;
    graph->showNormal();
    graph->raise();
    return graph;
  }
  auto* graph = new TFormGraph(this);
  // Closing does not delete the window, so the pointer in its menu entry stays valid.
  graph->setAttribute(Qt::WA_DeleteOnClose, false);
  graph->SetSource(&run_->Samples(),
                   [this](int d) { return DetectorContext(document_->Config(), d); });
  int lanes = 0, interval = 0, firstTime = 0;
  GraphGeometry(lanes, interval, firstTime);
  graph->SetupGraph(lanes, detector, interval, firstTime, xId, yId);
  graph->show();
  // Drawn at once with the current period count, or with none if no step has run.
  graph->DrawGraph(run_->State().StepCount > 0 ? run_->State().PeriodCount : 0);
  // The menu entry is how DetectorGraphs and SetUpDetectorGraphs find this window.
  AddDetectorGraphEntry(graph);
  return graph;
}

// Each remaining graph is re-set to the current configuration's geometry with its own detector and
// axes, then cleared by drawing 0 periods.
void TFormMain::SetUpDetectorGraphs(int numDetectors) {
  int lanes = 0, interval = 0, firstTime = 0;
  GraphGeometry(lanes, interval, firstTime);
  for (QAction* entry : DetectorGraphEntries()) {
    auto* graph = qobject_cast<TFormGraph*>(entry->property("window").value<QObject*>());
    if (!graph) continue;
    // With 4 detectors, a graph of detector 4 or higher is removed.
    if (graph->Detector() >= numDetectors) {
      // Its detector is gone: the window closes and its entry goes.
      RemoveDetectorGraphEntry(entry);
      continue;
    }
    graph->SetupGraph(lanes, graph->Detector(), interval, firstTime, graph->XId(), graph->YId());
    graph->DrawGraph(0);
  }
}

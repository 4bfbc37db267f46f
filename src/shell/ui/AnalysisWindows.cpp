/*
 * Keeps the main window's analysis windows (trajectories, contour diagram, object lists, vehicle
 * data windows and detector graphs) and their View menu entries. The constructor adds the fixed
 * entries and records the menu's action count; every action added after that is a detector graph
 * entry whose "window" property holds its graph, so the menu itself is the list of open graphs.
 * The host calls RunStarted, VehiclesSampled, DetectorsSetUp and DetectorsSampled as a run goes
 * on, and the windows read the run through DiagramRunData and host_.run. A right click on a
 * vehicle on the road opens or raises its vehicle data window.
 */
#include "shell/ui/AnalysisWindows.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "kernel/Kernel.h"
#include "kernel/RoadObject.h"
#include "roadview/TrafficGeometry.h"
#include "shell/DetectorValues.h"
#include "shell/KernelSimulation.h"
#include "shell/PageCatalogue.h"
#include "views/GraphSeries.h"
#include "views/ui/FormContours.h"
#include "views/ui/FormGraph.h"
#include "views/ui/FormObjectList.h"
#include "views/ui/FormTrajectories.h"
#include "views/ui/FormVehicleData.h"

AnalysisWindows::AnalysisWindows(AnalysisHost host) : QObject(host.parent), host_(std::move(host)) {
  QMenu* menu = host_.viewMenu;
  const char* const viewEntries[][2] = {
      {"ItemTrajectories", "&Trajectories"},
      {"ItemUContourGraph", "&U contour graph"},
      {"ItemListObjects", "&List objects"},
      {"ItemCapacityDistribution", "&Capacity distribution"},
      {"ItemDeleteAllDetectorGraphs", "&Delete all detector graphs"}};
  // ViewItem finds these entries by object name, not caption, so the slots below are tied to the
  // names set here.
  for (const auto& [name, caption] : viewEntries) menu->addAction(caption)->setObjectName(name);
  connect(ViewItem("ItemTrajectories"), &QAction::triggered, this,
          &AnalysisWindows::ItemTrajectoriesClick);
  connect(ViewItem("ItemUContourGraph"), &QAction::triggered, this,
          &AnalysisWindows::ItemUContourGraphClick);
  connect(ViewItem("ItemListObjects"), &QAction::triggered, this,
          &AnalysisWindows::ItemListObjectsClick);
  connect(ViewItem("ItemCapacityDistribution"), &QAction::triggered, this,
          &AnalysisWindows::ItemCapacityDistributionClick);
  connect(ViewItem("ItemDeleteAllDetectorGraphs"), &QAction::triggered, this,
          &AnalysisWindows::ItemDeleteAllDetectorGraphsClick);
  QAction* fitRoad = menu->addAction("&Fit road");
  fitRoad->setObjectName("ItemFitRoad");
  fitRoad->setShortcut(QKeySequence("Ctrl+0"));
  // The fit-road callback may be empty; the entry then does nothing.
  connect(fitRoad, &QAction::triggered, this, [this] {
    if (host_.fitRoad) host_.fitRoad();
  });
  // The detector graph entries follow a separator.
  separatorDetectorGraphs_ = menu->addSeparator();
  separatorDetectorGraphs_->setObjectName("SeparatorDetectorGraphs");
  // Counted after the separator: any action added to the menu later is taken for a detector graph
  // entry, so a fixed entry added after this line would be treated as a graph.
  viewMenuBaseCount_ = static_cast<int>(menu->actions().size());
  connect(menu, &QMenu::aboutToShow, this, &AnalysisWindows::ViewMenuOpened);

  // Made at once because HideDiagrams and RunStarted use it without a check; the contour window is
  // made on first use.
  trajectories_ = new TFormTrajectories(host_.parent);
  trajectories_->SetSource([this] { return DiagramRunData(); });
  trajectories_->SetFileChooser(
      [this](const std::string& filter, std::string& name) { return ChoosePicture(filter, name); });
}

AnalysisWindows::~AnalysisWindows() = default;

bool AnalysisWindows::ChoosePicture(const std::string& filter, std::string& name) const {
  FileDialogRequest request;
  request.Save = true;
  request.Filter = filter;
  request.DefaultExtension = "png";
  // A save dialog defaulting to png, shared by the diagram windows for saving pictures.
  return host_.chooseFile(request, name);
}

QAction* AnalysisWindows::ViewItem(const char* name) const {
  // Gives null for an unknown name; callers use the result without a check, so the names must
  // match those set in the constructor.
  for (QAction* action : host_.viewMenu->actions())
    if (action->objectName() == name) return action;
  return nullptr;
}

DiagramData AnalysisWindows::DiagramRunData() const {
  DiagramData data;
  const RunState& state = host_.run->State();
  const KDConfig& config = host_.config();
  // A pointer into the run's track list, valid as long as that list lives.
  data.tracks = &host_.run->Tracks().Tracks();
  data.stepsPerSecond = state.StepsPerSecond;
  data.stepCount = state.StepCount;
  data.length = config.Length();
  data.maxTime = config.MaxTime();
  // In DOVEL mode lanes count from the first lane used: 5 lanes used from lane 2 give 3.
  data.laneCount = config.LanesUsed() - (host_.mode() == DOVEL ? config.FirstLaneUsed() : 0);
  return data;
}

void AnalysisWindows::ViewMenuOpened() {
  // On the batch page the run diagrams are disabled; the object list is hidden in DOVEL mode;
  // capacity is enabled only when its callback exists and returns true.
  const bool batchPage = host_.currentPage() == kBatchPage;
  ViewItem("ItemTrajectories")->setEnabled(!batchPage);
  ViewItem("ItemUContourGraph")->setEnabled(!batchPage);
  ViewItem("ItemListObjects")->setEnabled(true);
  ViewItem("ItemListObjects")->setVisible(host_.mode() != DOVEL);
  ViewItem("ItemCapacityDistribution")
      ->setEnabled(capacityAvailable_ ? capacityAvailable_() : false);
  const bool graphs = !DetectorGraphEntries().empty();
  separatorDetectorGraphs_->setVisible(graphs);
  ViewItem("ItemDeleteAllDetectorGraphs")->setVisible(graphs);
  ViewItem("ItemDeleteAllDetectorGraphs")->setEnabled(graphs);
}

void AnalysisWindows::ItemTrajectoriesClick() {
  trajectories_->show();
  trajectories_->raise();
}

void AnalysisWindows::ItemUContourGraphClick() {
  if (!contours_) {
    contours_ = new TFormContours(host_.parent);
    contours_->SetSource([this] { return DiagramRunData(); });
    contours_->SetFileChooser([this](const std::string& filter, std::string& name) {
      return ChoosePicture(filter, name);
    });
    // The type letter: the caption's first character that is not "&", lower-cased.
    const QString caption = ViewItem("ItemUContourGraph")->text();
    // For the caption "&U contour graph" the type is 'u'.
    for (QChar c : caption)
      if (c != '&') {
        contours_->SetDiagramType(static_cast<char>(c.toLower().toLatin1()));
        break;
      }
  }
  contours_->show();
  contours_->raise();
}

void AnalysisWindows::HideDiagrams() {
  trajectories_->hide();
  if (contours_) contours_->hide();
}

void AnalysisWindows::ItemCapacityDistributionClick() {
  // Hiding and showing rebuilds the window from the batch grid as it stands.
  if (!capacityWindow_) return;
  capacityWindow_->hide();
  capacityWindow_->show();
  capacityWindow_->raise();
}

std::vector<QAction*> AnalysisWindows::DetectorGraphEntries() const {
  const QList<QAction*> actions = host_.viewMenu->actions();
  std::vector<QAction*> entries;
  // The entries past the fixed part of the menu, in the order they were added.
  for (int i = viewMenuBaseCount_; i < actions.size(); ++i) entries.push_back(actions[i]);
  return entries;
}

QAction* AnalysisWindows::AddDetectorGraphEntry(QWidget* window) {
  // The caption is the window title at creation; the entry belongs to the menu and restores a
  // minimised window before raising it.
  auto* entry = new QAction(window->windowTitle(), host_.viewMenu);
  entry->setObjectName("ItemDetectorGraph");
  host_.viewMenu->addAction(entry);
  connect(entry, &QAction::triggered, window, [window] {
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
  });
  // The entry goes with its window.
  connect(window, &QObject::destroyed, entry, &QObject::deleteLater);
  // The property lets DetectorGraphs and RemoveDetectorGraphEntry get from an entry to its window.
  entry->setProperty("window", QVariant::fromValue(static_cast<QObject*>(window)));
  return entry;
}

void AnalysisWindows::RemoveDetectorGraphEntry(QAction* entry) {
  QObject* window = entry->property("window").value<QObject*>();
  host_.viewMenu->removeAction(entry);
  // deleteLater keeps entry and window pointers valid until control returns to the event loop, so
  // the caller's loops over copied entry lists go on working.
  entry->deleteLater();
  if (auto* widget = qobject_cast<QWidget*>(window)) widget->hide();
  if (window) window->deleteLater();
}

void AnalysisWindows::ItemDeleteAllDetectorGraphsClick() {
  for (QAction* entry : DetectorGraphEntries()) RemoveDetectorGraphEntry(entry);
}

std::vector<TFormGraph*> AnalysisWindows::DetectorGraphs() const {
  std::vector<TFormGraph*> graphs;
  // Entries whose window is not a TFormGraph are skipped.
  for (QAction* entry : DetectorGraphEntries())
    if (auto* graph = qobject_cast<TFormGraph*>(entry->property("window").value<QObject*>()))
      graphs.push_back(graph);
  return graphs;
}

void AnalysisWindows::GraphGeometry(int& lanes, int& interval, int& firstTime) const {
  const KDConfig& config = host_.config();
  lanes = config.LanesUsed() - (host_.mode() == DOVEL ? config.FirstLaneUsed() : 0);
  firstTime = config.DetectorTime(0);
  // Detector times 60 and 120 give firstTime 60 and interval 60.
  interval = config.DetectorTime(1) - firstTime;
}

TFormGraph* AnalysisWindows::ItemDetectorGraphClick(int detector, const std::string& kind) {
  if (!IsGraphKind(kind)) return nullptr;
  // The first kind letter is the Y axis, the second the X axis; a graph with the same detector and
  // axes is raised instead of opened twice.
  const char yId = kind[0];
  const char xId = kind[1];
  for (TFormGraph* graph : DetectorGraphs()) {
    if (graph->Detector() != detector || graph->XId() != xId || graph->YId() != yId) continue;
    graph->showNormal();
    graph->raise();
    return graph;
  }
  auto* graph = new TFormGraph(host_.parent);
  // Closing only hides the graph, so its menu entry can show it again.
  graph->setAttribute(Qt::WA_DeleteOnClose, false);
  graph->SetSource(&host_.run->Samples(), [this](int d) {
    const KDConfig& config = host_.config();
    return DetectorContext(config, d, host_.mode() == DOVEL ? config.FirstLaneUsed() : 0);
  });
  graph->SetFileChooser(
      [this](const std::string& filter, const std::string& extension, std::string& name) {
        return host_.chooseFile({true, filter, extension}, name);
      });
  int lanes = 0, interval = 0, firstTime = 0;
  GraphGeometry(lanes, interval, firstTime);
  graph->SetupGraph(lanes, detector, interval, firstTime, xId, yId);
  graph->show();
  const RunState& state = host_.run->State();
  // Before the run's first step nothing is drawn beyond period 0.
  graph->DrawGraph(state.StepCount > 0 ? state.PeriodCount : 0);
  AddDetectorGraphEntry(graph);
  return graph;
}

// The detector graphs are set up anew with each run; a graph whose detector is gone closes.
void AnalysisWindows::DetectorsSetUp(int numDetectors) {
  int lanes = 0, interval = 0, firstTime = 0;
  GraphGeometry(lanes, interval, firstTime);
  // A graph whose detector index is not below the new count goes: with 3 detectors, the graph of
  // detector 3 is removed.
  for (QAction* entry : DetectorGraphEntries()) {
    auto* graph = qobject_cast<TFormGraph*>(entry->property("window").value<QObject*>());
    if (!graph) continue;
    if (graph->Detector() >= numDetectors) {
      RemoveDetectorGraphEntry(entry);
      continue;
    }
    graph->SetupGraph(lanes, graph->Detector(), interval, firstTime, graph->XId(), graph->YId());
    // Periods of the previous run are not drawn on the new setup.
    graph->DrawGraph(0);
  }
}

void AnalysisWindows::DetectorsSampled(int periodCount) {
  for (TFormGraph* graph : DetectorGraphs()) graph->DrawGraph(periodCount);
}

void AnalysisWindows::RunStarted() {
  trajectories_->DrawFrame();
  // Only an existing contour window is drawn; it is made on first use.
  if (contours_) contours_->DrawFrame();
}

void AnalysisWindows::VehiclesSampled(int stepCount) {
  RefreshVehicleData(stepCount);
  trajectories_->SetRedrawCountdown(10);
  if (contours_) contours_->SetRedrawCountdown(10);
}

void AnalysisWindows::ItemListObjectsClick() {
  KernelSimulation* simulation = host_.simulation();
  if (!simulation) return;  // the external model's run has no object list
  const RunState& state = host_.run->State();
  // Each click opens a new list for the kernel at the current step; objectLists_ keeps all of
  // them.
  auto* list = new TFormObjectList(simulation->GetKernel(), state.StepCount, state.StepsPerSecond,
                                   host_.parent);
  list->SetFileChooser([this](const std::string& filter, std::string& name) {
    FileDialogRequest request;
    request.Save = true;
    request.Filter = filter;
    request.DefaultExtension = "lst";
    return host_.chooseFile(request, name);
  });
  objectLists_.push_back(list);
  list->show();
}

TFormVehicleData* AnalysisWindows::VehicleDataWindow(int vehicle) const {
  // Searched newest first, so the latest window for a vehicle number is found.
  for (auto it = vehicleForms_.rbegin(); it != vehicleForms_.rend(); ++it)
    if ((*it)->VehicleNumber() == vehicle) return *it;
  return nullptr;
}

void AnalysisWindows::OpenVehicleData(RoadObject& vehicle) {
  if (TFormVehicleData* window = VehicleDataWindow(vehicle.Number())) {
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    return;
  }
  auto* window = new TFormVehicleData(host_.parent);
  const RunState& state = host_.run->State();
  // The time is steps over steps per second, at least 1: 250 steps at 10 per second gives 25 s.
  window->ShowVehicleData(vehicle,
                          static_cast<double>(state.StepCount) / std::max(state.StepsPerSecond, 1));
  window->show();
  // The window pointer is stored in the vehicle's user data before the road view is redrawn.
  vehicle.SetUserData(reinterpret_cast<std::intptr_t>(window));
  vehicleForms_.push_back(window);
  host_.redrawVehicles();
}

RoadObject* AnalysisWindows::VehicleAtPoint(int x, int y) const {
  KernelSimulation* simulation = host_.simulation();
  // Picking works only in KAVRO mode on the kernel's simulation after its first step.
  if (host_.mode() != KAVRO || !simulation || host_.run->State().StepCount <= 0) return nullptr;
  const KDConfig& config = host_.config();
  const RoadViewport view = host_.viewport();
  RoadObject* found = nullptr;
  for (RoadObject* object = simulation->GetKernel().FirstObject(); object;
       object = object->Next()) {
    const VehicleInfo* vehicle = object->Vehicle();
    if (!vehicle) continue;
    VehicleRowInput row;
    row.lane = object->Lane();
    row.position = object->Position();
    row.laneChangeState = vehicle->laneChangeState;
    row.laneChangeProgress = vehicle->laneChangeProgress;
    row.timeStep = config.TimeStep();
    const float length = vehicle->params ? vehicle->params->length : 0;
    // Every object is tested and the last hit is kept, so where vehicles overlap the later one in
    // the kernel's list wins.
    if (VehiclePicked(config, view, row, length, x, y)) found = object;
  }
  return found;
}

void AnalysisWindows::RoadMouseDown(int x, int y, Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  const int page = host_.currentPage();
  // Only a right click on the run or settings page opens a vehicle window.
  if (page != kRunPage && page != kSettingsPage) return;
  if (RoadObject* vehicle = VehicleAtPoint(x, y)) OpenVehicleData(*vehicle);
}

void AnalysisWindows::RefreshVehicleData(int stepCount) {
  // Step 1 marks a new run: the windows of the last run are deleted and nothing is refreshed at
  // that step.
  if (stepCount == 1) {
    // A new run: the windows of the last one go.
    for (TFormVehicleData* window : vehicleForms_) window->deleteLater();
    vehicleForms_.clear();
    return;
  }
  const RunState& state = host_.run->State();
  KernelSimulation* simulation = host_.simulation();
  // Batch runs and runs of the external model do not refresh vehicle windows.
  if (state.BatchRun > 0 || !simulation) return;
  bool anyVisible = false;
  for (TFormVehicleData* window : vehicleForms_)
    anyVisible = anyVisible || (window->isVisible() && window->VehicleNumber() >= 0);
  // The walk over all kernel objects is skipped when no window with a vehicle number is visible.
  if (!anyVisible) return;
  const double time = static_cast<double>(stepCount) / std::max(state.StepsPerSecond, 1);
  for (RoadObject* object = simulation->GetKernel().FirstObject(); object;
       object = object->Next()) {
    if (!object->IsVehicle()) continue;
    TFormVehicleData* window = VehicleDataWindow(object->Number());
    if (window && window->isVisible()) window->ShowVehicleData(*object, time);
  }
}

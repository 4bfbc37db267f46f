// The View menu of the main window and the analysis windows it opens: the trajectory and
// contour diagrams, the object lists and the detector graph entries.

#include <QAction>
#include <QMenu>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "kernel/Kernel.h"
#include "kernel/RoadObject.h"
#include "roadview/TrafficGeometry.h"
#include "roadview/ui/PageFurniture.h"
#include "roadview/ui/RoadView.h"
#include "shell/KernelSimulation.h"
#include "shell/PageCatalogue.h"
#include "shell/RunController.h"
#include "shell/RunObserverFanOut.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/PageRun.h"
#include "shell/ui/QtText.h"
#include "shell/ui/ViewsRunObserver.h"
#include "views/ui/FormContours.h"
#include "views/ui/FormObjectList.h"
#include "views/ui/FormTrajectories.h"
#include "views/ui/FormVehicleData.h"

// Builds the View menu of the main window and runs the analysis windows it opens. ViewItem finds a
// menu action by object name and gives null when no action has that name. CreateViewWindows wires
// the fixed items, adds a fit-road action and a separator, and then records the menu's action
// count, so every action appended later counts as a detector graph entry. The trajectory and
// contour windows read the current run through DiagramRunData, and a run observer added to the run
// followers redraws them as the run goes. A right click on a vehicle in the road view opens or
// raises a data window for that vehicle's number.
QAction* TFormMain::ViewItem(const char* name) const {
  for (QAction* action : MenuView->actions())
    if (action->objectName() == name) return action;
  return nullptr;
}

void TFormMain::CreateViewWindows() {
  // One save dialog for pictures, with png as the default extension. The trajectory window uses it
  // now, and the contour window gets it later through pictureChooser_.
  auto chooser = [this](const std::string& filter, std::string& name) {
    FileDialogRequest request;
    request.Save = true;
    request.Filter = filter;
    request.DefaultExtension = "png";
    return ChooseFile(request, name);
  };
  FormTrajectories = new TFormTrajectories(this);
  FormTrajectories->SetSource([this] { return DiagramRunData(); });
  FormTrajectories->SetFileChooser(chooser);
  pictureChooser_ = chooser;

  // These items are looked up by object name, so MenuView must already hold each of them when this
  // runs.
  connect(ViewItem("ItemTrajectories"), &QAction::triggered, this,
          &TFormMain::ItemTrajectoriesClick);
  connect(ViewItem("ItemUContourGraph"), &QAction::triggered, this,
          &TFormMain::ItemUContourGraphClick);
  connect(ViewItem("ItemListObjects"), &QAction::triggered, this, &TFormMain::ItemListObjectsClick);
  connect(ViewItem("ItemCapacityDistribution"), &QAction::triggered, this,
          &TFormMain::ItemCapacityDistributionClick);
  connect(ViewItem("ItemDeleteAllDetectorGraphs"), &QAction::triggered, this,
          &TFormMain::ItemDeleteAllDetectorGraphsClick);
  QAction* fitRoad = MenuView->addAction("Fit road");
  fitRoad->setObjectName("ItemFitRoad");
  fitRoad->setShortcut(QKeySequence("Ctrl+0"));
  connect(fitRoad, &QAction::triggered, RoadViewMain, &TRoadView::FitRoad);
  separatorDetectorGraphs_ = MenuView->addSeparator();
  separatorDetectorGraphs_->setObjectName("SeparatorDetectorGraphs");
  // Every action added after this count is taken as a detector graph entry, and
  // DetectorGraphEntries depends on that. No fixed item may be added to the menu after this line.
  viewMenuBaseCount_ = static_cast<int>(MenuView->actions().size());
  connect(MenuView, &QMenu::aboutToShow, this, &TFormMain::ViewMenuOpened);
  // Run once here so the items have their states before the menu is first opened.
  ViewMenuOpened();

  connect(RoadViewMain->ImageRoad(), &TRoadImage::MouseDown, this,
          [this](int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers) {
            RoadViewMouseDownForViews(x, y, button);
          });
  viewsObserver_ = std::make_unique<ViewsRunObserver>(*this);
  runFollowers_->Add(viewsObserver_.get());
}

DiagramData TFormMain::DiagramRunData() const {
  DiagramData data;
  const RunState& state = run_->State();
  const KDConfig& config = document_->Config();
  data.tracks = &run_->Tracks().Tracks();
  data.stepsPerSecond = state.StepsPerSecond;
  data.stepCount = state.StepCount;
  data.length = config.Length();
  data.maxTime = config.MaxTime();
  // In DOVEL mode the lanes below the first used lane are left out. For example, 4 lanes used with
  // first lane 1 gives 3 lanes in the diagrams. Other modes take LanesUsed as it stands.
  data.laneCount = config.LanesUsed() - (mode_ == DOVEL ? config.FirstLaneUsed() : 0);
  return data;
}

void TFormMain::ViewMenuOpened() {
  // The trajectory and contour diagrams are disabled on the batch page. The object list item is
  // always enabled but hidden in DOVEL mode.
  const bool batchPage = CurrentPage() == kBatchPage;
  ViewItem("ItemTrajectories")->setEnabled(!batchPage);
  ViewItem("ItemUContourGraph")->setEnabled(!batchPage);
  ViewItem("ItemListObjects")->setEnabled(true);
  ViewItem("ItemListObjects")->setVisible(mode_ != DOVEL);
  // Without a capacity callback the item stays disabled.
  ViewItem("ItemCapacityDistribution")
      ->setEnabled(capacityAvailable_ ? capacityAvailable_() : false);
  // The separator and the delete-all item show only while at least one entry follows the base
  // items.
  const bool graphs = !DetectorGraphEntries().empty();
  separatorDetectorGraphs_->setVisible(graphs);
  ViewItem("ItemDeleteAllDetectorGraphs")->setVisible(graphs);
  ViewItem("ItemDeleteAllDetectorGraphs")->setEnabled(graphs);
}

void TFormMain::ItemTrajectoriesClick() {
  FormTrajectories->show();
  FormTrajectories->raise();
}

void TFormMain::ItemUContourGraphClick() {
  // The contour window is made on first use and then kept, so later clicks only show and raise it.
  if (!FormContours) {
    FormContours = new TFormContours(this);
    FormContours->SetSource([this] { return DiagramRunData(); });
    FormContours->SetFileChooser(pictureChooser_);
    // The type letter: the caption's first character that is not "&", lower-cased.
    const QString caption = ViewItem("ItemUContourGraph")->text();
    // For a caption such as "&U contours" the loop skips the ampersand and sets 'u'. A caption
    // made only of ampersands sets no type.
    for (QChar c : caption)
      if (c != '&') {
        FormContours->SetDiagramType(static_cast<char>(c.toLower().toLatin1()));
        break;
      }
  }
  FormContours->show();
  FormContours->raise();
}

void TFormMain::ItemCapacityDistributionClick() {
  // Hiding and showing rebuilds the window from the batch grid as it stands.
  if (!capacityWindow_) return;
  capacityWindow_->hide();
  capacityWindow_->show();
  capacityWindow_->raise();
}

std::vector<QAction*> TFormMain::DetectorGraphEntries() const {
  const QList<QAction*> actions = MenuView->actions();
  std::vector<QAction*> entries;
  for (int i = viewMenuBaseCount_; i < actions.size(); ++i) entries.push_back(actions[i]);
  return entries;
}

QAction* TFormMain::AddDetectorGraphEntry(QWidget* window) {
  auto* entry = new QAction(window->windowTitle(), MenuView);
  entry->setObjectName("ItemDetectorGraph");
  MenuView->addAction(entry);
  // Restores the window even when it is minimized. Only the minimized flag is cleared, so a
  // maximized state is kept.
  connect(entry, &QAction::triggered, window, [window] {
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
  });
  // The entry goes with its window.
  connect(window, &QObject::destroyed, entry, &QObject::deleteLater);
  // The window is stored on the entry so that RemoveDetectorGraphEntry can reach it from the entry
  // alone.
  entry->setProperty("window", QVariant::fromValue(static_cast<QObject*>(window)));
  return entry;
}

void TFormMain::RemoveDetectorGraphEntry(QAction* entry) {
  QObject* window = entry->property("window").value<QObject*>();
  // The entry leaves the menu at once, so DetectorGraphEntries stops counting it, while both
  // objects are deleted later by the event loop.
  MenuView->removeAction(entry);
  entry->deleteLater();
  // Hidden first so the window disappears now rather than when its deferred deletion runs.
  if (auto* widget = qobject_cast<QWidget*>(window)) widget->hide();
  if (window) window->deleteLater();
}

void TFormMain::ItemDeleteAllDetectorGraphsClick() {
  // The loop walks a copied list, so taking actions out of the menu does not disturb it.
  for (QAction* entry : DetectorGraphEntries()) RemoveDetectorGraphEntry(entry);
}

// A new or opened document starts without the old road's detector graphs, at zoom 0 and with
// no traffic light chosen.
void TFormMain::ResetViews() {
  // The separator exists only after CreateViewWindows, so a reset before that point skips the
  // deletion.
  if (separatorDetectorGraphs_) ItemDeleteAllDetectorGraphsClick();
  if (RoadViewMain) RoadViewMain->SetZoomIndex(0);
  if (PageTrafficControl) {
    PageTrafficControl->RebuildList();
    PageTrafficControl->ShowLight(-1);
  }
}

// A batch draws no diagrams: their windows go out of the way while it runs.
void TFormMain::HideDiagrams() {
  // Unlike the contour window, the trajectory window is made in CreateViewWindows, so this call
  // must come after it.
  FormTrajectories->hide();
  if (FormContours) FormContours->hide();
}

void TFormMain::RunStartedForViews() {
  FormTrajectories->DrawFrame();
  if (FormContours) FormContours->DrawFrame();
}

void TFormMain::VehiclesSampledForViews(int stepCount) {
  RefreshVehicleData(stepCount);
  // Instead of redrawing on every sample, the diagrams get a redraw countdown of 10. Their own
  // windows handle the counting.
  FormTrajectories->SetRedrawCountdown(10);
  if (FormContours) FormContours->SetRedrawCountdown(10);
}

void TFormMain::ItemListObjectsClick() {
  const RunState& state = run_->State();
  // Each click opens a new list, built from the kernel, the current step count and the step rate.
  // The list is kept in objectLists_.
  auto* list =
      new TFormObjectList(simulation_->GetKernel(), state.StepCount, state.StepsPerSecond, this);
  list->SetFileChooser([this](const std::string& filter, std::string& name) {
    FileDialogRequest request;
    request.Save = true;
    request.Filter = filter;
    request.DefaultExtension = "lst";
    return ChooseFile(request, name);
  });
  objectLists_.push_back(list);
  list->show();
}

TFormVehicleData* TFormMain::VehicleDataWindow(int vehicle) const {
  // Searches from the newest window back, so the latest window for a vehicle number wins. Returns
  // null when there is none.
  for (auto it = vehicleForms_.rbegin(); it != vehicleForms_.rend(); ++it)
    if ((*it)->VehicleNumber() == vehicle) return *it;
  return nullptr;
}

void TFormMain::OpenVehicleData(RoadObject& vehicle) {
  // A vehicle that already has a window gets it restored and raised instead of a second one.
  if (TFormVehicleData* window = VehicleDataWindow(vehicle.Number())) {
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    return;
  }
  auto* window = new TFormVehicleData(this);
  const RunState& state = run_->State();
  window->ShowVehicleData(vehicle,
                          static_cast<double>(state.StepCount) / std::max(state.StepsPerSecond, 1));
  window->show();
  // The window's address is stored on the vehicle as user data, and the road is then redrawn.
  vehicle.SetUserData(reinterpret_cast<std::intptr_t>(window));
  vehicleForms_.push_back(window);
  RedrawVehicles();
}

RoadObject* TFormMain::VehicleAtPoint(int x, int y) const {
  // Vehicles can be picked only in KAVRO mode, and only once the run has taken a step.
  if (mode_ != KAVRO || run_->State().StepCount <= 0) return nullptr;
  const KDConfig& config = document_->Config();
  const RoadViewport view = RoadViewMain->Viewport();
  RoadObject* found = nullptr;
  for (RoadObject* object = simulation_->GetKernel().FirstObject(); object;
       object = object->Next()) {
    const VehicleInfo* vehicle = object->Vehicle();
    if (!vehicle) continue;
    // A vehicle spans from its position minus its length up to its position. Without parameters
    // the length is 0, so only the front counts.
    const float length = vehicle->params ? vehicle->params->length : 0;
    // The horizontal test allows one pixel of slack on each side, and the row test below allows
    // two.
    if (x < PositionToPixel(view, object->Position() - length) - 1 ||
        x > PositionToPixel(view, object->Position()) + 1)
      continue;
    VehicleRowInput row;
    row.lane = object->Lane();
    row.position = object->Position();
    row.laneChangeState = vehicle->laneChangeState;
    row.laneChangeProgress = vehicle->laneChangeProgress;
    row.timeStep = config.TimeStep();
    // The last matching object in the kernel's list wins where vehicles overlap.
    if (std::abs(y - VehicleRowY(config, row)) <= 2) found = object;
  }
  return found;
}

void TFormMain::RoadViewMouseDownForViews(int x, int y, Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  const int page = CurrentPage();
  // Only a right click on the run or settings page opens vehicle data.
  if (page != kRunPage && page != kSettingsPage) return;
  if (RoadObject* vehicle = VehicleAtPoint(x, y)) OpenVehicleData(*vehicle);
}

void TFormMain::RefreshVehicleData(int stepCount) {
  // A step count of 1 is taken as the start of a new run.
  if (stepCount == 1) {
    // A new run: the windows of the last one go.
    for (TFormVehicleData* window : vehicleForms_) window->deleteLater();
    vehicleForms_.clear();
    return;
  }
  // Vehicle data windows are not updated during a batch run.
  if (run_->State().BatchRun > 0) return;
  bool anyVisible = false;
  for (TFormVehicleData* window : vehicleForms_)
    anyVisible = anyVisible || (window->isVisible() && window->VehicleNumber() >= 0);
  if (!anyVisible) return;
  const double time = static_cast<double>(stepCount) / std::max(run_->State().StepsPerSecond, 1);
  for (RoadObject* object = simulation_->GetKernel().FirstObject(); object;
       object = object->Next()) {
    if (!object->IsVehicle()) continue;
    TFormVehicleData* window = VehicleDataWindow(object->Number());
    // Each vehicle is matched to its window by number, so windows of vehicles no longer in the
    // kernel keep their last data.
    if (window && window->isVisible()) window->ShowVehicleData(*object, time);
  }
}

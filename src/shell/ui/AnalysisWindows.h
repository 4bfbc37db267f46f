#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "roadview/RoadGeometry.h"
#include "shell/ConfigDocument.h"
#include "shell/RunController.h"

class KDConfig;
class KernelSimulation;
class QAction;
class QMenu;
class QWidget;
class RoadObject;
class TFormContours;
class TFormGraph;
class TFormObjectList;
class TFormTrajectories;
class TFormVehicleData;
struct DiagramData;

// What the analysis windows ask of the main window: the run and the configuration they show,
// the mode and the shown page, the road view's geometry and the file dialog.
struct AnalysisHost {
  QWidget* parent = nullptr;  // the windows' parent
  QMenu* viewMenu = nullptr;  // "&View", empty: the windows fill it
  RunController* run = nullptr;
  std::function<const KDConfig&()> config;
  /// The kernel's run; none in DOVEL mode.
  std::function<KernelSimulation*()> simulation;
  std::function<int()> mode;
  std::function<int()> currentPage;
  std::function<RoadViewport()> viewport;
  std::function<bool(const FileDialogRequest&, std::string&)> chooseFile;
  /// Draws the run's traffic again (a vehicle with a data window is drawn marked).
  std::function<void()> redrawVehicles;
  /// Shows the whole road in the road view ("Fit road").
  std::function<void()> fitRoad;
};

// The View menu and the windows it opens: the trajectory and contour diagrams, the object
// lists, the vehicle data windows, the detector graphs with their View entries and the
// capacity distribution. It follows the run: a new run redraws the diagrams' frames and sets
// the detector graphs up anew, every step restarts the diagrams' countdowns and refreshes the
// vehicle data windows.
class AnalysisWindows : public QObject, public RunObserver {
  Q_OBJECT

 public:
  explicit AnalysisWindows(AnalysisHost host);
  ~AnalysisWindows() override;

  QAction* ViewItem(const char* name) const;
  QMenu* ViewMenu() const { return host_.viewMenu; }
  /// Sets the View entries' state as opening the menu does.
  void ViewMenuOpened();
  void ItemTrajectoriesClick();
  void ItemUContourGraphClick();
  void ItemListObjectsClick();
  void ItemCapacityDistributionClick();
  void ItemDeleteAllDetectorGraphsClick();
  /// A batch starts: the trajectory and contour windows go out of the way.
  void HideDiagrams();
  TFormTrajectories* Trajectories() const { return trajectories_; }
  /// The contour window; none before the View entry was first chosen.
  TFormContours* Contours() const { return contours_; }
  /// The run's tracks and dimensions for the diagrams.
  DiagramData DiagramRunData() const;

  /// Appends a View entry for a detector graph window, captioned like it; choosing the entry
  /// shows and restores the window, and the entry goes when the window is destroyed.
  QAction* AddDetectorGraphEntry(QWidget* window);
  std::vector<QAction*> DetectorGraphEntries() const;
  /// Takes a detector graph's entry out of the View menu and closes its window.
  void RemoveDetectorGraphEntry(QAction* entry);
  /// Shows the graph of `kind` ("qk", "uq", "uk", "qt", "kt", "ut", "Tt", "vt") of `detector`
  /// (from 0): the open one, else a new one listed in the View menu. None for an unknown kind.
  TFormGraph* ItemDetectorGraphClick(int detector, const std::string& kind);
  std::vector<TFormGraph*> DetectorGraphs() const;

  /// The capacity window, which "&Capacity distribution" rebuilds, and the test that enables
  /// the entry (the first batch row has a status).
  void SetCapacityWindow(QWidget* window, std::function<bool()> available) {
    capacityWindow_ = window;
    capacityAvailable_ = std::move(available);
  }

  /// The object list windows opened so far.
  const std::vector<TFormObjectList*>& ObjectLists() const { return objectLists_; }
  /// The vehicle data window of a vehicle (the last made), none when there is none.
  TFormVehicleData* VehicleDataWindow(int vehicle) const;
  const std::vector<TFormVehicleData*>& VehicleDataWindows() const { return vehicleForms_; }
  /// Shows the vehicle's data window, making one when it has none.
  void OpenVehicleData(RoadObject& vehicle);
  /// A press on the road view: the right button on a vehicle of a shown run opens its data.
  void RoadMouseDown(int x, int y, Qt::MouseButton button);

  // RunObserver
  void DetectorsSetUp(int numDetectors) override;
  void DetectorsSampled(int periodCount) override;
  void RunStarted() override;
  void VehiclesSampled(int stepCount) override;

 private:
  /// The vehicle of the run drawn at (x, y) of the road picture; none when there is none.
  RoadObject* VehicleAtPoint(int x, int y) const;
  void RefreshVehicleData(int stepCount);
  void GraphGeometry(int& lanes, int& interval, int& firstTime) const;
  bool ChoosePicture(const std::string& filter, std::string& name) const;

  AnalysisHost host_;
  int viewMenuBaseCount_ = 0;
  QAction* separatorDetectorGraphs_ = nullptr;
  TFormTrajectories* trajectories_ = nullptr;
  TFormContours* contours_ = nullptr;
  QWidget* capacityWindow_ = nullptr;
  std::function<bool()> capacityAvailable_;
  std::vector<TFormObjectList*> objectLists_;
  std::vector<TFormVehicleData*> vehicleForms_;
};

#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "roadview/RoadEditing.h"
#include "roadview/ui/TrafficPageHost.h"
#include "shell/PageCatalogue.h"

class KDConfig;
class QLabel;
class QStackedWidget;
class QWidget;
class RoadPageGestures;
class TPageComposition;
class TPageDetectors;
class TPageDOVELSurfaceDetails;
class TPageFlowPerOrigin;
class TPageFrequencies;
class TPageKAVROSurfaceDetails;
class TPageLaneChangeAreas;
class TPageLaneChangeBehavior;
class TPageODMatrix;
class TPageODNames;
class TPageParameters;
class TPageRoadLayout;
class TPageSpeedLimit;
class TPageTrafficControl;

// The page area of the main window: one sheet per page number with its title, the road design
// and traffic pages on them, and what the main window routes to the shown page (its values,
// the road's presses, the refresh before every road redraw). The pages commit their own edits
// through the TrafficPageHost they are made with.
class MainPages : public QObject {
  Q_OBJECT

 public:
  /// Makes the sheets of every page number, titled, in `parent`.
  explicit MainPages(QWidget* parent);
  ~MainPages() override;

  QStackedWidget* Sheets() const { return sheets_; }
  /// Puts a page's controls on its sheet; `gestures` takes the road's presses while it shows.
  void Host(int page, QWidget* content, RoadPageGestures* gestures = nullptr);
  /// Makes the road design and traffic pages. `speedLimitRange` gives the external model's
  /// range of speed limits [km/h] (false outside DOVEL mode).
  void CreateEditingPages(const TrafficPageHost& host,
                          std::function<bool(int&, int&)> speedLimitRange);
  /// The number of the shown page; 0 before any sheet exists.
  int CurrentPage() const;
  bool HasSheet(int page) const { return SheetOf(page) != nullptr; }
  /// Shows the sheet of `page`, searched from the last; false when no sheet has the number.
  bool ShowSheet(int page);
  /// What the shown page does with the road's presses; none for most pages.
  RoadPageGestures* ShownGestures() const;

  void SetProgramMode(int mode);
  /// The newly shown page loads the configuration's values; `entry` is the object name of the
  /// menu entry that chose it (the parameter page shows the entry's parameters).
  void ShowValues(int page, const std::string& entry);
  /// Before every road redraw: the shown page refreshes its lists and fields and may change
  /// what the road shows (a RoadDrawFlags word).
  std::uint32_t BeforeRoadRedraw(int page, std::uint32_t flags, const RoadEditSelection& selection);
  /// Edit > Paste on the flow per origin page: whether the clipboard fits (`paste` false), or
  /// the paste itself; false on any other page.
  bool FlowPaste(bool paste);
  /// After a drag over the road: the lane change behaviour page toggles the lanes every vehicle
  /// must leave.
  void SelectionDragged(int section, int lane);
  /// New and Open: the parameter page asks the calibration question again.
  void ConfigurationReplaced();
  /// Before the main window goes: no field commits any more, pending names are stored.
  void Close();

  TPageRoadLayout* RoadLayoutPage() const { return roadLayout_; }
  TPageKAVROSurfaceDetails* KavroSurfaceDetailsPage() const { return kavroSurface_; }
  TPageSpeedLimit* SpeedLimitPage() const { return speedLimit_; }
  TPageDOVELSurfaceDetails* DovelSurfaceDetailsPage() const { return dovelSurface_; }
  TPageDetectors* DetectorsPage() const { return detectors_; }
  TPageTrafficControl* TrafficControlPage() const { return trafficControl_; }
  TPageLaneChangeBehavior* LaneChangeBehaviorPage() const { return laneChangeBehavior_; }
  TPageLaneChangeAreas* LaneChangeAreasPage() const { return laneChangeAreas_; }
  TPageODNames* ODNamesPage() const { return odNames_; }
  TPageComposition* CompositionPage() const { return composition_; }
  TPageODMatrix* ODMatrixPage() const { return odMatrix_; }
  TPageFlowPerOrigin* FlowPerOriginPage() const { return flowPerOrigin_; }
  TPageParameters* ParametersPage() const { return parameters_; }
  TPageFrequencies* FrequenciesPage() const { return frequencies_; }

 private:
  QWidget* SheetOf(int page) const;
  std::function<KDConfig&()> config_;
  int mode_ = 0;
  QStackedWidget* sheets_ = nullptr;
  std::vector<QLabel*> titles_;                                  // by sheet
  std::array<RoadPageGestures*, kBatchPage + 1> gestures_ = {};  // by page number
  TPageRoadLayout* roadLayout_ = nullptr;
  TPageKAVROSurfaceDetails* kavroSurface_ = nullptr;
  TPageSpeedLimit* speedLimit_ = nullptr;
  TPageDOVELSurfaceDetails* dovelSurface_ = nullptr;
  TPageDetectors* detectors_ = nullptr;
  TPageTrafficControl* trafficControl_ = nullptr;
  TPageLaneChangeBehavior* laneChangeBehavior_ = nullptr;
  TPageLaneChangeAreas* laneChangeAreas_ = nullptr;
  TPageODNames* odNames_ = nullptr;
  TPageComposition* composition_ = nullptr;
  TPageODMatrix* odMatrix_ = nullptr;
  TPageFlowPerOrigin* flowPerOrigin_ = nullptr;
  TPageParameters* parameters_ = nullptr;
  TPageFrequencies* frequencies_ = nullptr;
};

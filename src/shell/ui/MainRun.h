#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/ConfigDocument.h"
#include "shell/RunController.h"

class KDConfig;
class KernelSimulation;
class LineKernelMessageSink;
class MainPages;
class OutputFileSettings;
class PageRunControl;
class QAction;
class QMenu;
class QWidget;
class RunControllerPages;
class RunObserverFanOut;
class TextTable;
class TFormCapacity;
class TFormSetupScreenDumps;
class TPageBatch;
class TPageGeneration;
class TPageRun;
class TPageSettings;
class TRoadView;

// What the run asks of the main window: the document with its questions and file dialogs, the
// undo recorder, the road view and the shown page.
struct MainRunHost {
  QWidget* parent = nullptr;  // of the screen dump dialog and the capacity window
  QMenu* fileMenu = nullptr;  // the result, screen dump and trace entries go above Print
  TRoadView* view = nullptr;
  MainPages* pages = nullptr;  // the run pages go on their sheets
  const TextTable* texts = nullptr;
  OutputFileSettings* outputs = nullptr;
  DocumentHost* document = nullptr;  // questions, file dialogs, the current file name
  std::function<KDConfig&()> config;
  std::function<void(const std::string&)> recordUndo;
  /// After a change: the caption shows the modification.
  std::function<void()> changed;
  std::function<void()> redrawRoad;
  std::function<int()> currentPage;
  std::function<int()> mode;
  std::function<std::string()> currentFileName;
  std::function<std::string()> currentDirectory;
  /// A line of the messages window.
  std::function<void(const std::string&)> message;
  std::function<void()> clearStatus;
  /// The status bar: what a typed field allows, and why a value is refused.
  std::function<void(const std::string&)> status;
  /// A batch without detectors: yes shows the detectors page.
  std::function<void()> showDetectorsPage;
};

// The run in the main window: one run controller over the kernel (or the external model), the
// run, settings, generation and batch pages that drive and follow it, the traffic over the road
// view, screen dumps, the capacity window and the File menu entries of results, batch results
// and traces.
class MainRun : public QObject {
  Q_OBJECT

 public:
  explicit MainRun(MainRunHost host);
  ~MainRun() override;

  RunController& Run() { return *run_; }
  /// The kernel's run; none in DOVEL mode.
  KernelSimulation* Simulation() const { return simulation_; }
  /// Runs drive the external model instead of the kernel.
  void UseModel();
  /// What the page navigation stops and resets.
  PageRunControl* Control() const;
  TPageRun* RunPage() const { return pageRun_; }
  TPageSettings* SettingsPage() const { return pageSettings_; }
  TPageBatch* BatchPage() const { return pageBatch_; }
  TFormCapacity* CapacityWindow() const { return capacity_; }
  TFormSetupScreenDumps* SetupScreenDumps() const { return setupScreenDumps_; }
  /// Everything that follows the run besides the run page (batch page, analysis windows).
  RunObserverFanOut& Followers() { return *followers_; }
  /// The first batch row has a status: there are batch results.
  bool BatchResultsExist() const;

  void SetProgramMode(int mode);
  /// The shown run page takes the configuration's values (settings) or rebuilds its legends.
  void ShowValues(int page);
  /// The run and its pages take the current configuration.
  void AttachConfiguration();
  /// New and Open: the batch page starts anew and the capacity window goes.
  void DocumentReplaced();
  /// Draws the run's traffic over the road view while the run or settings page is shown;
  /// returns the number of vehicles, -1 when nothing was drawn.
  int RedrawVehicles();
  /// How often the traffic was drawn since the window was made.
  int TrafficRedrawCount() const { return trafficRedraws_; }
  /// The road view as shown, traffic included: the body of a screen dump.
  QImage RoadPicture() const;
  /// "&Write Screen Dump Files ...": the set-up dialog turns dumps on, a second choice off.
  void ItemWriteScreenDumpFilesClick();
  void ItemSaveBatchResultsAsClick();
  void ItemSaveSimulationResultsAsClick(bool extended);
  /// A trace entry: a ticked one is switched off, another asks for its file.
  void ItemTraceFileClick(QAction* item);
  /// Before the main window goes: the run page first, then the batch page.
  void Close();

 private:
  void CreatePages();
  void CreateFileEntries();
  /// Opening the File menu: the entries follow the run, the batch and the mode.
  void FileEntriesRefresh();
  /// After every road redraw: the traffic of a shown run over it, or no traffic layer.
  void RoadRedrawn();

  MainRunHost host_;
  // Kernel warnings of the run go to the messages window, not into a box that halts the run.
  std::unique_ptr<LineKernelMessageSink> kernelMessages_;
  // Light and lane detector states of the run go into the shown configuration.
  KernelSimulation* simulation_ = nullptr;  // owned by run_
  std::unique_ptr<RunController> run_;
  std::unique_ptr<RunControllerPages> control_;
  std::unique_ptr<RunObserverFanOut> followers_;
  int trafficRedraws_ = 0;
  TPageRun* pageRun_ = nullptr;
  TPageSettings* pageSettings_ = nullptr;
  TPageGeneration* pageGeneration_ = nullptr;
  TPageBatch* pageBatch_ = nullptr;
  TFormSetupScreenDumps* setupScreenDumps_ = nullptr;
  TFormCapacity* capacity_ = nullptr;
  QAction* itemWriteScreenDumpFiles_ = nullptr;
  QAction* itemSaveSimulationResults_ = nullptr;
  QAction* itemSaveBatchResultsAs_ = nullptr;
  std::vector<QAction*> traceEntries_;
};

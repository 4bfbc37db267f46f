#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/BatchRuns.h"
#include "shell/CapacitySummary.h"
#include "shell/RunController.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TypedField;
class QPushButton;
class QTableWidget;
class KDConfig;
class SettingsStore;
class TextTable;

// The batch page: the number of runs, where and when a run ends early, where the highest flow
// is reported, Start, Stop and Resume with the progress, and the grid of runs below the page
// area (`StringGridBatch`). It drives the batch runner over the program's run controller and
// shows its rows.
class TPageBatch : public QWidget, public RunObserver, private BatchObserver {
  Q_OBJECT

 public:
  explicit TPageBatch(RunController& run, QWidget* parent = nullptr);
  ~TPageBatch() override;

  BatchRunner& Runner() { return *runner_; }
  /// The grid of runs; the main window shows it below the page area.
  QTableWidget* Grid() const { return StringGridBatch; }

  /// Asks the no-detector question; Yes shows the detectors page.
  /// A batch without detectors asks `host` whether to place them; yes shows the detector page.
  void SetQuestionHost(DocumentHost* host, std::function<void()> showDetectorsPage) {
    runner_->SetQuestionHost(host, std::move(showDetectorsPage));
  }
  /// Called when a batch starts (the trajectory and contour windows hide).
  void SetBatchStarting(std::function<void()> starting) { starting_ = std::move(starting); }
  /// The status bar: what the drop speed allows while its text is not acceptable.
  void SetStatus(std::function<void(const std::string&)> status) { status_ = std::move(status); }
  /// The text table the page's lists, headers and progress take their texts from.
  void SetTexts(const TextTable* texts);
  /// Opens the settings store where the page keeps its settings per configuration file.
  using StoreOpener = std::function<std::unique_ptr<SettingsStore>()>;
  void SetSettingsStore(StoreOpener open) { openStore_ = std::move(open); }

  /// The page is shown: the detector lists follow the configuration, the grid the number of runs.
  void ShowValues();
  /// Resume is offered while the configuration is unchanged and runs are left.
  void RefreshResume();
  /// The number of runs typed; 0 when the field is empty.
  int NumberOfRuns() const;
  /// The status texts of the grid rows, in run order (the capacity window reads them).
  std::vector<std::string> Statuses() const;
  /// The capacity observations of the batch's finished runs, in run order.
  std::vector<CapacityObservation> Observations() const;
  /// The batch as the capacity warnings see it: the detectors of the batch that made the runs
  /// (of the page's lists before any run), detector output, origins that held vehicles back.
  CapacityBatchFacts BatchFacts() const;
  /// The warm-up of the capacity estimate [s]; 0 when the field is empty.
  int WarmUp() const;
  /// The capacity warnings under the page, as the capacity window and kavro-batch give them.
  std::vector<std::string> CapacityWarningLines() const;
  /// Shows the capacity warnings under the page.
  void ShowCapacityWarnings();
  /// A new or opened configuration: no batch to resume, the grid rebuilt.
  void ConfigurationReplaced();

  QLineEdit* EditNumberOfRuns = nullptr;
  QComboBox* ComboBoxStopSpeed = nullptr;
  QComboBox* ComboBoxFromLane = nullptr;
  QComboBox* ComboBoxUpToLane = nullptr;
  QLineEdit* EditDropSpeedLimit = nullptr;
  QComboBox* ComboBoxReportFlowAt = nullptr;
  QLineEdit* EditWarmUp = nullptr;
  QLabel* LabelCapacityWarnings = nullptr;
  QPushButton* BitBtnStart = nullptr;
  QPushButton* BitBtnBatchStop = nullptr;
  QPushButton* BitBtnResume = nullptr;
  QWidget* PanelProgress = nullptr;
  QLabel* LabelBatchRun = nullptr;
  QLabel* LabelBatchTime = nullptr;
  /// The time the batch still takes, estimated from the runs done since Start or Resume.
  QLabel* LabelBatchTimeLeft = nullptr;
  QTableWidget* StringGridBatch = nullptr;
  /// The drop speed [km/h]: a number in range, read whole.
  TypedField* DropSpeedField = nullptr;
  /// Beside Start: a batch with the detectors off cannot detect a breakdown.
  QLabel* LabelDetectorsOff = nullptr;

 public slots:
  /// `typed` = the user typed into the field; without it only the grid is rebuilt.
  void EditNumberOfRunsChange(bool typed = true);
  void BitBtnStartClick();
  void BitBtnStopClick();
  void BitBtnResumeClick();

 public:
  // RunObserver (passed on by the run page)
  void StepCountChanged(int stepCount) override;
  void BatchProgress(int batchRun) override;

 private:
  // BatchObserver
  void RowChanged(int row) override;
  void RowsRebuilt() override;

  void ReadSettings();
  /// The settings as the fields show them.
  BatchSettings FieldSettings() const;
  void ShowSettings(const BatchSettings& settings);
  /// Loads the settings of the current configuration file once per file.
  void LoadStoredSettings();
  void StoreSettings();
  void FollowLanes(int lanes);
  void StartClock();
  const TextTable& Texts() const;
  std::string Text(const char* label) const;
  void ShowRow(int row);
  void AfterRun();

  RunController& run_;
  std::unique_ptr<BatchRunner> runner_;
  std::function<void()> starting_;
  std::function<void(const std::string&)> status_;
  bool starting_active_ = false;
  bool resuming_ = false;
  StoreOpener openStore_;
  const TextTable* texts_ = nullptr;
  std::string settingsFile_;  // the configuration file whose settings the fields show
  bool settingsLoaded_ = false;
  std::chrono::steady_clock::time_point started_;
  int firstRun_ = 1;  // the run the clock started with
};

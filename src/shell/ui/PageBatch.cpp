/*
 * Lays out the batch page: fields for the number of runs, the stop detector, the lane range, the
 * drop speed, the report detector and the capacity warm-up, with Start, Stop, Resume and a
 * progress panel. A BatchRunner built over the same RunController does the runs. It reports back
 * through RowChanged and RowsRebuilt, which fill the grid of runs. The run page passes on
 * StepCountChanged and BatchProgress, which update the progress labels. Settings are loaded once
 * per configuration file in ShowValues and written back to the store on each edit, and the
 * capacity warnings are rebuilt from the settings before any measured run and from the rows after
 * one.
 */
#include "shell/ui/PageBatch.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "roadview/ui/TypedField.h"
#include "shell/BatchPageSettings.h"
#include "shell/CapacityObservations.h"
#include "shell/DocumentSettings.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"

namespace {

QPushButton* MakeButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

QComboBox* MakeList(const char* name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  return list;
}

// A number field reads as a number only while it holds digits; anything else reads as 0.
int FieldNumber(const QLineEdit* edit) {
  bool ok = false;
  const int value = edit->text().toInt(&ok);
  return ok ? value : 0;
}

// The enum order is the grid's column order and matches the header labels set in SetTexts;
// kColumns (5) sizes the table and the cell array in ShowRow.
enum Column { kRun, kSeed, kStarted, kFinished, kStatus, kColumns };

}  // namespace

// The grid is made without a parent so the main window can place it elsewhere. The constructor
// ends by hooking the page to the runner and giving the runner 10 runs, to match the field's
// initial text.
TPageBatch::TPageBatch(RunController& run, QWidget* parent)
    : QWidget(parent), run_(run), runner_(std::make_unique<BatchRunner>(run)) {
  setObjectName("PageBatch");
  EditNumberOfRuns = new QLineEdit("10", this);
  EditNumberOfRuns->setObjectName("EditNumberOfRuns");
  ComboBoxStopSpeed = MakeList("ComboBoxStopSpeed", this);
  ComboBoxStopSpeed->addItem(FromText(Text("LabelAnyDetector")));
  ComboBoxFromLane = MakeList("ComboBoxFromLane", this);
  ComboBoxUpToLane = MakeList("ComboBoxUpToLane", this);
  // List index is lane minus one. From starts at lane 1 and Up to at the last lane; FollowLanes
  // later cuts both lists to the lanes of the road.
  for (int lane = 1; lane <= MAX_KAVROLANE; ++lane) {
    ComboBoxFromLane->addItem(QString::number(lane));
    ComboBoxUpToLane->addItem(QString::number(lane));
  }
  ComboBoxFromLane->setCurrentIndex(0);
  ComboBoxUpToLane->setCurrentIndex(MAX_KAVROLANE - 1);
  EditDropSpeedLimit = new QLineEdit("40", this);
  EditDropSpeedLimit->setObjectName("EditDropSpeedLimit");
  // The field allows 1..300 km/h. Its status text reaches the status bar only once SetStatus has
  // given a callback; before that it is dropped.
  DropSpeedField = new TypedField(EditDropSpeedLimit, "drops below", NumberRange{1, 300, 0, "km/h"},
                                  [this](const std::string& text) {
                                    if (status_) status_(text);
                                  });
  ComboBoxReportFlowAt = MakeList("ComboBoxReportFlowAt", this);
  EditWarmUp = new QLineEdit("0", this);
  EditWarmUp->setObjectName("EditWarmUp");
  // QLineEdit emits editingFinished only for acceptable input, so an emptied warm-up field is
  // neither stored nor rechecked until it holds a number again.
  EditWarmUp->setValidator(new QIntValidator(0, 999999999, EditWarmUp));
  LabelCapacityWarnings = new QLabel(this);
  LabelCapacityWarnings->setObjectName("LabelCapacityWarnings");
  LabelCapacityWarnings->setWordWrap(true);
  LabelCapacityWarnings->setStyleSheet("color: rgb(192, 0, 0)");

  BitBtnStart = MakeButton("BitBtnStart", "St&art", this);
  BitBtnBatchStop = MakeButton("BitBtnBatchStop", "&Stop", this);
  BitBtnResume = MakeButton("BitBtnResume", "Res&ume", this);
  // Start is shown alone at first. Start, Resume and AfterRun swap the three buttons.
  BitBtnBatchStop->setVisible(false);
  BitBtnResume->setVisible(false);
  PanelProgress = new QWidget(this);
  PanelProgress->setObjectName("PanelProgress");
  LabelBatchRun = new QLabel(PanelProgress);
  LabelBatchRun->setObjectName("LabelBatchRun");
  LabelBatchTime = new QLabel(PanelProgress);
  LabelBatchTime->setObjectName("LabelBatchTime");
  LabelBatchTimeLeft = new QLabel(PanelProgress);
  LabelBatchTimeLeft->setObjectName("LabelBatchTimeLeft");
  auto* progress = new QHBoxLayout(PanelProgress);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->addWidget(LabelBatchRun);
  progress->addSpacing(16);
  progress->addWidget(LabelBatchTime);
  progress->addSpacing(16);
  progress->addWidget(LabelBatchTimeLeft);
  PanelProgress->setVisible(false);
  // Every change of a field is kept for the configuration file.
  connect(EditNumberOfRuns, &QLineEdit::editingFinished, this, [this] { StoreSettings(); });
  connect(EditDropSpeedLimit, &QLineEdit::editingFinished, this, [this] { StoreSettings(); });
  // activated fires only on a user's choice, not on setCurrentIndex, so filling the lists from
  // stored settings does not write them back.
  for (QComboBox* list :
       {ComboBoxStopSpeed, ComboBoxFromLane, ComboBoxUpToLane, ComboBoxReportFlowAt})
    connect(list, &QComboBox::activated, this, [this] { StoreSettings(); });

  auto* grid = new QGridLayout;
  // Captions go in column 0 and fields in column 1. Column 2 takes the stretch, so the fields keep
  // their own width.
  auto addRow = [&](int row, const char* name, const char* caption, QWidget* field, int span = 1) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, 1, span);
  };
  addRow(0, "LabelNumberOfRuns", "Number of runs", EditNumberOfRuns);
  addRow(1, "LabelStopSpeed", "Stop when the speed at", ComboBoxStopSpeed);
  auto* lanes = new QWidget(this);
  auto* lanesRow = new QHBoxLayout(lanes);
  lanesRow->setContentsMargins(0, 0, 0, 0);
  lanesRow->addWidget(ComboBoxFromLane);
  auto* upTo = new QLabel("up to lane", lanes);
  upTo->setObjectName("LabelUpToLane");
  lanesRow->addWidget(upTo);
  lanesRow->addWidget(ComboBoxUpToLane);
  addRow(2, "LabelFromLane", "over lanes from lane", lanes);
  addRow(3, "LabelDropSpeedLimit", "drops below [km/h]", EditDropSpeedLimit);
  addRow(4, "LabelReportFlowAt", "Report the highest flow at", ComboBoxReportFlowAt);
  addRow(5, "LabelWarmUp", "Capacity warm-up [s]", EditWarmUp);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtnStart);
  buttons->addWidget(BitBtnBatchStop);
  buttons->addWidget(BitBtnResume);
  buttons->addWidget(PanelProgress);
  buttons->addStretch(1);
  grid->addLayout(buttons, 6, 0, 1, 3);
  LabelDetectorsOff = new QLabel(FromText(DetectorsOffWarning()), this);
  LabelDetectorsOff->setObjectName("LabelDetectorsOff");
  LabelDetectorsOff->setStyleSheet("color: #a00000;");
  LabelDetectorsOff->setVisible(false);
  grid->addWidget(LabelDetectorsOff, 7, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  auto* outer = new QHBoxLayout;
  outer->addLayout(grid);
  outer->addStretch(1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(outer);
  page->addWidget(LabelCapacityWarnings);
  page->addStretch(1);

  // Grid() hands this table to the main window. The destructor deletes it only while it still has
  // no parent.
  StringGridBatch = new QTableWidget(0, kColumns);
  StringGridBatch->setObjectName("StringGridBatch");
  // SetTexts touches the lists, labels, headers and runner, so it can only run once all of them
  // exist; with no table it uses the built-in texts.
  SetTexts(nullptr);
  StringGridBatch->verticalHeader()->setVisible(false);
  StringGridBatch->setSelectionMode(QAbstractItemView::NoSelection);
  StringGridBatch->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridBatch->setFocusPolicy(Qt::NoFocus);
  StringGridBatch->setColumnWidth(kStatus, 530);
  StringGridBatch->horizontalHeader()->setStretchLastSection(true);

  // textEdited fires for typing only, not for setText, so the checks run on keystrokes and not
  // when settings are shown.
  connect(EditNumberOfRuns, &QLineEdit::textEdited, this, [this] { EditNumberOfRunsChange(true); });
  connect(BitBtnStart, &QPushButton::clicked, this, &TPageBatch::BitBtnStartClick);
  connect(BitBtnBatchStop, &QPushButton::clicked, this, &TPageBatch::BitBtnStopClick);
  connect(BitBtnResume, &QPushButton::clicked, this, &TPageBatch::BitBtnResumeClick);
  // The warnings about the settings follow them; those about the runs come with the runs.
  for (QComboBox* list : {ComboBoxStopSpeed, ComboBoxReportFlowAt})
    connect(list, &QComboBox::currentIndexChanged, this, [this] { ShowCapacityWarnings(); });
  connect(EditWarmUp, &QLineEdit::editingFinished, this, [this] {
    StoreSettings();
    ShowCapacityWarnings();
  });

  // The page must be the runner's observer before any rows exist, or the grid would miss
  // RowsRebuilt.
  runner_->SetObserver(this);
  runner_->Settings().NumberOfRuns = 10;
  runner_->SetNumberOfRuns(10, true);
}

TPageBatch::~TPageBatch() {
  // The runner is a member and is destroyed after this body; unhooking first leaves it no pointer
  // to the page.
  runner_->SetObserver(nullptr);
  // Once the main window has taken the grid, its new parent deletes it.
  if (!StringGridBatch->parent()) delete StringGridBatch;
}

// For example, "12" gives 12, while "" or "1x" gives 0.
int TPageBatch::NumberOfRuns() const { return FieldNumber(EditNumberOfRuns); }

// Typed text is cut at its first non-digit with a beep; for example, "12a" becomes "12". That
// return leaves the runner at its old count until the next keystroke, because setText does not
// emit textEdited. More than 5 characters, or a value above kMaxBatchRuns (for example "20000"),
// shows the error and retries with "10000". Untyped calls only rebuild the grid at the runner's
// current row count.
void TPageBatch::EditNumberOfRunsChange(bool typed) {
  if (typed) {
    const QString text = EditNumberOfRuns->text();
    int digits = 0;
    while (digits < text.size() && text[digits].isDigit()) ++digits;
    if (digits < text.size()) {
      QApplication::beep();
      EditNumberOfRuns->setText(text.left(digits));
      EditNumberOfRuns->setCursorPosition(digits);
      return;
    }
    // An emptied field leaves the runner's count as it was.
    if (text.isEmpty()) return;
    if (text.size() > 5 || text.toInt() > kMaxBatchRuns) {
      UserMessage(ReportKind::Error, "Error", "The valid range is 1..10000");
      EditNumberOfRuns->setText("10000");
      EditNumberOfRunsChange(true);
      return;
    }
    const int runs = text.toInt();
    runner_->Settings().NumberOfRuns = runs;
    runner_->SetNumberOfRuns(runs, false);
  } else {
    runner_->SetNumberOfRuns(static_cast<int>(runner_->Rows().size()), true);
  }
  // Any change of the count hides Resume; only RefreshResume shows it again.
  BitBtnResume->setVisible(false);
}

// The order matters. The detector and lane lists must match the configuration before stored
// settings are chosen into them, because ShowSettings clamps to the list sizes. Only then is the
// runner synced to the field's count.
void TPageBatch::ShowValues() {
  const KDConfig* config = run_.Configuration();
  const int detectors = config ? config->DetectorCount() : 0;
  // The stop list has "any detector" first; both lists name the detectors from 1.
  auto follow = [this, detectors](QComboBox* list, int fixed) {
    while (list->count() > fixed + detectors) list->removeItem(list->count() - 1);
    while (list->count() < fixed + detectors)
      list->addItem(
          FromText(FillNumberDirective(Text("LabelDetectorEntry"), list->count() - fixed + 1)));
    // An emptied list would have index −1; the first entry is chosen whenever one exists.
    if (list->currentIndex() < 0 && list->count() > 0) list->setCurrentIndex(0);
  };
  follow(ComboBoxStopSpeed, 1);
  follow(ComboBoxReportFlowAt, 0);
  LabelDetectorsOff->setVisible(config && DetectorsOff(*config));
  // Without a configuration all MAX_KAVROLANE lanes are offered; a road reporting fewer than 1
  // lane gets 1.
  FollowLanes(config ? std::max(config->LanesUsed(), 1) : MAX_KAVROLANE);
  LoadStoredSettings();
  const int runs = NumberOfRuns();
  // The grid is rebuilt only when the field holds a positive count that differs from the rows, so
  // an unchanged page keeps its rows.
  if (runs != static_cast<int>(runner_->Rows().size()) && runs > 0) {
    runner_->Settings().NumberOfRuns = runs;
    runner_->SetNumberOfRuns(runs, false);
  }
  RefreshResume();
  ShowCapacityWarnings();
}

void TPageBatch::RefreshResume() {
  // The typed count goes to the runner first so CanResume judges the runs against it.
  runner_->Settings().NumberOfRuns = NumberOfRuns();
  BitBtnResume->setVisible(!runner_->Active() && runner_->CanResume());
}

BatchSettings TPageBatch::FieldSettings() const {
  BatchSettings s;
  s.NumberOfRuns = NumberOfRuns();
  // An empty stop list (index −1) means 0, the "any detector" entry; entry k means detector k.
  s.StopDetector = std::max(ComboBoxStopSpeed->currentIndex(), 0);
  s.ReportDetector = ComboBoxReportFlowAt->currentIndex() + 1;  // no entry: no report
  const NumberEntry drop = DropSpeedField->Entry();
  // An unacceptable drop speed keeps the BatchSettings default.
  if (drop.Accepted()) s.DropSpeed = drop.Whole();
  s.FromLane = ComboBoxFromLane->currentIndex() + 1;
  s.UpToLane = ComboBoxUpToLane->currentIndex() + 1;
  s.CapacityWarmUp = WarmUp();
  return s;
}

void TPageBatch::ReadSettings() {
  // The runner's settings are replaced as a whole by what the fields show, and then stored.
  runner_->Settings() = FieldSettings();
  StoreSettings();
}

void TPageBatch::ShowSettings(const BatchSettings& s) {
  // Indexes are clamped into the list; for example, a stored stop detector 5 with 3 detectors (4
  // items) selects index 3. Empty lists are left alone.
  auto choose = [](QComboBox* list, int index) {
    if (list->count() > 0) list->setCurrentIndex(std::clamp(index, 0, list->count() - 1));
  };
  EditNumberOfRuns->setText(QString::number(s.NumberOfRuns));
  // setText does not emit textEdited, so this only rebuilds the grid. ShowValues hands the new
  // count to the runner afterwards.
  EditNumberOfRunsChange(false);
  choose(ComboBoxStopSpeed, s.StopDetector);
  choose(ComboBoxReportFlowAt, s.ReportDetector - 1);
  DropSpeedField->Show(s.DropSpeed);
  choose(ComboBoxFromLane, s.FromLane - 1);
  choose(ComboBoxUpToLane, s.UpToLane - 1);
  EditWarmUp->setText(QString::number(s.CapacityWarmUp));
}

void TPageBatch::LoadStoredSettings() {
  const std::string& file = run_.CurrentFileName();
  // Settings load once per file name. ConfigurationReplaced clears settingsLoaded_, so reopening
  // the same name loads again.
  if (settingsLoaded_ && file == settingsFile_) return;
  // It is marked loaded even without a store, so later edits are stored under this file name.
  settingsLoaded_ = true;
  settingsFile_ = file;
  if (!openStore_) return;
  std::unique_ptr<SettingsStore> store = openStore_();
  // A file without settings of its own starts from the page's defaults.
  BatchSettings settings;
  // With no store, or no stored entry, the defaults are shown.
  if (store) LoadBatchSettings(*store, file, settings);
  ShowSettings(settings);
}

void TPageBatch::StoreSettings() {
  // Before the first load the fields hold constructor defaults; storing them would overwrite the
  // file's saved settings.
  if (!openStore_ || !settingsLoaded_) return;
  if (std::unique_ptr<SettingsStore> store = openStore_()) {
    // The key is settingsFile_, the file the fields were loaded for, not the file open now.
    StoreBatchSettings(*store, settingsFile_, FieldSettings());
    store->Flush();
  }
}

// The lane lists offer the lanes of the road; "up to" the last lane stays at the last lane.
void TPageBatch::FollowLanes(int lanes) {
  lanes = std::clamp(lanes, 1, MAX_KAVROLANE);
  // With an unchanged lane count both lists keep their selections.
  if (ComboBoxFromLane->count() == lanes) return;
  // The selections are read before clear() drops them. For example, with 4 lanes, From at lane 4
  // and Up to at lane 4, a 3-lane road gives From lane 3 and Up to lane 3. Up to at lane 2 stays
  // at lane 2.
  const bool toLast = ComboBoxUpToLane->currentIndex() >= ComboBoxUpToLane->count() - 1;
  const int from = ComboBoxFromLane->currentIndex(), upTo = ComboBoxUpToLane->currentIndex();
  for (QComboBox* list : {ComboBoxFromLane, ComboBoxUpToLane}) {
    list->clear();
    for (int lane = 1; lane <= lanes; ++lane) list->addItem(QString::number(lane));
  }
  ComboBoxFromLane->setCurrentIndex(std::clamp(from, 0, lanes - 1));
  ComboBoxUpToLane->setCurrentIndex(toLast ? lanes - 1 : std::clamp(upTo, 0, lanes - 1));
}

const TextTable& TPageBatch::Texts() const {
  // Until SetTexts gives a table, texts come from a default-constructed table shared by all pages.
  static const TextTable kBuiltIn;
  return texts_ ? *texts_ : kBuiltIn;
}

std::string TPageBatch::Text(const char* label) const { return Texts().Text(label); }

// Rewrites every text already on screen: the "any detector" item, the detector entries numbered
// from 1 after the fixed items, and the headers in Column order. The progress labels are reset to
// run 1 and 0 s, and the table is also passed to the runner.
void TPageBatch::SetTexts(const TextTable* texts) {
  texts_ = texts;
  if (ComboBoxStopSpeed->count() > 0)
    ComboBoxStopSpeed->setItemText(0, FromText(Text("LabelAnyDetector")));
  for (auto [list, fixed] : {std::pair{ComboBoxStopSpeed, 1}, std::pair{ComboBoxReportFlowAt, 0}})
    for (int i = fixed; i < list->count(); ++i)
      list->setItemText(i,
                        FromText(FillNumberDirective(Text("LabelDetectorEntry"), i - fixed + 1)));
  QStringList headers;
  for (const char* label :
       {"LabelRun", "LabelSeed", "LabelStarted", "LabelFinished", "LabelStatus"})
    headers << FromText(Text(label));
  StringGridBatch->setHorizontalHeaderLabels(headers);
  LabelBatchRun->setText(FromText(FillNumberDirective(Text("LabelBatchRunNumber"), 1)));
  LabelDetectorsOff->setText(FromText(DetectorsOffWarning(&Texts())));
  runner_->SetTexts(texts);
  LabelBatchTime->setText(FromText(FillNumberDirective(Text("LabelBatchTimeSeconds"), 0)));
}

void TPageBatch::StartClock() {
  started_ = std::chrono::steady_clock::now();
  // Counting from the batch's current run (at least 1) lets the estimate use only runs made since
  // this clock started.
  firstRun_ = std::max(run_.State().BatchRun, 1);
  LabelBatchTimeLeft->setText(FromText(Text("LabelTimeLeftEstimating")));
}

// Start does nothing while a batch runs, without a configuration, or while the drop speed text is
// not accepted. The fields are read before CanStart so its checks see them. runner_->Start()
// returns only after the batch, and AfterRun then restores the buttons.
void TPageBatch::BitBtnStartClick() {
  if (runner_->Active()) return;
  if (run_.Configuration() == nullptr) return;
  if (const std::string problem = DropSpeedField->Problem(); !problem.empty()) {
    UserMessage(ReportKind::Error, "Error", problem);
    return;
  }
  ReadSettings();
  if (!runner_->CanStart() || !runner_->ConfirmDetectorsOff()) return;
  BitBtnBatchStop->setVisible(true);
  // Focus moves to Stop because Start, which had it, is about to be hidden.
  BitBtnBatchStop->setFocus();
  BitBtnStart->setVisible(false);
  BitBtnResume->setVisible(false);
  PanelProgress->setVisible(true);
  LabelBatchRun->setText(FromText(FillNumberDirective(Text("LabelBatchRunNumber"), 1)));
  if (starting_) starting_();
  started_ = std::chrono::steady_clock::now();
  // A fresh batch begins at run 1 whatever the run state holds, so the clock is set here rather
  // than by StartClock.
  firstRun_ = 1;
  LabelBatchTimeLeft->setText(FromText(Text("LabelTimeLeftEstimating")));
  runner_->Start();
  AfterRun();
}

void TPageBatch::BitBtnResumeClick() {
  // resuming_ blocks a second Resume click that is delivered while runner_->Resume() has not
  // returned.
  if (runner_->Active() || resuming_) return;
  resuming_ = true;
  ReadSettings();
  BitBtnBatchStop->setVisible(true);
  BitBtnBatchStop->setFocus();
  BitBtnResume->setVisible(false);
  BitBtnStart->setVisible(false);
  PanelProgress->setVisible(true);
  StartClock();
  runner_->Resume();
  resuming_ = false;
  AfterRun();
}

void TPageBatch::AfterRun() {
  // Resume appears only if RefreshResume finds runs left; the warnings are rebuilt from the rows
  // the batch left.
  PanelProgress->setVisible(false);
  BitBtnBatchStop->setVisible(false);
  BitBtnStart->setVisible(true);
  RefreshResume();
  ShowCapacityWarnings();
}

void TPageBatch::BitBtnStopClick() {
  runner_->Stop();
  RefreshResume();
  // While the loop still runs, Resume appears once it has ended (AfterRun).
  if (runner_->Active()) BitBtnResume->setVisible(false);
}

void TPageBatch::ConfigurationReplaced() {
  // A batch in progress is left so the new configuration is not run as part of it.
  if (run_.State().BatchRun != 0) run_.LeaveBatch();
  settingsLoaded_ = false;
  // settingsLoaded_ is cleared so the next ShowValues reloads the settings, even for the same file
  // name.
  EditNumberOfRunsChange(false);
}

void TPageBatch::StepCountChanged(int stepCount) {
  // Only batch runs (BatchRun ≥ 1) update the time label.
  if (run_.State().BatchRun < 1) return;
  // For example, 3600 steps at 10 steps per second show 360 s; a rate below 1 counts as 1.
  const int perSecond = std::max(run_.State().StepsPerSecond, 1);
  LabelBatchTime->setText(
      FromText(FillNumberDirective(Text("LabelBatchTimeSeconds"), stepCount / perSecond)));
}

void TPageBatch::BatchProgress(int batchRun) {
  if (batchRun < 1) return;
  LabelBatchRun->setText(FromText(FillNumberDirective(Text("LabelBatchRunNumber"), batchRun)));
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // The runs done since the clock started, and the runs left including the current one. For
  // example, started at run 1 and now at run 4 of 10 gives 3 done and 7 left. A negative estimate
  // shows the estimating text.
  const int left = BatchSecondsLeft(elapsed, batchRun - firstRun_,
                                    runner_->Settings().NumberOfRuns - batchRun + 1);
  LabelBatchTimeLeft->setText(
      left < 0 ? FromText(Text("LabelTimeLeftEstimating"))
               : FromText(FillStringDirectives(Text("LabelTimeLeft"), {DurationText(left)})));
}

void TPageBatch::ShowRow(int row) {
  const std::vector<BatchRow>& rows = runner_->Rows();
  // Rows are numbered from 1. The grid only grows in RowsRebuilt, so a row the runner has but the
  // grid lacks is skipped.
  if (row < 1 || row > static_cast<int>(rows.size()) || row > StringGridBatch->rowCount()) return;
  const BatchRow& r = rows[row - 1];
  const QString cells[kColumns] = {QString::number(r.Run), QString::number(r.Seed),
                                   FromText(r.Started), FromText(r.Finished),
                                   " " + FromText(r.Status)};
  // Items are made on first use, and text is set only when it differs, so unchanged cells are not
  // touched.
  for (int c = 0; c < kColumns; ++c) {
    QTableWidgetItem* item = StringGridBatch->item(row - 1, c);
    if (item == nullptr) {
      item = new QTableWidgetItem;
      // The time columns are centred, the status left-aligned after a blank, the rest right.
      item->setTextAlignment(c == kStarted || c == kFinished ? Qt::AlignCenter
                             : c == kStatus                  ? Qt::AlignLeft | Qt::AlignVCenter
                                                             : Qt::AlignRight | Qt::AlignVCenter);
      StringGridBatch->setItem(row - 1, c, item);
    }
    if (item->text() != cells[c]) item->setText(cells[c]);
  }
  // A run whose origin held vehicles back measured the entrance, not the road.
  QTableWidgetItem* status = StringGridBatch->item(row - 1, kStatus);
  const bool heldBack = !r.Capacity.HeldBackOrigin.empty();
  const QString hint = heldBack ? FromText(HeldBackText(r.Run, r.Capacity.HeldBackOrigin)) : "";
  // The tooltip marks the state. The background changes with it, so the colour stays in step with
  // the hint.
  if (status->toolTip() != hint) {
    status->setToolTip(hint);
    status->setBackground(heldBack ? QBrush(QColor(255, 224, 160)) : QBrush());
  }
}

void TPageBatch::RowChanged(int row) { ShowRow(row); }

void TPageBatch::RowsRebuilt() {
  // The grid is sized to the runner's rows first, so ShowRow's bounds check admits each of them.
  const int rows = static_cast<int>(runner_->Rows().size());
  StringGridBatch->setRowCount(rows);
  for (int row = 1; row <= rows; ++row) ShowRow(row);
}

std::vector<std::string> TPageBatch::Statuses() const {
  std::vector<std::string> statuses;
  for (const BatchRow& row : runner_->Rows()) statuses.push_back(row.Status);
  return statuses;
}

std::vector<CapacityObservation> TPageBatch::Observations() const {
  std::vector<CapacityObservation> observations;
  for (const BatchRow& row : runner_->Rows())
    AppendRunObservations(row.Run, row.Seed, row.Capacity, observations);
  return observations;
}

CapacityBatchFacts TPageBatch::BatchFacts() const {
  CapacityBatchFacts facts;
  facts.BatchKnown = true;
  // One measured row is enough for the facts to use the runner's batch settings.
  bool measured = false;
  for (const BatchRow& row : runner_->Rows()) {
    measured = measured || row.Capacity.Measured;
    if (row.Capacity.HeldBackOrigin.empty()) continue;
    facts.HeldBackRuns.push_back(row.Run);
    facts.HeldBackOrigins.push_back(row.Capacity.HeldBackOrigin);
  }
  // The runs were made with the settings of their batch; before any run the lists tell.
  facts.StopDetector =
      measured ? runner_->Settings().StopDetector : std::max(ComboBoxStopSpeed->currentIndex(), 0);
  facts.ReportDetector =
      measured ? runner_->Settings().ReportDetector : ComboBoxReportFlowAt->currentIndex() + 1;
  const KDConfig* config = run_.Configuration();
  // Without a configuration, detector output counts as present.
  facts.DetectorOutput = config == nullptr || config->DetectorTime(0) >= 1;
  return facts;
}

int TPageBatch::WarmUp() const { return FieldNumber(EditWarmUp); }

std::vector<std::string> TPageBatch::CapacityWarningLines() const {
  const CapacityBatchFacts facts = BatchFacts();
  const std::vector<CapacityObservation> observations = Observations();
  bool measured = false;
  // Only measured rows count toward the runs the summary divides among.
  int runs = 0;
  for (const BatchRow& row : runner_->Rows()) {
    measured = measured || row.Capacity.Measured;
    runs += row.Capacity.Measured ? 1 : 0;
  }
  // Before any measured run, only the warnings about the settings can be given.
  if (!measured) return Texts().Word(CapacitySettingWarnings(facts));
  const CapacitySummary summary = SummarizeCapacity(observations, runs, WarmUp());
  return AllCapacityWarnings(facts, summary, Texts());
}

void TPageBatch::ShowCapacityWarnings() {
  QString text;
  for (const std::string& line : CapacityWarningLines())
    text += (text.isEmpty() ? "" : "\n") + FromText(Texts().Word({"LabelCapacityWarning", {line}}));
  LabelCapacityWarnings->setText(text);
  // With no warnings the label is hidden and takes no room on the page.
  LabelCapacityWarnings->setVisible(!text.isEmpty());
}

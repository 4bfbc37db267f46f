/*
 * Builds the run settings form (a steps-per-second combo, a seed edit, two editable detector time
 * combos and a stop time edit) and wraps the typed ones in TypedField objects whose commits end in
 * the Commit methods below. Each commit returns early when the value equals the configuration's.
 * Otherwise it records an undo point through Changed, calls the configuration's setter and then
 * calls changed_. ShowValues copies the configuration into the widgets with showing_ set. While
 * showing_ is set, the steps-per-second handler does nothing. Nothing is stored until SetConfig
 * has given a configuration, because every handler returns on a null config_.
 */
#include "shell/ui/PageSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "roadview/ui/TypedField.h"
#include "shell/RunSettings.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"

namespace {

// Editable combos get NoInsert, so a typed value is read by its field but never added to the list
// of entries.
QComboBox* MakeCombo(const char* name, const std::vector<std::string>& entries, bool editable,
                     QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  for (const std::string& entry : entries) combo->addItem(FromText(entry));
  combo->setEditable(editable);
  if (editable) combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

// True only for Ok; Cancel or closing the box counts as a refusal.
bool AskCalibrationBox(QWidget* parent) {
  return QMessageBox::question(parent, "Are you sure ?",
                               "Only the original values are calibrated and validated.\n"
                               "Changing these values is not recommended.\n"
                               "Do you want to continue ?",
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace

TPageSettings::TPageSettings(QWidget* parent) : QWidget(parent) {
  setObjectName("PageSettings");
  ComboBoxStepsPerSecond = MakeCombo("ComboBoxStepsPerSecond", kStepsPerSecondEntries, false, this);
  EditRandomSeed = new QLineEdit(this);
  EditRandomSeed->setObjectName("EditRandomSeed");
  ComboBoxDetectorStart = MakeCombo("ComboBoxDetectorStart", kDetectorStartEntries, true, this);
  ComboBoxDetectorRepeat = MakeCombo("ComboBoxDetectorRepeat", kDetectorRepeatEntries, true, this);
  EditStopAt = new QLineEdit(this);
  EditStopAt->setObjectName("EditStopAt");
  LabelDetectorStartOff = new QLabel(this);
  LabelDetectorStartOff->setObjectName("LabelDetectorStartOff");

  auto* form = new QFormLayout(this);
  // Lays out one form row as caption, field, optional unit label, optional note, then a stretch
  // that keeps the field at its natural width on the left.
  auto addRow = [&](const char* name, const char* caption, QWidget* field, const char* unit,
                    QWidget* note = nullptr) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(field);
    // An empty unit string such as "" adds no unit label.
    if (*unit) rowLayout->addWidget(new QLabel(unit, row));
    if (note) rowLayout->addWidget(note);
    rowLayout->addStretch();
    form->addRow(label, row);
  };
  addRow("LabelStepsPerSecond", "Simulation steps per second", ComboBoxStepsPerSecond, "");
  addRow("LabelRandomSeed", "Random seed", EditRandomSeed, "");
  addRow("LabelDetectorStart", "First detector output at", ComboBoxDetectorStart, "s",
         LabelDetectorStartOff);
  addRow("LabelDetectorRepeat", "Detector output every", ComboBoxDetectorRepeat, "s");
  addRow("LabelStopAt", "Stop simulation at", EditStopAt, "s");

  // Field messages go through Status, which drops them while no status bar callback is set.
  auto status = [this](const std::string& text) { Status(text); };
  RandomSeedField = new TypedField(EditRandomSeed, "Random seed", SeedRange(), status);
  RandomSeedField->SetCheck([](const NumberEntry& e) { return SeedProblem(e.Whole()); });
  RandomSeedField->SetRefusal([this](const std::string&) { SeedRefused(); });
  RandomSeedField->SetCommit([this](const NumberEntry& e) { return CommitSeed(e.Whole()); });
  DetectorStartField = new TypedField(ComboBoxDetectorStart, "First detector output at",
                                      DetectorTimeRange(), status);
  // Changing the first output time keeps the current interval, taken as the difference of the
  // first two detector times: with times 60 and 360 the interval is 300, so a new first time of
  // 120 commits (120, 300).
  DetectorStartField->SetCommit([this](const NumberEntry& e) {
    return CommitDetectorTimes(e.Whole(), config_->DetectorTime(1) - config_->DetectorTime(0));
  });
  DetectorRepeatField =
      new TypedField(ComboBoxDetectorRepeat, "Detector output every", DetectorTimeRange(), status);
  // Changing the interval keeps the first output time as it stands.
  DetectorRepeatField->SetCommit([this](const NumberEntry& e) {
    return CommitDetectorTimes(config_->DetectorTime(0), e.Whole());
  });
  StopAtField = new TypedField(EditStopAt, "Stop simulation at", StopTimeRange(), status);
  StopAtField->SetCommit([this](const NumberEntry& e) { return CommitStopTime(e.Whole()); });

  // Only activated is connected, which reports the user's choice of an entry.
  connect(ComboBoxStepsPerSecond, &QComboBox::activated, this,
          &TPageSettings::ComboBoxStepsPerSecondChange);
}

void TPageSettings::SetConfig(KDConfig* config) {
  config_ = config;
  // A configuration given anew asks the calibration question again before its steps per second can
  // be changed.
  calibrationAccepted_ = false;
  ShowValues();
}

void TPageSettings::ShowValues() {
  if (!config_) return;
  // Guards ComboBoxStepsPerSecondChange while the widgets are refilled from the configuration.
  showing_ = true;
  ComboBoxStepsPerSecond->setCurrentIndex(StepsPerSecondEntry(config_->TimeStep()));
  RandomSeedField->Show(config_->Seed());
  DetectorStartField->Show(config_->DetectorTime(0));
  DetectorRepeatField->Show(ShownDetectorRepeat(*config_));
  StopAtField->Show(config_->MaxTime());
  ShowDetectorStartOff();
  showing_ = false;
}

void TPageSettings::SetTexts(const TextTable* texts) {
  texts_ = texts;
  ShowDetectorStartOff();
}

void TPageSettings::ShowDetectorStartOff() {
  static const TextTable kBuiltIn;
  // With no configuration the note text is shown, not the off text.
  const bool off = config_ && config_->DetectorTime(0) == 0;
  // Falls back to a default-constructed table when SetTexts has given none.
  LabelDetectorStartOff->setText(FromText(
      (texts_ ? *texts_ : kBuiltIn).Text(off ? "LabelDetectorsOffNow" : "LabelDetectorsOffNote")));
}

void TPageSettings::ShowStopTime(int seconds) {
  showing_ = true;
  StopAtField->Show(seconds);
  showing_ = false;
}

void TPageSettings::Changed(const std::string& undoLabel) {
  // Without a recorder the change still goes ahead, only with no undo point.
  if (recordUndo_) recordUndo_(undoLabel);
}

void TPageSettings::Beep() {
  if (beep_)
    beep_();
  else
    QApplication::beep();
}

void TPageSettings::Status(const std::string& text) {
  if (status_) status_(text);
}

void TPageSettings::ComboBoxStepsPerSecondChange(int index) {
  // A negative index is ignored.
  if (!config_ || showing_ || index < 0) return;
  if (!calibrationAccepted_) {
    // On refusal ShowValues puts the combo back on the configuration's step, so the display and
    // the configuration agree again.
    const bool ok = askCalibration_ ? askCalibration_() : AskCalibrationBox(this);
    if (!ok) {
      ShowValues();
      return;
    }
    calibrationAccepted_ = true;
  }
  // Entry index i gives a step of 1/(i+1) s: index 0 gives 1.0, index 3 gives 0.25.
  const float timeStep = 1.0f / (index + 1);
  // Choosing the step already in use records no undo point, though the calibration answer stays
  // accepted.
  if (timeStep == config_->TimeStep()) return;
  Changed("simulation steps per second");
  config_->SetTimeStep(timeStep);
  if (changed_) changed_();
}

std::string TPageSettings::CommitSeed(int seed) {
  // Every path returns an empty string; an unchanged seed records no undo point.
  if (!config_ || seed == config_->Seed()) return "";
  Changed("random seed");
  config_->SetSeed(seed);
  if (changed_) changed_();
  return "";
}

void TPageSettings::SeedRefused() {
  if (!config_) return;
  // Puts the configuration's seed back in the edit before beeping and telling why, then returns
  // the focus to the edit for another try.
  RandomSeedField->Show(config_->Seed());
  Beep();
  UserMessage(ReportKind::Error, "Error", SeedAdjustedMessage(config_->Seed()));
  EditRandomSeed->setFocus();
}

std::string TPageSettings::CommitDetectorTimes(int first, int repeat) {
  if (!config_) return "";
  // Both values are compared the same way the commit lambdas derive them, so committing an
  // unchanged time records no undo point.
  if (first == config_->DetectorTime(0) && repeat == config_->DetectorTime(1) - first) return "";
  Changed("detector time");
  config_->SetDetectorTimes(first, repeat);
  // The off note depends on the first detector time, so it is refreshed after the store.
  ShowDetectorStartOff();
  if (changed_) changed_();
  return "";
}

std::string TPageSettings::CommitStopTime(int seconds) {
  if (!config_ || seconds == config_->MaxTime()) return "";
  Changed("stop simulation time");
  config_->SetMaxTime(seconds);
  if (changed_) changed_();
  return "";
}

#pragma once

#include <QWidget>
#include <functional>
#include <string>

class KDConfig;
class QComboBox;
class QLabel;
class TextTable;
class QLineEdit;
class TypedField;

// The settings page of the run: steps per second, random seed, detector output times and stop
// time. A typed field takes effect when editing finishes: one undo point, then the
// configuration's setters; a text that is not a number in range is refused whole with the
// reason in the status bar.
class TPageSettings : public QWidget {
  Q_OBJECT

 public:
  explicit TPageSettings(QWidget* parent = nullptr);

  /// The configuration edited; not owned. A new or opened configuration asks the calibration
  /// question again at the first change of the steps per second.
  void SetConfig(KDConfig* config);
  /// The table that words the note beside the first detector output time (built-in without).
  void SetTexts(const TextTable* texts);
  /// Shows the configuration's values (whenever the page is opened).
  void ShowValues();
  /// Shows the stop time [s] (the run is back at its start).
  void ShowStopTime(int seconds);

  /// Records an undo point with its label before a change.
  void SetUndoRecorder(std::function<void(const std::string&)> record) {
    recordUndo_ = std::move(record);
  }
  /// Asks the calibration question; true for OK.
  void SetCalibrationQuestion(std::function<bool()> ask) { askCalibration_ = std::move(ask); }
  /// After every accepted change (the window caption shows the modification).
  void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  /// The sound of a refused seed.
  void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }
  /// The status bar: what a field allows while its text is not acceptable, and refusals.
  void SetStatus(std::function<void(const std::string&)> status) { status_ = std::move(status); }

  QComboBox* ComboBoxStepsPerSecond = nullptr;
  QLineEdit* EditRandomSeed = nullptr;
  QComboBox* ComboBoxDetectorStart = nullptr;
  QComboBox* ComboBoxDetectorRepeat = nullptr;
  QLineEdit* EditStopAt = nullptr;
  /// Beside the first detector output time: 0 switches the detectors off.
  QLabel* LabelDetectorStartOff = nullptr;

  TypedField* RandomSeedField = nullptr;
  TypedField* DetectorStartField = nullptr;
  TypedField* DetectorRepeatField = nullptr;
  TypedField* StopAtField = nullptr;

 public slots:
  void ComboBoxStepsPerSecondChange(int index);

 private:
  void Changed(const std::string& undoLabel);
  void Beep();
  void Status(const std::string& text);
  /// A field without an odd seed gets the configuration's seed back, with the message.
  void SeedRefused();
  std::string CommitSeed(int seed);
  std::string CommitDetectorTimes(int first, int repeat);
  std::string CommitStopTime(int seconds);
  void ShowDetectorStartOff();

  KDConfig* config_ = nullptr;
  const TextTable* texts_ = nullptr;
  bool calibrationAccepted_ = false;
  bool showing_ = false;  // the page fills its fields: no change handling
  std::function<void(const std::string&)> recordUndo_;
  std::function<bool()> askCalibration_;
  std::function<void()> changed_;
  std::function<void()> beep_;
  std::function<void(const std::string&)> status_;
};

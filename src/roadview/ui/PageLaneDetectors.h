#pragma once

#include <QGroupBox>
#include <functional>
#include <string>

#include "roadview/ui/TrafficPageHost.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TypedField;

// The lane detectors of the traffic control page: the inputs of traffic light controllers,
// each covering `length` metres of one lane up to its position. New places one on the chosen
// light's lane, for the light's controller; Apply moves or changes the chosen one; Remove
// takes it away. Each is one undo point; a detector off the road or on a lane that is not
// paved over its length is refused with the reason in the status bar.
class TLaneDetectorSection : public QGroupBox {
  Q_OBJECT

 public:
  /// `chosenLight` gives the light chosen on the page, -1 for none; `highlight` shows the
  /// page's choice on the road after the user chose or changed a lane detector.
  TLaneDetectorSection(TrafficPageHost host, std::function<int()> chosenLight,
                       std::function<void()> highlight, QWidget* parent = nullptr);
  /// Rebuilds the list keeping the choice, and shows the chosen detector's fields.
  void Refresh();
  /// Chooses lane detector n (-1 for none) and shows its fields.
  void ChooseLaneDetector(int n);
  int Chosen() const;

  QComboBox* ComboBoxCurrentLaneDetector = nullptr;
  QLineEdit* EditLaneDetectorController = nullptr;
  QLineEdit* EditLaneDetectorPosition = nullptr;
  QLineEdit* EditLaneDetectorLength = nullptr;
  QComboBox* ComboBoxLaneDetectorLane = nullptr;
  QLineEdit* EditLaneDetectorNumber = nullptr;
  QPushButton* BitBtnLaneDetectorNew = nullptr;
  QPushButton* BitBtnLaneDetectorApply = nullptr;
  QPushButton* BitBtnLaneDetectorRemove = nullptr;
  TypedField* PositionField = nullptr;
  TypedField* LengthField = nullptr;
  TypedField* NumberField = nullptr;

 private:
  void NewClick();
  void ApplyClick();
  void RemoveClick();
  /// Why Apply cannot take the fields; empty when it can.
  std::string ApplyProblem() const;
  void FieldsChanged();

  TrafficPageHost host_;
  std::function<int()> chosenLight_;
  std::function<void()> highlight_;
  bool filling_ = false;
};

/// The list entry of lane detector n worded by `format` (the text table's
/// "%d: %s, %dm, length %dm, lane %d": number, controller, position, length and lane, the number
/// and lane from 1).
std::string LaneDetectorListEntry(const class KDConfig& config, int n, const std::string& format);

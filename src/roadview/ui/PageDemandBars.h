#pragma once

#include <QWidget>

#include "roadview/ProportionalBars.h"
#include "roadview/ui/TrafficPageHost.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TBarEditor;
class TShareTable;

// The traffic composition page: per origin the shares of the passenger car and truck classes
// ("&Truck fraction") or of every vehicle type ("&All vehicle types"), as proportional bars.
class TPageComposition : public QWidget {
  Q_OBJECT

 public:
  explicit TPageComposition(TrafficPageHost host, QWidget* parent = nullptr);
  /// Hides the form choice in DOVEL mode, where the truck fraction of the one origin is shown.
  void SetProgramMode(int programMode);
  /// Rebuilds the bars from the configuration (whenever the page is shown).
  void ShowValues();
  bool AllVehicleTypes() const;

  QGroupBox* RadioGroupComposition = nullptr;
  QRadioButton* RadioButtonTruckFraction = nullptr;
  QRadioButton* RadioButtonAllVehicleTypes = nullptr;
  TBarEditor* DragPanelComposition = nullptr;
  TShareTable* StringGridComposition = nullptr;

 private:
  TrafficPageHost host_;
  int mode_ = 1;
};

// The origin-destination matrix page: per origin the shares of the destinations for the chosen
// vehicle type, as bars and as a table of percentages; destinations the origin cannot reach are
// drawn red. A typed or pasted row goes to the chosen vehicle type, or to every type with "apply
// to all vehicle types".
class TPageODMatrix : public QWidget {
  Q_OBJECT

 public:
  explicit TPageODMatrix(TrafficPageHost host, QWidget* parent = nullptr);
  /// Rebuilds the vehicle type list and the bars (whenever the page is shown).
  void ShowValues();
  /// The vehicle type edited; -1 for all types together (shown, not editable).
  int VehicleType() const;

  QComboBox* ComboBoxODVehicleType = nullptr;
  TBarEditor* DragPanelOD = nullptr;
  TShareTable* StringGridODShares = nullptr;
  QCheckBox* CheckBoxApplyAllTypes = nullptr;

 private:
  /// The bars' source for one vehicle type (-1: all types together, not storable).
  BarEditorSource Source(int type) const;

  TrafficPageHost host_;
};

#pragma once

#include <QWidget>

#include "config/NumberEntry.h"
#include "roadview/ProportionalBars.h"
#include "roadview/ui/TrafficPageHost.h"

class QLabel;
class TBarEditor;
class TShareTable;

// DOVEL mode: the vehicle-driver frequencies of the external model, per vehicle type the shares
// of its driver types, as proportional bars and as a table of whole percentages within the
// model's range. A drag, a typed cell or a pasted block is one undo point.
class TPageFrequencies : public QWidget {
  Q_OBJECT

 public:
  explicit TPageFrequencies(TrafficPageHost host, QWidget* parent = nullptr);
  /// Rebuilds the bars, the table and the range from the configuration and the model.
  void ShowValues();
  /// What the model takes for one frequency, in percent (0 .. 100 when it says nothing).
  static NumberRange ModelRange();

  QLabel* LabelFrequencyRange = nullptr;
  TBarEditor* DragPanelFrequencies = nullptr;
  TShareTable* StringGridFrequencies = nullptr;

 private:
  BarEditorSource Source() const;
  TrafficPageHost host_;
};

/*
 * Two Qt pages edit demand shares as draggable bars with a share table below them. The composition
 * page shows class or vehicle-type shares per origin. The OD matrix page shows destination shares
 * per origin for one vehicle type. Each ShowValues builds a BarEditorSource of closures over the
 * host's configuration, rebuilds the table from it and then moves it into the bar editor. Drags
 * and table edits take the same path: one undo point, the rows stored, then host.changed(). Table
 * edits also call ShowValues, so the bars and table are redrawn from the stored values.
 */
#include "roadview/ui/PageDemandBars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "config/VDCTypes.h"
#include "roadview/DemandShares.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/ui/BarEditor.h"
#include "roadview/ui/ShareTable.h"

namespace {

const char* const kCaptionFormat = "%C: %P%%";

// The vehicle types of the demand: the model's in DOVEL mode.
int VehicleTypes(const KDConfig& config) { return DemandTypeCount(config); }

// A drag of the composition or OD bars: one undo point, exactly the shares the status bar
// showed, the caption.
void ConnectDrops(TBarEditor* editor, const TrafficPageHost& host) {
  // The handler captures the editor pointer and a copy of the host. An empty result from
  // BarDragRow means the drag changes nothing, so no undo point is recorded. The undo point is
  // recorded before StoreBarRow writes the row.
  editor->Dropped = [editor, host](int row, int column, BarDragKind kind, float delta) {
    const std::vector<int> percents = BarDragRow(editor->Source(), row, column, kind, delta);
    if (percents.empty()) return;
    host.recordUndo("change probability");
    StoreBarRow(editor->Source(), row, percents);
    host.changed();
  };
  // Status and debug text from the editor go straight to the host's callbacks.
  editor->Status = host.status;
  editor->Debug = host.debug;
}

}  // namespace

TPageComposition::TPageComposition(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("TabSheetComposition");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  RadioGroupComposition = new QGroupBox("Edit:", this);
  RadioGroupComposition->setObjectName("RadioGroupComposition");
  auto* choices = new QVBoxLayout(RadioGroupComposition);
  RadioButtonTruckFraction = new QRadioButton("&Truck fraction", RadioGroupComposition);
  RadioButtonTruckFraction->setObjectName("RadioButtonTruckFraction");
  // The page starts in class mode (passenger cars against trucks).
  RadioButtonTruckFraction->setChecked(true);
  RadioButtonAllVehicleTypes = new QRadioButton("&All vehicle types", RadioGroupComposition);
  RadioButtonAllVehicleTypes->setObjectName("RadioButtonAllVehicleTypes");
  choices->addWidget(RadioButtonTruckFraction);
  choices->addWidget(RadioButtonAllVehicleTypes);
  choices->addStretch();
  layout->addWidget(RadioGroupComposition);
  DragPanelComposition = new TBarEditor("DragPanelComposition", this);
  DragPanelComposition->setMinimumHeight(150);
  auto* bars = new QVBoxLayout;
  bars->addWidget(DragPanelComposition, 1);
  StringGridComposition = new TShareTable("StringGridComposition", this);
  StringGridComposition->setMinimumHeight(90);
  bars->addWidget(StringGridComposition);
  layout->addLayout(bars, 1);
  ConnectDrops(DragPanelComposition, host_);
  StringGridComposition->Status = host_.status;
  // A typed or pasted block of rows makes a single undo point for all its rows. ShowValues
  // afterwards redraws the bars and table from what was stored.
  StringGridComposition->Store = [this](const TShareTable::RowPercents& rows) {
    host_.recordUndo("change probability");
    for (const auto& [row, percents] : rows)
      StoreBarRow(DragPanelComposition->Source(), row, percents);
    host_.changed();
    ShowValues();
  };
  // Only one toggled signal is connected. Both radio buttons share one group box and exclude each
  // other, so switching either way toggles this button and refreshes the page.
  connect(RadioButtonTruckFraction, &QRadioButton::toggled, this, [this] { ShowValues(); });
}

void TPageComposition::SetProgramMode(int programMode) {
  // mode_ is read later by AllVehicleTypes and ShowValues, so it must be set before the page is
  // shown.
  mode_ = programMode;
  RadioGroupComposition->setVisible(programMode != DOVEL);
}

bool TPageComposition::AllVehicleTypes() const {
  // The external model's vehicle types have no classes: each has its bar.
  return mode_ == DOVEL || RadioButtonAllVehicleTypes->isChecked();
}

void TPageComposition::ShowValues() {
  // The closures below capture this copy of the host by value, not the page.
  const TrafficPageHost host = host_;
  const bool allTypes = AllVehicleTypes();
  BarEditorSource source;
  KDConfig& config = host.config();
  // DOVEL mode shows a single row; other modes show one row per origin.
  source.rows = mode_ == DOVEL ? 1 : config.SourceCount();
  // Columns are either every vehicle type or the two classes, index 0 being passenger cars and
  // index 1 trucks.
  source.columns = allTypes ? VehicleTypes(config) : 2;
  source.rowName = [host](int r) { return host.config().SourceName(r); };
  if (allTypes)
    source.columnName = [](int c) { return std::to_string(c + 1); };
  else
    source.columnName = [](int c) { return std::string(c == 0 ? "passenger cars" : "trucks"); };
  source.captionFormat = kCaptionFormat;
  source.hintFormat = "Origin %R: Vehicle type %C: %P%%";
  if (allTypes) {
    source.get = [host](int r, int c, bool normalised) {
      // The editor's normalised flag is passed to OVProbability inverted.
      return host.config().OVProbability(r, c, !normalised);
    };
    source.set = [host](int r, int c, float share) {
      SetTypeShareWithRemainder(host.config(), r, c, share);
    };
    // Whole percents become fractions, so 25 is stored as 0.25 for type t of origin r.
    source.setRow = [host](int r, const std::vector<int>& percents) {
      for (size_t t = 0; t < percents.size(); ++t)
        host.config().SetOVProbability(r, static_cast<int>(t), percents[t] / 100.0f);
    };
  } else {
    source.get = [host](int r, int c, bool) { return ClassShare(host.config(), r, c); };
    source.set = [host](int r, int c, float share) { SetClassShare(host.config(), r, c, share); };
  }
  // The table is rebuilt before the source is moved into the bar editor, because the move leaves
  // source unusable.
  StringGridComposition->Rebuild(source);
  DragPanelComposition->SetSource(std::move(source));
  DragPanelComposition->DragPanelRebuild();
}

TPageODMatrix::TPageODMatrix(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("TabSheetODMatrix");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel("Vehicletype:", this);
  label->setObjectName("LabelODVehicleType");
  ComboBoxODVehicleType = new QComboBox(this);
  ComboBoxODVehicleType->setObjectName("ComboBoxODVehicleType");
  label->setBuddy(ComboBoxODVehicleType);
  row->addWidget(label);
  row->addWidget(ComboBoxODVehicleType);
  CheckBoxApplyAllTypes = new QCheckBox("apply to all vehicle types", this);
  CheckBoxApplyAllTypes->setObjectName("CheckBoxApplyAllTypes");
  row->addWidget(CheckBoxApplyAllTypes);
  row->addStretch();
  layout->addLayout(row);
  DragPanelOD = new TBarEditor("DragPanelOD", this);
  DragPanelOD->setMinimumHeight(150);
  layout->addWidget(DragPanelOD, 1);
  StringGridODShares = new TShareTable("StringGridODShares", this);
  StringGridODShares->setMinimumHeight(90);
  layout->addWidget(StringGridODShares);
  ConnectDrops(DragPanelOD, host_);
  StringGridODShares->Status = host_.status;
  // A non-empty text locks the table and gives the reason. It is non-empty only when "All" is
  // chosen and "apply to all vehicle types" is unticked.
  StringGridODShares->Locked = [this] {
    return VehicleType() < 0 && !CheckBoxApplyAllTypes->isChecked()
               ? std::string("Choose a vehicle type, or tick \"apply to all vehicle types\"")
               : std::string();
  };
  StringGridODShares->Store = [this](const TShareTable::RowPercents& rows) {
    host_.recordUndo("change probability");
    const int types = VehicleTypes(host_.config());
    const bool all = CheckBoxApplyAllTypes->isChecked();
    // With the box ticked, t runs over every type, so 3 types give t = 0, 1, 2. Otherwise t runs
    // only over the chosen type. Each type gets its own Source(t), so rows are stored per type.
    for (int t = all ? 0 : VehicleType(); t < (all ? types : VehicleType() + 1); ++t)
      for (const auto& [row, percents] : rows) StoreBarRow(Source(t), row, percents);
    host_.changed();
    ShowValues();
  };
  // "All" shows the types together; only one type's shares can be changed.
  DragPanelOD->Dropped = [this, drop = DragPanelOD->Dropped](int row, int column, BarDragKind kind,
                                                             float delta) {
    if (VehicleType() < 0) {
      host_.status("Choose a vehicle type to change its destination shares");
      return;
    }
    drop(row, column, kind, delta);
  };
  DragPanelOD->Pressed = [this](int r) {
    // Pressing a bar row highlights that origin on the road; the flags count origins from 1, so
    // row r becomes r + 1.
    host_.highlight(MakeRoadDrawFlags(RoadDrawKind::Origin, static_cast<std::uint32_t>(r + 1)));
  };
  // activated fires only on a user's choice, so the refill in ShowValues does not trigger it.
  connect(ComboBoxODVehicleType, &QComboBox::activated, this, [this] { ShowValues(); });
}

// Combo index 0 is "All", which maps to -1. Index t maps to vehicle type t - 1.
int TPageODMatrix::VehicleType() const { return ComboBoxODVehicleType->currentIndex() - 1; }

void TPageODMatrix::ShowValues() {
  const TrafficPageHost host = host_;
  KDConfig& config = host.config();
  const int types = VehicleTypes(config);
  // The previous choice is kept but clamped to the new list. An empty combo (index -1) becomes
  // "All", and index 5 with 3 types becomes 3.
  const int chosen = std::clamp(ComboBoxODVehicleType->currentIndex(), 0, types);
  // Signals are blocked while the list is cleared and refilled, so the passing index changes reach
  // no handler.
  ComboBoxODVehicleType->blockSignals(true);
  ComboBoxODVehicleType->clear();
  ComboBoxODVehicleType->addItem("All");
  for (int t = 1; t <= types; ++t) ComboBoxODVehicleType->addItem(QString::number(t));
  ComboBoxODVehicleType->setCurrentIndex(chosen);
  ComboBoxODVehicleType->blockSignals(false);
  const int type = chosen - 1;

  BarEditorSource source = Source(type);
  StringGridODShares->Rebuild(source);
  DragPanelOD->SetSource(std::move(source));
  DragPanelOD->DragPanelRebuild();
}

// Every closure captures type. For -1 that value goes unchanged to ODProbability and
// SetDestinationShare.
BarEditorSource TPageODMatrix::Source(int type) const {
  const TrafficPageHost host = host_;
  const KDConfig& config = host.config();
  BarEditorSource source;
  source.rows = config.SourceCount();
  source.columns = config.SinkCount();
  source.rowName = [host](int r) { return host.config().SourceName(r); };
  source.columnName = [host](int c) { return host.config().SinkName(c); };
  source.captionFormat = kCaptionFormat;
  source.hintFormat = "Origin %R - Destination %C: %P%%";
  // A destination reported unreachable from origin r gets the editor's warning mark.
  source.warn = [host](int r, int c) { return !DestinationReachable(host.config(), r, c); };
  source.get = [host, type](int r, int c, bool normalised) {
    return host.config().ODProbability(r, c, type, !normalised);
  };
  source.set = [host, type](int r, int c, float share) {
    SetDestinationShare(host.config(), r, c, type, share);
  };
  return source;
}

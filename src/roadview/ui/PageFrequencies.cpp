/*
 * Shows and edits, for each vehicle type, the share of each driver type, as proportional bars and
 * as a table of percentages. Both views read and write the configuration through one
 * BarEditorSource that Source builds. A drop on the bars turns the drag into whole percents for
 * one row, records one undo point, stores the row and rebuilds the table. A table edit stores
 * every given row under one undo point and then rebuilds both views through ShowValues.
 */
#include "roadview/ui/PageFrequencies.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "config/KDConfig.h"
#include "config/VDCTypes.h"
#include "roadview/DemandShares.h"
#include "roadview/ui/BarEditor.h"
#include "roadview/ui/ShareTable.h"
#include "shell/ui/QtText.h"

namespace {

// The model's vehicle-driver frequency parameter (vehicle type, driver type).
constexpr int kFrequencyClass = 5;
constexpr int kFrequencyId = 4;

}  // namespace

TPageFrequencies::TPageFrequencies(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("TabSheetFrequencies");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  LabelFrequencyRange = new QLabel(this);
  LabelFrequencyRange->setObjectName("LabelFrequencyRange");
  LabelFrequencyRange->setWordWrap(true);
  layout->addWidget(LabelFrequencyRange);
  DragPanelFrequencies = new TBarEditor("DragPanelFrequencies", this);
  DragPanelFrequencies->setMinimumHeight(150);
  layout->addWidget(DragPanelFrequencies, 1);
  StringGridFrequencies = new TShareTable("StringGridFrequencies", this);
  StringGridFrequencies->setMinimumHeight(90);
  layout->addWidget(StringGridFrequencies);

  DragPanelFrequencies->Dropped = [this](int row, int column, BarDragKind kind, float delta) {
    const std::vector<int> percents =
        BarDragRow(DragPanelFrequencies->Source(), row, column, kind, delta);
    // An empty result stores nothing and records no undo point.
    if (percents.empty()) return;
    host_.recordUndo("change probability");
    StoreBarRow(DragPanelFrequencies->Source(), row, percents);
    host_.changed();
    // The editor rebuilds its bars after the drop; the table shows the stored shares.
    StringGridFrequencies->Rebuild(Source());
  };
  DragPanelFrequencies->Status = host_.status;
  DragPanelFrequencies->Debug = host_.debug;
  StringGridFrequencies->Status = host_.status;
  StringGridFrequencies->Store = [this](const TShareTable::RowPercents& rows) {
    host_.recordUndo("change probability");
    const BarEditorSource source = Source();
    for (const auto& [row, percents] : rows) StoreBarRow(source, row, percents);
    host_.changed();
    ShowValues();
  };
}

NumberRange TPageFrequencies::ModelRange() {
  NumberRange range{0, 100, 0, "%"};
  ModelParamInfo info;
  // The model range is used only when the model answers and the range is not empty; fractions
  // become percents, clamped to 0..100. The 1e-6 absorbs float error: a minimum of 0.05 may give
  // 5.000000000000001, which without it would round up to 6 instead of 5.
  if (AskModelParamInfo(kFrequencyClass, kFrequencyId, info) && info.maximum > info.minimum) {
    range.minimum = std::max(0.0, std::ceil(info.minimum * 100.0 - 1e-6));
    range.maximum = std::min(100.0, std::floor(info.maximum * 100.0 + 1e-6));
  }
  return range;
}

BarEditorSource TPageFrequencies::Source() const {
  // The lambdas below capture this copy of the host by value, not the page.
  const TrafficPageHost host = host_;
  const KDConfig& config = host.config();
  BarEditorSource source;
  // Negative type counts become zero rows or columns.
  source.rows = std::max(0, config.VDCTypeCount(VDC_DOVELVEHICLE));
  source.columns = std::max(0, config.VDCTypeCount(VDC_DOVELDRIVER));
  source.rowName = [](int r) { return "Vehicle " + std::to_string(r + 1); };
  source.columnName = [](int c) { return std::to_string(c + 1); };
  source.captionFormat = "%C: %P%%";
  source.hintFormat = "Vehicle type %R - Driver type %C: %P%%";
  source.get = [host](int r, int c, bool normalised) {
    return host.config().VDProbability(r, c, !normalised);
  };
  source.set = [host](int r, int c, float share) {
    SetFrequencyWithRemainder(host.config(), r, c, share);
  };
  // In column order: each store leaves the rest of the row to the last driver type.
  source.setRow = [host](int r, const std::vector<int>& percents) {
    // Percents are stored as fractions, so 35 becomes 0.35.
    for (size_t d = 0; d < percents.size(); ++d)
      host.config().SetVDProbability(r, static_cast<int>(d), percents[d] / 100.0f);
  };
  return source;
}

void TPageFrequencies::ShowValues() {
  // The range is set before the table is rebuilt, so the rebuilt cells are judged against the
  // current model range.
  const NumberRange range = ModelRange();
  StringGridFrequencies->Range = range;
  LabelFrequencyRange->setText(FromText(
      "Driver types per vehicle type. Each frequency: " + NumberRangeText(range) +
      "; the frequencies of a vehicle type add up to 100 %. Drag a border between two bars or "
      "type a share into the table; the last driver type takes the rest."));
  // The table rebuilds from this source before it is moved into the bar editor, which then redraws
  // its bars.
  BarEditorSource source = Source();
  StringGridFrequencies->Rebuild(source);
  DragPanelFrequencies->SetSource(std::move(source));
  DragPanelFrequencies->DragPanelRebuild();
}

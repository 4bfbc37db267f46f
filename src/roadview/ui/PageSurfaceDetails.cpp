/*
 * Builds three editing pages that sit over the road view. The KAVRO page offers a detail list with
 * a typed value, a yes/no checkbox and a value menu. The speed limit page offers a typed limit and
 * a fixed limit menu. The external model's page offers a detail list and a slider. Each page
 * reaches the configuration and the selection only through its TrafficPageHost. A user's edit
 * records an undo point, writes every selected cell through the editing functions, and then calls
 * host_.changed(). Refresh and ShowSpeedLimit fill the widgets back from the configuration inside
 * a FillingScope, so the slider handler can tell the program's changes from the user's moves.
 */
#include "roadview/ui/PageSurfaceDetails.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "config/ConfigValueRules.h"
#include "config/DovelLink.h"
#include "config/KDConfig.h"
#include "roadview/ui/TypedField.h"
#include "shell/ui/QtText.h"

namespace {

// Marks a field the program fills, so that its change handler leaves it alone.
class FillingScope {
 public:
  // Saves the flag's previous value so that a nested scope restores it instead of clearing it; the
  // destructor puts it back on every exit from the scope, early returns included.
  explicit FillingScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~FillingScope() { flag_ = before_; }

 private:
  // Held by reference, so the scope must not outlive the flag it marks.
  bool& flag_;
  bool before_;
};

// The label is parented to `parent`, which owns it under Qt's object tree; the object name is what
// findChild looks up.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

// ---- KAVRO surface details -------------------------------------------------------------------

TPageKAVROSurfaceDetails::TPageKAVROSurfaceDetails(TrafficPageHost host,
                                                   std::vector<SurfaceDetailRow> rows,
                                                   QWidget* parent)
    : QWidget(parent), host_(std::move(host)), rows_(std::move(rows)) {
  setObjectName("PageKAVROSurfaceDetails");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The hint takes row 0 across all four grid columns.
  auto* hint = AddLabel(this, "LabelKAVROSurfaceDetailsHint",
                        "Drag over the road to select sections and lanes, then type a value or "
                        "right-click the selection to choose one.");
  hint->setWordWrap(true);
  layout->addWidget(hint, 0, 0, 1, 4);
  layout->addWidget(AddLabel(this, "LabelSurfaceDetails", "Detail:"), 1, 0);
  ComboBoxSurfaceDetails = new QComboBox(this);
  ComboBoxSurfaceDetails->setObjectName("ComboBoxSurfaceDetails");
  // The list is filled in the order of rows_, so a combo index is also an index into rows_; Row()
  // relies on this.
  for (const SurfaceDetailRow& row : rows_) ComboBoxSurfaceDetails->addItem(FromText(row.name));
  layout->addWidget(ComboBoxSurfaceDetails, 1, 1, 1, 3);
  layout->addWidget(AddLabel(this, "LabelKAVROSurfaceDetailsValue", "Value:"), 2, 0);
  EditKAVROSurfaceDetailsValue = new QLineEdit(this);
  EditKAVROSurfaceDetailsValue->setObjectName("EditKAVROSurfaceDetailsValue");
  EditKAVROSurfaceDetailsValue->setMaximumWidth(60);
  layout->addWidget(EditKAVROSurfaceDetailsValue, 2, 1);
  LabelKAVROSurfaceDetailsUnit = AddLabel(this, "LabelKAVROSurfaceDetailsUnit", QString());
  layout->addWidget(LabelKAVROSurfaceDetailsUnit, 2, 2);
  CheckBoxKAVROSurfaceDetail = new QCheckBox(this);
  CheckBoxKAVROSurfaceDetail->setObjectName("CheckBoxKAVROSurfaceDetail");
  layout->addWidget(CheckBoxKAVROSurfaceDetail, 3, 1, 1, 3);
  // Column 3 takes all spare width, so the value field, unit and checkbox stay packed at the left.
  layout->setColumnStretch(3, 1);

  // Only "&Other" lives in the menu permanently; Refresh inserts the value entries in front of it
  // every time.
  PopupMenuKAVROSurfaceDetails = new QMenu(this);
  PopupMenuKAVROSurfaceDetails->setObjectName("PopupMenuKAVROSurfaceDetails");
  ItemOtherP = PopupMenuKAVROSurfaceDetails->addAction("&Other");
  ItemOtherP->setObjectName("ItemOtherP");
  ItemOtherP->setCheckable(true);

  // Another detail: the road shows it.
  connect(ComboBoxSurfaceDetails, &QComboBox::activated, this, [this](int) { host_.redraw(); });
  // Starts with a default range, which Refresh replaces with the chosen row's range before each
  // Show; the field's messages go to the host's status line.
  ValueField = new TypedField(EditKAVROSurfaceDetailsValue, "Value", NumberRange{},
                              [this](const std::string& text) { host_.status(text); });
  // A commit returns an empty string to accept, or the text of the refusal; with no open lane
  // selected nothing is written and no undo point is recorded.
  ValueField->SetCommit([this](const NumberEntry& entry) {
    if (!SelectionHoldsOpenLane(host_.config(), host_.selection()))
      return std::string("the selection holds no open lane");
    ApplyValue(entry.Whole());
    return std::string();
  });
  // The checkbox serves yes/no details: ticked writes 1, cleared writes 0, still subject to
  // SurfaceValueAllowed in ApplyValue.
  connect(CheckBoxKAVROSurfaceDetail, &QCheckBox::clicked, this,
          [this](bool checked) { ApplyValue(checked ? 1 : 0); });
  connect(ItemOtherP, &QAction::triggered, this, &TPageKAVROSurfaceDetails::OtherClick);
}

// Every path that sets a value ends here: the typed commit, the checkbox, the menu entries and
// "&Other".
void TPageKAVROSurfaceDetails::ApplyValue(int value) {
  const SurfaceDetailRow& row = Row();
  // A value the chosen row refuses leaves no undo point and no change behind.
  if (!SurfaceValueAllowed(row, value)) return;
  // The undo point is taken before the write so that undo restores the cells as they were;
  // changed() comes last, after the write.
  host_.recordUndo(host_.text("LabelSetKAVROSurfaceDetail"));
  SetSurfaceValue(host_.config(), row, host_.selection(), value);
  host_.changed();
}

void TPageKAVROSurfaceDetails::OtherClick() {
  const SurfaceDetailRow row = Row();
  int current = 0;
  // current starts at 0 and the scan's result is ignored, so the dialog starts from whatever the
  // scan leaves there.
  ScanFieldNumber(ToText(EditKAVROSurfaceDetailsValue->text()), current);
  int sx = 0;
  int sy = 0;
  // The dialog opens at the pointer's screen position.
  host_.pointer(sx, sy);
  int value = 0;
  // The row's bounds are truncated toward zero for the integer dialog, e.g. low -2.5 becomes -2
  // and high 9.9 becomes 9; a cancelled dialog returns false and nothing changes.
  if (!host_.askValue(sx, sy, current, static_cast<int>(std::trunc(row.low)),
                      static_cast<int>(std::trunc(row.high)), "Enter new value",
                      SurfaceOtherCaption(row), value))
    return;
  // ApplyValue still checks the dialog's value against the row.
  ApplyValue(value);
}

bool TPageKAVROSurfaceDetails::RoadContextMenu(QPoint screen) {
  // Returns true here too, without showing a menu, when the selection holds no open lane.
  if (!SelectionHoldsOpenLane(host_.config(), host_.selection())) return true;
  host_.redraw();  // the entries follow the selection
  // Called after the redraw because the redraw refreshes this page and rebuilds entries_; ticking
  // first would tick actions that are then deleted.
  PreparePopup();
  PopupMenuKAVROSurfaceDetails->popup(screen);
  return true;
}

const SurfaceDetailRow& TPageKAVROSurfaceDetails::Row() const {
  // The fallback row, built once, serves when the list is empty or has no current item.
  static const SurfaceDetailRow none = KavroSurfaceRow(-1, "");
  const int index = ComboBoxSurfaceDetails->currentIndex();
  // Index -1 (no current item), or an index past rows_, yields the fallback row.
  return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[index] : none;
}

bool TPageKAVROSurfaceDetails::Refresh(const KDConfig& config, const RoadEditSelection& selection) {
  // Every widget write below runs inside the filling scope.
  FillingScope filling(filling_);
  const bool open = SelectionHoldsOpenLane(config, selection);
  EditKAVROSurfaceDetailsValue->setEnabled(open);
  CheckBoxKAVROSurfaceDetail->setEnabled(open);
  // The combo can be left with no current item; choosing the first one keeps Row() on a real row
  // whenever the list has any.
  if (ComboBoxSurfaceDetails->currentIndex() < 0 && ComboBoxSurfaceDetails->count() > 0)
    ComboBoxSurfaceDetails->setCurrentIndex(0);
  const SurfaceDetailRow& row = Row();
  ShownCell cell = ShownSurfaceCell(selection);
  // Clamps the shown cell into the configuration: sections run 0 .. Boundaries() and lanes 0 ..
  // MaxLane() - 1, so with MaxLane() 3 a lane 5 reads lane 2.
  cell.section = std::min(cell.section, config.Boundaries());
  cell.lane = std::min(cell.lane, config.MaxLane() - 1);
  const int value = SurfaceFieldValue(config, row, cell.section, cell.lane);
  // The bounds are truncated as in OtherClick, so the typed range and the dialog's range match.
  ValueField->SetRange({std::trunc(row.low), std::trunc(row.high), 0, row.unit});
  ValueField->Show(value);
  LabelKAVROSurfaceDetailsUnit->setText(FromText(row.unit));

  // The previous refresh's value entries are removed from the menu and deleted; ItemOtherP is
  // kept.
  for (QAction* entry : entries_) {
    PopupMenuKAVROSurfaceDetails->removeAction(entry);
    delete entry;
  }
  entries_.clear();
  // entryValues_ and entries_ stay parallel: entries_[i] applies entryValues_[i].value, and
  // PreparePopup indexes entries_ by a position in entryValues_.
  entryValues_ = SurfaceMenuEntries(row);
  // A new exclusive group, owned by the menu, is made on each refresh; adding ItemOtherP moves it
  // out of its previous group, so it shares exclusivity only with the current entries.
  auto* group = new QActionGroup(PopupMenuKAVROSurfaceDetails);
  group->addAction(ItemOtherP);
  for (const ValueMenuEntry& entry : entryValues_) {
    auto* item = new QAction(FromText(entry.caption), PopupMenuKAVROSurfaceDetails);
    item->setCheckable(true);
    group->addAction(item);
    const int v = entry.value;
    // v is captured by value, so each entry applies its own value.
    connect(item, &QAction::triggered, this, [this, v] { ApplyValue(v); });
    // Inserting before ItemOtherP keeps "&Other" as the last entry.
    PopupMenuKAVROSurfaceDetails->insertAction(ItemOtherP, item);
    entries_.push_back(item);
  }
  // Yes/no rows show the checkbox in place of the value field and "&Other", with no unit; the box
  // is ticked only when the value is exactly 1.
  const bool yesNo = row.YesNo();
  CheckBoxKAVROSurfaceDetail->setVisible(yesNo);
  EditKAVROSurfaceDetailsValue->setVisible(!yesNo);
  ItemOtherP->setVisible(!yesNo);
  if (yesNo) {
    CheckBoxKAVROSurfaceDetail->setChecked(value == 1);
    CheckBoxKAVROSurfaceDetail->setText(FromText(row.name));
    LabelKAVROSurfaceDetailsUnit->setText(QString());
  }
  const int index = ComboBoxSurfaceDetails->currentIndex();
  // shownRow_ starts at -1, so the first refresh with a current item reports a change.
  const bool changed = index != shownRow_;
  shownRow_ = index;
  return changed;
}

void TPageKAVROSurfaceDetails::PreparePopup() {
  int value = 0;
  const bool number = ScanFieldNumber(ToText(EditKAVROSurfaceDetailsValue->text()), value);
  // A field that does not scan as a number ticks no value entry; an index outside entries_ falls
  // back to "&Other", and the exclusive group unticks the rest.
  const int ticked = number ? TickedMenuEntry(entryValues_, value) : -1;
  if (ticked >= 0 && ticked < static_cast<int>(entries_.size()))
    entries_[ticked]->setChecked(true);
  else
    ItemOtherP->setChecked(true);
}

// ---- DOVEL speed limit -------------------------------------------------------------------------

TPageSpeedLimit::TPageSpeedLimit(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("PageSpeedLimit");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* hint = AddLabel(this, "LabelSpeedLimitHint",
                        "Drag over the road to select sections, then type a speed limit or "
                        "right-click the selection to choose one.");
  hint->setWordWrap(true);
  layout->addWidget(hint, 0, 0, 1, 4);
  layout->addWidget(AddLabel(this, "LabelSpeedLimit", "Speed limit:"), 1, 0);
  EditSpeedLimit = new QLineEdit(this);
  EditSpeedLimit->setObjectName("EditSpeedLimit");
  EditSpeedLimit->setMaximumWidth(60);
  layout->addWidget(EditSpeedLimit, 1, 1);
  LabelSpeedLimitUnit = AddLabel(this, "LabelSpeedLimitUnit", "km/h");
  layout->addWidget(LabelSpeedLimitUnit, 1, 2);
  layout->setColumnStretch(3, 1);

  PopupMenuSpeedLimit = new QMenu(this);
  PopupMenuSpeedLimit->setObjectName("PopupMenuSpeedLimit");
  auto* group = new QActionGroup(PopupMenuSpeedLimit);
  // entries_ follows the order of SpeedLimitMenuEntries(); PreparePopup calls it again and indexes
  // entries_ by its result, so both calls must give the same list.
  for (const ValueMenuEntry& entry : SpeedLimitMenuEntries()) {
    QAction* item = PopupMenuSpeedLimit->addAction(FromText(entry.caption));
    item->setCheckable(true);
    group->addAction(item);
    const int v = entry.value;
    connect(item, &QAction::triggered, this, [this, v] { ApplySpeedLimit(v); });
    entries_.push_back(item);
  }
  // "&Other" comes last and joins the same exclusive group as the limit entries.
  ItemOtherS = PopupMenuSpeedLimit->addAction("&Other");
  ItemOtherS->setObjectName("ItemOtherS");
  ItemOtherS->setCheckable(true);
  group->addAction(ItemOtherS);
  connect(ItemOtherS, &QAction::triggered, this, &TPageSpeedLimit::OtherClick);

  // The model's range is asked only when a typed limit is checked: the field itself takes any
  // whole number of km/h that a lane may have.
  SpeedLimitField =
      new TypedField(EditSpeedLimit, "Speed limit", NumberRange{1, kMaxSpeedLimit, 0, "km/h"},
                     [this](const std::string& text) { host_.status(text); });
  // The check runs before the commit and an empty string accepts; e.g. with a model range of 30 ..
  // 130, a typed 20 is refused with "the model takes 30 to 130 km/h".
  SpeedLimitField->SetCheck([this](const NumberEntry& entry) {
    int low = 0;
    int high = 0;
    if (!ModelRange(low, high)) return std::string("the model gives no range");
    if (entry.Whole() < low || entry.Whole() > high)
      return "the model takes " + std::to_string(low) + " to " + std::to_string(high) + " km/h";
    return std::string();
  });
  SpeedLimitField->SetCommit([this](const NumberEntry& entry) {
    ApplySpeedLimit(entry.Whole());
    return std::string();
  });
}

// False when no range function is set or the function reports no range.
bool TPageSpeedLimit::ModelRange(int& low, int& high) const { return range_ && range_(low, high); }

void TPageSpeedLimit::ApplySpeedLimit(int limit) {
  // Limits below 1 are ignored before an undo point is recorded.
  if (limit < 1) return;
  host_.recordUndo("set speed limit");
  SetSectionSpeedLimit(host_.config(), host_.selection(), limit);
  host_.changed();
}

void TPageSpeedLimit::OtherClick() {
  int current = 0;
  ScanFieldNumber(ToText(EditSpeedLimit->text()), current);
  int sx = 0;
  int sy = 0;
  host_.pointer(sx, sy);
  int value = 0;
  // The dialog's range, not the model's.
  if (!host_.askValue(sx, sy, current, 1, 100, "Enter new value ", "Set Speed Limit Value", value))
    return;
  // The dialog's result is checked again against 1 .. 100 before it is applied, so this path sets
  // no limit above 100.
  if (value < 1 || value > 100) return;
  ApplySpeedLimit(value);
}

bool TPageSpeedLimit::RoadContextMenu(QPoint screen) {
  // As on the KAVRO page, returns true without a menu when no open lane is selected.
  if (!SelectionHoldsOpenLane(host_.config(), host_.selection())) return true;
  host_.redraw();  // the entries follow the selection
  PreparePopup();
  PopupMenuSpeedLimit->popup(screen);
  return true;
}

void TPageSpeedLimit::ShowSpeedLimit(int limit) {
  // Marks the field as filled by the program while Show writes it.
  FillingScope filling(filling_);
  SpeedLimitField->Show(limit);
}

void TPageSpeedLimit::PreparePopup() {
  int value = 0;
  const std::vector<ValueMenuEntry> values = SpeedLimitMenuEntries();
  // An unscannable field gives -1, which ticks "&Other".
  const int ticked =
      ScanFieldNumber(ToText(EditSpeedLimit->text()), value) ? TickedMenuEntry(values, value) : -1;
  if (ticked >= 0)
    entries_[ticked]->setChecked(true);
  else
    ItemOtherS->setChecked(true);
}

// ---- DOVEL surface details ---------------------------------------------------------------------

TPageDOVELSurfaceDetails::TPageDOVELSurfaceDetails(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("PageDOVELSurfaceDetails");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* hint = AddLabel(this, "LabelDOVELSurfaceDetailsHint",
                        "Drag over the road to select a section (and lanes), choose a detail, "
                        "then move the slider.");
  hint->setWordWrap(true);
  layout->addWidget(hint, 0, 0, 1, 3);
  layout->addWidget(AddLabel(this, "LabelSurfaceDetail", "Detail:"), 1, 0);
  ComboBoxSurfaceDetail = new QComboBox(this);
  ComboBoxSurfaceDetail->setObjectName("ComboBoxSurfaceDetail");
  // The list holds DOVEL_SURFACE_DETAILS captions, so an index in the list is also a detail
  // number.
  for (int d = 0; d < DOVEL_SURFACE_DETAILS; ++d)
    ComboBoxSurfaceDetail->addItem(FromText(DovelSurfaceDetailCaption(d)));
  ComboBoxSurfaceDetail->setCurrentIndex(0);
  layout->addWidget(ComboBoxSurfaceDetail, 1, 1);
  LabelSurfaceDetailDescription = AddLabel(this, "LabelSurfaceDetailDescription", QString());
  LabelSurfaceDetailDescription->setWordWrap(true);
  layout->addWidget(LabelSurfaceDetailDescription, 2, 0, 1, 3);
  TrackBarSurfaceDetail = new QSlider(Qt::Horizontal, this);
  TrackBarSurfaceDetail->setObjectName("TrackBarSurfaceDetail");
  // The minimum stays 0; Refresh sets the maximum for each detail.
  TrackBarSurfaceDetail->setMinimum(0);
  TrackBarSurfaceDetail->setTickPosition(QSlider::TicksBelow);
  TrackBarSurfaceDetail->setMinimumWidth(240);
  layout->addWidget(TrackBarSurfaceDetail, 3, 0, 1, 2);
  LabelSurfaceDetailsValue = AddLabel(this, "LabelSurfaceDetailsValue", QString());
  LabelSurfaceDetailsValue->setMinimumWidth(80);
  layout->addWidget(LabelSurfaceDetailsValue, 3, 2);
  LabelPerLaneComment = AddLabel(this, "LabelPerLaneComment", QString());
  layout->addWidget(LabelPerLaneComment, 4, 0, 1, 3);
  layout->setColumnStretch(1, 1);

  // Another detail: the road shows it.
  connect(ComboBoxSurfaceDetail, &QComboBox::activated, this, [this](int) { host_.redraw(); });
  // valueChanged also fires on the program's setValue and setMaximum calls in Refresh; filling_
  // drops those, so only the user's moves write cells.
  connect(TrackBarSurfaceDetail, &QSlider::valueChanged, this, [this](int position) {
    if (!filling_) SliderMoved(position);
  });
}

// DetailSliderValue converts the slider position into the stored value; info.perLane goes along to
// SetDetailValue.
void TPageDOVELSurfaceDetails::SliderMoved(int position) {
  const int detail = Detail();
  SurfaceDetailInfo info;
  KDConfig::GetSurfaceDetailInfo(detail, info);
  // Without the model's range nothing could be stored that the model accepts.
  if (info.type < 0) return;
  host_.recordUndo("surface detail change");
  SetDetailValue(host_.config(), host_.selection(), detail, info.perLane,
                 DetailSliderValue(info, position));
  host_.changed();
}

int TPageDOVELSurfaceDetails::Detail() const {
  // Clamping keeps an empty combo (index -1) on detail 0.
  return std::clamp(ComboBoxSurfaceDetail->currentIndex(), 0, DOVEL_SURFACE_DETAILS - 1);
}

void TPageDOVELSurfaceDetails::Refresh(const KDConfig& config, const RoadEditSelection& selection) {
  FillingScope filling(filling_);
  const int d = Detail();
  SurfaceDetailInfo info;
  KDConfig::GetSurfaceDetailInfo(d, info);
  LabelSurfaceDetailDescription->setText(FromText(info.description));
  const int steps = DetailSliderMaximum(info);
  TrackBarSurfaceDetail->setMaximum(steps);
  // The page step and the tick interval are a tenth of the steps, at least 1: 25 steps give 2, 5
  // steps give 1.
  TrackBarSurfaceDetail->setPageStep(std::max(1, steps / 10));
  TrackBarSurfaceDetail->setTickInterval(std::max(1, steps / 10));
  const float value = ShownDetailValue(config, selection, d, info.perLane);
  LabelSurfaceDetailsValue->setText(FromText(DetailValueText(info, value)));
  // Set after setMaximum so that the new position is not clamped to the previous detail's maximum.
  TrackBarSurfaceDetail->setValue(DetailSliderPosition(info, value));
  LabelPerLaneComment->setText(FromText(DetailPerLaneComment(info)));
}

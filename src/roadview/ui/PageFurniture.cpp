/*
 * Two editor pages for road furniture: one for detectors and one for traffic lights, each a grid
 * of fields and buttons over the configuration reached through the TrafficPageHost. Every change
 * follows the same order: record an undo point, change the configuration, tell the host it
 * changed, then choose an item again so the combo box, fields, button states and road highlight
 * are rebuilt. Typed fields check their text while it is edited and report problems through the
 * host status, and buttons are disabled with a reason when their action cannot apply. Both pages
 * also take mouse presses on the drawn road, and the traffic-light page embeds a lane-detector
 * section that shares its highlight.
 */
#include "roadview/ui/PageFurniture.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/ConfigValueRules.h"
#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/RoadEditing.h"
#include "roadview/ui/PageLaneDetectors.h"
#include "roadview/ui/TypedField.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"

namespace {

// Creates a label with an object name so it can be found by that name.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// Edits are limited to maxLength characters and 80 pixels of width.
QLineEdit* AddEdit(QWidget* parent, const char* name, int maxLength, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  edit->setMaximumWidth(80);
  return edit;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// ---- Detectors -------------------------------------------------------------------------------

TPageDetectors::TPageDetectors(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  // Row 0 holds the chooser and position, row 1 the list buttons, row 2 the insertion at a fixed
  // spacing; column 6 stretches to keep the widgets at the left.
  setObjectName("PageDetectors");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(AddLabel(this, "LabelCurrentDetector", "Detector:"), 0, 0);
  ComboBoxCurrentDetector = new QComboBox(this);
  ComboBoxCurrentDetector->setObjectName("ComboBoxCurrentDetector");
  ComboBoxCurrentDetector->setMinimumWidth(120);
  layout->addWidget(ComboBoxCurrentDetector, 0, 1);
  layout->addWidget(AddLabel(this, "LabelDetectorPosition", "Position:"), 0, 2);
  EditDetectorPosition = AddEdit(this, "EditDetectorPosition", 8, QString());
  layout->addWidget(EditDetectorPosition, 0, 3);
  layout->addWidget(AddLabel(this, "LabelDetectorPositionUnit", "m"), 0, 4);
  BitBtnMoveDetector = AddButton(this, "BitBtnMoveDetector", "&Move to new location");
  layout->addWidget(BitBtnMoveDetector, 0, 5);
  BitBtnNewDetector = AddButton(this, "BitBtnNewDetector", "Ne&w");
  BitBtnRemoveDetector = AddButton(this, "BitBtnRemoveDetector", "&Remove");
  BitBtnDeleteAllDetectors = AddButton(this, "BitBtnDeleteAllDetectors", "Delete &All");
  layout->addWidget(BitBtnNewDetector, 1, 1);
  layout->addWidget(BitBtnRemoveDetector, 1, 2, 1, 2);
  layout->addWidget(BitBtnDeleteAllDetectors, 1, 5);
  BitBtnEveryN = AddButton(this, "BitBtnEveryN", "&Insert every");
  layout->addWidget(BitBtnEveryN, 2, 1);
  EditEvery = AddEdit(this, "EditEvery", 8, "500");
  layout->addWidget(EditEvery, 2, 3);
  layout->addWidget(AddLabel(this, "LabelEveryUnit", "m"), 2, 4);
  BitBtnCenteredInSections =
      AddButton(this, "BitBtnCenteredInSections", "Add &centered in sections");
  layout->addWidget(BitBtnCenteredInSections, 2, 5);
  layout->setColumnStretch(6, 1);
  // The Move button starts hidden; PositionChange shows it only while a detector is chosen and the
  // typed position is usable.
  BitBtnMoveDetector->hide();

  connect(ComboBoxCurrentDetector, &QComboBox::activated, this, &TPageDetectors::ChooseDetector);
  auto status = [this](const std::string& text) { host_.status(text); };
  // Finishing the position field moves the chosen detector there.
  PositionField = new TypedField(EditDetectorPosition, "Detector position",
                                 NumberRange{1, kMaxRoadLength, 0, "m"}, status);
  // The chosen detector's index goes to the check, so the position is judged for that detector.
  PositionField->SetCheck([this](const NumberEntry& e) {
    return DetectorPositionProblem(host_.config(), e.Whole(), Chosen());
  });
  // With no detector chosen the commit is refused with a message; otherwise it moves the detector
  // and returns an empty text.
  PositionField->SetCommit([this](const NumberEntry& e) {
    if (Chosen() < 0) return std::string("no detector is chosen");
    MoveTo(e.Whole());
    return std::string();
  });
  connect(PositionField, &TypedField::Edited, this, &TPageDetectors::PositionChange);
  EveryField =
      new TypedField(EditEvery, "Insert every", NumberRange{10, kMaxRoadLength, 0, "m"}, status);
  EveryField->SetCheck(
      [this](const NumberEntry& e) { return EveryDistanceProblem(host_.config(), e.Whole()); });
  connect(EveryField, &TypedField::Edited, this, &TPageDetectors::EveryChange);
  // Enter in the spacing field clicks Insert only when it is enabled, so a refused spacing does
  // nothing.
  connect(EveryField, &TypedField::Entered, this, [this] {
    if (BitBtnEveryN->isEnabled()) BitBtnEveryN->click();
  });
  connect(BitBtnNewDetector, &QPushButton::clicked, this, &TPageDetectors::NewClick);
  // After the removal the same index stays chosen, clamped to the last remaining detector:
  // removing index 4 of 5 chooses 3, and removing the only detector chooses -1.
  connect(BitBtnRemoveDetector, &QPushButton::clicked, this, [this] {
    const int d = Chosen();
    if (d < 0 || d >= host_.config().DetectorCount()) return;
    ListCommand(
        host_.text("LabelRemoveDetector"), [d](KDConfig& c) { c.DeleteDetector(d); },
        [this, d] { return std::min(d, host_.config().DetectorCount() - 1); });
  });
  connect(BitBtnDeleteAllDetectors, &QPushButton::clicked, this, [this] {
    if (host_.config().DetectorCount() == 0) return;
    ListCommand(
        host_.text("LabelDeleteAllDetectors"),
        [](KDConfig& c) {
          // Deleting from the last index down keeps the indices still to be deleted from shifting.
          for (int d = c.DetectorCount() - 1; d >= 0; --d) c.DeleteDetector(d);
        },
        [] { return -1; });
  });
  connect(BitBtnMoveDetector, &QPushButton::clicked, this, [this] {
    int p = 0;
    // The button reparses the edit's text and moves only when DetectorPositionUsable accepts it.
    if (!DetectorPositionUsable(host_.config(), ToText(EditDetectorPosition->text()), p)) return;
    MoveTo(p);
  });
  connect(BitBtnEveryN, &QPushButton::clicked, this, [this] {
    int n = 0;
    if (!EveryDistanceUsable(host_.config(), ToText(EditEvery->text()), n)) return;
    // Adding detectors keeps the current choice index.
    ListCommand(
        host_.text("LabelAddDetectors"), [n](KDConfig& c) { AddDetectorsEvery(c, n); },
        [this] { return Chosen(); });
  });
  connect(BitBtnCenteredInSections, &QPushButton::clicked, this, [this] {
    ListCommand(host_.text("LabelAddDetectors"), AddDetectorsCentred, [this] { return Chosen(); });
  });
}

// Undo is recorded before the change so it restores the earlier state, and changed() runs before
// the choice so the list is rebuilt from the new detector count. The chosen callback runs after
// the change, so it sees the new count.
void TPageDetectors::ListCommand(const std::string& undoLabel,
                                 const std::function<void(KDConfig&)>& change,
                                 const std::function<int()>& chosen) {
  host_.recordUndo(undoLabel);
  change(host_.config());
  host_.changed();
  ChooseDetector(chosen());
}

// An index past the end becomes the last detector; with none left, -1 clears the highlight to 0.
// Road flags number detectors from 1.
void TPageDetectors::ChooseDetector(int d) {
  const int count = host_.config().DetectorCount();
  if (d >= count) d = count - 1;
  ShowDetector(d);
  host_.highlight(d >= 0 ? MakeRoadDrawFlags(RoadDrawKind::Detector, d + 1) : 0);
}

// Nothing happens when the first free position lies at or beyond the road end or is not a valid
// detector position. The new detector is then looked up by its position, since its index follows
// from the configuration's ordering.
void TPageDetectors::NewClick() {
  KDConfig& config = host_.config();
  const int p = FirstFreeDetectorPosition(config);
  if (p >= config.Length() || !config.DetectorPositionValid(p)) return;
  host_.recordUndo(host_.text("LabelNewDetector"));
  config.AddDetector(p);
  host_.changed();
  ChooseDetector(DetectorAt(host_.config(), p));
  // The user types the wanted position and presses Move.
  EditDetectorPosition->setFocus();
  EditDetectorPosition->selectAll();
}

// Does nothing without a valid chosen detector or when it already stands at the position; a
// refused position is reported in the status line and changes nothing. A negative index from
// MoveDetector leaves the choice as it is.
void TPageDetectors::MoveTo(int position) {
  KDConfig& config = host_.config();
  const int d = Chosen();
  if (d < 0 || d >= config.DetectorCount()) return;
  if (DetectorAt(config, position) == d) return;
  if (const std::string problem = DetectorPositionProblem(config, position, d); !problem.empty()) {
    host_.status(ValueRefusalText("Detector position", std::to_string(position), problem));
    return;
  }
  host_.recordUndo(host_.text("LabelMoveDetector"));
  const int moved = MoveDetector(config, d, position);
  host_.changed();
  if (moved >= 0) ChooseDetector(moved);
}

// Each press ends any drag. A press off every detector label returns false so the press is left to
// others; any press on a label chooses that detector and shows its position.
bool TPageDetectors::RoadMouseDown(int x, int y, Qt::MouseButton button, QPoint screen) {
  dragging_ = false;
  const KDConfig& config = host_.config();
  const int d = DetectorLabelAt(host_.areas(), config.MaxLane(), x, y);
  if (d < 0) return false;
  ChooseDetector(d);
  host_.status("Detector " + std::to_string(d + 1) + " -> " +
               std::to_string(config.DetectorPosition(d)) + "m");
  if (button == Qt::RightButton) {
    int value = 0;
    // A cancelled dialog still consumes the press. The asked value runs from 1 to the road length.
    if (!host_.askValue(screen.x(), screen.y(), config.DetectorPosition(d), 1, config.Length(),
                        "Enter new position", "Set detector position", value))
      return true;
    const int other = DetectorAt(host_.config(), value);
    // Typing the position of the detector itself is not a clash; any other detector there refuses
    // the move.
    if (other >= 0 && other != d) {
      UserMessage(ReportKind::Warning, "Error",
                  "New position coincides with another detector; position unchanged");
      return true;
    }
    EditDetectorPosition->setText(QString::number(value));
    MoveTo(value);
    return true;
  }
  // A left press starts a drag that remembers the detector and the pixel of the press.
  if (button == Qt::LeftButton) {
    dragging_ = true;
    dragDetector_ = d;
    downX_ = x;
  }
  return true;
}

// The dragged label keeps its offset from the press: the detector moves by the metres the
// mouse moved.
int TPageDetectors::DraggedPosition(int x) const {
  // Example: a press that maps to 200 m on a detector at 210 m, with the mouse now at 250 m, gives
  // 260 m.
  const RoadViewport view = host_.viewport();
  return PixelToPosition(view, x) + host_.config().DetectorPosition(dragDetector_) -
         PixelToPosition(view, downX_);
}

// While dragging only the status line shows the position; the configuration is changed on release.
bool TPageDetectors::RoadMouseDrag(int x) {
  if (!dragging_) return false;
  host_.status("Detector " + std::to_string(dragDetector_ + 1) + " -> " +
               std::to_string(DraggedPosition(x)) + "m");
  return true;
}

// The release ends the drag and moves the detector, which MoveTo may still refuse.
bool TPageDetectors::RoadMouseUp(int x) {
  if (!dragging_) return false;
  dragging_ = false;
  MoveTo(DraggedPosition(x));
  return true;
}

// Centred insertion is offered only in DOVEL mode.
void TPageDetectors::SetProgramMode(int programMode) {
  BitBtnCenteredInSections->setVisible(programMode == DOVEL);
}

// The combo index is the detector index; -1 means none is chosen.
int TPageDetectors::Chosen() const { return ComboBoxCurrentDetector->currentIndex(); }

// The combo box's signals are blocked while it is cleared and refilled. The earlier choice is
// kept, clamped to the last entry; an empty list gives -1.
void TPageDetectors::RebuildList() {
  const KDConfig& config = host_.config();
  const int chosen = Chosen();
  const QSignalBlocker block(ComboBoxCurrentDetector);
  ComboBoxCurrentDetector->clear();
  for (int d = 0; d < config.DetectorCount(); ++d)
    ComboBoxCurrentDetector->addItem(
        FromText(FillNumberDirective(host_.text("LabelDetectorListEntry"), d + 1)));
  ComboBoxCurrentDetector->setCurrentIndex(std::min(chosen, config.DetectorCount() - 1));
}

// The position range is 1 to one less than the road length, and at least 1..1 on a very short
// road. EveryChange at the end refreshes the Insert button for the new length.
void TPageDetectors::ShowDetector(int d) {
  const KDConfig& config = host_.config();
  RebuildList();
  if (d >= config.DetectorCount()) d = config.DetectorCount() - 1;
  ComboBoxCurrentDetector->setCurrentIndex(d);
  PositionField->Show(d >= 0 ? QString::number(config.DetectorPosition(d)) : QString());
  PositionField->SetRange({1, static_cast<double>(std::max(config.Length() - 1, 1)), 0, "m"});
  EnableWithReason(BitBtnRemoveDetector, d >= 0 ? "" : host_.text("LabelNoDetectorChosen"));
  EnableWithReason(BitBtnDeleteAllDetectors,
                   config.DetectorCount() > 0 ? "" : host_.text("LabelNoDetectors"));
  BitBtnMoveDetector->hide();
  EveryChange();
}

void TPageDetectors::PositionChange() {
  int p = 0;
  BitBtnMoveDetector->setVisible(
      Chosen() >= 0 &&
      DetectorPositionUsable(host_.config(), ToText(EditDetectorPosition->text()), p));
}

// Spacing runs from 10 to one less than the road length, at least 10: a 5000 m road allows
// 10..4999. The Insert button is disabled with the field's problem as its reason.
void TPageDetectors::EveryChange() {
  EveryField->SetRange(
      {10, static_cast<double>(std::max(host_.config().Length() - 1, 10)), 0, "m"});
  EnableWithReason(BitBtnEveryN, EveryField->Problem());
}

// ---- Traffic control -------------------------------------------------------------------------

TPageTrafficControl::TPageTrafficControl(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  // Column 4 holds the buttons, column 6 the lane-detector section, and column 7 stretches.
  setObjectName("PageTrafficControl");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(AddLabel(this, "LabelCurrentTrafficLight", "Traffic light:"), 0, 0);
  ComboBoxCurrentTrafficLight = new QComboBox(this);
  ComboBoxCurrentTrafficLight->setObjectName("ComboBoxCurrentTrafficLight");
  ComboBoxCurrentTrafficLight->setMinimumWidth(220);
  layout->addWidget(ComboBoxCurrentTrafficLight, 0, 1, 1, 3);
  layout->addWidget(AddLabel(this, "LabelTrafficLightPosition", "Position:"), 1, 0);
  EditTrafficLightPosition = AddEdit(this, "EditTrafficLightPosition", 6, QString());
  layout->addWidget(EditTrafficLightPosition, 1, 1);
  layout->addWidget(AddLabel(this, "LabelTrafficLightPositionUnit", "m"), 1, 2);
  ComboBoxTrafficLightLane = new QComboBox(this);
  ComboBoxTrafficLightLane->setObjectName("ComboBoxTrafficLightLane");
  // Twelve lane entries; the lane stored is the entry index, so the first entry is lane 0 in the
  // configuration.
  for (int lane = 1; lane <= 12; ++lane)
    ComboBoxTrafficLightLane->addItem(
        FromText(FillNumberDirective(host_.text("LabelTrafficLightLane"), lane)));
  ComboBoxTrafficLightLane->setCurrentIndex(0);
  layout->addWidget(ComboBoxTrafficLightLane, 1, 3);
  // Each row is object name, caption, default text and label object name, in the same order as the
  // edits below.
  const char* const names[4][4] = {
      {"EditTrafficLightCycleTime", "Cycle time:", "90", "LabelTrafficLightCycleTime"},
      {"EditTrafficLightGreenTime", "Green time:", "30", "LabelTrafficLightGreenTime"},
      {"EditTrafficLightYellowTime", "Yellow time:", "3", "LabelTrafficLightYellowTime"},
      {"EditTrafficLightStartOffset", "Offset:", "0", "LabelTrafficLightStartOffset"}};
  QLineEdit** edits[4] = {&EditTrafficLightCycleTime, &EditTrafficLightGreenTime,
                          &EditTrafficLightYellowTime, &EditTrafficLightStartOffset};
  for (int i = 0; i < 4; ++i) {
    layout->addWidget(AddLabel(this, names[i][3], names[i][1]), 2 + i, 0);
    *edits[i] = AddEdit(this, names[i][0], i == 3 ? 5 : 3, names[i][2]);
    layout->addWidget(*edits[i], 2 + i, 1);
    layout->addWidget(new QLabel("s", this), 2 + i, 2);
  }
  auto status = [this](const std::string& text) { host_.status(text); };
  // Slot 0 is the position field, slots 1 to 4 the times in the order of the edits.
  TypedLightFields[0] = new TypedField(EditTrafficLightPosition, "Position",
                                       NumberRange{1, kMaxRoadLength, 0, "m"}, status);
  const char* const captions[4] = {"Cycle time", "Green time", "Yellow time", "Offset"};
  const NumberRange ranges[4] = {
      {3, 999, 0, "s"}, {1, 999, 0, "s"}, {1, 999, 0, "s"}, {0, 99999, 0, "s"}};
  for (int i = 0; i < 4; ++i)
    TypedLightFields[i + 1] = new TypedField(*edits[i], captions[i], ranges[i], status);
  for (TypedField* field : TypedLightFields) {
    field->SetTakenByButton();
    // While filling_ is set the page writes the fields itself, so edits then do not re-evaluate
    // the buttons.
    connect(field, &TypedField::Edited, this, [this] {
      if (!filling_) TrafficLightChange();
    });
    // Enter applies when nothing stands against it; otherwise it reports the problem, except that
    // an unchanged light is not reported while Apply is disabled.
    connect(field, &TypedField::Entered, this, [this] {
      const std::string problem = ApplyProblem();
      if (problem.empty())
        ApplyClick();
      else if (BitBtnTrafficLightApply->isEnabled() ||
               problem != host_.text("LabelTrafficLightAsItIs"))
        host_.status(FillStringDirectives(host_.text("LabelApplyProblem"), {problem}));
    });
  }
  BitBtnTrafficLightNew = AddButton(this, "BitBtnTrafficLightNew", "&New");
  BitBtnTrafficLightDelete = AddButton(this, "BitBtnTrafficLightDelete", "&Remove");
  BitBtnTrafficLightDeleteAll = AddButton(this, "BitBtnTrafficLightDeleteAll", "Delete all");
  BitBtnTrafficLightApply = AddButton(this, "BitBtnTrafficLightApply", "Apply");
  // Apply stays disabled until TrafficLightChange finds nothing against it.
  BitBtnTrafficLightApply->setEnabled(false);
  layout->addWidget(BitBtnTrafficLightNew, 0, 4);
  layout->addWidget(BitBtnTrafficLightDelete, 1, 4);
  layout->addWidget(BitBtnTrafficLightDeleteAll, 2, 4);
  layout->addWidget(BitBtnTrafficLightApply, 3, 4);
  // The section asks this page for the chosen light and calls back to refresh the shared
  // highlight.
  LaneDetectors = new TLaneDetectorSection(
      host_, [this] { return Chosen(); }, [this] { Highlight(); }, this);
  layout->addWidget(LaneDetectors, 0, 6, 7, 1);
  layout->setColumnStretch(7, 1);

  connect(ComboBoxCurrentTrafficLight, &QComboBox::activated, this,
          &TPageTrafficControl::ChooseLight);
  connect(ComboBoxTrafficLightLane, &QComboBox::activated, this, [this] { TrafficLightChange(); });
  connect(BitBtnTrafficLightNew, &QPushButton::clicked, this, &TPageTrafficControl::NewClick);
  connect(BitBtnTrafficLightApply, &QPushButton::clicked, this, &TPageTrafficControl::ApplyClick);
  connect(BitBtnTrafficLightDelete, &QPushButton::clicked, this, &TPageTrafficControl::RemoveClick);
  connect(BitBtnTrafficLightDeleteAll, &QPushButton::clicked, this,
          &TPageTrafficControl::DeleteAllClick);
}

// An index past the end chooses no light.
void TPageTrafficControl::ChooseLight(int n) {
  if (n >= host_.config().TrafficLightCount()) n = -1;
  ShowLight(n);
  Highlight();
}

void TPageTrafficControl::Highlight() {
  const int light = Chosen();
  const int detector = LaneDetectors->Chosen();
  // The highlight is cleared only when neither a light nor a lane detector is chosen.
  host_.highlight(light >= 0 || detector >= 0 ? TrafficControlSelection(light, detector) : 0);
}

void TPageTrafficControl::NewClick() {
  KDConfig& config = host_.config();
  // No lane chosen counts as the first lane.
  const int lane = std::max(ComboBoxTrafficLightLane->currentIndex(), 0);
  // Proposed where its lane is first paved, so that the new light stands on the road.
  const int i = FirstFreeLightPosition(config, lane);
  // With no free place on that lane, the status names the lane numbered from 1.
  if (i >= config.Length()) {
    host_.status(FillNumberDirective(host_.text("LabelNewTrafficLightNoPlace"), lane + 1));
    return;
  }
  LightFields fields;
  // If the fields do not read, the position is set to "1" and read again, so only the times
  // decide; the "1" stays in the edit.
  const bool numbers = ReadFields(fields) ||
                       // the position field may be empty: only the times count here
                       (EditTrafficLightPosition->setText("1"), ReadFields(fields));
  fields.position = i;
  fields.lane = lane;
  // The new light then starts from a default LightFields with the found position and lane.
  if (!numbers || !LightFieldsProblem(config, -1, fields).empty()) {
    // Times that are no numbers or do not add up start from the usual ones.
    LightFields usual;
    usual.position = i;
    usual.lane = fields.lane;
    fields = usual;
  }
  // If even the defaults are refused, no light is added.
  if (!LightFieldsProblem(config, -1, fields).empty()) return;
  host_.recordUndo(host_.text("LabelNewTrafficLight"));
  // The new light gets an empty controller and the current light count as its number, and is then
  // chosen as the last index.
  config.AddTrafficLight("", fields.position, fields.lane, config.TrafficLightCount(), fields.cycle,
                         fields.green, fields.yellow, fields.offset);
  host_.changed();
  host_.status("");
  ChooseLight(host_.config().TrafficLightCount() - 1);
  EditTrafficLightPosition->setFocus();
  EditTrafficLightPosition->selectAll();
}

// Apply keeps the light's controller and number and replaces only position, lane and times.
void TPageTrafficControl::ApplyClick() {
  KDConfig& config = host_.config();
  const int n = Chosen();
  if (n < 0 || n >= config.TrafficLightCount()) return;
  LightFields fields;
  // Unreadable fields or a rule problem leave the light unchanged and record no undo point.
  if (!ReadFields(fields) || !LightFieldsProblem(config, n, fields).empty()) return;
  host_.recordUndo(host_.text("LabelChangeTrafficLight"));
  config.ModifyTrafficLight(n, config.TrafficLightController(n), fields.position, fields.lane,
                            config.TrafficLightNumber(n), fields.cycle, fields.green, fields.yellow,
                            fields.offset);
  host_.changed();
  ChooseLight(n);
  host_.status("");  // an earlier refusal no longer stands
}

void TPageTrafficControl::RemoveClick() {
  const int n = Chosen();
  if (n < 0 || n >= host_.config().TrafficLightCount()) return;
  host_.recordUndo(host_.text("LabelDeleteTrafficLight"));
  host_.config().DeleteTrafficLight(n);
  host_.changed();
  // After a removal no light is chosen.
  ChooseLight(-1);
}

// All deletions share one undo point; deleting index 0 until none remain empties the list.
void TPageTrafficControl::DeleteAllClick() {
  if (host_.config().TrafficLightCount() == 0) return;
  host_.recordUndo(host_.text("LabelDeleteTrafficLight"));
  KDConfig& config = host_.config();
  while (config.TrafficLightCount() > 0) config.DeleteTrafficLight(0);
  host_.changed();
  ChooseLight(-1);
}

// Every press on the road belongs to this page: it picks the last light drawn under it.
bool TPageTrafficControl::RoadMouseDown(int x, int y, Qt::MouseButton, QPoint) {
  const KDConfig& config = host_.config();
  const RoadViewport view = host_.viewport();
  for (int n = config.TrafficLightCount() - 1; n >= 0; --n) {
    if (TrafficLightPicked(view, config.TrafficLightPosition(n), config.TrafficLightLane(n), x,
                           y)) {
      ChooseLight(n);
      return true;
    }
  }
  // A press that picks no light still counts as taken and leaves the choice unchanged.
  return true;
}

int TPageTrafficControl::Chosen() const { return ComboBoxCurrentTrafficLight->currentIndex(); }

// Unlike the detector list, a choice past the new end becomes -1 rather than the last entry.
void TPageTrafficControl::RebuildList() {
  const KDConfig& config = host_.config();
  const int chosen = Chosen();
  const QSignalBlocker block(ComboBoxCurrentTrafficLight);
  ComboBoxCurrentTrafficLight->clear();
  for (int n = 0; n < config.TrafficLightCount(); ++n)
    ComboBoxCurrentTrafficLight->addItem(FromText(LightListEntry(config, n)));
  ComboBoxCurrentTrafficLight->setCurrentIndex(chosen < config.TrafficLightCount() ? chosen : -1);
}

void TPageTrafficControl::ShowLight(int n) {
  const KDConfig& config = host_.config();
  RebuildList();
  if (n >= config.TrafficLightCount()) n = -1;
  ComboBoxCurrentTrafficLight->setCurrentIndex(n);
  // With no light chosen every field is blanked under filling_ so the blanking triggers no
  // re-evaluation.
  if (n < 0) {
    filling_ = true;
    for (TypedField* field : TypedLightFields) field->Show(QString());
    filling_ = false;
  } else {
    WriteFields(LightFieldsOf(config, n));
  }
  TrafficLightChange();
  LaneDetectors->Refresh();
}

// fields is assigned only when all five edits scan as numbers; otherwise the caller's value is
// left untouched.
bool TPageTrafficControl::ReadFields(LightFields& fields) const {
  LightFields f;
  f.lane = ComboBoxTrafficLightLane->currentIndex();
  return ScanPosition(ToText(EditTrafficLightPosition->text()), f.position) &&
         ScanPosition(ToText(EditTrafficLightCycleTime->text()), f.cycle) &&
         ScanPosition(ToText(EditTrafficLightGreenTime->text()), f.green) &&
         ScanPosition(ToText(EditTrafficLightYellowTime->text()), f.yellow) &&
         ScanPosition(ToText(EditTrafficLightStartOffset->text()), f.offset) && (fields = f, true);
}

// Setting filling_ keeps the Show calls from triggering TrafficLightChange for each field. The
// position range follows the road length, at least 1..1.
void TPageTrafficControl::WriteFields(const LightFields& f) {
  filling_ = true;
  TypedLightFields[0]->SetRange(
      {1, static_cast<double>(std::max(host_.config().Length() - 1, 1)), 0, "m"});
  TypedLightFields[0]->Show(f.position);
  ComboBoxTrafficLightLane->setCurrentIndex(f.lane);
  TypedLightFields[1]->Show(f.cycle);
  TypedLightFields[2]->Show(f.green);
  TypedLightFields[3]->Show(f.yellow);
  TypedLightFields[4]->Show(f.offset);
  filling_ = false;
}

// Checks run in order: no light chosen, a field's own problem, text that is not a number, a rule
// problem, then no change against the stored light; an empty text means Apply may run. An index
// past the end is clamped to the last light.
std::string TPageTrafficControl::ApplyProblem() const {
  const KDConfig& config = host_.config();
  const int n = std::min(Chosen(), config.TrafficLightCount() - 1);
  if (n < 0) return host_.text("LabelNoTrafficLightChosen");
  for (TypedField* field : TypedLightFields)
    if (std::string problem = field->Problem(); !problem.empty()) return problem;
  LightFields fields;
  if (!ReadFields(fields)) return "A field is not a whole number";
  if (std::string problem = LightFieldsProblem(config, n, fields); !problem.empty()) return problem;
  if (!LightFieldsDiffer(config, n, fields)) return host_.text("LabelTrafficLightAsItIs");
  return "";
}

// Refreshes the Remove, Delete all and Apply buttons, each disabled with its reason.
void TPageTrafficControl::TrafficLightChange() {
  const KDConfig& config = host_.config();
  const int n = std::min(Chosen(), config.TrafficLightCount() - 1);
  EnableWithReason(BitBtnTrafficLightDelete, n >= 0 ? "" : host_.text("LabelNoTrafficLightChosen"));
  EnableWithReason(BitBtnTrafficLightDeleteAll,
                   config.TrafficLightCount() > 0 ? "" : host_.text("LabelNoTrafficLights"));
  EnableWithReason(BitBtnTrafficLightApply, ApplyProblem());
}

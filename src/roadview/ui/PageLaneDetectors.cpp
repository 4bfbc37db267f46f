/*
 * Shows and edits lane detectors in a group box that the traffic control page embeds. It holds a
 * list of all lane detectors, fields for the chosen one's controller, position, length, lane and
 * number, and New, Apply and Remove commands. The owner passes two callbacks: one that gives its
 * chosen light, which New needs, and one that redraws the road highlight after each choice.
 * ChooseLaneDetector rebuilds the list and fields from the host's configuration, and then
 * FieldsChanged enables each button or states why it cannot be used. ApplyProblem is the single
 * check behind both the Apply button and Enter in a field, and each command records an undo point
 * before changing the configuration.
 */
#include "roadview/ui/PageLaneDetectors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "config/ConfigValueRules.h"
#include "config/KDConfig.h"
#include "roadview/ui/TypedField.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"

namespace {

// A new lane detector's length [m]: about one car.
constexpr int kNewLaneDetectorLength = 5;

QLineEdit* AddEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaximumWidth(90);
  return edit;
}

}  // namespace

// Fills the entry format with the 1-based number, the position, the length and the 1-based lane,
// then with the controller name. For example, detector 0 on lane 0 fills in 1 for both.
std::string LaneDetectorListEntry(const KDConfig& config, int n, const std::string& format) {
  // The numbers first: a controller name is never read as a directive.
  return FillStringDirectives(
      FillNumberDirectives(format, {n + 1, config.LaneDetectorPosition(n),
                                    config.LaneDetectorLength(n), config.LaneDetectorLane(n) + 1}),
      {config.LaneDetectorController(n)});
}

TLaneDetectorSection::TLaneDetectorSection(TrafficPageHost host, std::function<int()> chosenLight,
                                           std::function<void()> highlight, QWidget* parent)
    : QGroupBox("Lane detectors", parent),
      host_(std::move(host)),
      chosenLight_(std::move(chosenLight)),
      highlight_(std::move(highlight)) {
  setObjectName("GroupBoxLaneDetectors");
  auto* layout = new QGridLayout(this);
  ComboBoxCurrentLaneDetector = new QComboBox(this);
  ComboBoxCurrentLaneDetector->setObjectName("ComboBoxCurrentLaneDetector");
  ComboBoxCurrentLaneDetector->setMinimumWidth(260);
  layout->addWidget(ComboBoxCurrentLaneDetector, 0, 0, 1, 4);
  EditLaneDetectorController = AddEdit(this, "EditLaneDetectorController");
  EditLaneDetectorPosition = AddEdit(this, "EditLaneDetectorPosition");
  EditLaneDetectorLength = AddEdit(this, "EditLaneDetectorLength");
  EditLaneDetectorNumber = AddEdit(this, "EditLaneDetectorNumber");
  ComboBoxLaneDetectorLane = new QComboBox(this);
  ComboBoxLaneDetectorLane->setObjectName("ComboBoxLaneDetectorLane");
  // Twelve lane entries: entry index i is lane i, 0-based as in the configuration, shown as i+1.
  for (int lane = 1; lane <= 12; ++lane)
    ComboBoxLaneDetectorLane->addItem(
        FromText(FillNumberDirective(host_.text("LabelTrafficLightLane"), lane)));
  // Named, so that a text patch reaches them.
  const char* const captions[][2] = {{"LabelLaneDetectorController", "Controller:"},
                                     {"LabelLaneDetectorPosition", "Position:"},
                                     {"LabelLaneDetectorLength", "Length:"},
                                     {"LabelLaneDetectorLane", "Lane:"},
                                     {"LabelLaneDetectorNumber", "Number:"}};
  QWidget* fields[] = {EditLaneDetectorController, EditLaneDetectorPosition, EditLaneDetectorLength,
                       ComboBoxLaneDetectorLane, EditLaneDetectorNumber};
  const char* const units[] = {"", "m", "m", "", ""};
  for (int i = 0; i < 5; ++i) {
    auto* caption = new QLabel(captions[i][1], this);
    caption->setObjectName(captions[i][0]);
    layout->addWidget(caption, 1 + i, 0);
    layout->addWidget(fields[i], 1 + i, 1);
    // A blank unit gets no label.
    if (*units[i]) layout->addWidget(new QLabel(units[i], this), 1 + i, 2);
  }
  BitBtnLaneDetectorNew = new QPushButton("Ne&w lane detector", this);
  BitBtnLaneDetectorNew->setObjectName("BitBtnLaneDetectorNew");
  BitBtnLaneDetectorApply = new QPushButton("Apply", this);
  BitBtnLaneDetectorApply->setObjectName("BitBtnLaneDetectorApply");
  BitBtnLaneDetectorRemove = new QPushButton("Remove", this);
  BitBtnLaneDetectorRemove->setObjectName("BitBtnLaneDetectorRemove");
  layout->addWidget(BitBtnLaneDetectorNew, 1, 3);
  layout->addWidget(BitBtnLaneDetectorApply, 2, 3);
  layout->addWidget(BitBtnLaneDetectorRemove, 3, 3);
  layout->setColumnStretch(4, 1);

  auto status = [this](const std::string& text) { host_.status(text); };
  // This position range is replaced by 1..road length each time a detector is chosen.
  PositionField = new TypedField(EditLaneDetectorPosition, "Lane detector position",
                                 NumberRange{1, kMaxRoadLength, 0, "m"}, status);
  LengthField = new TypedField(EditLaneDetectorLength, "Lane detector length",
                               NumberRange{1, 1000, 0, "m"}, status);
  NumberField = new TypedField(EditLaneDetectorNumber, "Lane detector number",
                               NumberRange{0, 9999, 0, ""}, status);
  for (TypedField* field : {PositionField, LengthField, NumberField}) {
    field->SetTakenByButton();
    connect(field, &TypedField::Edited, this, &TLaneDetectorSection::FieldsChanged);
    // Enter in a field applies when ApplyProblem finds nothing; otherwise the problem goes to the
    // status line through LabelApplyProblem.
    connect(field, &TypedField::Entered, this, [this] {
      if (const std::string problem = ApplyProblem(); problem.empty())
        ApplyClick();
      else
        host_.status(FillStringDirectives(host_.text("LabelApplyProblem"), {problem}));
    });
  }
  connect(EditLaneDetectorController, &QLineEdit::textEdited, this,
          &TLaneDetectorSection::FieldsChanged);
  connect(ComboBoxLaneDetectorLane, &QComboBox::activated, this,
          &TLaneDetectorSection::FieldsChanged);
  // A choice made by hand also redraws the road highlight through the owner.
  connect(ComboBoxCurrentLaneDetector, &QComboBox::activated, this, [this](int n) {
    ChooseLaneDetector(n);
    if (highlight_) highlight_();
  });
  connect(BitBtnLaneDetectorNew, &QPushButton::clicked, this, &TLaneDetectorSection::NewClick);
  connect(BitBtnLaneDetectorApply, &QPushButton::clicked, this, &TLaneDetectorSection::ApplyClick);
  connect(BitBtnLaneDetectorRemove, &QPushButton::clicked, this,
          &TLaneDetectorSection::RemoveClick);
}

int TLaneDetectorSection::Chosen() const {
  const int n = ComboBoxCurrentLaneDetector->currentIndex();
  // After a change elsewhere, the list can be longer than the configuration. An index past the end
  // counts as no choice, as does -1 from an empty list.
  return n < host_.config().LaneDetectorCount() ? n : -1;
}

void TLaneDetectorSection::Refresh() { ChooseLaneDetector(Chosen()); }

void TLaneDetectorSection::ChooseLaneDetector(int n) {
  const KDConfig& config = host_.config();
  // An index past the end goes to the last detector, or to -1 when there are none.
  if (n >= config.LaneDetectorCount()) n = config.LaneDetectorCount() - 1;
  filling_ = true;
  {
    // The list's signals are blocked while it is cleared and refilled. filling_ keeps field edits
    // from reaching FieldsChanged, which runs once at the end.
    const QSignalBlocker block(ComboBoxCurrentLaneDetector);
    ComboBoxCurrentLaneDetector->clear();
    for (int i = 0; i < config.LaneDetectorCount(); ++i)
      ComboBoxCurrentLaneDetector->addItem(
          FromText(LaneDetectorListEntry(config, i, host_.text("LabelLaneDetectorEntry"))));
    ComboBoxCurrentLaneDetector->setCurrentIndex(n);
  }
  // Position may range from 1 to the road length, with an upper bound of at least 1 so the range
  // is not empty on a zero-length road.
  PositionField->SetRange({1, static_cast<double>(std::max(config.Length(), 1)), 0, "m"});
  if (n >= 0) {
    EditLaneDetectorController->setText(FromText(config.LaneDetectorController(n)));
    PositionField->Show(config.LaneDetectorPosition(n));
    LengthField->Show(config.LaneDetectorLength(n));
    ComboBoxLaneDetectorLane->setCurrentIndex(config.LaneDetectorLane(n));
    NumberField->Show(config.LaneDetectorNumber(n));
  } else {
    EditLaneDetectorController->clear();
    // With no detector chosen, every field is emptied.
    for (TypedField* field : {PositionField, LengthField, NumberField}) field->Show(QString());
  }
  filling_ = false;
  FieldsChanged();
}

// Checks in order that a detector is chosen, that each typed field is valid, that the
// configuration accepts the values and that they differ from the stored detector. It returns the
// first problem found; an empty result means Apply can go on.
std::string TLaneDetectorSection::ApplyProblem() const {
  const KDConfig& config = host_.config();
  const int n = Chosen();
  if (n < 0) return host_.text("LabelNoLaneDetectorChosen");
  for (TypedField* field : {PositionField, LengthField, NumberField})
    if (std::string problem = field->Problem(); !problem.empty()) return problem;
  const std::string controller = ToText(EditLaneDetectorController->text());
  const int position = PositionField->Entry().Whole();
  const int length = LengthField->Entry().Whole();
  // A list with no entry chosen (-1) counts as lane 0.
  const int lane = std::max(ComboBoxLaneDetectorLane->currentIndex(), 0);
  const int number = NumberField->Entry().Whole();
  if (std::string problem = config.LaneDetectorRefusal(controller, position, length, lane);
      !problem.empty())
    return "Lane detector: " + problem;
  if (controller == config.LaneDetectorController(n) &&
      position == config.LaneDetectorPosition(n) && length == config.LaneDetectorLength(n) &&
      lane == config.LaneDetectorLane(n) && number == config.LaneDetectorNumber(n))
    return host_.text("LabelLaneDetectorAsItIs");
  return "";
}

void TLaneDetectorSection::FieldsChanged() {
  if (filling_) return;
  // New needs a light chosen by the owner, Remove needs a chosen detector, and Apply needs every
  // check of ApplyProblem to pass.
  const int light = chosenLight_ ? chosenLight_() : -1;
  EnableWithReason(BitBtnLaneDetectorNew,
                   light >= 0 ? "" : host_.text("LabelChooseTrafficLightFirst"));
  EnableWithReason(BitBtnLaneDetectorRemove,
                   Chosen() >= 0 ? "" : host_.text("LabelNoLaneDetectorChosen"));
  EnableWithReason(BitBtnLaneDetectorApply, ApplyProblem());
}

void TLaneDetectorSection::NewClick() {
  KDConfig& config = host_.config();
  const int light = chosenLight_ ? chosenLight_() : -1;
  // An index outside the lights returns at once without a message.
  if (light < 0 || light >= config.TrafficLightCount()) return;
  // For the light's controller; a fixed-time light names one after itself.
  std::string controller = config.TrafficLightController(light);
  // For example, light 0 without a controller gives "light1".
  if (controller.empty()) controller = "light" + std::to_string(light + 1);
  const int lane = config.TrafficLightLane(light);
  // The new detector is numbered one past the count of that controller's detectors: with two
  // already, it gets 3.
  int number = 1;
  for (int i = 0; i < config.LaneDetectorCount(); ++i)
    if (config.LaneDetectorController(i) == controller) number++;
  // Just upstream of the light, where the queue stands; failing that at the first place of the
  // lane that is paved over the detector's length.
  int position = config.TrafficLightPosition(light);
  // When the light's own position is refused, positions from kNewLaneDetectorLength up to the road
  // length are tried in turn, and the first accepted one is taken.
  if (!config.LaneDetectorRefusal(controller, position, kNewLaneDetectorLength, lane).empty()) {
    position = -1;
    for (int p = kNewLaneDetectorLength; p <= config.Length() && position < 0; ++p)
      if (config.LaneDetectorRefusal(controller, p, kNewLaneDetectorLength, lane).empty())
        position = p;
  }
  // When no place is accepted, the status names the 1-based lane and the length, and nothing
  // changes.
  if (position < 0) {
    host_.status(FillNumberDirectives(host_.text("LabelNewLaneDetectorNoPlace"),
                                      {lane + 1, kNewLaneDetectorLength}));
    return;
  }
  host_.recordUndo("new lane detector");
  config.AddLaneDetector(controller, position, kNewLaneDetectorLength, lane, number);
  host_.changed();
  host_.status("");
  // The last list entry is chosen and the position text selected, so typing replaces the place
  // just found.
  ChooseLaneDetector(host_.config().LaneDetectorCount() - 1);
  if (highlight_) highlight_();
  EditLaneDetectorPosition->setFocus();
  EditLaneDetectorPosition->selectAll();
}

void TLaneDetectorSection::ApplyClick() {
  // ApplyProblem is checked again, so no path applies refused or unchanged values.
  if (!ApplyProblem().empty()) return;
  const int n = Chosen();
  host_.recordUndo("change lane detector");
  host_.config().ModifyLaneDetector(n, ToText(EditLaneDetectorController->text()),
                                    PositionField->Entry().Whole(), LengthField->Entry().Whole(),
                                    std::max(ComboBoxLaneDetectorLane->currentIndex(), 0),
                                    NumberField->Entry().Whole());
  host_.changed();
  host_.status("");  // an earlier refusal no longer stands
  // Choosing n again refills its list entry and fields from the stored values.
  ChooseLaneDetector(n);
  if (highlight_) highlight_();
}

void TLaneDetectorSection::RemoveClick() {
  const int n = Chosen();
  if (n < 0) return;
  host_.recordUndo("remove lane detector");
  host_.config().DeleteLaneDetector(n);
  host_.changed();
  // The same index is chosen again, or the last one when that index is now past the end; -1 when
  // no detectors are left.
  ChooseLaneDetector(std::min(n, host_.config().LaneDetectorCount() - 1));
  if (highlight_) highlight_();
}

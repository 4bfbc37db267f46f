/*
 * Builds the parameter page for the entry given to SetEntry: radio buttons, a type list with New,
 * Delete and Reset All, a seed field, and a five-column grid in which each row holds a name, two
 * limits, an editable value and a slider. Kind maps the entry and the checked radio button to a
 * parameter kind, and RebuildParamGrid redraws the controls and rows from the configuration for
 * that kind and the chosen type. Slider moves and typed values pass the calibration question
 * outside DOVEL mode, record an undo point, store the value and rebuild the grid. rebuilding_ and
 * changing_ keep the signals raised during a rebuild or a store from being handled as user edits.
 */
#include "roadview/ui/PageParameters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "config/VDCTypes.h"
#include "shell/ui/QtText.h"

namespace {

// The slider sits in column 4 and the editable value in column 3; columns 0 to 2 are read-only.
constexpr int kSliderColumn = 4;
constexpr int kValueColumn = 3;

// Asked before the first change outside DOVEL mode; the answer is remembered until
// ClearCalibration or Reset All.
const char* const kCalibrationQuestion =
    "Only the original values are calibrated and validated.\r\n"
    "Changing these values is not recommended.\r\n"
    "Do you want to continue ?";

// A kind has a type list when it is VDC_KAVRO or its maximum type count is positive.
bool HasTypes(int kind) { return kind == VDC_KAVRO || KDConfig::MaxVDCTypes(kind) > 0; }

}  // namespace

TPageParameters::TPageParameters(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("TabSheetParameters");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  LabelVDCType = new QLabel("Vehicle/Driver type", this);
  LabelVDCType->setObjectName("LabelVDCType");
  ComboBoxVDCType = new QComboBox(this);
  ComboBoxVDCType->setObjectName("ComboBoxVDCType");
  LabelVDCType->setBuddy(ComboBoxVDCType);
  BitBtnNewVDCType = new QPushButton("New", this);
  BitBtnNewVDCType->setObjectName("BitBtnNewVDCType");
  BitBtnDeleteVDCType = new QPushButton("Delete", this);
  BitBtnDeleteVDCType->setObjectName("BitBtnDeleteVDCType");
  BitBtnResetAll = new QPushButton("&Reset All", this);
  BitBtnResetAll->setObjectName("BitBtnResetAll");
  RadioButtonIndividual = new QRadioButton("Individual parameters", this);
  RadioButtonIndividual->setObjectName("RadioButtonIndividual");
  RadioButtonIndividual->setChecked(true);
  RadioButtonGeneral = new QRadioButton("General parameters", this);
  RadioButtonGeneral->setObjectName("RadioButtonGeneral");
  RadioButtonGearRatios = new QRadioButton("Gear ratios", this);
  RadioButtonGearRatios->setObjectName("RadioButtonGearRatios");
  RadioButtonFuel = new QRadioButton("Fuel", this);
  RadioButtonFuel->setObjectName("RadioButtonFuel");
  auto* radios = new QVBoxLayout;
  for (QRadioButton* radio :
       {RadioButtonIndividual, RadioButtonGeneral, RadioButtonGearRatios, RadioButtonFuel}) {
    radios->addWidget(radio);
    // toggled fires both for the button turned off and for the one turned on; only the one turned
    // on rebuilds, so each choice rebuilds once.
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) RebuildParamGrid();
    });
  }
  LabelDovelSeed = new QLabel("Random seed", this);
  LabelDovelSeed->setObjectName("LabelDovelSeed");
  EditDovelSeed = new QLineEdit(this);
  EditDovelSeed->setObjectName("EditDovelSeed");
  // Ten digits can go past 2147483647, which is why EditDovelSeedExit checks the range as well.
  EditDovelSeed->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), EditDovelSeed));
  LabelDovelSeed->setBuddy(EditDovelSeed);
  connect(EditDovelSeed, &QLineEdit::editingFinished, this, &TPageParameters::EditDovelSeedExit);
  auto* types = new QGridLayout;
  // The type controls fill rows 0 to 2 of the layout and the seed takes row 3.
  types->addWidget(LabelDovelSeed, 3, 0);
  types->addWidget(EditDovelSeed, 3, 1);
  types->addWidget(LabelVDCType, 0, 0);
  types->addWidget(ComboBoxVDCType, 0, 1);
  types->addWidget(BitBtnNewVDCType, 1, 0);
  types->addWidget(BitBtnDeleteVDCType, 1, 1);
  types->addWidget(BitBtnResetAll, 2, 0, 1, 2);
  layout->addLayout(radios);
  layout->addLayout(types);
  layout->addStretch();
  connect(ComboBoxVDCType, &QComboBox::activated, this, [this] { RebuildParamGrid(); });
  connect(BitBtnNewVDCType, &QPushButton::clicked, this, &TPageParameters::BitBtnNewVDCTypeClick);
  connect(BitBtnDeleteVDCType, &QPushButton::clicked, this,
          &TPageParameters::BitBtnDeleteVDCTypeClick);
  connect(BitBtnResetAll, &QPushButton::clicked, this, &TPageParameters::BitBtnResetAllClick);

  // Created without a parent; GridPanel hands it to the caller's layout, which then owns it.
  PanelParameterGrid = new QWidget;
  PanelParameterGrid->setObjectName("PanelParameterGrid");
  auto* gridLayout = new QVBoxLayout(PanelParameterGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  StringGridVDC = new QTableWidget(0, 5, PanelParameterGrid);
  StringGridVDC->setObjectName("StringGridVDC");
  QStringList headers;
  for (const char* label :
       {"LabelGridParameter", "LabelGridLowLimit", "LabelGridHighLimit", "LabelGridValue"})
    headers << FromText(host_.text(label));
  // The fifth header, above the slider column, is empty.
  StringGridVDC->setHorizontalHeaderLabels(headers << "");
  StringGridVDC->verticalHeader()->hide();
  StringGridVDC->horizontalHeader()->setStretchLastSection(true);
  StringGridVDC->setSelectionMode(QAbstractItemView::NoSelection);
  StringGridVDC->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  // Mouse tracking plus the filter on the viewport let eventFilter see moves with no button
  // pressed and show the description of the row under the pointer.
  StringGridVDC->setMouseTracking(true);
  StringGridVDC->viewport()->installEventFilter(this);
  gridLayout->addWidget(StringGridVDC);
  // Only column 3 counts as an edit; changes to the other columns, and those SetParamGridRow makes
  // while rebuilding_ is set, are ignored.
  connect(StringGridVDC, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // After the edit has finished: the rebuild replaces the edited item.
    if (!rebuilding_ && item->column() == kValueColumn)
      QMetaObject::invokeMethod(
          this,
          [this, row = item->row(), text = ToText(item->text())] {
            StringGridVDCValueEdited(row, text);
          },
          Qt::QueuedConnection);
  });
}

void TPageParameters::SetEntry(const std::string& entry, int programMode) {
  entry_ = entry;
  mode_ = programMode;
  // The vehicle entry has no visible Individual button, so when neither Gear ratios nor Fuel is
  // checked, General is checked with its signals blocked and no rebuild runs from here.
  if (entry_ == "ItemVehicleProperties" && !RadioButtonGearRatios->isChecked() &&
      !RadioButtonFuel->isChecked()) {
    const QSignalBlocker block(RadioButtonGeneral);
    RadioButtonGeneral->setChecked(true);
  }
}

// With ItemVehicleDriverProperties, for example, a checked General gives kGeneralParamKind and
// Individual gives VDC_KAVRO; an unknown entry gives -1, which RebuildParamGrid treats as nothing
// to show.
int TPageParameters::Kind() const {
  if (entry_ == "ItemVehicleDriverProperties")
    return RadioButtonGeneral->isChecked() ? kGeneralParamKind : VDC_KAVRO;
  if (entry_ == "ItemVehicleProperties") {
    if (RadioButtonGearRatios->isChecked()) return VDC_DOVELVEHICLESUB;
    if (RadioButtonFuel->isChecked()) return VDC_DOVELVEHICLEDIST;
    return VDC_DOVELVEHICLE;
  }
  if (entry_ == "ItemDriverProperties") return VDC_DOVELDRIVER;
  if (entry_ == "ItemSettingsDOVEL") return VDC_DOVELGENERAL;
  if (entry_ == "ItemICCParameters") return VDC_DOVELICC;
  return -1;
}

std::string TPageParameters::Title() const {
  if (entry_ == "ItemVehicleDriverProperties") return "Traffic: Vehicle Driver properties";
  if (entry_ == "ItemVehicleProperties") return "Traffic: Vehicle properties";
  if (entry_ == "ItemDriverProperties") return "Traffic: Driver properties";
  if (entry_ == "ItemSettingsDOVEL") return "Simulate: Settings";
  if (entry_ == "ItemICCParameters") return "Traffic: ICC parameters";
  return {};
}

int TPageParameters::ChosenType() const {
  const int kind = Kind();
  // The combo index is returned only for kinds with a type list, and it is -1 when the list is
  // empty.
  if (kind < 0 || kind == kGeneralParamKind || !HasTypes(kind)) return -1;
  return ComboBoxVDCType->currentIndex();
}

bool TPageParameters::IndividualRows() const { return Kind() != kGeneralParamKind; }

QSlider* TPageParameters::TrackBar(int row) const {
  return qobject_cast<QSlider*>(StringGridVDC->cellWidget(row, kSliderColumn));
}

void TPageParameters::RebuildParamGrid() {
  const int kind = Kind();
  if (kind < 0 || rebuilding_) return;
  rebuilding_ = true;
  KDConfig& config = host_.config();
  // Every mode other than DOVEL counts as kavro here; it decides whether Reset All is shown and
  // how wide the name column is.
  const bool kavro = mode_ != DOVEL;
  // Step 1: the controls of the entry.
  const bool typed = kind != kGeneralParamKind && HasTypes(kind);
  LabelVDCType->setText(entry_ == "ItemDriverProperties"    ? "Driver type"
                        : entry_ == "ItemVehicleProperties" ? "Vehicle type"
                                                            : "Vehicle/Driver type");
  LabelVDCType->setVisible(typed);
  ComboBoxVDCType->setVisible(typed);
  // Gear ratios and fuel belong to the vehicle types, so their list, count and New/Delete use
  // VDC_DOVELVEHICLE.
  const int typeKind =
      kind == VDC_DOVELVEHICLESUB || kind == VDC_DOVELVEHICLEDIST ? VDC_DOVELVEHICLE : kind;
  const bool newDelete = typed && (typeKind == VDC_KAVRO || typeKind == VDC_DOVELVEHICLE ||
                                   typeKind == VDC_DOVELDRIVER);
  BitBtnNewVDCType->setVisible(newDelete);
  BitBtnDeleteVDCType->setVisible(newDelete);
  BitBtnResetAll->setVisible(kavro);
  const bool seed = entry_ == "ItemSettingsDOVEL";
  LabelDovelSeed->setVisible(seed);
  EditDovelSeed->setVisible(seed);
  if (seed) EditDovelSeed->setText(QString::number(config.Seed()));
  RadioButtonIndividual->setVisible(entry_ == "ItemVehicleDriverProperties");
  RadioButtonGeneral->setVisible(entry_ == "ItemVehicleDriverProperties" ||
                                 entry_ == "ItemVehicleProperties");
  RadioButtonGearRatios->setVisible(entry_ == "ItemVehicleProperties");
  RadioButtonFuel->setVisible(entry_ == "ItemVehicleProperties");
  // Step 2: the type list.
  if (typed) {
    const int count = std::max(0, config.VDCTypeCount(typeKind));
    // The choice survives a rebuild when it is still in range, otherwise the first type is chosen;
    // index 2 after a delete that leaves two types falls back to index 0.
    const int chosen = ComboBoxVDCType->currentIndex();
    ComboBoxVDCType->clear();
    for (int t = 1; t <= count; ++t) ComboBoxVDCType->addItem(QString::number(t));
    ComboBoxVDCType->setCurrentIndex(chosen >= 0 && chosen < count ? chosen : 0);
    // New is disabled at the kind's maximum and Delete when only one type is left.
    BitBtnNewVDCType->setEnabled(count < KDConfig::MaxVDCTypes(typeKind));
    BitBtnDeleteVDCType->setEnabled(count > 1);
  }
  // Steps 3 to 5: the rows.
  rows_ = BuildParamGridRows(config, kind, typed ? ChosenType() : -1);
  StringGridVDC->setColumnWidth(0, kavro ? 110 : 160);
  StringGridVDC->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) SetParamGridRow(r, rows_[r]);
  rebuilding_ = false;
  host_.changed();
}

void TPageParameters::SetParamGridRow(int row, const ParamGridRow& data) {
  // A row whose format has no known type, or whose step count is not positive, is reported and its
  // cells are not set.
  if (ParamFormatType(data.format) == ParamValueType::Unknown) {
    ProgramError("SetParamGridRow: Cannot determine type of variable");
    return;
  }
  if (data.steps <= 0) {
    ProgramError("SetParamGridRow: Non-positive StepCount");
    return;
  }
  const QString texts[4] = {FromText(data.name), FromText(data.LowText()),
                            FromText(data.HighText()), FromText(data.ValueText())};
  for (int c = 0; c < 4; ++c) {
    auto* item = new QTableWidgetItem(texts[c]);
    item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    item->setToolTip(FromText(data.description));
    // Cells other than the value are only enabled, so they can be neither selected nor edited.
    if (c != kValueColumn) item->setFlags(Qt::ItemIsEnabled);
    StringGridVDC->setItem(row, c, item);
  }
  // The slider of a row is created once and reused by later rebuilds. With tracking off,
  // valueChanged fires when the slider is released rather than during a drag, and the lambda keeps
  // the row it was made for.
  QSlider* slider = TrackBar(row);
  if (!slider) {
    slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QString("TrackBar%1").arg(row));
    slider->setTracking(false);
    StringGridVDC->setCellWidget(row, kSliderColumn, slider);
    connect(slider, &QSlider::valueChanged, this,
            [this, row](int position) { SliderChange(row, position); });
  }
  // Blocking signals keeps the new range and position from calling SliderChange.
  const QSignalBlocker block(slider);
  slider->setToolTip(FromText(data.description));
  slider->setMaximum(data.steps);
  slider->setPageStep(SliderPageSize(data.steps));
  slider->setTickInterval(SliderPageSize(data.steps));
  slider->setTickPosition(QSlider::TicksBelow);
  // SliderPosition maps the value within low to high onto 0 to steps.
  slider->setValue(SliderPosition(data.low, data.high, data.steps, data.value));
}

bool TPageParameters::AskCalibrationWarning() {
  // Returns true when the change must be cancelled. DOVEL mode never asks, and after one
  // acceptance the question is not asked again.
  if (mode_ == DOVEL || calibrationAccepted_) return false;
  if (!host_.ask("Are you sure ?", kCalibrationQuestion, false)) {
    // Declining rebuilds the grid so the slider or the typed text shows the stored value again.
    RebuildParamGrid();
    return true;
  }
  calibrationAccepted_ = true;
  return false;
}

void TPageParameters::SliderChange(int row, int position) {
  // changing_ stops re-entry while a change is being stored, and rebuilding_ ignores positions set
  // during a rebuild.
  if (changing_ || rebuilding_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  changing_ = true;
  const int kind = Kind();
  // A kind with types but no chosen type has nowhere to store the value.
  if (kind != kGeneralParamKind && HasTypes(kind) && ChosenType() < 0) {
    changing_ = false;
    return;
  }
  if (AskCalibrationWarning()) {
    changing_ = false;
    return;
  }
  host_.recordUndo(mode_ == DOVEL ? "parameter change" : "change vehicle driver parameter");
  const ParamGridRow& data = rows_[row];
  // The position becomes a value through ModelSliderValue in DOVEL mode and through SliderValue
  // otherwise, both from low, high and steps.
  StoreParamValue(host_.config(), kind, ChosenType(), row,
                  mode_ == DOVEL ? ModelSliderValue(data.low, data.high, data.steps, position)
                                 : SliderValue(data.low, data.high, data.steps, position));
  changing_ = false;
  // The rebuild shows the value as stored in both the value cell and the slider.
  RebuildParamGrid();
}

void TPageParameters::StringGridVDCValueEdited(int row, const std::string& text) {
  if (changing_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  const ParamGridRow data = rows_[row];
  float value = 0;
  std::string message;
  // Text that does not parse shows the message, and the rebuild puts the stored text back.
  if (!ParseParamValue(data, text, value, message)) {
    UserMessage(ReportKind::Error, "Error", message);
    RebuildParamGrid();
    return;
  }
  // An unchanged value only redraws the grid, with no question and no undo point.
  if (value == data.value) {
    RebuildParamGrid();
    return;
  }
  changing_ = true;
  if (AskCalibrationWarning()) {
    changing_ = false;
    return;
  }
  host_.recordUndo(mode_ == DOVEL ? "parameter change" : "change vehicle driver parameter");
  StoreParamValue(host_.config(), Kind(), ChosenType(), row, value);
  changing_ = false;
  RebuildParamGrid();
}

std::string TPageParameters::AddLabel() const {
  if (mode_ != DOVEL) return "add vehicle driver combination";
  return Kind() == VDC_DOVELDRIVER ? "add driver type" : "add vehicle type";
}

std::string TPageParameters::DeleteLabel() const {
  if (mode_ != DOVEL) return "delete vehicle driver combination";
  return Kind() == VDC_DOVELDRIVER ? "delete driver type" : "delete vehicle type";
}

void TPageParameters::BitBtnNewVDCTypeClick() {
  // Gear ratios and fuel add types to the vehicle types.
  const int kind =
      Kind() == VDC_DOVELVEHICLESUB || Kind() == VDC_DOVELVEHICLEDIST ? VDC_DOVELVEHICLE : Kind();
  KDConfig& config = host_.config();
  // Nothing happens at the maximum or when the calibration question is declined; the undo point is
  // recorded only after both checks pass.
  if (config.VDCTypeCount(kind) >= KDConfig::MaxVDCTypes(kind) || AskCalibrationWarning()) return;
  host_.recordUndo(AddLabel());
  const int count = host_.config().AddVDCType(kind);
  // The first rebuild refills the list so that index count-1 exists; the second shows the rows of
  // the newly chosen type.
  RebuildParamGrid();
  if (count > 0) ComboBoxVDCType->setCurrentIndex(count - 1);
  RebuildParamGrid();
}

void TPageParameters::BitBtnDeleteVDCTypeClick() {
  const int kind =
      Kind() == VDC_DOVELVEHICLESUB || Kind() == VDC_DOVELVEHICLEDIST ? VDC_DOVELVEHICLE : Kind();
  const int type = ChosenType();
  // At least one type is always kept.
  if (type < 0 || host_.config().VDCTypeCount(kind) <= 1 || AskCalibrationWarning()) return;
  host_.recordUndo(DeleteLabel());
  host_.config().DeleteVDCType(kind, type);
  RebuildParamGrid();
}

void TPageParameters::BitBtnResetAllClick() {
  if (!host_.ask("Are you sure ?", "Reset ALL Vehicle Driver Parameters ?", true)) return;
  host_.recordUndo("reset all vehicle driver parameters");
  host_.config().SetDefaultParams();
  // The calibration question is asked again at the next change after a reset.
  calibrationAccepted_ = false;
  RebuildParamGrid();
}

bool TPageParameters::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGridVDC->viewport() && event->type() == QEvent::MouseMove) {
    const int row =
        StringGridVDC->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
    // A pointer below the last row clears the status text.
    host_.status(row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].description : "");
  }
  return QWidget::eventFilter(watched, event);
}

void TPageParameters::EditDovelSeedExit() {
  KDConfig& config = host_.config();
  bool ok = false;
  const qulonglong value = EditDovelSeed->text().toULongLong(&ok);
  // Empty text fails toULongLong, and a value such as 3000000000 is above the int range; either
  // way the stored seed is shown again.
  if (!ok || value > 2147483647ULL) {
    EditDovelSeed->setText(QString::number(config.Seed()));
    return;
  }
  // An unchanged seed records no undo point.
  if (static_cast<int>(value) == config.Seed()) return;
  host_.recordUndo("random seed");
  config.SetSeed(static_cast<int>(value));
  host_.changed();
}

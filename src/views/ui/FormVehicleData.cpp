/*
 * Shows one vehicle's values as a parameter and value grid in a tool window that stays on top. The
 * default texts live as named labels in a hidden panel, so Text can look them up by name.
 * ShowVehicleData builds the title and rows from them, calls PatchForm before the first fill and
 * sizes the window once, and closeEvent clears the remembered vehicle number.
 */
#include "views/ui/FormVehicleData.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "kernel/RoadObject.h"
#include "patches/ui/PatchForm.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"
#include "views/NumberFormat.h"
#include "views/ObjectListTable.h"

namespace {

// Each entry pairs a label name with its default text, a caption and a format joined by '|'; this
// order is the order of the captions passed to VehicleDataRows.
const char* const kRowLabels[8][2] = {{"LabelVehicleType", "Vehicle type|%1.0f"},
                                      {"LabelLane", "Lane|%1.0f"},
                                      {"LabelPosition", "Position|%4.1fm"},
                                      {"LabelSpeed", "Speed|%4.1f km/h"},
                                      {"LabelAcceleration", "Acceleration|%4.2f m/s\xb2"},
                                      {"LabelSpecificPower", "Specific power|%5.2f kW/ton"},
                                      {"LabelDestination", "Destination|%s"},
                                      {"LabelMerge", "Merge|%s %d%%"}};

}  // namespace

TFormVehicleData::TFormVehicleData(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("FormVehicleData");
  texts_ = new QWidget(this);
  texts_->setObjectName("PanelTexts");
  texts_->setVisible(false);
  auto addText = [this](const char* name, const std::string& text) {
    auto* label = new QLabel(FromText(text), texts_);
    label->setObjectName(name);
  };
  for (const auto& [name, text] : kRowLabels) addText(name, text);
  addText("LabelParameter", "Parameter");
  addText("LabelValue", "Value");
  addText("LabelFormatWindowCaption", "Vehicle %d: time %.1fs");

  StringGridValues = new QTableWidget(8, 2, this);
  StringGridValues->setObjectName("StringGridValues");
  StringGridValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridValues->verticalHeader()->setVisible(false);
  StringGridValues->horizontalHeader()->setStretchLastSection(true);
  // Rows are the font height plus 4 px, which the first fill sums into the window height.
  StringGridValues->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(StringGridValues);
  resize(260, 200);
}

std::string TFormVehicleData::Text(const char* label) const {
  auto* widget = texts_->findChild<QLabel*>(label);
  // A name with no label gives an empty string.
  return widget ? ToText(widget->text()) : std::string();
}

void TFormVehicleData::ShowVehicleData(const RoadObject& vehicle, double time) {
  if (!filled_) PatchForm(this);
  // "Vehicle %d: time %.1fs": the number first, the time second.
  std::string caption = Text("LabelFormatWindowCaption");
  // The vehicle number is put in by hand so that the time is the one number left for
  // FormatOneNumber, and a caption without "%d" shows no number; for vehicle 17 the caption
  // becomes "Vehicle 17: time %.1fs" before the time is formatted.
  size_t number = caption.find("%d");
  if (number != std::string::npos) caption.replace(number, 2, std::to_string(vehicle.Number()));
  caption = FormatOneNumber(caption, time, "Vehicle ? : time %.1fs");
  setWindowTitle(FromText(caption));
  StringGridValues->setHorizontalHeaderLabels(
      {FromText(Text("LabelParameter")), FromText(Text("LabelValue"))});
  std::vector<std::string> captions;
  for (const auto& entry : kRowLabels) captions.push_back(Text(entry[0]));
  const auto rows = VehicleDataRows(vehicle, captions);
  StringGridValues->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    StringGridValues->setItem(r, 0, new QTableWidgetItem(FromText(rows[r].first)));
    StringGridValues->setItem(r, 1, new QTableWidgetItem(FromText(rows[r].second)));
  }
  vehicle_ = vehicle.Number();
  // Only the first fill sizes the window: its height is the header plus all row heights plus 4 px,
  // and its width grows to the header length plus 24 px but never shrinks.
  if (!filled_) {
    filled_ = true;
    StringGridValues->resizeColumnsToContents();
    const int height = StringGridValues->horizontalHeader()->height() +
                       StringGridValues->verticalHeader()->length() + 4;
    resize(std::max(width(), StringGridValues->horizontalHeader()->length() + 24), height);
  }
}

void TFormVehicleData::closeEvent(QCloseEvent* event) {
  // -1 marks that no vehicle is shown once the window closes.
  vehicle_ = -1;
  event->accept();
}

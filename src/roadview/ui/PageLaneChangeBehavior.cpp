/*
 * Holds the settings that lane change areas are generated from: a required length, a voluntary
 * length and an extra required length per lane. The Rebuild and Update buttons regenerate the
 * areas from these settings, each as one undo step. Key presses in the fields are filtered: Enter
 * does nothing and refused characters beep. Rebuild is enabled only while the two lengths allow
 * it. The page can also host the destination panel from the areas page, and it sets the
 * all-lane-change flag over the road selection.
 */
#include "roadview/ui/PageLaneChangeBehavior.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "roadview/RoadEditing.h"
#include "shell/ui/QtText.h"

namespace {

// Adds a caption, an edit with its starting text and a unit in columns 0 to 2 of one row.
QLineEdit* AddField(QWidget* parent, QGridLayout* layout, int row, const char* name,
                    const char* caption, const char* unit, const char* value) {
  layout->addWidget(new QLabel(caption, parent), row, 0);
  auto* edit = new QLineEdit(value, parent);
  edit->setObjectName(name);
  edit->setMaximumWidth(80);
  layout->addWidget(edit, row, 1);
  layout->addWidget(new QLabel(unit, parent), row, 2);
  return edit;
}

}  // namespace

TPageLaneChangeBehavior::TPageLaneChangeBehavior(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("PageLaneChangeBehavior");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  EditLaneChangeRequired = AddField(this, layout, 0, "EditLaneChangeRequired",
                                    "Required lane change length", "m", "600");
  EditLaneChangeVoluntary = AddField(this, layout, 1, "EditLaneChangeVoluntary",
                                     "Voluntary lane change length", "m", "600");
  EditAddtionalRequiredLength =
      AddField(this, layout, 2, "EditAddtionalRequiredLength",
               "Additional required lane change length", "m / lane", "200");
  BitBtnRebuildLaneChangeAreas = new QPushButton("Rebuild lane change areas", this);
  BitBtnRebuildLaneChangeAreas->setObjectName("BitBtnRebuildLaneChangeAreas");
  BitBtnUpdateLaneChangeAreas = new QPushButton("Update lane change areas", this);
  BitBtnUpdateLaneChangeAreas->setObjectName("BitBtnUpdateLaneChangeAreas");
  layout->addWidget(BitBtnRebuildLaneChangeAreas, 0, 3);
  layout->addWidget(BitBtnUpdateLaneChangeAreas, 1, 3);
  layout->setColumnStretch(4, 1);
  for (QLineEdit* edit :
       {EditLaneChangeRequired, EditLaneChangeVoluntary, EditAddtionalRequiredLength}) {
    edit->installEventFilter(this);
    // textChanged fires on every change, including changes made from code, so the Rebuild button
    // follows each keystroke.
    connect(edit, &QLineEdit::textChanged, this, &TPageLaneChangeBehavior::FieldsChange);
  }
  connect(BitBtnRebuildLaneChangeAreas, &QPushButton::clicked, this, [this] { Regenerate(false); });
  connect(BitBtnUpdateLaneChangeAreas, &QPushButton::clicked, this, [this] { Regenerate(true); });
}

// The undo point is recorded before the areas are regenerated, so undo brings back the earlier
// areas. keepLengths true calls UpdateLaneChangeAreas; false calls GenerateLaneChangeAreas.
void TPageLaneChangeBehavior::Regenerate(bool keepLengths) {
  host_.recordUndo(host_.text("LabelRebuildLaneChangeAreas"));
  const LaneChangeSettings settings = Settings();
  const DebugSink debug = host_.debug;
  if (keepLengths)
    UpdateLaneChangeAreas(host_.config(), settings, debug);
  else
    GenerateLaneChangeAreas(host_.config(), settings, debug);
  host_.changed();
}

void TPageLaneChangeBehavior::ToggleAllLaneChange(int pressSection, int pressLane) {
  KDConfig& config = host_.config();
  // The pressed cell is clamped into the road: section 0..Boundaries(), lane 0..MaxLane()-1.
  const int section = std::min(std::max(pressSection, 0), config.Boundaries());
  const int lane = std::min(std::max(pressLane, 0), config.MaxLane() - 1);
  // Every selected cell gets the flipped value of the pressed cell, not its own flipped value. If
  // the pressed cell holds 0, all selected cells become 1, including cells that were already 1.
  const float v = 1.0f - config.PhysicalSectionProperty(section, lane, PP_ALLLANECHANGE);
  host_.recordUndo(host_.text("LabelChangeAllLaneChangeRequired"));
  const SelectedRange r = SelectedCells(config, host_.selection());
  for (int s = r.sectionLo; s <= r.sectionHi; ++s)
    for (int l = r.laneLo; l <= r.laneHi; ++l)
      config.SetPhysicalSectionProperty(s, l, PP_ALLLANECHANGE, v);
  host_.changed();
}

void TPageLaneChangeBehavior::HostSinkList(QWidget* list) {
  auto* grid = static_cast<QGridLayout*>(layout());
  if (grid->indexOf(list) >= 0) return;
  // The panel goes to row 3, under the three fields. addWidget reparents it, which hides it, so it
  // is shown again; ReclaimSinkList on the areas page takes it back.
  grid->addWidget(list, 3, 0, 1, 2);
  list->show();
}

LaneChangeSettings TPageLaneChangeBehavior::Settings() const {
  return LaneChangeSettingsFromText(ToText(EditLaneChangeRequired->text()),
                                    ToText(EditLaneChangeVoluntary->text()),
                                    ToText(EditAddtionalRequiredLength->text()));
}

// A length above 9999 m cannot be typed; Enter stays in the field.
bool TPageLaneChangeBehavior::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Enter is consumed and nothing else happens.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
  const QString text = key->text();
  // Only single printable characters typed without a selection are checked. With a selection, the
  // typed character replaces the selected text, so the current text says nothing about the result.
  if (text.size() == 1 && text[0].isPrint() && !edit->hasSelectedText() &&
      LaneChangeSettingKeyRefused(ToText(edit->text()), text[0].toLatin1())) {
    QApplication::beep();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TPageLaneChangeBehavior::FieldsChange() {
  // Only the required and voluntary lengths decide Rebuild; the Update button is left as it is.
  BitBtnRebuildLaneChangeAreas->setEnabled(LaneChangeRebuildAllowed(
      ToText(EditLaneChangeRequired->text()), ToText(EditLaneChangeVoluntary->text())));
}

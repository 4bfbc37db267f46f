/*
 * Builds the road layout page from a hint and one button per lane type command, seven to a row,
 * each button emitting SetLaneTypeClick with its command. SetProgramMode shows only the buttons
 * the program mode allows, and SetAvailability enables each button or adds the reason for refusing
 * it to that button's tooltip.
 */
#include "roadview/ui/PageRoadLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "shell/ui/QtText.h"

namespace {

// Short button captions; the hints say it in full.
const char* const kButtonCaptions[kLaneTypeCommands] = {
    "Unpaved",     "No change",  "Change right", "Change left", "Any change",
    "Force right", "Force left", "Blocked",      "Paved",       "ICC lane",
    "Taper on",    "Taper off",  "Teleport in",  "Teleport out"};

}  // namespace

TPageRoadLayout::TPageRoadLayout(QWidget* parent) : QWidget(parent) {
  setObjectName("PageRoadLayout");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* hint = new QLabel(
      "Drag over the road to select sections and lanes, then choose a lane type. Click a "
      "section number above the road to split, delete or resize the section.",
      this);
  hint->setObjectName("LabelRoadLayoutHint");
  hint->setWordWrap(true);
  layout->addWidget(hint, 0, 0, 1, 7);
  // The index is the command's value; command 9, for instance, lands on row 1 + 9/7 = 2, column
  // 9%7 = 2, below the hint in row 0.
  for (int i = 0; i < kLaneTypeCommands; ++i) {
    const auto command = static_cast<LaneTypeCommand>(i);
    const LaneTypeCommandInfo& info = LaneTypeCommandOf(command);
    auto* button = new QPushButton(kButtonCaptions[i], this);
    button->setObjectName(info.button);
    button->setToolTip(info.hint);
    // Without focus the buttons leave keyboard focus on whatever widget held it when they were
    // clicked.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button, 1 + i / 7, i % 7);
    connect(button, &QPushButton::clicked, this,
            [this, command] { emit SetLaneTypeClick(command); });
    buttons_[i] = button;
  }
}

void TPageRoadLayout::SetProgramMode(int programMode) {
  for (int i = 0; i < kLaneTypeCommands; ++i)
    buttons_[i]->setVisible(LaneTypeButtonVisible(static_cast<LaneTypeCommand>(i), programMode));
}

void TPageRoadLayout::SetAvailability(const std::array<std::string, kLaneTypeCommands>& refusals) {
  for (int i = 0; i < kLaneTypeCommands; ++i) {
    QPushButton* button = buttons_[i];
    button->setEnabled(refusals[i].empty());
    // The reason follows the button's hint (as a text patch may have worded it).
    const QString previous = button->property("refusal").toString();
    QString hint = button->toolTip();
    // The reason added last time is kept in the "refusal" property and cut off before the new one
    // is added, so a tooltip "X: a" becomes "X" and then "X: b" rather than stacking reasons.
    if (!previous.isEmpty() && hint.endsWith(previous)) hint.chop(previous.size());
    const QString reason = refusals[i].empty() ? QString() : ": " + FromText(refusals[i]);
    button->setProperty("refusal", reason);
    button->setToolTip(hint + reason);
  }
}

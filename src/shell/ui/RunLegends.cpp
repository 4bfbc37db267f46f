/*
 * Builds the colour legends of the run page as overlapping panels of the same size, each tagged
 * with a colour scheme index, and shows only the panels of the chosen scheme. BuildPanels creates
 * every fixed panel once. ShowScheme then shows the panels whose tag matches. SetProgramMode picks
 * between the two sub-panels of the follow state legend, and between the destination and ICC
 * legends, which both carry tag 4. The destination legend starts empty; RebuildDestinations fills
 * it from the configuration's sinks. Swatches placed through AddSwatch keep their scheme colour as
 * a packed property, and SwatchColors reads it back beside the colour each swatch actually shows.
 */
#include "shell/ui/RunLegends.h"

#include <QFrame>
#include <QLabel>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "roadview/ui/QtColor.h"
#include "shell/ui/QtText.h"

namespace {

constexpr int kLegendWidth = 320;   // [pixels]
constexpr int kLegendHeight = 100;  // [pixels]: four rows of 25
constexpr int kSwatchSize = 13;     // [pixels]
// Two columns of kColumnWidth fill the width. Five rows of kRowHeight starting at 2 put the last
// swatch at 82, so it ends at 82 + 13 = 95, inside the height.
constexpr int kRowHeight = 20;      // [pixels]
constexpr int kColumnWidth = 160;   // [pixels]
// Each panel's scheme index; ShowScheme and SwatchColors compare it with the requested scheme.
const char* const kTagProperty = "tag";
// The colour a swatch stands for in its scheme, as 0xRRGGBB.
const char* const kSchemeColorProperty = "schemeColor";

RgbColor ToRgb(const QColor& c) {
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue())};
}

// Packs the colour as 0xRRGGBB so it fits in a QVariant property, and Unpacked reverses it: (255,
// 128, 0) gives 0xFF8000 and back.
unsigned Packed(RgbColor c) { return (unsigned{c.r} << 16) | (unsigned{c.g} << 8) | c.b; }

RgbColor Unpacked(unsigned v) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

// A bordered square of kSwatchSize. Auto fill paints the palette's Window role as the background,
// so setting that role is what colours it.
QFrame* MakeSwatch(QWidget* parent, const QString& name, RgbColor color) {
  auto* swatch = new QFrame(parent);
  swatch->setObjectName(name);
  swatch->setFrameShape(QFrame::Box);
  swatch->setFixedSize(kSwatchSize, kSwatchSize);
  swatch->setAutoFillBackground(true);
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  swatch->setPalette(palette);
  return swatch;
}

// A caption to the right of its swatch, vertically centred on it.
QLabel* MakeCaption(QWidget* parent, const QString& name, const QString& text, int left, int top,
                    int width) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  const int height = label->fontMetrics().height();
  // The caption starts 5 pixels right of the swatch. With a font height of 16 its top is top + 6 -
  // 8, two pixels above the swatch, so both share a centre line.
  label->setGeometry(left + kSwatchSize + 5, top + kSwatchSize / 2 - height / 2, width, height);
  return label;
}

struct SwatchEntry {
  const char* name;
  RgbColor color;
  const char* caption;
};

}  // namespace

// Starts with scheme 0, the speed legend, shown.
TRunLegends::TRunLegends(QWidget* parent) : QWidget(parent) {
  setObjectName("PanelLegends");
  setFixedSize(kLegendWidth, kLegendHeight);
  BuildPanels();
  ShowScheme(0);
}

// Every panel covers the whole legend from the origin, so the panels overlap and only their
// visibility decides which one is seen.
QWidget* TRunLegends::AddPanel(const char* name, int tag) {
  auto* panel = new QWidget(this);
  panel->setObjectName(name);
  panel->setProperty(kTagProperty, tag);
  panel->setGeometry(0, 0, kLegendWidth, kLegendHeight);
  panels_.push_back(panel);
  return panel;
}

// Swatch `index` of a panel: five rows per column.
QWidget* TRunLegends::AddSwatch(QWidget* panel, const char* name, RgbColor color,
                                const QString& caption, int index) {
  QFrame* swatch = MakeSwatch(panel, name, color);
  swatch->setProperty(kSchemeColorProperty, Packed(color));
  // Indexes 0 to 4 fill column 0 and 5 to 9 fill column 1; index 7 lands at left 160, top 2 * 20 +
  // 2 = 42.
  const int left = (index / 5) * kColumnWidth;
  const int top = (index % 5) * kRowHeight + 2;
  swatch->move(left, top);
  // The caption is named after the swatch plus "Caption"; BuildPanels finds the vehicle type
  // captions by that name.
  MakeCaption(panel, QString(name) + "Caption", caption, left, top, kColumnWidth - 20);
  return swatch;
}

void TRunLegends::BuildPanels() {
  QWidget* speed = AddPanel("PanelLegendSpeed", 0);
  // These swatches are placed directly, without the scheme colour property, so SwatchColors never
  // reports them. Their colour is the contour colour at the speed's fraction of 150 km/h.
  for (int i = 0; i < 4; ++i) {
    const int kmh = SPEED_LEGEND_STEPS[i];
    QFrame* swatch =
        MakeSwatch(speed, QString("PanelSpeedColor%1").arg(kmh), ContourColor(kmh / 150.0));
    swatch->move(0, i * kRowHeight + 2);
    MakeCaption(speed, QString("LabelSpeedColor%1").arg(kmh), QString("%1 km/h").arg(kmh), 0,
                i * kRowHeight + 2, kColumnWidth);
  }

  QWidget* acceleration = AddPanel("PanelLegendAcceleration", 1);
  const SwatchEntry accelerations[] = {
      {"PanelAccelerationColorGreen", RoadColor::Lime, "Accelerating"},
      {"PanelAccelerationColorWhite", RoadColor::White, "Constant speed"},
      {"PanelAccelerationColorGray", RoadColor::Gray, "Stationary"},
      {"PanelAccelerationColorYellow", RoadColor::Yellow, "Passive braking"},
      {"PanelAccelerationColorRed", RoadColor::Red, "Active braking"}};
  for (int i = 0; i < 5; ++i)
    AddSwatch(acceleration, accelerations[i].name, accelerations[i].color, accelerations[i].caption,
              i);

  QWidget* follow = AddPanel("PanelLegendFollowState", 2);
  // Two sub-panels of the same tag-2 panel share its area; SetProgramMode shows exactly one of
  // them.
  follow_ = new QWidget(follow);
  follow_->setObjectName("PanelFollowStateColors");
  follow_->setGeometry(0, 0, kLegendWidth, kLegendHeight);
  AddSwatch(follow_, "PanelFollowColorYellow", RoadColor::Yellow, "Sufficient", 0);
  AddSwatch(follow_, "PanelFollowColorRed", RoadColor::Red, "Want more distance", 1);
  mergeIntention_ = new QWidget(follow);
  mergeIntention_->setObjectName("PanelMergeIntention");
  mergeIntention_->setGeometry(0, 0, kLegendWidth, kLegendHeight);
  AddSwatch(mergeIntention_, "PanelMergeLeft", RoadColor::Red, "Wants to merge left", 0);
  AddSwatch(mergeIntention_, "PanelMergeRight", RoadColor::Green, "Wants to merge right", 1);
  AddSwatch(mergeIntention_, "PanelStayInLane", RoadColor::White, "Wants to stay in lane", 2);

  QWidget* types = AddPanel("PanelLegendVehicleType", 3);
  const SwatchEntry typeColors[] = {{"PanelVDCTypeColorMaroon", RoadColor::Brown, "Type 1"},
                                    {"PanelVDCTypeColorRed", RoadColor::Red, "Type 2"},
                                    {"PanelVDCTypeColorOrange", RoadColor::Orange, "Type 3"},
                                    {"PanelVDCTypeColorYellow", RoadColor::Yellow, "Type 4"},
                                    {"PanelVDCTypeColorLime", RoadColor::Lime, "Type 5"},
                                    {"PanelVDCTypeColorAqua", RoadColor::Aqua, "Type 6"},
                                    {"PanelVDCTypeColorFuchsia", RoadColor::Fuchsia, "Type 7"},
                                    {"PanelVDCTypeColorSilver", RoadColor::Silver, "Type 8"}};
  for (int i = 0; i < 8; ++i) {
    // Two columns of four.
    QWidget* swatch = AddSwatch(types, typeColors[i].name, typeColors[i].color,
                                typeColors[i].caption, i < 4 ? i : i + 1);
    // The pair lets ShowVehicleTypes hide a swatch and its caption together. Indexes skip 4, so
    // types 5 to 8 take rows 0 to 3 of the second column and the fifth row of each column stays
    // empty.
    QLabel* caption = types->findChild<QLabel*>(swatch->objectName() + "Caption");
    typeSwatches_.emplace_back(swatch, caption);
    // Kept because SetProgramMode renames this caption.
    if (i == 7) lastTypeCaption_ = caption;
  }

  // This panel stays empty until RebuildDestinations fills it. It shares tag 4 with the ICC panel,
  // and ShowScheme picks one of the two by mode.
  destinations_ = AddPanel("PanelLegendDestination", 4);
  icc_ = AddPanel("PanelLegendICC", 4);
  AddSwatch(icc_, "PanelNoICC", RoadColor::White, "No ICC equipment", 0);
  AddSwatch(icc_, "PanelICCOn", RoadColor::Aqua, "ICC switched on", 1);
  AddSwatch(icc_, "PanelICCOff", RoadColor::Yellow, "ICC switched off", 2);

  QWidget* route = AddPanel("PanelLegendRouteChoice", 5);
  AddSwatch(route, "PanelLeftRouteChosen", RoadColor::Red, "Left route chosen", 0);
  AddSwatch(route, "PanelRightRouteChosen", RoadColor::Lime, "Right route chosen", 1);
  AddSwatch(route, "PanelNoRouteChosen", RoadColor::White, "No route chosen", 2);
  // Must come after the sub-panels and lastTypeCaption_ exist, since SetProgramMode touches them;
  // it also shows the current scheme.
  SetProgramMode(KAVRO);
}

void TRunLegends::ShowVehicleTypes(int count) {
  // The external model shows its types beyond the seventh under the last swatch.
  if (mode_ == DOVEL) count = static_cast<int>(typeSwatches_.size());
  for (size_t i = 0; i < typeSwatches_.size(); ++i) {
    // At least one type stays shown: a count of 0 shows type 1, and a count of 3 shows types 1 to
    // 3.
    const bool shown = static_cast<int>(i) < std::max(count, 1);
    typeSwatches_[i].first->setVisible(shown);
    if (typeSwatches_[i].second) typeSwatches_[i].second->setVisible(shown);
  }
}

void TRunLegends::SetProgramMode(int mode) {
  mode_ = mode;
  const bool dovel = mode == DOVEL;
  // The external model's third scheme is its merge intention, which replaces the follow state.
  mergeIntention_->setVisible(dovel);
  follow_->setVisible(!dovel);
  lastTypeCaption_->setText(dovel ? "Type >= 8" : "Type 8");
  // Shown again because the mode decides between the destination and ICC legends of scheme 4.
  ShowScheme(scheme_);
}

void TRunLegends::ShowScheme(int scheme) {
  scheme_ = scheme;
  const bool dovel = mode_ == DOVEL;
  // A scheme that matches no tag leaves every panel hidden.
  for (QWidget* panel : panels_) {
    bool shown = panel->property(kTagProperty).toInt() == scheme;
    // Both legends of the fifth entry carry its tag; the kernel colours by destination, the
    // external model by its ICC state.
    if (panel == destinations_) shown = shown && !dovel;
    if (panel == icc_) shown = shown && dovel;
    panel->setVisible(shown);
  }
}

void TRunLegends::RebuildDestinations(const KDConfig& config) {
  // Deletes the swatches and captions of the previous build, direct children only.
  for (QWidget* child : destinations_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    delete child;
  const int count = config.SinkCount();
  destinationCount_ = count;
  for (int i = 0; i < count; ++i) {
    // Each of the `count` cells comes from DestinationLegendCell within the legend area; a
    // negative label width is clamped to zero.
    const LegendCell cell = DestinationLegendCell(i, count, kLegendWidth, kLegendHeight);
    QFrame* swatch = MakeSwatch(destinations_, QString("PanelDestinationColor%1").arg(i + 1),
                                DestinationColor(i, count));
    swatch->move(cell.left, cell.top);
    // Children added to a panel that is already on screen stay hidden until shown explicitly.
    swatch->show();
    MakeCaption(destinations_, QString("LabelDestinationColor%1").arg(i + 1),
                FromText(config.SinkName(i)), cell.left, cell.top, std::max(cell.labelWidth, 0))
        ->show();
  }
}

std::vector<std::pair<RgbColor, RgbColor>> TRunLegends::SwatchColors(int scheme) const {
  std::vector<std::pair<RgbColor, RgbColor>> colors;
  // The speed legend (0) and the destination or ICC legends (4) give an empty list.
  if (scheme != 1 && scheme != 2 && scheme != 3 && scheme != 5) return colors;
  for (QWidget* panel : panels_) {
    if (panel->property(kTagProperty).toInt() != scheme) continue;
    // findChildren searches recursively, which reaches the follow state sub-panels. QLabel derives
    // from QFrame, so captions are found too; the missing property check below drops them.
    for (const QFrame* swatch : panel->findChildren<QFrame*>()) {
      const QVariant own = swatch->property(kSchemeColorProperty);
      // Only the sub-panel of the follow state legend that the mode shows counts.
      const QWidget* owner = swatch->parentWidget();
      if (!own.isValid() || (owner == follow_ && mode_ == DOVEL) ||
          (owner == mergeIntention_ && mode_ != DOVEL))
        continue;
      // Pairs the colour stored when the swatch was made with the colour its palette holds now.
      colors.emplace_back(Unpacked(own.toUInt()), ToRgb(swatch->palette().color(QPalette::Window)));
    }
  }
  return colors;
}

/*
 * Backs the road pages' surface-detail editors: reads and writes per-cell physical properties of
 * the configuration over the selected sections and lanes, and builds the texts and menu entries
 * shown for them. The fixed Kavro rows tie a caption to a property, a display factor and an
 * allowed range; SurfaceValue and SetSurfaceValue convert between stored and shown values with
 * that factor. The DOVEL helpers map a detail's minimum, maximum and step onto integer slider
 * positions and back, and write a value only in the shown section, to each selected lane or to
 * lane 0 alone when the detail is not per lane.
 */
#include "roadview/SurfaceDetailEditing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/DovelLink.h"
#include "config/KDConfig.h"
#include "config/RoadTypes.h"
#include "roadview/SurfaceDetailLabels.h"

namespace {

// One Kavro row: shown value = stored value × factor, shown values allowed in low..high, and
// `steps` menu intervals between the two.
struct RowValues {
  float factor, low, high;
  int steps;
  int property;
  RoadDrawKind aspect;
};
// For the first row a stored 0.5 shows as 50, and its menu offers 10, 20, … 100, since (100 - 10)
// / 9 gives a step of 10.
constexpr RowValues kRows[kKavroSurfaceRows] = {
    {100.0f, 10.0f, 100.0f, 9, PP_SPEEDSUPPRESSION, RoadDrawKind::SpeedSuppression},
    {1.0f, 0.0f, 1.0f, 1, PP_NOOVERTAKINGTRUCKS, RoadDrawKind::NoOvertakingTrucks},
    {1.0f, 70.0f, 120.0f, 5, PP_SPEEDLIMIT, RoadDrawKind::SpeedLimit},
};

const char* const kPerMille = "\x89";  // per mille sign (Windows-1252): tenths of a percent

}  // namespace

bool SurfaceDetailRow::PerMille() const { return unit.rfind(kPerMille, 0) == 0; }

// The caption's part before '|' is the name and the rest the unit; with no '|' the whole caption
// is the name and the unit stays empty. An index outside kRows leaves property -1, which reads as
// 0 and allows no value.
SurfaceDetailRow KavroSurfaceRow(int index, const std::string& caption) {
  SurfaceDetailRow row;
  const std::size_t bar = caption.find('|');
  row.name = caption.substr(0, bar);
  row.unit = bar == std::string::npos ? std::string() : caption.substr(bar + 1);
  if (index < 0 || index >= kKavroSurfaceRows) {
    row.property = -1;
    return row;
  }
  const RowValues& values = kRows[index];
  row.factor = values.factor;
  row.low = values.low;
  row.high = values.high;
  row.steps = values.steps;
  row.property = values.property;
  row.aspect = values.aspect;
  return row;
}

float SurfaceValue(const KDConfig& config, const SurfaceDetailRow& row, int section, int lane) {
  if (row.property < 0) return 0.0f;
  return config.PhysicalSectionProperty(section, lane, row.property) * row.factor;
}

int SurfaceFieldValue(const KDConfig& config, const SurfaceDetailRow& row, int section, int lane) {
  // The 0.01 keeps a float product just under a whole number, such as 29.9999, from truncating to
  // one less.
  return static_cast<int>(std::trunc(SurfaceValue(config, row, section, lane) + 0.01f));
}

ShownCell ShownSurfaceCell(const RoadEditSelection& selection) {
  // The selection's first cell, with -1 (nothing selected) read as 0.
  return {std::max(selection.sectionFrom, 0), std::max(selection.laneFrom, 0)};
}

bool SelectionHoldsOpenLane(const KDConfig& config, const RoadEditSelection& selection) {
  const SelectedRange r = SelectedCells(config, selection);
  for (int s = r.sectionLo; s <= r.sectionHi; ++s)
    for (int l = r.laneLo; l <= r.laneHi; ++l) {
      const int type = config.IntPhysicalSectionProperty(s, l, PP_LANETYPE);
      // A cell counts as open when paved and not carrying both merge bits of LANE_MERGEBOTH; one
      // such cell anywhere in the selection suffices.
      if ((type & LANE_PAVED) && (type & LANE_MERGEBOTH) != LANE_MERGEBOTH) return true;
    }
  return false;
}

bool SurfaceValueAllowed(const SurfaceDetailRow& row, int value) {
  if (row.property < 0) return false;
  if (static_cast<float>(value) < row.low || static_cast<float>(value) > row.high) return false;
  // Yes/no rows take only 0 or 1 on top of the range test.
  return !row.YesNo() || value == 0 || value == 1;
}

bool SetSurfaceValue(KDConfig& config, const SurfaceDetailRow& row,
                     const RoadEditSelection& selection, int value) {
  // A value outside the row writes nothing and returns false; otherwise every selected cell gets
  // the same stored value, e.g. 50 on the first row stores 0.5.
  if (!SurfaceValueAllowed(row, value)) return false;
  const float stored = static_cast<float>(value) / row.factor;
  const SelectedRange r = SelectedCells(config, selection);
  for (int s = r.sectionLo; s <= r.sectionHi; ++s)
    for (int l = r.laneLo; l <= r.laneHi; ++l)
      config.SetPhysicalSectionProperty(s, l, row.property, stored);
  return true;
}

std::vector<ValueMenuEntry> SurfaceMenuEntries(const SurfaceDetailRow& row) {
  std::vector<ValueMenuEntry> entries;
  if (row.YesNo()) {
    entries.push_back({0, "&Overtaking trucks OK"});
    entries.push_back({1, "&No overtaking trucks"});
    return entries;
  }
  // A row that is not yes/no but has no steps gets an empty menu.
  if (row.steps < 1) return entries;
  const float step = (row.high - row.low) / static_cast<float>(row.steps);
  char text[64];
  for (int k = 0; k <= row.steps; ++k) {
    // The same 0.01 guard as SurfaceFieldValue; per-mille rows show tenths of a percent, so t = 25
    // reads "2.5 %".
    const int t = static_cast<int>(std::trunc(static_cast<float>(k) * step + row.low + 0.01f));
    if (row.PerMille())
      std::snprintf(text, sizeof text, "%.1f %%", t * 0.1);
    else
      std::snprintf(text, sizeof text, "%d %s", t, row.unit.c_str());
    // Each entry goes on top: the highest value ends first.
    entries.insert(entries.begin(), {t, text});
  }
  return entries;
}

std::vector<ValueMenuEntry> SpeedLimitMenuEntries() {
  std::vector<ValueMenuEntry> entries;
  // 20 .. 150 km/h in steps of 10, with the menu accelerator '&' only on the values up to 100.
  for (int v = 20; v <= 150; v += 10)
    entries.push_back({v, (v <= 100 ? "&" : "") + std::to_string(v) + " km/h"});
  return entries;
}

int TickedMenuEntry(const std::vector<ValueMenuEntry>& entries, int fieldValue) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (std::abs(entries[i].value - fieldValue) < 1) return static_cast<int>(i);
  return -1;
}

std::string SurfaceOtherCaption(const SurfaceDetailRow& row) {
  std::string name = row.name;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // E.g. name "Speed limit" with unit "km/h" gives "Set speed limit [km/h]"; per-mille rows show
  // "[0.1%]" in place of their unit.
  return "Set " + name + " [" + (row.PerMille() ? std::string("0.1%") : row.unit) + "]";
}

bool ScanFieldNumber(const std::string& text, int& value) {
  int v = 0;
  int consumed = 0;
  // %n counts the characters the number took, so trailing text such as "12a" or "12 " fails;
  // `value` is left as it was on failure.
  if (std::sscanf(text.c_str(), "%d%n", &v, &consumed) != 1) return false;
  if (consumed != static_cast<int>(text.size())) return false;
  value = v;
  return true;
}

int SectionSpeedLimit(const KDConfig& config, const RoadEditSelection& selection) {
  // The speed limit lives in lane 0 of each section; the shown section is clamped to
  // 0..Boundaries() and its value rounded to the nearest whole number.
  const int section = std::min(std::max(selection.sectionFrom, 0), config.Boundaries());
  return static_cast<int>(
      std::trunc(config.PhysicalSectionProperty(section, 0, PP_SPEEDLIMIT) + 0.5f));
}

void SetSectionSpeedLimit(KDConfig& config, const RoadEditSelection& selection, int limit) {
  const SelectedRange r = SelectedCells(config, selection);
  for (int s = r.sectionLo; s <= r.sectionHi; ++s)
    config.SetPhysicalSectionProperty(s, 0, PP_SPEEDLIMIT, static_cast<float>(limit));
}

// ---- DOVEL surface details ------------------------------------------------------------------

namespace {

// A step must be positive and every bound finite; otherwise the slider has no positions and values
// fall back to the minimum.
bool UsableSteps(const SurfaceDetailInfo& info) {
  return info.step > 0.0f && info.maximum >= info.minimum && std::isfinite(info.step) &&
         std::isfinite(info.minimum) && std::isfinite(info.maximum);
}

// Float to int without overflow: the slider stays within what a position can hold.
int WholePart(float value, int high) {
  // NaN and non-positive values fail the test and give 0; values at or above `high` give `high`,
  // so the cast cannot overflow.
  if (!(value > 0.0f)) return 0;
  if (value >= static_cast<float>(high)) return high;
  return static_cast<int>(std::trunc(value));
}

constexpr int kMostPositions = 1000000;

}  // namespace

int DetailSliderMaximum(const SurfaceDetailInfo& info) {
  if (!UsableSteps(info)) return 0;
  // The 0.1 absorbs float error in the quotient, e.g. a range of 1 in steps of 0.1 coming out as
  // 9.9999 still gives 10 positions past 0.
  return WholePart((info.maximum - info.minimum) / info.step + 0.1f, kMostPositions);
}

int DetailSliderPosition(const SurfaceDetailInfo& info, float value) {
  if (!UsableSteps(info)) return 0;
  // Adding 0.4 before truncating snaps a value to the next position once it is within 0.6 step
  // below it: minimum 0, step 0.5, value 0.3 gives 1.0, position 1; value 0.25 gives 0.9, position
  // 0.
  return WholePart((value - info.minimum) / info.step + 0.4f, DetailSliderMaximum(info));
}

float DetailSliderValue(const SurfaceDetailInfo& info, int position) {
  if (!UsableSteps(info)) return info.minimum;
  const float value = static_cast<float>(std::max(position, 0)) * info.step + info.minimum;
  // Negative positions read as 0, and the value never passes the maximum even where the step does
  // not divide the range evenly.
  return std::min(value, info.maximum);
}

std::string DetailValueText(const SurfaceDetailInfo& info, float value) {
  return FormatDetailText({info.perLane, info.type == 1, info.format}, value);
}

std::string DetailPerLaneComment(const SurfaceDetailInfo& info) {
  // Empty for per-lane details.
  return info.perLane ? std::string() : info.caption + " affects all lanes at once";
}

float ShownDetailValue(const KDConfig& config, const RoadEditSelection& selection, int detail,
                       bool perLane) {
  if (detail < 0 || detail > PP_SURFACEDETAIL_LAST) return 0.0f;
  const ShownCell cell = ShownSurfaceCell(selection);
  const int section = std::min(cell.section, config.Boundaries());
  if (!perLane) return config.PhysicalSectionProperty(section, 0, detail);
  // The model's roads keep their lanes at the right: the first selected lane is often not a
  // lane at all, and has no value the model would take. Show the first one that is.
  const SelectedRange r = SelectedCells(config, selection);
  // Falls back to the shown cell's lane, kept below MaxLane(), when no selected lane is paved or
  // carries LANE_ICC.
  int lane = std::min(cell.lane, config.MaxLane() - 1);
  for (int l = r.laneLo; l <= r.laneHi; ++l)
    if (config.IntPhysicalSectionProperty(section, l, PP_LANETYPE) & (LANE_PAVED | LANE_ICC)) {
      lane = l;
      break;
    }
  return config.PhysicalSectionProperty(section, lane, detail);
}

SelectedRange DetailCells(const KDConfig& config, const RoadEditSelection& selection,
                          bool perLane) {
  SelectedRange range = SelectedCells(config, selection);
  // Detail edits touch only the shown section, not the whole selected section range; details that
  // are not per lane keep lane 0 alone.
  range.sectionLo = range.sectionHi =
      std::min(ShownSurfaceCell(selection).section, config.Boundaries());
  if (!perLane) range.laneLo = range.laneHi = 0;
  return range;
}

void SetDetailValue(KDConfig& config, const RoadEditSelection& selection, int detail, bool perLane,
                    float value) {
  // A detail index outside the surface details changes nothing.
  if (detail < 0 || detail > PP_SURFACEDETAIL_LAST) return;
  const SelectedRange r = DetailCells(config, selection, perLane);
  for (int l = r.laneLo; l <= r.laneHi; ++l)
    config.SetPhysicalSectionProperty(r.sectionLo, l, detail, value);
}

/*
 * Turns the road editor's selection into the cells a command covers, and carries out lane type,
 * section header and clipboard edits on a KDConfig. LaneTypeRefusals walks every selected lane of
 * every selected section and keeps the first reason each command is refused; LaneTypeAvailability
 * reduces those reasons to on/off switches. Each edit step first asks the configuration's matching
 * refusal check and returns its text, so an edit of several steps stops at its first refused step.
 * RefusalOnCopy runs such an edit on a duplicate configuration and selection, leaving the caller's
 * own untouched.
 */
#include "roadview/RoadEditing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "config/KDConfig.h"
#include "config/ProgramError.h"

namespace {

// Either taper flag in a lane type marks the lane as one of a tapered ramp pair.
constexpr int kTaperBits = LANE_TAPERON | LANE_TAPEROFF;

// One entry per LaneTypeCommand, indexed by the enum's number, so the rows must stay in enum order
// and number exactly kLaneTypeCommands.
const LaneTypeCommandInfo kCommands[kLaneTypeCommands] = {
    {"BitBtnG", "ItemG", "&Unpaved", "Unpaved", LANETYPE_UNPAVED},
    {"BitBtnSS", "ItemSS", "&No lane change allowed", "Paved, no lane change allowed",
     LANETYPE_NOCHANGE},
    {"BitBtnSD", "ItemSD", "Lane change to &right allowed", "Paved, lane change to right allowed",
     LANETYPE_CHANGERIGHT},
    {"BitBtnDS", "ItemDS", "Lane change to &left allowed", "Paved, lane change to left allowed",
     LANETYPE_CHANGELEFT},
    {"BitBtnDD", "ItemDD", "Any lane change allowed", "Paved, any lane change allowed",
     LANETYPE_ANYCHANGE},
    {"BitBtnFR", "ItemFR", "&Force right", "Paved, traffic must merge right", LANETYPE_MERGERIGHT},
    {"BitBtnFL", "ItemFL", "F&orce left", "Paved, traffic must merge left", LANETYPE_MERGELEFT},
    {"BitBtnBL", "ItemBL", "&Blocked", "Paved, driving not permitted", LANETYPE_BLOCKED},
    {"BitBtnB", "ItemPavedAllVehiclesAllowed", "Paved, all vehicles allowed",
     "Paved, all vehicles allowed", LANETYPE_DOVEL_PAVED},
    {"BitBtnICC", "ItemPavedICCFacilitated", "Paved, ICC facilitated", "Paved, ICC vehicle lane",
     LANETYPE_DOVEL_ICC},
    {"BitBtnTaperedOnRamp", "ItemTaperedOnRamp", "Tapered on ramp", "Tapered on ramp",
     LANETYPE_TAPERON},
    {"BitBtnTaperedOffRamp", "ItemTaperedOffRamp", "Tapered off ramp", "Tapered off ramp",
     LANETYPE_TAPEROFF},
    {"BitBtnTPIn", "ItemTPIn", "Teleport entrance", "Entrance of teleport", LANETYPE_TELEPORTIN},
    {"BitBtnTPOut", "ItemTPOut", "Teleport exit", "Exit of teleport", LANETYPE_TELEPORTOUT},
};

// The enum's number is the index into kCommands and into the refusal and availability arrays.
int Index(LaneTypeCommand command) { return static_cast<int>(command); }

// The two commands that only DOVEL mode offers.
bool DovelOnly(LaneTypeCommand command) {
  return command == LaneTypeCommand::PavedAllVehicles || command == LaneTypeCommand::PavedIcc;
}

// In DOVEL mode only Unpaved and the two dovel commands are offered.
bool OfferedInDovel(LaneTypeCommand command) {
  return command == LaneTypeCommand::Unpaved || DovelOnly(command);
}

// The lane type bits of one lane in one section, read as an integer.
int LaneTypeOf(const KDConfig& config, int section, int lane) {
  return config.IntPhysicalSectionProperty(section, lane, PP_LANETYPE);
}

}  // namespace

// Each range is filled only when both of its ends are set, else it keeps RoadSelection's default;
// e.g. sectionFrom 2, sectionTo 5 gives upstream 5 and downstream 2.
RoadSelection RoadEditSelection::Drawn() const {
  RoadSelection drawn;
  if (sectionFrom >= 0 && sectionTo >= 0) {
    drawn.upstreamSection = std::max(sectionFrom, sectionTo);
    drawn.downstreamSection = std::min(sectionFrom, sectionTo);
  }
  if (laneFrom >= 0 && laneTo >= 0) {
    drawn.firstLane = std::min(laneFrom, laneTo);
    drawn.lastLane = std::max(laneFrom, laneTo);
  }
  return drawn;
}

// Rounds to the nearest metre: 12.5 m under the pixel gives 13, 12.4 gives 12.
int PixelToPosition(const RoadViewport& view, int x) {
  return static_cast<int>(std::floor(PositionUnderPixel(view, x) + 0.5));
}

// Rows 0 .. 4 are the margin above the lanes; y = 5 is the top row of lane 0, and any lane index
// at or past `lanes` lies below the road.
int LaneAtY(int y, int lanes) {
  if (y <= 4) return -1;
  const int lane = (y - 5) / LANE_HEIGHT;
  return lane >= lanes ? -1 : lane;
}

// After sorting, an unset lane start (-1) clears the lane end too; sections sort the other way,
// larger (upstream) index first, so a -1 lands in sectionTo and clears sectionFrom.
void OrderSelection(RoadEditSelection& s) {
  if (s.laneFrom > s.laneTo) std::swap(s.laneFrom, s.laneTo);
  if (s.laneFrom < 0) s.laneTo = -1;
  if (s.sectionFrom < s.sectionTo) std::swap(s.sectionFrom, s.sectionTo);
  if (s.sectionTo < 0) s.sectionFrom = -1;
}

std::string SelectionDebugLine(const RoadEditSelection& s) {
  return Format("Section=%d..%d, lane=%d..%d", s.sectionFrom, s.sectionTo, s.laneFrom, s.laneTo);
}

// Starts with the whole road and narrows a range only when both its ends are set; the upper lane
// end and both section ends are clamped to the road, so a selection made on a larger road still
// names cells that exist.
SelectedRange SelectedCells(const KDConfig& config, const RoadEditSelection& s) {
  SelectedRange range{0, config.MaxLane() - 1, 0, config.Boundaries()};
  if (s.laneFrom >= 0 && s.laneTo >= 0) {
    range.laneLo = std::min(s.laneFrom, s.laneTo);
    range.laneHi = std::min(std::max(s.laneFrom, s.laneTo), config.MaxLane() - 1);
  }
  if (s.sectionFrom >= 0 && s.sectionTo >= 0) {
    range.sectionLo = std::min(std::min(s.sectionFrom, s.sectionTo), config.Boundaries());
    range.sectionHi = std::min(std::max(s.sectionFrom, s.sectionTo), config.Boundaries());
  }
  return range;
}

const LaneTypeCommandInfo& LaneTypeCommandOf(LaneTypeCommand command) {
  return kCommands[Index(command)];
}

bool LaneTypeButtonVisible(LaneTypeCommand command, int programMode) {
  // The teleport buttons are never shown; their menu entries are.
  if (command == LaneTypeCommand::TeleportIn || command == LaneTypeCommand::TeleportOut)
    return false;
  // Outside DOVEL every command except the two dovel ones is offered.
  return programMode == DOVEL ? OfferedInDovel(command) : !DovelOnly(command);
}

// The same rule as for the buttons, except that the teleport entries stay visible.
bool LaneTypeItemVisible(LaneTypeCommand command, int programMode) {
  return programMode == DOVEL ? OfferedInDovel(command) : !DovelOnly(command);
}

std::array<std::string, kLaneTypeCommands> LaneTypeRefusals(const KDConfig& config,
                                                            RoadEditSelection& selection) {
  using C = LaneTypeCommand;
  // An empty string means allowed; `off` only ever fills a slot that is still empty.
  std::array<std::string, kLaneTypeCommands> why{};
  // The first reason found for a command is the one it shows.
  auto off = [&why](C command, const std::string& reason) {
    if (why[Index(command)].empty()) why[Index(command)] = reason;
  };
  // `boundaries` is the highest section index, `last` the highest lane index.
  const int boundaries = config.Boundaries();
  const int last = config.MaxLane() - 1;

  // The lane range is narrowed and clamped as in SelectedCells.
  int lo = 0;
  int hi = last;
  if (selection.laneFrom >= 0 && selection.laneTo >= 0) {
    lo = std::min(selection.laneFrom, selection.laneTo);
    hi = std::min(std::max(selection.laneFrom, selection.laneTo), last);
  }
  int sLo = 0;
  int sHi = boundaries;
  // Sections are not clamped as in SelectedCells: when an end lies past the road, the checks cover
  // section 0 alone and both selection ends move onto section `boundaries`.
  if (selection.sectionFrom >= 0 && selection.sectionTo >= 0) {
    if (selection.sectionFrom > boundaries || selection.sectionTo > boundaries) {
      // The road lost sections since the selection was made.
      sHi = 0;
      selection.sectionFrom = selection.sectionTo = boundaries;
    } else {
      sLo = std::min(selection.sectionFrom, selection.sectionTo);
      sHi = std::max(selection.sectionFrom, selection.sectionTo);
    }
  }
  // Counted inclusively: sections 3 .. 4 pass, 2 .. 4 (three sections) refuse both teleport
  // commands; with no section selection the whole road counts.
  if (sHi - sLo + 1 > 2) {
    off(C::TeleportIn, "a teleport takes one or two sections");
    off(C::TeleportOut, "a teleport takes one or two sections");
  }
  // Each cell is checked in lane-then-section order, so a message names the first cell that
  // refuses the command; lanes and sections are numbered from 1 in the text.
  for (int i = lo; i <= hi; ++i) {
    for (int j = sLo; j <= sHi; ++j) {
      const std::string where = Format("lane %d of section %d", i + 1, j + 1);
      // Section 0 is the most downstream section and `boundaries` the most upstream one, as the
      // messages say.
      if (j == 0) off(C::TeleportIn, "a teleport entrance cannot lie in the last section");
      if (j == boundaries) off(C::TeleportOut, "a teleport exit cannot lie in the first section");
      // The left neighbour is lane i - 1; lane 0 has none, so changing and merging left are
      // refused for it.
      if (i == 0 || !config.IsNormalLane(j, i - 1)) {
        off(C::ChangeLeft, where + " has no normal paved lane on its left");
        off(C::AnyChange, where + " has no normal paved lane on its left");
      }
      if (i == 0 || !config.LaneConnects(j, i - 1, WHENCE_BEGIN))
        off(C::ForceLeft, where + " has no lane on its left to merge into");
      if (i == last || !config.IsNormalLane(j, i + 1)) {
        off(C::ChangeRight, where + " has no normal paved lane on its right");
        off(C::AnyChange, where + " has no normal paved lane on its right");
      }
      if (i == last || !config.LaneConnects(j, i + 1, WHENCE_BEGIN))
        off(C::ForceRight, where + " has no lane on its right to merge into");
      // A tapered right neighbour refuses forced merges and blocking; teleports and unpaving are
      // refused only when this lane is not itself tapered, so a selected ramp pair can still be
      // unpaved.
      if (i < last && (LaneTypeOf(config, j, i + 1) & kTaperBits)) {
        const std::string taper = where + " lies beside a tapered ramp";
        off(C::ForceRight, taper);
        off(C::ForceLeft, taper);
        off(C::Blocked, taper);
        if (!(LaneTypeOf(config, j, i) & kTaperBits)) {
          off(C::TeleportIn, taper);
          off(C::TeleportOut, taper);
          off(C::Unpaved, taper);
        }
      }
    }
  }
  // The ramp checks overwrite whatever the loop found: exactly two lanes with a normal lane on
  // their left in every selected section, e.g. lanes 2 and 3 with lane 1 normal; the loop stops at
  // the first section that fails.
  bool taper = hi == lo + 1 && lo > 0;
  for (int j = sLo; taper && j <= sHi; ++j) taper = config.IsNormalLane(j, lo - 1);
  const char* const pair = "a tapered ramp takes two selected lanes right of a normal lane";
  why[Index(C::TaperedOnRamp)] = taper ? "" : pair;
  why[Index(C::TaperedOffRamp)] = taper ? "" : pair;
  // The two dovel commands always come back allowed.
  why[Index(C::PavedAllVehicles)].clear();
  why[Index(C::PavedIcc)].clear();
  return why;
}

std::array<bool, kLaneTypeCommands> LaneTypeAvailability(const KDConfig& config,
                                                         RoadEditSelection& selection) {
  // Goes through LaneTypeRefusals, so it also moves an out-of-range section selection onto the
  // road.
  const std::array<std::string, kLaneTypeCommands> why = LaneTypeRefusals(config, selection);
  std::array<bool, kLaneTypeCommands> on{};
  for (int i = 0; i < kLaneTypeCommands; ++i) on[i] = why[i].empty();
  return on;
}

namespace {

// The steps of the road edits. Each asks the configuration first, so that an edit the road
// cannot take ends with its reason instead of reaching one of the configuration's stops.
std::string SetLaneType(KDConfig& config, int section, int lane, float value) {
  std::string why = config.LaneTypeRefusal(section, lane, value);
  if (why.empty()) config.SetPhysicalSectionProperty(section, lane, PP_LANETYPE, value);
  return why;
}

std::string InsertBoundary(KDConfig& config, int distance) {
  std::string why = config.InsertBoundaryRefusal(distance);
  if (why.empty()) config.InsertBoundary(distance);
  return why;
}

std::string DeleteBoundary(KDConfig& config, int section) {
  std::string why = config.DeleteBoundaryRefusal(section);
  if (why.empty()) config.DeleteBoundary(section);
  return why;
}

// Stops at the first refused lane; lanes before it stay unpaved.
std::string Unpave(KDConfig& config, int section, int laneLo, int laneHi) {
  for (int lane = laneLo; lane <= laneHi; ++lane) {
    std::string why = SetLaneType(config, section, lane, 0.0f);
    if (!why.empty()) return why;
  }
  return "";
}

}  // namespace

std::string SetSelectionLaneType(KDConfig& config, const RoadEditSelection& selection, int value) {
  const SelectedRange r = SelectedCells(config, selection);
  // Either taper bit selects the ramp path, which ignores the rest of `value` and writes fixed
  // lane types into the pair.
  const bool on = (value & LANE_TAPERON) != 0;
  const bool off = (value & LANE_TAPEROFF) != 0;
  if (on || off) {
    // Exactly two lanes with a lane on their left: lanes 1 and 2 pass, lanes 0 and 1 or a range of
    // three lanes fail.
    if (r.laneHi != r.laneLo + 1 || r.laneLo < 1)
      return "A tapered ramp is a pair of two lanes right of a through lane";
    for (int s = r.sectionLo; s <= r.sectionHi; ++s) {
      // Left lane then right lane of each section; any refusal returns at once and leaves earlier
      // sections changed.
      std::string why = SetLaneType(config, s, r.laneLo, on ? 332.0f : 588.0f);
      if (why.empty()) why = SetLaneType(config, s, r.laneHi, on ? 326.0f : 579.0f);
      if (!why.empty()) return why;
    }
    return "";
  }
  // Any other type goes into every selected cell, section by section, stopping at the first
  // refusal.
  for (int s = r.sectionLo; s <= r.sectionHi; ++s)
    for (int lane = r.laneLo; lane <= r.laneHi; ++lane) {
      std::string why = SetLaneType(config, s, lane, static_cast<float>(value));
      if (!why.empty()) return why;
    }
  return "";
}

// Header items count from the upstream end: item k shows section boundaries - k. The boundary is
// kept 1 m inside the section, e.g. a section from 300 to 500 turns a click at 600 into 499 and
// one at 250 into 301; the most upstream section (item 0) only has the floor of 1.
int SplitPosition(const KDConfig& config, int item, int clicked) {
  const int s = config.Boundaries() - item;
  int p = clicked;
  if (p >= config.SectionPos(s, WHENCE_END)) p = config.SectionPos(s, WHENCE_END) - 1;
  if (item > 0 && config.SectionPos(s + 1, WHENCE_END) >= p)
    p = config.SectionPos(s + 1, WHENCE_END) + 1;
  return std::max(p, 1);
}

std::string SplitSection(KDConfig& config, int item, int clicked) {
  return InsertBoundary(config, SplitPosition(config, item, clicked));
}

// Hands the section of header item k, by the same mapping, to the configuration's boundary delete.
std::string DeleteSection(KDConfig& config, int item) {
  return DeleteBoundary(config, config.Boundaries() - item);
}

// Ends at or upstream of the edited item's section (index >= boundaries - item) move by `shift`,
// never below 0; unset ends and downstream ends keep their index.
void ShiftSelectionForHeader(RoadEditSelection& selection, int boundaries, int item, int shift) {
  for (int* end : {&selection.sectionFrom, &selection.sectionTo})
    if (*end >= 0 && *end >= boundaries - item) *end = std::max(*end + shift, 0);
}

// At least 1 m, more than the section's begin and less than the downstream neighbour's end, e.g.
// begin 200 and neighbour end 500 allow 201 .. 499; the most upstream section has no lower
// neighbour bound.
int ResizePosition(const KDConfig& config, int section, int position) {
  int p = std::max(position, 1);
  if (section < config.Boundaries() && p <= config.SectionPos(section, WHENCE_BEGIN))
    p = config.SectionPos(section, WHENCE_BEGIN) + 1;
  if (section > 0 && p >= config.SectionPos(section - 1, WHENCE_END))
    p = config.SectionPos(section - 1, WHENCE_END) - 1;
  // The road end only moves through the length commands.
  if (section == 0) p = std::min(p, config.Length());
  return p;
}

std::string CopySelection(const KDConfig& config, const RoadEditSelection& selection) {
  const SelectedRange r = SelectedCells(config, selection);
  // Copies the SelectedCells range, so unset ends copy all lanes or all sections.
  return config.AreaToText(r.laneLo, r.laneHi, r.sectionLo, r.sectionHi);
}

// Unpaved lanes outside the selected ones do not count against the whole cross-section.
bool WholeCrossSection(const KDConfig& config, const RoadEditSelection& selection) {
  const SelectedRange r = SelectedCells(config, selection);
  for (int s = r.sectionLo; s <= r.sectionHi; ++s)
    for (int lane = 0; lane < config.MaxLane(); ++lane)
      if ((lane < r.laneLo || lane > r.laneHi) && (LaneTypeOf(config, s, lane) & LANE_PAVED))
        return false;
  return true;
}

std::string CutSelection(KDConfig& config, RoadEditSelection& selection, bool wholeCrossSection) {
  const SelectedRange r = SelectedCells(config, selection);
  // A partial cut unpaves the selected lanes section by section, stopping at the first refusal.
  if (!wholeCrossSection) {
    for (int s = r.sectionLo; s <= r.sectionHi; ++s) {
      std::string why = Unpave(config, s, r.laneLo, r.laneHi);
      if (!why.empty()) return why;
    }
    return "";
  }
  // Merge the sections into the most downstream one, which takes over their stretch.
  int s = r.sectionHi;
  // One boundary goes per extra section: sections 2 .. 5 delete at s = 5, 4 and 3 and end on s =
  // 2; the loop also stops once the road has a single section.
  for (int n = r.sectionHi - r.sectionLo; n > 0 && config.Boundaries() > 0; --n) {
    std::string why = DeleteBoundary(config, s);
    if (!why.empty()) return why;
    s = std::max(s - 1, 0);
  }
  // A selection that names sections shrinks to the merged section; then every lane of it is
  // unpaved.
  if (selection.sectionFrom >= 0) selection.sectionFrom = selection.sectionTo = s;
  return Unpave(config, s, 0, config.MaxLane() - 1);
}

std::string PasteSelection(KDConfig& config, RoadEditSelection& selection, const std::string& text,
                           PasteKind kind) {
  // The count is the number of sections in the piece; zero or less means the text is no road
  // piece.
  const int count = KDConfig::CheckAreaText(text);
  if (count <= 0) return "The clipboard does not hold a piece of road";
  // Pasted lanes start at the selected first lane, lane 0 when all lanes are selected.
  const int lane = std::max(selection.laneFrom, 0);
  const bool sections = selection.sectionFrom >= 0 && selection.sectionTo >= 0;
  // Before and After add a section, so in DOVEL mode they are refused once the section count
  // reaches 19.
  if (config.Mode() == DOVEL && kind != PasteKind::Replace && config.Boundaries() + 1 >= 19)
    return "Cannot insert another boundary";
  int target = 0;
  switch (kind) {
    case PasteKind::Before: {
      // With no section selection the piece goes in at the most upstream section. Section s grows
      // by 1 m, a boundary goes 1 m after its begin, and the new section s + 1 is unpaved to take
      // the piece.
      const int s =
          sections ? std::min(selection.sectionFrom, config.Boundaries()) : config.Boundaries();
      config.SetSectionLength(s, config.SectionLength(s) + 1);
      std::string why = InsertBoundary(config, config.SectionPos(s, WHENCE_BEGIN) + 1);
      target = s + 1;
      if (why.empty()) why = Unpave(config, target, 0, config.MaxLane() - 1);
      if (!why.empty()) return why;
      break;
    }
    case PasteKind::After: {
      // Likewise 1 m before the end of s, with the piece going into s; with no section selection s
      // is section 0, the road end.
      const int s = sections ? std::min(selection.sectionTo, config.Boundaries()) : 0;
      config.SetSectionLength(s, config.SectionLength(s) + 1);
      std::string why = InsertBoundary(config, config.SectionPos(s, WHENCE_END) - 1);
      target = s;
      if (why.empty()) why = Unpave(config, target, 0, config.MaxLane() - 1);
      if (!why.empty()) return why;
      break;
    }
    case PasteKind::Replace: {
      const SelectedRange r = SelectedCells(config, selection);
      int from = r.sectionHi;
      // Deletes the boundary at sectionLo + 1 once per extra selected section, so the range
      // collapses into one section; e.g. 2 .. 4 takes two deletes and ends with from = 2.
      for (int t = r.sectionLo + 1; t <= from && config.Boundaries() > 0;) {
        std::string why = DeleteBoundary(config, t);
        if (!why.empty()) return why;
        if (from > 0) --from;
      }
      target = std::max(std::min(from, r.sectionLo), 0);
      std::string why = Unpave(config, target, r.laneLo, r.laneHi);
      if (!why.empty()) return why;
      break;
    }
  }
  // The piece is checked at the prepared target section and start lane before TextToArea writes
  // it.
  const std::string problem = config.AreaTextProblem(text, target, lane);
  if (!problem.empty()) return problem;
  config.TextToArea(text, target, lane);
  // After shifts both ends by the count, Replace spans count sections from the target upstream,
  // and Before leaves the indexes as they are.
  if (sections) {
    if (kind == PasteKind::After) {
      selection.sectionFrom += count;
      selection.sectionTo += count;
    } else if (kind == PasteKind::Replace) {
      selection.sectionTo = target;
      selection.sectionFrom = target + count - 1;
    }
  }
  return "";
}

std::string RefusalOnCopy(const KDConfig& config, const RoadEditSelection& selection,
                          const std::function<std::string(KDConfig&, RoadEditSelection&)>& edit) {
  // A null duplicate is reported as out of memory and the edit is not run.
  std::unique_ptr<KDConfig> trial = config.Duplicate();
  if (!trial) return "Out of memory";
  // The edit may move the selection; only this copy of it moves.
  RoadEditSelection trialSelection = selection;
  return edit(*trial, trialSelection);
}

/*
 * Turns the kernel's road objects into the object list's text rows, and works on those rows
 * afterwards. ObjectListRows walks the objects from FirstObject along Next and fills one 12-cell
 * string row for each; the vehicle cells stay empty for objects that are not vehicles. The other
 * row functions take only these rows, so whether a row is a vehicle, its lane and its number are
 * all read back from the cell text. ObjectListShownRow reformats a copy for the window,
 * ObjectListText joins rows for a file, and VehicleDataRows builds the vehicle data window from a
 * single object.
 */
#include "views/ObjectListTable.h"

#include <cstdio>
#include <cstdlib>

#include "config/ProgramError.h"
#include "config/Units.h"
#include "kernel/Kernel.h"
#include "kernel/RoadObject.h"
#include "shell/TextTable.h"

namespace {

// Gives an empty cell when there is no neighbouring object, so the Leader and Follower cells are
// blank at the ends of a lane; GotoLeaderRow and GotoFollowerRow test for exactly that blank.
std::string Number(const RoadObject* object) {
  return object ? std::to_string(object->Number()) : std::string();
}

// What the Type column shows of an object, worded by the window: the file keeps the kernel's
// own description.
TextItem TypeItem(const RoadObject& object) {
  // The label's argument counts from 1, while the Number column shows Number() unchanged: object 0
  // appears as 1 in the Type cell.
  const std::string shown = std::to_string(object.Number() + 1);
  switch (object.Type()) {
    case RO_SINK:
      return {"LabelTypeSink", {shown}};
    case RO_SOURCE:
      return {"LabelTypeSource", {shown}};
    case RO_DETECTOR:
      return {"LabelTypeDetector", {shown}};
    case RO_TELEPORT:
    case RO_REVERSETELEPORT: {
      // Teleports name their other end by its position and by its lane counted from 1, not by
      // number; without an other end the arguments are -1 and 0.
      const RoadObject* other = object.Teleport()->OtherEnd();
      return {object.Type() == RO_TELEPORT ? "LabelTypeTeleport" : "LabelTypeReverseTeleport",
              {std::to_string(other ? static_cast<int>(other->Position()) : -1),
               std::to_string(other ? other->Lane() + 1 : 0)}};
    }
    case RO_PHYSBOUNDARY:
      return {"LabelTypeBoundary", {shown}};
    case RO_TRAFFICLIGHT:
      return {"LabelTypeTrafficLight", {shown}};
    case RO_LANEDETECTOR:
      return {"LabelTypeLaneDetector", {shown}};
    case RO_ENDOFROAD:
      // The only label here that takes no argument.
      return {"LabelTypeEndOfRoad"};
    case RO_DUMMY:
      return {"LabelTypeDummy", {shown}};
    default:
      // Any type not listed above is taken for a vehicle, and its argument is the type shifted the
      // same way as VehicleDataRows' vehicle type row.
      return {"LabelTypeVehicle", {std::to_string(object.Type() - 99)}};
  }
}

}  // namespace

std::vector<ObjectListRow> ObjectListRows(const Kernel& kernel, std::vector<TextItem>* types) {
  std::vector<ObjectListRow> rows;
  for (const RoadObject* object = kernel.FirstObject(); object; object = object->Next()) {
    if (types) types->push_back(TypeItem(*object));
    // The row is sized to all 12 columns up front, so cells left unset are empty strings and every
    // column index stays valid for the functions below.
    ObjectListRow row(OBJECT_LIST_COLUMNS);
    row[OL_NUMBER] = std::to_string(object->Number());
    row[OL_TYPE] = object->Describe();
    row[OL_LEADER] = Number(object->LeaderInLane());
    row[OL_FOLLOWER] = Number(object->FollowerInLane());
    const LaneDetectorInfo* laneDetector = object->LaneDetector();
    // A lane detector reports its own lane rather than the object's; either way the cell counts
    // lanes from 1, and the goto functions compare this number.
    row[OL_LANE] = std::to_string((laneDetector ? laneDetector->lane : object->Lane()) + 1);
    row[OL_POSITION] = GeneralFormat(object->Position());
    // Only vehicles fill these six cells; the empty speed cell is how IsVehicleRow tells other
    // objects apart.
    if (const VehicleInfo* vehicle = object->Vehicle()) {
      row[OL_DESTINATION] = kernel.DestinationName(vehicle->destination);
      row[OL_STATE] = std::to_string(vehicle->laneChangeState);
      row[OL_SPEED] = GeneralFormat(vehicle->speed);
      row[OL_ACCELERATION] = GeneralFormat(vehicle->acceleration);
      row[OL_PREV_POS] = Format("%10.4f m", object->PreviousPosition());
      row[OL_PREV_SPEED] = Format("%8.5f m/s", vehicle->previousSpeed);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

ObjectListRow ObjectListShownRow(const ObjectListRow& row) {
  ObjectListRow shown = row;
  // The cells hold general-format numbers, or "%10.4f m" and "%8.5f m/s" for the previous
  // position and speed: the number leads in every one of them.
  auto reformat = [&shown](int column, const char* format, bool kmh) {
    // Missing or empty cells, and cells that do not start with a number, are left exactly as they
    // were.
    if (column >= static_cast<int>(shown.size()) || shown[column].empty()) return;
    char* end = nullptr;
    // strtod skips leading blanks and stops at the unit, so "   12.34560 m" reads as 12.3456 and
    // is shown as "12.3".
    const double value = std::strtod(shown[column].c_str(), &end);
    if (end == shown[column].c_str()) return;
    shown[column] = Format(format, kmh ? MsToKmhInDouble(value) : value);
  };
  reformat(OL_POSITION, "%.1f", false);
  reformat(OL_SPEED, "%.1f", true);
  reformat(OL_ACCELERATION, "%.2f", false);
  reformat(OL_PREV_POS, "%.1f", false);
  reformat(OL_PREV_SPEED, "%.1f", true);
  return shown;
}

std::string ObjectListText(const std::vector<ObjectListRow>& rows) {
  std::string text;
  for (const ObjectListRow& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += '\t';
      text += row[i];
    }
    text += '\n';
  }
  return text;
}

bool IsVehicleRow(const ObjectListRow& row) {
  return row.size() > OL_SPEED && !row[OL_SPEED].empty();
}

int GotoLeaderRow(const std::vector<ObjectListRow>& rows, int row) {
  // The search starts only from a row whose leader cell is filled, and takes the first later row
  // with the same lane number; it does not compare the leader's number.
  if (row < 0 || row >= static_cast<int>(rows.size()) || rows[row][OL_LEADER].empty()) return -1;
  const int lane = std::atoi(rows[row][OL_LANE].c_str());
  for (int r = row + 1; r < static_cast<int>(rows.size()); ++r)
    if (std::atoi(rows[r][OL_LANE].c_str()) == lane) return r;
  return -1;
}

int GotoFollowerRow(const std::vector<ObjectListRow>& rows, int row, int firstDataRow) {
  // Mirrors GotoLeaderRow but scans earlier rows, stopping at firstDataRow so that a header row
  // above is never returned.
  if (row < 0 || row >= static_cast<int>(rows.size()) || rows[row][OL_FOLLOWER].empty()) return -1;
  const int lane = std::atoi(rows[row][OL_LANE].c_str());
  for (int r = row - 1; r >= firstDataRow; --r)
    if (std::atoi(rows[r][OL_LANE].c_str()) == lane) return r;
  return -1;
}

std::pair<int, int> VehicleNumberRange(const std::vector<ObjectListRow>& rows) {
  bool any = false;
  int low = 0, high = 0;
  for (const ObjectListRow& row : rows) {
    if (!IsVehicleRow(row)) continue;
    int n = std::atoi(row[OL_NUMBER].c_str());
    // The first vehicle row seeds both bounds; vehicle numbers 7, 3 and 12 give (3, 12).
    low = any ? std::min(low, n) : n;
    high = any ? std::max(high, n) : n;
    any = true;
  }
  return {low, high};
}

int FindVehicleRow(const std::vector<ObjectListRow>& rows, int number) {
  // Rows hold the number as std::to_string wrote it, so an exact string comparison finds it.
  const std::string text = std::to_string(number);
  for (size_t r = 0; r < rows.size(); ++r)
    if (IsVehicleRow(rows[r]) && rows[r][OL_NUMBER] == text) return static_cast<int>(r);
  return -1;
}

// Step 42 gives "00042.lst"; counts of more than five digits are written in full.
std::string ObjectListFileName(int stepCount) { return Format("%05d.lst", stepCount); }

std::vector<std::pair<std::string, std::string>> VehicleDataRows(
    const RoadObject& object, const std::vector<std::string>& captions) {
  static const char* const kDefaults[8] = {"Vehicle type|%1.0f",
                                           "Lane|%1.0f",
                                           "Position|%4.1fm",
                                           "Speed|%4.1f km/h",
                                           "Acceleration|%4.2f m/s\xb2",
                                           "Specific power|%5.2f kW/ton",
                                           "Destination|%s",
                                           "Merge|%s %d%%"};
  std::vector<std::pair<std::string, std::string>> rows;
  const VehicleInfo* vehicle = object.Vehicle();
  if (!vehicle) return rows;
  const double numbers[6] = {static_cast<double>(object.Type() - 99),
                             static_cast<double>(object.Lane() + 1),
                             object.Position(),
                             MsToKmhInDouble(vehicle->speed),
                             vehicle->acceleration,
                             vehicle->specificPower};
  for (int i = 0; i < 8; ++i) {
    // A missing caption falls back to the built-in one; a caption without '|' keeps its whole text
    // as the name and gets an empty format.
    const std::string caption = i < static_cast<int>(captions.size()) ? captions[i] : kDefaults[i];
    const std::string fallback = kDefaults[i];
    size_t bar = caption.find('|');
    std::string name = bar == std::string::npos ? caption : caption.substr(0, bar);
    std::string format = bar == std::string::npos ? std::string() : caption.substr(bar + 1);
    std::string fallbackFormat = fallback.substr(fallback.find('|') + 1);
    // The destination row fills the caption's format with the destination name; the merge row
    // ignores its format and takes the vehicle's status text.
    std::string value;
    // The first six rows format their number with the caption's format and pass the built-in
    // format as a fallback; for example "Speed|%4.1f km/h" gives the name "Speed" and the format
    // "%4.1f km/h".
    if (i < 6)
      value = FormatOneNumber(format, numbers[i], fallbackFormat.c_str());
    else if (i == 6)
      value = FillStringDirectives(format, {object.Owner().DestinationName(vehicle->destination)});
    else
      value = vehicle->StatusText();  // the status text as it stands
    rows.emplace_back(name, value);
  }
  return rows;
}

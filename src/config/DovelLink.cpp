/*
 * Keeps the name of the model file read in DOVEL mode, and maps the nine surface detail indices to
 * the external model's link parameter ids, captions and per-lane flags. The three lookups check
 * the index against the table, so anything outside 0 .. 8 gives -1, false or an empty caption.
 */
#include "config/DovelLink.h"

#include "udov/udov.h"

namespace {

// A function-local static, so the setter and getter share one name, set to its default on first
// use.
std::string& DefaultFile() {
  static std::string name = "New.dov";
  return name;
}

struct DetailRow {
  const char* caption;
  int id;
  bool perLane;
};
// The row order is the detail index; only lane width is per lane.
constexpr DetailRow kDetails[DOVEL_SURFACE_DETAILS] = {
    {"Lane width", UDOV_LINK_LANE_WIDTH, true},
    {"Bottom factor", UDOV_LINK_BOTTOM_FACTOR, false},
    {"Cross point factor", UDOV_LINK_CROSS_POINT_FACTOR, false},
    {"Wind angle", UDOV_LINK_WIND_ANGLE, false},
    {"Wind speed", UDOV_LINK_WIND_SPEED, false},
    {"Slope", UDOV_LINK_SLOPE, false},
    {"ICC reference speed", UDOV_LINK_ICC_REFERENCE_SPEED, false},
    {"ICC headway tau", UDOV_LINK_ICC_HEADWAY_TAU, false},
    {"Pre warning distance", UDOV_LINK_PRE_WARNING_DISTANCE, false},
};

}  // namespace

void SetDovelDefaultFile(const std::string& fileName) { DefaultFile() = fileName; }
const std::string& DovelDefaultFile() { return DefaultFile(); }

int DovelSurfaceDetailId(int detail) {
  return detail >= 0 && detail < DOVEL_SURFACE_DETAILS ? kDetails[detail].id : -1;
}
bool DovelSurfaceDetailPerLane(int detail) {
  return detail >= 0 && detail < DOVEL_SURFACE_DETAILS && kDetails[detail].perLane;
}
const char* DovelSurfaceDetailCaption(int detail) {
  return detail >= 0 && detail < DOVEL_SURFACE_DETAILS ? kDetails[detail].caption : "";
}

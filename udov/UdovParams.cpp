// The parameter table of the udov model: every address the program reads or writes, with its
// type, range, step, name, description and display format, and where its value is kept.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "UdovModel.h"

namespace udov {

namespace {

// The largest 32-bit unsigned value. As a float it becomes 4294967296, so every uint32_t passes
// the range check of the seed and of the detector count.
constexpr float kMaxUnsigned = 4294967295.0f;

// A spare parameter: kept and saved, not used by the model.
#define SPARE(cls, id, key) \
  { cls, id, UDOV_TYPE_REAL, 1, 0, 100, 1, key, "Spare", "Not used by this model", "%g" }

// The order of the entries is the order ConfigParams gives and so the order of a .dov file. The
// counts of links, vehicle types and driver types come before the values they index, which
// ResolveSlot bounds by those counts. Entries with a null key are run-time values: ResolveSlot
// refuses them and ConfigParams leaves them out. ResolveSlot turns ids into array places by
// arithmetic: class 1 id - 2, class 4 id - 2, class 6 id - 1. Renumbering ids here therefore moves
// where values are stored.
const ParamDef kParams[] = {
    // Class 1: seed and general parameters (id = index + 2).
    {1, 1, UDOV_TYPE_UNSIGNED, 0, 0, kMaxUnsigned, 1, "seed", "Seed",
     "Seed of the random generator", "%.0f"},
    {1, 2, UDOV_TYPE_REAL, 0, 0.5f, 10, 0.5f, "lanechangeduration", "Lane change duration",
     "Time a lane change takes from one lane to the next [s]", "%.1f s"},
    {1, 3, UDOV_TYPE_REAL, 0, 0.3f, 1, 0.05f, "entryspeedfactor", "Entry speed factor",
     "Speed of an entering vehicle as a share of its desired speed", "%.2f"},
    {1, 4, UDOV_TYPE_REAL, 0, 0, 3600, 10, "reportinterval", "Report interval",
     "Simulated time between two progress reports, 0 = none [s]", "%.0f s"},
    {1, 5, UDOV_TYPE_REAL, 0, 50, 2000, 10, "laneendanticipation", "Lane end anticipation",
     "Distance before the end of a lane at which drivers start to leave it [m]", "%.0f m"},
    {1, 6, UDOV_TYPE_REAL, 0, 0, 30, 0.5f, "lanechangecooldown", "Lane change cooldown",
     "Time after a lane change before the next may start [s]", "%.1f s"},
    {1, 7, UDOV_TYPE_REAL, 0, 0, 100, 1, "general5", "Spare", "Not used by this model", "%g"},
    {1, 8, UDOV_TYPE_REAL, 0, 0, 100, 1, "general6", "Spare", "Not used by this model", "%g"},
    {1, 9, UDOV_TYPE_REAL, 0, 0, 100, 1, "general7", "Spare", "Not used by this model", "%g"},
    {1, 10, UDOV_TYPE_REAL, 0, 0, 100, 1, "general8", "Spare", "Not used by this model", "%g"},
    {1, 11, UDOV_TYPE_REAL, 0, 0, 100, 1, "general9", "Spare", "Not used by this model", "%g"},
    {1, 12, UDOV_TYPE_REAL, 0, 0, 100, 1, "general10", "Spare", "Not used by this model", "%g"},
    {1, 13, UDOV_TYPE_REAL, 0, 1, 1440, 1, "simulationtime", "Simulation time",
     "Length of a run [min]", "%g min"},
    {1, 14, UDOV_TYPE_REAL, 0, 0, 100, 1, "general12", "Spare", "Not used by this model", "%g"},
    {1, 15, UDOV_TYPE_REAL, 0, 0, 100, 1, "general13", "Spare", "Not used by this model", "%g"},
    {1, 16, UDOV_TYPE_REAL, 0, 0, 100, 1, "general14", "Spare", "Not used by this model", "%g"},
    {1, 17, UDOV_TYPE_REAL, 0, 0, 100, 1, "general15", "Spare", "Not used by this model", "%g"},
    {1, 18, UDOV_TYPE_REAL, 0, 0.1f, 1, 0.1f, "timestep", "Time step",
     "Simulated time of one step [s]", "%.1f s"},
    {1, 19, UDOV_TYPE_REAL, 0, 0, 100, 1, "general17", "Spare", "Not used by this model", "%g"},
    {1, 20, UDOV_TYPE_REAL, 0, 0, 100, 1, "general18", "Spare", "Not used by this model", "%g"},
    {1, 21, UDOV_TYPE_REAL, 0, 0, 100, 1, "general19", "Spare", "Not used by this model", "%g"},
    {1, 22, UDOV_TYPE_REAL, 0, 0, 100, 1, "general20", "Spare", "Not used by this model", "%g"},
    {1, 23, UDOV_TYPE_REAL, 0, 0, 100, 1, "general21", "Spare", "Not used by this model", "%g"},
    {1, 24, UDOV_TYPE_REAL, 0, 0, 100, 1, "general22", "Spare", "Not used by this model", "%g"},
    // Class 2: the road, per link (index 1) and lane (index 2, 1 = rightmost).
    {2, 1, UDOV_TYPE_INTEGER, 0, 1, kMaxLinks, 1, "links", "Number of links",
     "Road pieces from the upstream end", "%.0f"},
    {2, 2, UDOV_TYPE_INTEGER, 1, 1, 200, 1, "speedlimit", "Speed limit",
     "Speed limit of the link [km/h]", "%.0f km/h"},
    {2, 3, UDOV_TYPE_UNSIGNED, 1, 1, 100000, 1, "length", "Length", "Length of the link [m]",
     "%.0f m"},
    {2, 4, UDOV_TYPE_INTEGER, 1, 1, kMaxLanes, 1, "lanes", "Number of lanes",
     "Lanes of the link, counted from the right", "%.0f"},
    {2, 8, UDOV_TYPE_INTEGER, 1, 0, kWidthSlots - kMaxLanes, 1, "laneoffset", "Lane offset",
     "Added to a lane's number to find its lane width slot", "%.0f"},
    {2, 9, UDOV_TYPE_REAL, 2, 2.5f, 5, 0.05f, "lanewidth", "Lane width",
     "Width of the lane; narrow lanes lower the desired speed [m]", "%.2f m"},
    {2, 10, UDOV_TYPE_INTEGER, 2, 1, 2, 1, "lanetype", "Lane type",
     "1 = normal lane, 2 = ICC lane (only ICC-equipped vehicles)", "%.0f"},
    {2, 17, UDOV_TYPE_REAL, 1, 0.3f, 1, 0.05f, "bottomfactor", "Bottom factor",
     "Road surface grip: scales acceleration and comfortable braking (1 = dry)", "%.2f"},
    {2, 18, UDOV_TYPE_REAL, 1, 0.5f, 3, 0.1f, "crosspointfactor", "Cross point factor",
     "Scales the lane change threshold: above 1 drivers change lanes less", "%.1f"},
    {2, 19, UDOV_TYPE_REAL, 1, 0, 360, 5, "windangle", "Wind angle",
     "Direction the wind blows from, 0 = straight ahead [degrees]", "%.0f deg"},
    {2, 20, UDOV_TYPE_REAL, 1, 0, 30, 0.5f, "windspeed", "Wind speed",
     "Head wind lowers the acceleration [m/s]", "%.1f m/s"},
    {2, 22, UDOV_TYPE_REAL, 1, -8, 8, 0.5f, "slope", "Slope",
     "Grade of the link, positive uphill: lowers the acceleration [%]", "%.1f %%"},
    {2, 23, UDOV_TYPE_INTEGER, 1, 0, kMaxDetectors, 1, "detectors", "Number of detectors",
     "Cross-section detectors on the link", "%.0f"},
    {2, 24, UDOV_TYPE_UNSIGNED, 2, 0, 100000, 1, "detectoroffset", "Detector offset",
     "Distance of the detector from the link's downstream end [m]", "%.0f m"},
    {2, 26, UDOV_TYPE_REAL, 1, 30, 160, 5, "iccreferencespeed", "ICC reference speed",
     "Speed the cruise control of ICC vehicles is set to on this link [km/h]", "%.0f km/h"},
    {2, 27, UDOV_TYPE_REAL, 1, 0.5f, 3, 0.1f, "iccheadwaytau", "ICC headway tau",
     "Time gap the cruise control keeps to its leader [s]", "%.1f s"},
    {2, 28, UDOV_TYPE_REAL, 1, 20, 300, 10, "prewarningdistance", "Pre warning distance",
     "Range of the cruise control's sensor: leaders beyond it are not seen [m]", "%.0f m"},
    // Class 3: vehicle types (index 1 = type).
    {3, 1, UDOV_TYPE_INTEGER, 0, 1, kMaxTypes, 1, "vehicletypes", "Number of vehicle types",
     "Vehicle types of the model", "%.0f"},
    {3, 2, UDOV_TYPE_REAL, 1, 2, 25, 0.5f, "vehiclelength", "Length", "Vehicle length [m]",
     "%.1f m"},
    {3, 3, UDOV_TYPE_REAL, 1, 20, 200, 5, "desiredspeed", "Desired speed",
     "Speed the driver wants on a free road [km/h]", "%.0f km/h"},
    {3, 4, UDOV_TYPE_INTEGER, 1, 0, kSubSlots, 1, "speedclasses", "Speed classes",
     "Number of desired speed factors a vehicle draws one from", "%.0f"},
    {3, 5, UDOV_TYPE_REAL, 2, 0.5f, 1.5f, 0.01f, "speedclassfactor", "Speed class factor",
     "One desired speed factor of the vehicle type", "%.2f"},
    {3, 6, UDOV_TYPE_REAL, 1, 0.1f, 5, 0.1f, "acceleration", "Maximum acceleration",
     "IDM acceleration a [m/s2]", "%.1f m/s2"},
    {3, 7, UDOV_TYPE_REAL, 1, 0.5f, 5, 0.1f, "deceleration", "Comfortable deceleration",
     "IDM deceleration b [m/s2]", "%.1f m/s2"},
    {3, 8, UDOV_TYPE_REAL, 1, 0.5f, 4, 0.1f, "headway", "Time headway",
     "IDM safe time headway T [s]", "%.1f s"},
    {3, 9, UDOV_TYPE_REAL, 1, 0.5f, 10, 0.5f, "mingap", "Minimum gap",
     "IDM gap s0 to the leader at a standstill [m]", "%.1f m"},
    {3, 10, UDOV_TYPE_REAL, 1, 1, 10, 1, "exponent", "Acceleration exponent", "IDM exponent delta",
     "%.0f"},
    {3, 11, UDOV_TYPE_REAL, 1, 0, 1, 0.05f, "politeness", "Politeness",
     "MOBIL politeness p: weight of the neighbours' advantage", "%.2f"},
    {3, 12, UDOV_TYPE_REAL, 1, 0, 2, 0.05f, "changethreshold", "Lane change threshold",
     "MOBIL threshold: the least advantage a lane change must bring [m/s2]", "%.2f m/s2"},
    {3, 13, UDOV_TYPE_REAL, 1, 1, 9, 0.5f, "safedeceleration", "Safe deceleration",
     "MOBIL b_safe: the hardest braking a lane change may force on the new follower [m/s2]",
     "%.1f m/s2"},
    {3, 14, UDOV_TYPE_REAL, 1, 0, 1, 0.05f, "keeprightbias", "Keep right bias",
     "MOBIL bias towards the right lane [m/s2]", "%.2f m/s2"},
    {3, 15, UDOV_TYPE_REAL, 1, 4, 12, 0.5f, "maxdeceleration", "Maximum deceleration",
     "Hardest braking the vehicle can do [m/s2]", "%.1f m/s2"},
    {3, 16, UDOV_TYPE_REAL, 1, 0, 1, 0.05f, "iccshare", "ICC equipment rate",
     "Share of the vehicles of this type with an intelligent cruise control", "%.2f"},
    {3, 17, UDOV_TYPE_REAL, 1, 0, 100, 0.5f, "specificpower", "Specific power",
     "Engine power per vehicle mass; limits the acceleration at speed and on grades, 0 = no "
     "limit [W/kg]",
     "%.1f W/kg"},
    SPARE(3, 18, "vehicle15"),
    SPARE(3, 19, "vehicle16"),
    SPARE(3, 20, "vehicle17"),
    SPARE(3, 21, "vehicle18"),
    SPARE(3, 22, "vehicle19"),
    SPARE(3, 23, "vehicle20"),
    SPARE(3, 24, "vehicle21"),
    SPARE(3, 25, "vehicle22"),
    {3, 26, UDOV_TYPE_REAL, 2, 0, 1, 0.01f, "lanedistribution", "Entry lane distribution",
     "Share of the type entering on the right lane, the middle lanes, the left lane", "%.2f"},
    SPARE(3, 27, "vehicle23"),
    SPARE(3, 28, "vehicle24"),
    SPARE(3, 29, "vehicle25"),
    SPARE(3, 30, "vehicle26"),
    SPARE(3, 31, "vehicle27"),
    SPARE(3, 32, "vehicle28"),
    SPARE(3, 33, "vehicle29"),
    SPARE(3, 34, "vehicle30"),
    SPARE(3, 35, "vehicle31"),
    SPARE(3, 36, "vehicle32"),
    SPARE(3, 37, "vehicle33"),
    // Class 4: driver types (index 1 = type).
    {4, 1, UDOV_TYPE_INTEGER, 0, 1, kMaxTypes, 1, "drivertypes", "Number of driver types",
     "Driver types of the model", "%.0f"},
    {4, 2, UDOV_TYPE_REAL, 1, 0.5f, 1.5f, 0.01f, "speedfactor", "Desired speed factor",
     "Scales the vehicle type's desired speed", "%.2f"},
    {4, 3, UDOV_TYPE_REAL, 1, 0.5f, 2, 0.05f, "headwayfactor", "Time headway factor",
     "Scales the vehicle type's time headway", "%.2f"},
    {4, 4, UDOV_TYPE_REAL, 1, 0.5f, 2, 0.05f, "accelerationfactor", "Acceleration factor",
     "Scales the vehicle type's acceleration", "%.2f"},
    {4, 5, UDOV_TYPE_REAL, 1, 0, 2, 0.05f, "politenessfactor", "Politeness factor",
     "Scales the vehicle type's politeness", "%.2f"},
    {4, 6, UDOV_TYPE_REAL, 1, 0.8f, 1.5f, 0.01f, "limitfactor", "Speed limit factor",
     "Highest desired speed as a share of the speed limit", "%.2f"},
    SPARE(4, 7, "driver5"),
    SPARE(4, 8, "driver6"),
    SPARE(4, 9, "driver7"),
    SPARE(4, 10, "driver8"),
    // Class 5: traffic generation.
    {5, 1, UDOV_TYPE_INTEGER, 0, 0, 1, 1, "useinjectionfile", "Use injection file",
     "1 = vehicles from the injection file, 0 = a fixed flow", "%.0f"},
    {5, 2, UDOV_TYPE_TEXT, 0, 0, 0, 0, "injectionfile", "Injection file",
     "File listing the vehicles to inject", "%s"},
    {5, 3, UDOV_TYPE_REAL, 0, 0, 10000, 10, "flow", "Fixed flow",
     "Vehicles entering per hour when no injection file is used [veh/h]", "%.0f veh/h"},
    {5, 4, UDOV_TYPE_REAL, 2, 0, 1, 0.01f, "frequency", "Vehicle-driver frequency",
     "Share of entering vehicles of a vehicle type (index 1) and driver type (index 2)", "%.3f"},
    // Class 6: the intelligent cruise control.
    {6, 1, UDOV_TYPE_REAL, 0, 0.3f, 3, 0.1f, "iccacceleration", "ICC maximum acceleration",
     "Acceleration the cruise control uses [m/s2]", "%.1f m/s2"},
    {6, 2, UDOV_TYPE_REAL, 0, 0.5f, 4, 0.1f, "iccdeceleration", "ICC comfortable deceleration",
     "Braking the cruise control prefers [m/s2]", "%.1f m/s2"},
    {6, 3, UDOV_TYPE_REAL, 0, 0, 1, 0.05f, "icccoolness", "ICC coolness factor",
     "0 = plain IDM, 1 = calm reaction to cut-ins (constant-acceleration heuristic)", "%.2f"},
    {6, 4, UDOV_TYPE_REAL, 0, 0, 100, 5, "iccswitchoff", "ICC switch-off speed",
     "Below this speed the driver takes over from the cruise control [km/h]", "%.0f km/h"},
    {6, 5, UDOV_TYPE_REAL, 0, 0, 1, 1, "iccanylane", "ICC on normal lanes",
     "1 = the cruise control also works on normal lanes, 0 = on ICC lanes only", "%.0f"},
    // Run-time values (index 1 = vehicle number; class 11: link, detector, lane).
    {8, 1, UDOV_TYPE_INTEGER, 1, 1, kMaxTypes, 1, nullptr, "Vehicle type", "", "%.0f"},
    {8, 2, UDOV_TYPE_INTEGER, 1, 1, kMaxTypes, 1, nullptr, "Driver type", "", "%.0f"},
    {8, 3, UDOV_TYPE_REAL, 1, 0, 25, 0, nullptr, "Vehicle length", "[m]", "%.1f"},
    {8, 4, UDOV_TYPE_REAL, 1, 0, 250, 0, nullptr, "Desired speed", "[km/h]", "%.0f"},
    {8, 12, UDOV_TYPE_INTEGER, 1, 0, 1, 1, nullptr, "ICC equipment", "0 = none", "%.0f"},
    {9, 1, UDOV_TYPE_INTEGER, 1, 1, kMaxLinks, 1, nullptr, "Link", "", "%.0f"},
    {9, 2, UDOV_TYPE_INTEGER, 1, 1, kMaxLanes, 1, nullptr, "Lane", "1 = rightmost", "%.0f"},
    {9, 3, UDOV_TYPE_REAL, 1, 0, 100000, 0, nullptr, "Position on link", "[m]", "%.1f"},
    {9, 4, UDOV_TYPE_REAL, 1, 0, 250, 0, nullptr, "Speed", "[km/h]", "%.1f"},
    {9, 5, UDOV_TYPE_REAL, 1, -12, 5, 0, nullptr, "Acceleration", "[m/s2]", "%.2f"},
    {9, 8, UDOV_TYPE_INTEGER, 1, 0, 1, 1, nullptr, "Active braking", "", "%.0f"},
    {9, 13, UDOV_TYPE_REAL, 1, 1, kMaxLanes, 0, nullptr, "Lateral position",
     "Lane, fractions during a lane change", "%.2f"},
    {10, 1, UDOV_TYPE_INTEGER, 1, 0, 1, 1, nullptr, "Merge wish", "", "%.0f"},
    {10, 2, UDOV_TYPE_INTEGER, 1, -1, 1, 1, nullptr, "Merge direction", ">= 0 left", "%.0f"},
    {10, 10, UDOV_TYPE_INTEGER, 1, 0, 1, 1, nullptr, "ICC switched on", "", "%.0f"},
    {11, 1, UDOV_TYPE_UNSIGNED, 3, 0, kMaxUnsigned, 1, nullptr, "Detector count",
     "Vehicles since the start (link, detector, lane)", "%.0f"},
    {11, 2, UDOV_TYPE_REAL, 3, 0, 1e9f, 0, nullptr, "Detector speed total",
     "Sum of speeds since the start (link, detector, lane) [km/h]", "%.1f"},
};
#undef SPARE

// Returns whether `value` lies within the parameter's bounds. Integer and unsigned values must lie
// exactly within them. Reals get a slack that scales with the bounds. For a lane change duration
// (0.5 .. 10) the slack is 1e-5 * (10 + 0.5 + 1) = 1.15e-4, so 10.0001 passes and StoreValue then
// clamps it to 10.
bool InRange(const ParamDef& def, double value) {
  // Real values computed by the program may miss a bound by a rounding step; whole numbers
  // have no such excuse.
  if (def.type != UDOV_TYPE_REAL) return value >= def.minimum && value <= def.maximum;
  // The +1 keeps the slack above zero when both bounds are 0, as for the injection file entry.
  double slack = 1e-5 * (std::fabs(def.maximum) + std::fabs(def.minimum) + 1);
  return value >= def.minimum - slack && value <= def.maximum + slack;
}

// The 1-based index `i` of `indices` within 1 .. high.
bool IndexIn(const int32_t* indices, int i, int high) {
  // Callers only pass i = 1 for parameters with two indices, and ResolveSlot has already checked
  // that count covers them. A 0 or negative index fails here, before it is ever used as indices[i]
  // - 1.
  return indices[i] >= 1 && indices[i] <= high;
}

}  // namespace

// Every one of the 12 width slots starts at 3.5 m and every lane as a normal lane (type 1). The
// details follow the Detail enum order: grip 1, cross point 1, no wind, flat, ICC reference speed
// 120 km/h, ICC tau 1.5 s, pre-warning range 150 m.
LinkData::LinkData() {
  for (float& w : width) w = 3.5f;
  for (int32_t& t : laneType) t = 1;
  const float details[kDetails] = {1, 1, 0, 0, 0, 120, 1.5f, 150};
  for (int d = 0; d < kDetails; d++) detail[d] = details[d];
}

// These values are also the ones a .dov file falls back to for what it does not set, since a parse
// starts from a default ConfigData.
ConfigData::ConfigData() {
  // Spare general slots stay 0. Only the General enum entries get model values below.
  for (float& g : general) g = 0;
  general[kLaneChangeDuration] = 3;
  general[kEntrySpeedFactor] = 0.8f;
  general[kReportInterval] = 60;
  general[kLaneEndAnticipation] = 300;
  general[kLaneChangeCooldown] = 5;
  general[kSimulationTime] = 60;
  general[kTimeStep] = 0.5f;
  // Type 1 a passenger car, type 2 a truck; the other rows are the car's values.
  // The lane change threshold lies below the keep-right bias, so that drivers return to the
  // right lane on a free road.
  const float car[kVehicleParams] = {4.5f, 120,  3, 1.5f, 2, 1.2f, 2, 4,
                                     0.3f, 0.1f, 4, 0.2f, 9, 0.3f, 0};
  // Parameters after kSpecificPower are left out of both initialisers and are therefore zero. The
  // truck's kSpeedClasses entry of 1 sits in the float row, but ResolveSlot maps that parameter to
  // speedClasses instead.
  const float truck[kVehicleParams] = {12,   85,   1, 0.8f, 1.5f, 1.6f, 3, 4,
                                       0.2f, 0.1f, 3, 0.3f, 7,    0,    7};
  // Row 1 is vehicle type 2, the truck. Rows 0 and 2 .. 19 all start as cars, so raising the
  // number of vehicle types adds car-like types.
  for (int t = 0; t < kMaxTypes; t++) {
    const float* row = t == 1 ? truck : car;
    for (int p = 0; p < kVehicleParams; p++) vehicle[t][p] = row[p];
    // A car draws its desired speed factor from 0.9, 1 or 1.1 (three classes). A truck has one
    // class with factor 1. The remaining slots are 1, so raising the class count adds neutral
    // factors.
    speedClasses[t] = t == 1 ? 1 : 3;
    for (int k = 0; k < kSubSlots; k++) vehicleSub[t][k] = 1;
    if (t != 1) vehicleSub[t][0] = 0.9f, vehicleSub[t][2] = 1.1f;
    // Entry lane shares in the order right, middle, left. Trucks enter only on the right lane.
    // Cars enter 50% right, 30% middle and 20% left.
    const float dist[kDistParams] = {t == 1 ? 1.0f : 0.5f, t == 1 ? 0.0f : 0.3f,
                                     t == 1 ? 0.0f : 0.2f};
    for (int k = 0; k < kDistParams; k++) vehicleDist[t][k] = dist[k];
    // Here t is a driver type. Driver type 2 (row 1) wants 10% more speed and a 0.8 headway
    // factor. All other types want 0.95 and 1.1. Acceleration and politeness factors are 1 and the
    // speed limit factor is 1.05. Spare driver slots are zero.
    const float drv[kDriverParams] = {t == 1 ? 1.1f : 0.95f, t == 1 ? 0.8f : 1.1f, 1, 1, 1.05f};
    for (int p = 0; p < kDriverParams; p++) driver[t][p] = drv[p];
    for (int d = 0; d < kMaxTypes; d++) frequency[t][d] = 0;
  }
  // The four shares add up to 1: cars (type 1) 0.85 and trucks 0.15. Every pair beyond the second
  // type stays 0, so newly added types enter no vehicles until given a frequency.
  frequency[0][0] = 0.45f, frequency[0][1] = 0.4f;
  frequency[1][0] = 0.1f, frequency[1][1] = 0.05f;
  // The ICC values follow the IccParam order. With the last one at 0, the cruise control works on
  // ICC lanes only.
  const float iccDefaults[kIccParams] = {1.2f, 2, 0.99f, 30, 0};
  for (int p = 0; p < kIccParams; p++) icc[p] = iccDefaults[p];
}

// A linear search of the table that returns the first entry matching both class and id. It also
// finds the keyless run-time values of classes 8 to 11.
const ParamDef* FindParam(int cls, int id) {
  for (const ParamDef& def : kParams)
    if (def.cls == cls && def.id == id) return &def;
  return nullptr;
}

// The key map is built once, on the first call, from every keyed entry. Keys are matched exactly,
// with no case folding.
const ParamDef* FindParamByKey(const std::string& key) {
  static const std::map<std::string, const ParamDef*> byKey = [] {
    std::map<std::string, const ParamDef*> map;
    for (const ParamDef& def : kParams)
      if (def.key) map[def.key] = &def;
    return map;
  }();
  auto found = byKey.find(key);
  if (found != byKey.end()) return found->second;
  // Keys older files use for a parameter that has been named since: the same parameter, read
  // with the same value, saved under its new name.
  static const std::map<std::string, std::string> oldKeys = {{"vehicle14", "specificpower"}};
  auto old = oldKeys.find(key);
  // An old key resolves to the very ParamDef of its new name. A file read with "vehicle14" is
  // therefore written back with "specificpower". at() needs every new name in oldKeys to be a key
  // of the table.
  return old == oldKeys.end() ? nullptr : byKey.at(old->second);
}

// Built once in table order and limited to keyed entries, so run-time values never appear in a
// saved file.
const std::vector<const ParamDef*>& ConfigParams() {
  static const std::vector<const ParamDef*> list = [] {
    std::vector<const ParamDef*> all;
    for (const ParamDef& def : kParams)
      if (def.key) all.push_back(&def);
    return all;
  }();
  return list;
}

// Finds the field that parameter `def` at 1-based `indices` refers to in `c` and sets `slot` to
// it, or returns a result code. Per-type and per-link values are bounded by the counts already set
// in `c`. The values of a third link can only be resolved after `links` is 3 or more. Shrinking a
// count keeps the values beyond it but makes them unreachable.
int ResolveSlot(ConfigData& c, const ParamDef& def, int count, const int32_t* indices, Slot& slot) {
  if (!def.key) return UDOV_READ_ONLY;
  if (count < def.indices || (def.indices > 0 && !indices)) return UDOV_BAD_INDEX;
  slot.type = def.type;
  // These may hold out-of-range indices here. Each one is used only after IndexIn has checked it,
  // or never for parameters that do not index by it.
  const int i0 = def.indices > 0 ? indices[0] - 1 : 0;
  const int i1 = def.indices > 1 ? indices[1] - 1 : 0;
  switch (def.cls) {
    case 1:
      // Id 1 is the unsigned seed. Ids 2 .. 24 fill general[0 .. 22], so the simulation time (id
      // 13) is general[11], matching kSimulationTime.
      if (def.id == 1)
        slot.place = &c.seed;
      else
        slot.place = &c.general[def.id - 2];
      return UDOV_OK;
    case 2: {
      if (def.id == 1) {
        slot.place = &c.links;
        return UDOV_OK;
      }
      // Every class 2 id except 1 is per link, so the link index is checked once here for all of
      // them.
      if (!IndexIn(indices, 0, c.links)) return UDOV_BAD_INDEX;
      LinkData& link = c.link[i0];
      switch (def.id) {
        case 2:
          slot.place = &link.speedLimit;
          return UDOV_OK;
        case 3:
          slot.place = &link.length;
          return UDOV_OK;
        case 4:
          slot.place = &link.lanes;
          return UDOV_OK;
        case 8:
          slot.place = &link.laneOffset;
          return UDOV_OK;
        case 9:
          // Lane width indexes the 12 width slots, not the link's lanes. A lane's slot is its
          // number plus the link's lane offset, so slots beyond the lane count can be set.
          if (!IndexIn(indices, 1, kWidthSlots)) return UDOV_BAD_INDEX;
          slot.place = &link.width[i1];
          return UDOV_OK;
        case 10:
          // Lane types and detector offsets are bounded by the fixed array sizes, not by the
          // link's lanes or detectors. This lets them be set before those counts are raised.
          if (!IndexIn(indices, 1, kMaxLanes)) return UDOV_BAD_INDEX;
          slot.place = &link.laneType[i1];
          return UDOV_OK;
        case 17:
          slot.place = &link.detail[kBottom];
          return UDOV_OK;
        case 18:
          slot.place = &link.detail[kCrossPoint];
          return UDOV_OK;
        case 19:
          slot.place = &link.detail[kWindAngle];
          return UDOV_OK;
        case 20:
          slot.place = &link.detail[kWindSpeed];
          return UDOV_OK;
        case 22:
          slot.place = &link.detail[kSlope];
          return UDOV_OK;
        case 23:
          slot.place = &link.detectors;
          return UDOV_OK;
        case 24:
          if (!IndexIn(indices, 1, kMaxDetectors)) return UDOV_BAD_INDEX;
          slot.place = &link.detectorOffset[i1];
          return UDOV_OK;
        case 26:
          slot.place = &link.detail[kIccSpeed];
          return UDOV_OK;
        case 27:
          slot.place = &link.detail[kIccTau];
          return UDOV_OK;
        case 28:
          slot.place = &link.detail[kPrewarn];
          return UDOV_OK;
      }
      // Class 2 ids absent from the switch, such as 5 .. 7, have no storage.
      return UDOV_NO_PARAMETER;
    }
    case 3: {
      if (def.id == 1) {
        slot.place = &c.vehicleTypes;
        return UDOV_OK;
      }
      if (!IndexIn(indices, 0, c.vehicleTypes)) return UDOV_BAD_INDEX;
      // These two take a second index: speed class factors (up to 20 slots) and lane distribution
      // shares (3 slots: right, middle, left). Neither is bounded by speedClasses or lanes.
      if (def.id == 5 || def.id == 26) {
        const int high = def.id == 5 ? kSubSlots : kDistParams;
        if (!IndexIn(indices, 1, high)) return UDOV_BAD_INDEX;
        slot.place = def.id == 5 ? &c.vehicleSub[i0][i1] : &c.vehicleDist[i0][i1];
        return UDOV_OK;
      }
      // Ids 2 .. 37 without 5 and 26 are parameters 0 .. 33.
      int p = def.id - 2;
      if (def.id > 5) p--;
      if (def.id > 26) p--;
      // The speed class count (id 4, p = 2) is an integer, so it is kept in speedClasses. The
      // float row's slot 2 is not reached through this function.
      if (p == kSpeedClasses)
        slot.place = &c.speedClasses[i0];
      else
        slot.place = &c.vehicle[i0][p];
      return UDOV_OK;
    }
    case 4:
      if (def.id == 1) {
        slot.place = &c.driverTypes;
        return UDOV_OK;
      }
      if (!IndexIn(indices, 0, c.driverTypes)) return UDOV_BAD_INDEX;
      // Ids 2 .. 10 fill driver[type][0 .. 8]: the five DriverParam factors, then four spares.
      slot.place = &c.driver[i0][def.id - 2];
      return UDOV_OK;
    case 5:
      switch (def.id) {
        case 1:
          slot.place = &c.useInjection;
          return UDOV_OK;
        case 2:
          slot.place = &c.injectionFile;
          return UDOV_OK;
        case 3:
          slot.place = &c.flow;
          return UDOV_OK;
        case 4:
          // The frequency table is indexed by vehicle type first, then driver type. Each index is
          // checked against its own count.
          if (!IndexIn(indices, 0, c.vehicleTypes) || !IndexIn(indices, 1, c.driverTypes))
            return UDOV_BAD_INDEX;
          slot.place = &c.frequency[i0][i1];
          return UDOV_OK;
      }
      return UDOV_NO_PARAMETER;
    case 6:
      // The ICC parameters are global, so ids 1 .. 5 map straight to icc[0 .. 4] with no index.
      slot.place = &c.icc[def.id - 1];
      return UDOV_OK;
  }
  // Reached for classes without configuration storage. Keyless run-time entries have already
  // returned UDOV_READ_ONLY.
  return UDOV_NO_PARAMETER;
}

// Resolves the place first, so index and read-only errors come before any value check. `value` is
// read as the slot's own type: float, int32_t, uint32_t, or a NUL-terminated char string. A
// rejected value leaves the configuration unchanged.
int StoreValue(ConfigData& config, const ParamDef& def, int count, const int32_t* indices,
               const void* value) {
  Slot slot;
  int result = ResolveSlot(config, def, count, indices, slot);
  if (result != UDOV_OK) return result;
  switch (slot.type) {
    case UDOV_TYPE_REAL: {
      float v = *static_cast<const float*>(value);
      // NaN and infinities are refused outright. A real within InRange's slack but past a bound is
      // clamped onto the bound, so 10.00005 s for the lane change duration is stored as 10.
      if (!std::isfinite(v) || !InRange(def, v)) return UDOV_BAD_VALUE;
      *static_cast<float*>(slot.place) = std::fmin(std::fmax(v, def.minimum), def.maximum);
      return UDOV_OK;
    }
    case UDOV_TYPE_INTEGER: {
      int32_t v = *static_cast<const int32_t*>(value);
      // An int32_t converts to double exactly, so the comparison is exact. A speed limit of 201
      // km/h is refused.
      if (!InRange(def, v)) return UDOV_BAD_VALUE;
      *static_cast<int32_t*>(slot.place) = v;
      return UDOV_OK;
    }
    case UDOV_TYPE_UNSIGNED: {
      uint32_t v = *static_cast<const uint32_t*>(value);
      // A uint32_t also converts exactly. Set against the rounded 2^32 maximum, any seed passes,
      // and the check only catches values below the minimum.
      if (!InRange(def, v)) return UDOV_BAD_VALUE;
      *static_cast<uint32_t*>(slot.place) = v;
      return UDOV_OK;
    }
    case UDOV_TYPE_TEXT: {
      const char* text = static_cast<const char*>(value);
      // Reads at most 4096 bytes. A string with no terminator in that span, or one of 4096 or more
      // characters, is refused.
      size_t length = strnlen(text, 4096);
      if (length == 4096) return UDOV_BAD_VALUE;
      // A name must fit on one line of a .dov file.
      for (size_t i = 0; i < length; i++)
        if (static_cast<unsigned char>(text[i]) < 0x20) return UDOV_BAD_VALUE;
      *static_cast<std::string*>(slot.place) = std::string(text, length);
      return UDOV_OK;
    }
  }
  return UDOV_NO_PARAMETER;
}

// Tries 6, 7, 8 and then 9 significant digits, keeping the first text that strtof reads back as
// `value`. 0.3f becomes "0.3" at 6 digits. 1.0000001f prints as "1" at 6 and 7 digits and as
// "1.0000001" at 8. Nine digits always round-trip a finite float. A NaN never compares equal, so
// it leaves with the 9-digit text.
std::string FloatText(float value) {
  char text[64];
  for (int precision = 6; precision <= 9; precision++) {
    std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace udov

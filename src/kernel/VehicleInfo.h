#pragma once

#include <cstdint>
#include <string>

#include "kernel/RoadObject.h"

class KernelBHVSection;

// The car-following and vehicle parameters of one vehicle type, shared by all its vehicles.
struct VehicleParams {
  std::string name;                    // "veh type %d", 1-based
  float length = 0;                    // [m]
  float preferredSpeed = 0;            // [m/s]
  float maxAcceleration = 0;           // [m/s2]
  float maxDeceleration = 0;           // [m/s2], negative
  float passiveDeceleration = 0;       // [m/s2], negative
  float laneChangeDeceleration = 0;    // [m/s2], negative
  float maxAccelerationJump = 0;       // [m/s2 per s]
  float z1 = 0;                        // standstill gap [m]
  float z2 = 0;                        // time gap [s]
  float z3 = 0;                        // speed-squared gap [s2/m]
  float specificPower = 0;             // mean [kW/ton] = [W/kg]
  float specificPowerStdDev = 0;       // [kW/ton]
  float airResistance = 0;             // [1/km]
  float preferredSpeed70 = 0;          // preferred speed at a 70 km/h limit [m/s]
  float trafficLightDeceleration = 0;  // braking for a red light [m/s2], negative
};

// The moving state of a vehicle. What the decisions of the vehicles behind and beside read
// of it comes first, close together; then what its own decision needs; then the rest.
class VehicleInfo : public RoadObjectExtras {
 public:
  VehicleInfo(RoadObject* owner, const VehicleParams* params, int destination, int origin,
              float speed)
      : RoadObjectExtras(owner),
        speed(speed),
        params(params),
        destination(destination),
        origin(origin) {}

  // The last AimSpeed() worked out: the section, found from the position, holds for every
  // position in (from, to] of the lane; the step asks for the aim speed many times per
  // vehicle, and the vehicle stays in a section for many steps. The vehicle's moves and lane
  // changes clear it when it no longer holds; the road's layout version is checked.
  struct AimSpeedMemo {
    unsigned layout = 0;  // the kernel's road layout version; 0 = not known
    float value = 0;      // [m/s]
    float from = 0;       // [m] the section's boundary
    float to = 0;         // [m] the next boundary, or infinity
  };
  // A search over all the lane change areas of the vehicle's lane found none for it: none
  // lies further downstream in that lane (Kernel::CurrentArea). Cleared by a lane change or
  // a move other than downstream.
  struct NoAreaMemo {
    unsigned areas = 0;  // the kernel's version of its lists of areas; 0 = not known
  };
  // The section GetSection() found for the power limit, which holds for every position in
  // [from, to): the boundary's position up to the next object of the boundaries' lane. The
  // vehicle's moves drop it when they leave that stretch.
  struct SectionMemo {
    const RoadObject* section = nullptr;  // none = not known
    float from = 0;                       // [m]
    float to = 0;                         // [m]
    unsigned layout = 0;                  // the kernel's road layout version
  };
  // The power limit last worked out (Kernel::MaxAcceleration) on a lane without speed
  // suppression: it holds while the vehicle drives at the same speed in the same section and
  // lane, as a vehicle at its aim speed does for many steps.
  struct PowerMemo {
    float speed = 0;                      // [m/s]
    float value = 0;                      // [m/s2]
    const RoadObject* section = nullptr;  // none = not known
    unsigned layout = 0;                  // the kernel's road layout version
    int lane = -1;
  };
  // The lane change a decision tried, as the status text names it: required ("ML", "MR") or
  // voluntary ("WL", "WR"), to the left or right.
  enum class Change : uint8_t { None, RequiredLeft, RequiredRight, VoluntaryLeft, VoluntaryRight };
  // What the data window shows of the last decision besides the route choice: the lane change
  // tried, with the hardest braking accepted; the text is written when asked for.
  struct Status {
    float urgency = 0;  // [m/s2]
    Change change = Change::None;
  };
  // The nearest detector before the vehicle in the object list, as its moves carried it past
  // them; valid for the kernel's layout version it was found in.
  struct DetectorBehind {
    bool known = false;
    RoadObject* detector = nullptr;
    unsigned layout = 0;
  };
  // An object of each other lane met near the vehicle: where the search for its neighbours
  // in that lane starts. Valid while the kernel's retired objects are kept (same epoch).
  struct LaneNeighbourHints {
    unsigned epoch = 0;
    RoadObject* object[MAX_KAVROLANE] = {};
  };

  float speed = 0;          // [m/s]
  float previousSpeed = 0;  // [m/s] at the start of the current step
  float acceleration = 0;   // [m/s2] of the current step
  // What the step numbered `step` (Kernel::StepEpoch) began with; a later step has not moved
  // the vehicle yet. The end of a step thus touches no vehicle: read PreviousPosition().
  float stepStartPosition = -1;    // [m]
  int32_t stepTeleportOffset = 0;  // [m] jumped in that step
  int32_t teleportOffset = 0;      // [m] jumped in the steps before it
  uint32_t step = 0;
  const VehicleParams* params = nullptr;
  const KernelBHVSection* area = nullptr;  // cached current lane change area
  AimSpeedMemo aimSpeedMemo;
  int32_t laneChangeState = 0;  // sign = direction (negative: to the left)
  NoAreaMemo noArea;
  uint8_t stoppingForLight = 0;
  uint8_t cooperating = 0;
  uint8_t coasting = 0;
  uint8_t holdBack = 0;
  uint8_t holdBackPrevious = 0;
  uint8_t routeChoiceLeft = 0;
  Status status;
  float holdBackSpeed = 0;         // [m/s]
  float accelerationDelay = 0;     // [s] simulated time the reaction delay ends; 0 = none
  float specificPower = 0;         // [W/kg]
  int32_t laneChangeProgress = 0;  // steps of the manoeuvre made so far, 1 in the step of it
  int32_t routeChoiceNumber = 0;
  SectionMemo powerSection;
  PowerMemo power;
  int32_t destination = 0;     // sink number
  int32_t origin = 0;          // source number
  float creationTime = 0;      // [s] when the vehicle was at its source position
  float lastDetectorTime = 0;  // [s]; 0 = no detector passed yet
  DetectorBehind detectorBehind;
  // Apart from the rest: asked for at a few searches only, it would take cache room at every step.
  std::unique_ptr<LaneNeighbourHints> laneHints;  // none until the first hint

  /// Where the vehicle was when the step `epoch` began; once that step has ended, where it is
  /// now (`position`).
  float PreviousPosition(uint32_t epoch, float position) const {
    return step == epoch ? stepStartPosition : position;
  }
  /// Keeps the start of the step `epoch` at `position` before the vehicle moves in it.
  void BeginMove(uint32_t epoch, float position) {
    if (step != epoch) {
      teleportOffset += stepTeleportOffset;
      stepTeleportOffset = 0;
      step = epoch;
    }
    stepStartPosition = position;
  }
  /// "ML -3.00 12 L": the lane change kind and braking, then the route choice group and side
  /// the vehicle holds.
  std::string StatusText() const;
  /// Forgets what was worked out for the vehicle's lane and place.
  void ForgetPlace() {
    aimSpeedMemo.layout = 0;
    noArea.areas = 0;
    powerSection.section = nullptr;
  }
};

inline VehicleInfo* RoadObject::Vehicle() const { return vehicle_; }

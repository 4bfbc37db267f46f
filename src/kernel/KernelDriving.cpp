#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "config/ProgramError.h"
#include "config/Units.h"
#include "kernel/Kernel.h"
#include "kernel/KernelMath.h"
#include "kernel/LaneChangeState.h"

// ---- What a driver knows of the road and of the others -----------------------------------

float RoadObject::WorkOutAimSpeed() const { return AimSpeedIn(lane_, true); }

float RoadObject::AimSpeedIn(int lane, bool remember) const {
  VehicleInfo* info = Vehicle();
  // The section upstream of the vehicle's position: a vehicle standing exactly on a boundary
  // still drives by the rules of the section it is leaving.
  RoadObject* const start = kernel_->CurrentPhysSection();
  // The search ends on the last boundary before the position, whatever section it started
  // from, so its result holds while the vehicle stays between that boundary and the next and
  // the layout of the road does not change (AimSpeed() in Kernel.h returns it then).
  VehicleInfo::AimSpeedMemo* memo =
      remember && info != nullptr && start != nullptr ? &info->aimSpeedMemo : nullptr;
  RoadObject* boundary = start;
  if (boundary == nullptr) boundary = PreviousWithLane(LANE_BOUNDARIES);
  while (boundary != nullptr && boundary->position_ >= position_)
    boundary = boundary->laneFollower_;
  while (boundary != nullptr && boundary->laneLeader_ != nullptr &&
         boundary->laneLeader_->type_ == RO_PHYSBOUNDARY &&
         boundary->laneLeader_->position_ < position_)
    boundary = boundary->laneLeader_;
  if (info == nullptr || boundary == nullptr || boundary->PhysicalLanes() == nullptr) {
    kernel_->KernelMessage(KernelCause::ProgramError, "RoadObject::AimSpeed",
                           "physsection == NULL");
    return 0;
  }
  const float value = AimSpeedOnLane(*info->params, boundary->PhysicalLanes()->Lane(lane));
  if (memo != nullptr) {
    const RoadObject* next = boundary->laneLeader_;
    float to = next != nullptr && next->type_ == RO_PHYSBOUNDARY
                   ? next->position_
                   : std::numeric_limits<float>::infinity();
    // The memo holds only for positions after the boundary; a vehicle standing on it (or
    // placed upstream of it) works it out again.
    *memo = {boundary->position_ < position_ ? kernel_->layoutVersion_ : 0u, value,
             boundary->position_, to};
  }
  return value;
}

// A decision asks once (Kernel::Decision); the speed differs from step to step, so the
// answer is worked out each time, from the remembered section.
float Kernel::MaxAcceleration(const RoadObject* vehicle) {
  const RoadObject* section = PowerSection(vehicle);
  if (section == nullptr) return vehicle->Vehicle()->params->maxAcceleration;
  return WorkOutMaxAcceleration(vehicle, section);
}

// GetSection() ends on the last object of the boundaries' lane at or before the position,
// whatever section it starts from; a vehicle keeps that section for many steps.
inline const RoadObject* Kernel::PowerSection(const RoadObject* vehicle) {
  VehicleInfo::SectionMemo& memo = vehicle->Vehicle()->powerSection;
  const float x = vehicle->Position();
  if (memo.section != nullptr && memo.layout == layoutVersion_) return memo.section;
  const RoadObject* section = vehicle->GetSection();
  const RoadObject* next = section != nullptr ? section->LaneLeader() : nullptr;
  if (currentPhysSection_ != nullptr && next != nullptr && !(section->Position() > x) &&
      x < next->Position())
    memo = {section, section->Position(), next->Position(), layoutVersion_};
  else
    memo.section = nullptr;
  return section;
}

inline float Kernel::WorkOutMaxAcceleration(const RoadObject* vehicle, const RoadObject* section) {
  VehicleInfo& info = *vehicle->Vehicle();
  const VehicleParams& p = *info.params;
  const int L = vehicle->Lane();
  const PhysicalLane& lane = section->PhysicalLanes()->Lane(L);
  float v = info.speed;
  VehicleInfo::PowerMemo& memo = info.power;
  const bool suppressed = lane.speedSuppression < 1;
  if (!suppressed && memo.speed == v && memo.section == section && memo.lane == L &&
      memo.layout == layoutVersion_)
    return memo.value;
  float A = p.maxAcceleration;
  if (v >= 0.0001) {
    // Power over speed, less air resistance, grade and rolling resistance (0.006 g).
    double efficiency = p.length <= 6 ? 0.6 : 0.9;
    double k = p.airResistance * 0.001;  // [1/m]
    A = efficiency * info.specificPower / v - k * v * v - (lane.slope + 0.006) * 9.81;
    A = std::min(A, p.maxAcceleration);
  }
  if (suppressed) {
    // Under speed suppression drivers accelerate ever more gently towards their aim speed.
    float w = vehicle->AimSpeed();
    float q = v >= w ? 1.0f : v / w;
    A = std::min(A, static_cast<float>(p.maxAcceleration * (1 - 0.9 * q * q)));
  } else {
    memo = {v, A, section, layoutVersion_, L};
  }
  return A;
}

int Kernel::AreaClass(const RoadObject* vehicle, const KernelBHVSection* area) {
  if (InRequiredLeftIn(vehicle, area)) return 1;
  if (InRequiredRightIn(vehicle, area)) return 2;
  return 0;
}

int RoadObject::GetAnticipationTime(const RoadObject* other) const {
  if (!IsVehicle()) {
    kernel_->KernelMessage(KernelCause::SimulatorError, "RoadObject::GetAnticipationTime",
                           "\"this\" is not a vehicle");
    return 0;
  }
  if (other == nullptr || !other->IsVehicle()) return 4;
  const VehicleInfo& own = *Vehicle();
  const VehicleInfo& others = *other->Vehicle();
  if (own.speed >= others.speed + kAnticipationFasterBy) return 4;
  int ownClass = kernel_->VehicleClass(this);
  int otherClass = kernel_->VehicleClass(other);
  if (ownClass == 0 && otherClass == 0) return 4;
  int distance = std::abs(lane_ - other->lane_);
  if (distance > 1) return 4;
  // Two vehicles that sort themselves out in a merge look only 2 s ahead at each other.
  int ownState = own.laneChangeState, otherState = others.laneChangeState;
  if (distance == 0) {
    if (InLaneChange(ownState)) {
      if ((ownState > 0 && otherClass == 1) || (ownState < 0 && otherClass == 2)) return 2;
    } else if ((otherState > 0 && otherState != LCS_COOPERATE && ownClass == 1) ||
               (otherState < 0 && ownClass == 2)) {
      return 2;
    }
    return 4;
  }
  if (lane_ < other->lane_) return ownClass == 2 && otherClass == 1 ? 2 : 4;
  return ownClass == 1 && otherClass == 2 ? 2 : 4;
}

RoadObject* Kernel::RegisteredTrafficLight(int lane) const {
  if (lane < 0 || lane >= MAX_KAVROLANE) return nullptr;
  return lightRegister_[lane];
}

// ---- The move ------------------------------------------------------------------------------

inline bool RoadObject::Move(float position, float speed, float acceleration,
                             const RoadObject* leader) {
  Kernel& kernel = *kernel_;
  const char* where = "RoadObject::MoveVehicle";
  VehicleInfo* info = Vehicle();
  // Negated tests, so that a value that is not a number is refused as well.
  if (info == nullptr || !(position >= position_) || !(speed >= 0 && speed <= 100)) {
    std::string text = Format("%s=%d %s=%d %s=%f %s=%f %s=%f", "object type",
                              static_cast<int>(type_), "lane", lane_ + 1, "current position",
                              position_, "requested position", position, "requested speed", speed);
    if (laneLeader_ != nullptr) text += Format("\r\nposition of leader=%f", laneLeader_->position_);
    kernel.KernelMessage(KernelCause::SimulatorError, where, "%s", text.c_str());
    return false;
  }

  if (kernel.sweepVehicle_ == this) kernel.sweepVehicle_ = nullptr;  // it moves now
  // The move is made even after an accident; the kernel stops after this vehicle.
  if (leader == this) leader = LeaderInLane();
  if (leader != nullptr) {
    if (const VehicleInfo* ahead = leader->Vehicle()) {
      if (position - 1 >= leader->position_ - ahead->params->length &&
          info->laneChangeState == ahead->laneChangeState)
        kernel.KernelMessage(KernelCause::ConfigurationError, where,
                             "Accident: lane=%d, current position=%f, requested position=%f, "
                             "requested speed=%f, position of leader=%f, length of leader=%f",
                             leader->lane_ + 1, position_, position, speed, leader->position_,
                             ahead->params->length);
    } else if (leader->type_ == RO_DUMMY && position >= leader->position_) {
      kernel.KernelMessage(KernelCause::ConfigurationError, where,
                           "Accident: lane=%d, current position=%f, requested position=%f, "
                           "requested speed=%f, position of leader=%f (leader is a dummy "
                           "vehicle)",
                           lane_ + 1, position_, position, speed, leader->position_);
    }
  }

  if (info->laneChangeProgress == 1 && InLaneChange(info->laneChangeState))
    kernel.TraceLaneChange(this);
  info->BeginMove(kernel.stepEpoch_, position_);
  info->previousSpeed = info->speed;
  info->speed = speed;
  info->acceleration = acceleration;
  // Within a step, a road without lane detectors has nothing to count.
  if (!kernel.inStep_ || kernel.firstLaneDetector_ != nullptr)
    kernel.CountLaneDetectors(this, position_, position);

  // Carry the vehicle past what it overtook. While only objects of other lanes are passed,
  // it keeps its lane links: its lane neighbours stay the same. Passing an object of its own
  // lane cuts it from the lane, to be linked in again where it ends up.
  bool keepLaneLinks = inLane_;
  const float requested = position;
  if (!(position <= info->aimSpeedMemo.to)) info->aimSpeedMemo.layout = 0;
  if (!(position < info->powerSection.to)) info->powerSection.section = nullptr;
  position_ = position;
  RoadObject* anchor = nullptr;  // the last object passed since the last jump
  std::size_t jumps = 0;
  // The detector behind the vehicle changes only with the detectors it passes or a jump.
  RoadObject* passedDetector = nullptr;  // the last detector passed since the last jump
  RoadObject* q = next_;
  while (q != nullptr &&
         (q->position_ < position_ || (q->position_ == requested && q->lane_ > lane_))) {
    if (q->lane_ == lane_) {
      keepLaneLinks = false;
      CutFromLane();
    }
    RoadObject* exit =
        q->type_ == RO_TELEPORT && q->lane_ == lane_ ? q->Teleport()->OtherEnd() : nullptr;
    if (exit != nullptr && ++jumps <= kernel.ObjectCount()) {
      // Continue from the other end of the teleport, with the overshoot.
      float jump = exit->position_ - q->position_;
      lane_ = exit->lane_;
      position_ += jump;
      info->ForgetPlace();
      info->stepTeleportOffset += Truncate(jump);
      MoveAfter(exit);
      anchor = nullptr;
      passedDetector = nullptr;
      kernel.sweepAheadValid_ = false;  // it may land anywhere along the road
      q = next_;
      continue;
    }
    kernel.PassObject(this, q);
    if (q->lane_ == LANE_DETECTORS) passedDetector = q;
    anchor = q;
    q = q->next_;
  }
  if (anchor != nullptr && anchor != this) {
    UnlinkGlobal();
    LinkGlobalAfter(anchor);
  }
  if (passedDetector != nullptr)
    info->detectorBehind = {true, passedDetector, kernel.layoutVersion_};
  if (!keepLaneLinks) LinkIntoLane();
  return true;
}

bool RoadObject::MoveVehicle(float position, float speed, float acceleration,
                             const RoadObject* leader) {
  return Move(position, speed, acceleration, leader);
}

inline void Kernel::AccelerateAndMove(RoadObject* vehicle, float t, bool constrained,
                                      Decision& decision) {
  const SlowDownRequest& slowDown = decision.slowDown;
  VehicleInfo& info = *vehicle->Vehicle();
  const VehicleParams& p = *info.params;
  const float x = vehicle->Position(), v = info.speed, a = info.acceleration;
  // Called by the decision with the vehicle in the lane it decided in, or in the lane it has
  // just changed to.
  const bool holds = decision.Holds(vehicle);
  const float w = holds ? decision.aimSpeed : vehicle->AimSpeed();
  const float dt = TimeStepLength();

  t = std::max(t, p.maxDeceleration);
  // Faster than it wants to be: it lets the vehicle roll out rather than accelerate.
  if (v > w && t > p.passiveDeceleration) {
    info.coasting = 1;
    t = p.passiveDeceleration;
  } else {
    info.coasting = 0;
  }

  // Reaction delay: during the first r seconds of the step the vehicle keeps its speed.
  const float now = inStep_ ? stepStart_ : Now();
  const float end = inStep_ ? stepEnd_ : static_cast<float>(stepCount_ + 1) / stepsPerSecond_;
  float& delayEnd = info.accelerationDelay;  // [s] simulated time; 0 = none
  if (delayEnd < now) delayEnd = 0;
  float r;
  if (delayEnd > end) {
    t = 0;
    r = dt;
  } else if (delayEnd >= now) {
    r = delayEnd - now;
    delayEnd = 0;
  } else {
    r = ReactionDelay(t, a, Delays());
    if (r > dt) {
      delayEnd = end + r;
      t = 0;
      r = dt;
    }
  }
  if (dt - r < 0) r = 0;
  const float e = dt - r;  // [s] of the step with the new acceleration

  const float jump = p.maxAccelerationJump * dt;
  // Rolling out never takes the vehicle below its aim speed, nor brakes harder than the
  // acceleration jump allows. With no time left to accelerate in, nothing can be floored.
  if (e > 0 && v > w && info.coasting && v + e * t < w) t = std::max((w - v) / e, -jump);
  if (e > 0 && info.holdBack && v + e * t < info.holdBackSpeed)
    t = std::max((info.holdBackSpeed - v) / e, -jump);
  float u = v + e * t;

  // Keep the speed rather than brake mildly while the leader pulls away, unless the vehicle
  // was asked to slow down for a lane change.
  const RoadObject* leader = holds ? decision.leader : vehicle->LeaderInLane();
  // (The cheap and most often false tests first.)
  if (t < 0 && leader != nullptr && leader->IsVehicle() &&
      leader->Vehicle()->previousSpeed - v > 2.5 && !constrained && u >= 0 && v < w &&
      (!slowDown || *slowDown > 0) && !info.stoppingForLight && info.laneChangeState > -10) {
    t = 0;
    u = v;
  }

  float position, speed;
  if (u >= 0 && (w < v || u <= w)) {
    position = x + v * dt + t * e * e / 2;
    speed = u;
  } else if (u >= 0) {
    // The aim speed is reached within the step; then it is held.
    position = x + v * r + w * e - (v - w) * (v - w) / (2 * t);
    speed = w;
    t = 0;
  } else {
    // The vehicle stops within the step, where it stops.
    position = x + v * r - v * v / (2 * t);
    speed = 0;
    t = 0;
  }
  float maxAcceleration = holds ? decision.maxAcceleration : MaxAcceleration(vehicle);
  if (t > maxAcceleration) {
    t = maxAcceleration;
    speed = v + t * e;
    position = x + v * dt + t * e * e / 2;
  }
  vehicle->Move(position, speed, t, leader);
  decision.vehicle = nullptr;  // the answers of its old place no longer hold

  if (info.laneChangeState == LCS_COMPLETED || info.laneChangeState == -LCS_COMPLETED)
    info.laneChangeState = 0;
  if (info.routeChoiceNumber != 0) {
    const KernelBHVSection* area = CurrentArea(vehicle);
    if (area == nullptr || area->routeChoiceGroup != info.routeChoiceNumber)
      info.routeChoiceNumber = 0;
  }
}

void Kernel::ApplyAcceleration(RoadObject* vehicle, float t, bool constrained, Decision& decision) {
  AccelerateAndMove(vehicle, t, constrained, decision);
}

namespace {

constexpr float kOneKmh = KmhToMs(1);  // [m/s]

// A truck is any vehicle longer than 6 m.
bool IsTruck(const RoadObject* vehicle) { return vehicle->Vehicle()->params->length > 6; }

// Whether a vehicle at speed v [m/s] catches up with a vehicle ahead in the next lane that
// drives at `other` [m/s] with `gap` [m] between them before it could have slowed down to
// `other` + 5 m/s with the passive deceleration.
bool WouldPass(float v, float other, float gap, float passive) {
  float tau = -((v - other) - 5) / passive;
  return gap < v * tau + passive * tau * tau / 2 - other * tau;
}

}  // namespace

// ---- The wishes
// ----------------------------------------------------------------------------------

// The voluntary wishes: to overtake on the left, and to keep right when the lane to the
// right is free enough. Both look at the leaders as they were at the start of the step. With
// the changes areas and neighbours ask for, they choose the change a vehicle tries.

// The wishes are asked for the vehicle in the lane it decides in. In them: L the vehicle's
// lane, x its position [m], v its speed [m/s], a its acceleration [m/s2], w its aim speed
// [m/s], pd its passive deceleration [m/s2].
bool Kernel::WantsLeft(RoadObject* vehicle, RoadObject* leader, Decision& decision) {
  const VehicleInfo* ahead = leader != nullptr ? leader->Vehicle() : nullptr;
  if (ahead == nullptr) return false;
  const VehicleInfo& info = *vehicle->Vehicle();
  const VehicleParams& p = *info.params;
  const int L = vehicle->Lane();
  const float x = vehicle->Position(), v = info.speed, a = info.acceleration;
  const float w = decision.aimSpeed;
  const float pd = p.passiveDeceleration;

  // A lane the vehicle may move to is a real lane.
  if (MayMove(-1, decision) && lightRegister_[L - 1] != nullptr &&
      LightAheadBlocksLane(vehicle, L - 1))
    return false;
  if (info.stoppingForLight) return false;
  // Not for a leader that drives about as fast as wanted and is not braking.
  if (ahead->previousSpeed >= v - kOneKmh && v >= w - kOneKmh && ahead->acceleration >= pd)
    return false;
  const PhysicalLane* rules = LaneRules(decision, L);
  bool suppressed = rules != nullptr && rules->speedSuppression != 1;
  float leaderDistance = leader->PreviousPosition() - x;  // [m]
  if (a >= 0 || a < pd || suppressed) {
    if (a < 0 || leaderDistance >= 50) return false;
    if (!(p.maxAcceleration > ahead->params->maxAcceleration)) return false;
  } else if (info.coasting || info.holdBackPrevious) {
    if (leaderDistance >= 50) return false;
  } else if (ahead->acceleration >= pd && v >= 0.95f * w && ahead->previousSpeed >= 0.95f * v) {
    return false;
  }

  const RoadObject* leftLeader = decision.besideLeader[0];  // none left of the median lane
  const VehicleInfo* left = leftLeader != nullptr ? leftLeader->Vehicle() : nullptr;
  if (left == nullptr) return true;
  if (ahead->params->maxAcceleration >= p.maxAcceleration && p.maxAcceleration < 1) return false;
  if (left->acceleration < left->params->passiveDeceleration) return false;
  if (!(left->previousSpeed - ahead->previousSpeed > 2.5f) &&
      !(leftLeader->PreviousPosition() - x > 100))
    return false;
  float closing = v - left->previousSpeed;  // [m/s] closing in on the vehicle to the left
  if (closing <= 0) return true;
  return (leftLeader->PreviousPosition() - left->params->length - x) / closing > 30;
}

bool Kernel::WantsRight(RoadObject* vehicle, Decision& decision) {
  if (!MayMove(1, decision)) return false;
  const VehicleInfo& info = *vehicle->Vehicle();
  const VehicleParams& p = *info.params;
  const int L = vehicle->Lane();
  const float x = vehicle->Position(), v = info.speed;
  const float pd = p.passiveDeceleration;
  if ((lightRegister_[L + 1] != nullptr && LightAheadBlocksLane(vehicle, L + 1)) ||
      info.stoppingForLight)
    return false;

  // Behind the vehicle ahead in the lane to the right, unless it is slow and near.
  const float w = decision.aimSpeed;
  if (const RoadObject* rightLeader = decision.besideLeader[1]) {
    if (const VehicleInfo* right = rightLeader->Vehicle()) {
      if (v >= right->previousSpeed - 2.5f && v < w - kOneKmh &&
          info.acceleration != decision.maxAcceleration)
        return false;
      float closing = v - right->previousSpeed;  // [m/s]
      if (!(closing <= 0) &&
          !((rightLeader->PreviousPosition() - right->params->length - x) / closing > 40))
        return false;
    }
  }

  // Not into a lane next to much slower traffic that could not be passed safely. Asked last,
  // as it looks two lanes over: the wish is the same whichever test refuses it.
  const PhysicalLane* next = LaneRules(decision, L + 1);
  if (next != nullptr && next->canMoveRight && L + 2 < MAX_KAVROLANE) {
    const RoadObject* far = LeaderAside(vehicle, L + 2);
    if (const VehicleInfo* farInfo = far != nullptr ? far->Vehicle() : nullptr;
        farInfo != nullptr && farInfo->speed < 20 && v - farInfo->speed > 5) {
      float farSpeed = farInfo->speed;       // [m/s]
      float tau = -(v - farSpeed - 5) / pd;  // [s] to brake to 5 m/s above it
      float gap = far->PreviousPosition() - x - farInfo->params->length;  // [m]
      if (gap < v * tau + pd * tau * tau / 2 - farSpeed * tau) return false;
    }
  }
  return true;
}

// ---- Which change to try ---------------------------------------------------------------------

// Asked for the vehicle in the lane it decides in; a change tried and taken back leaves it there.
bool Kernel::TryLaneChange(RoadObject* vehicle, RoadObject* leader, Decision& decision) {
  VehicleInfo& info = *vehicle->Vehicle();
  const int lane = vehicle->Lane();
  const float position = vehicle->Position();  // [m]
  const KernelBHVSection* area = decision.area;
  const bool truck = IsTruck(vehicle);
  const bool truckInClosedLane = truck && ClosedForTrucks(decision, lane);

  // A required change: the vehicle must leave its lane to this side.
  LaneSide required = InRequiredLeft(vehicle, area)    ? LaneSide::Left
                      : InRequiredRight(vehicle, area) ? LaneSide::Right
                                                       : LaneSide::None;
  // A voluntary change an area or a neighbour asks for, made when the urgency draw says so.
  LaneSide voluntary = LaneSide::None;
  if (InVoluntaryLeft(vehicle, area))
    voluntary = LaneSide::Left;
  else if (truckInClosedLane || InVoluntaryRight(vehicle, area))
    voluntary = LaneSide::Right;
  else if (info.laneChangeState == LCS_COOPERATE && !(truck && ClosedForTrucks(decision, lane - 1)))
    voluntary = LaneSide::Left;
  if (voluntary != LaneSide::None &&
      !((voluntary == LaneSide::Left && info.laneChangeState == LCS_COOPERATE) ||
        (voluntary == LaneSide::Right && truckInClosedLane) ||
        Random() < VoluntaryUrgency(area, position)))
    voluntary = LaneSide::None;

  bool ownWish = false;        // the driver's own wish (state +-1), not an area's (+-11)
  bool wantsOvertake = false;  // the wish to overtake on the left
  if (required == LaneSide::None && voluntary == LaneSide::None) {
    wantsOvertake = ownWish = WantsLeft(vehicle, leader, decision);
    if ((!truck || !ClosedForTrucks(decision, lane - 1)) && MayMove(-1, decision) &&
        wantsOvertake && !InVoluntaryRight(vehicle, area)) {
      voluntary = LaneSide::Left;
    } else if (WantsRight(vehicle, decision) && !InVoluntaryLeft(vehicle, area)) {
      voluntary = LaneSide::Right;
      ownWish = true;
    } else {
      return false;
    }
  }

  // The direction the attempt moves in: a required change decides it.
  const LaneSide side = required != LaneSide::None ? required : voluntary;
  const int direction = side == LaneSide::Left ? -1 : 1;
  if (!MayMove(direction, decision) || TargetLaneSendsBack(vehicle, direction)) return false;
  if (AttemptLaneChange(vehicle, required, ownWish, voluntary, decision)) return true;

  // Second chance: keep right after a failed overtaking wish, or leave a dropped lane (or a
  // lane without an area) to the right when the left is closed.
  if (wantsOvertake) {
    if (!WantsRight(vehicle, decision) || InVoluntaryLeft(vehicle, area)) return false;
    ownWish = true;
  } else if (!(required == LaneSide::Left && (area == nullptr || area->laneDrop))) {
    return false;
  }
  if (!MayMove(1, decision) || TargetLaneSendsBack(vehicle, 1)) return false;
  return AttemptLaneChange(vehicle, LaneSide::None, ownWish, LaneSide::Right, decision);
}

// ---- The decision of one vehicle -----------------------------------------------------------

void Kernel::ReactToTrafficLight(RoadObject* vehicle, const RoadObject* leader,
                                 float* acceleration) {
  RoadObject* light = lightRegister_[vehicle->Lane()];
  if (light == nullptr) return;
  VehicleInfo& info = *vehicle->Vehicle();
  float v = info.speed;
  float d = light->Position() - vehicle->Position();  // [m]
  float time = v > 0 ? d / v : 0;                     // [s] to reach the light
  if (light->TrafficLight()->seenState == TL_GREEN || time > 10) {
    info.stoppingForLight = 0;
    return;
  }
  // Stop when it can be done comfortably, and keep stopping once begun unless the vehicle
  // ahead is the one stopping for the light.
  bool react = -v * v / (2 * info.params->trafficLightDeceleration) < d;
  if (!react && info.stoppingForLight) {
    const VehicleInfo* ahead = leader ? leader->Vehicle() : nullptr;
    react = !(ahead != nullptr && ahead->stoppingForLight);
  }
  if (!react) {
    info.stoppingForLight = 0;
    return;
  }
  float braking = d > 0 ? -v * v / (2 * d) : 0;
  *acceleration = std::min(*acceleration, braking);
  info.stoppingForLight = 1;
  lightRegister_[vehicle->Lane()] = nullptr;  // the vehicles behind follow this one
}

inline void Kernel::BeginDecision(const RoadObject* vehicle, const RoadObject* section,
                                  Decision& decision) {
  const int L = vehicle->Lane();
  decision.vehicle = vehicle;
  decision.lane = L;
  decision.rules = section->PhysicalLanes();
  decision.mayMoveLeft = decision.rules->MayMoveLeft(L);
  decision.mayMoveRight = decision.rules->MayMoveRight(L);
  decision.aimSpeed = AimSpeedOf(vehicle, *vehicle->Vehicle());
  decision.area = CurrentArea(vehicle);
  const RoadObject* powerSection = PowerSection(vehicle);  // MaxAcceleration, inline
  decision.maxAcceleration = powerSection == nullptr
                                 ? vehicle->Vehicle()->params->maxAcceleration
                                 : WorkOutMaxAcceleration(vehicle, powerSection);
  decision.leader = vehicle->LeaderInLane();
  // Left of the median lane there is no vehicle to find; a search there would walk the whole
  // road along the global list for the next detector.
  if (vehicle == sweepVehicle_ && sweepAheadValid_) {
    // LeaderAside from what the sweep knows, without its checks.
    decision.besideLeader[0] = L > 0 ? SweptLeader(vehicle, L - 1) : nullptr;
    decision.besideLeader[1] = L + 1 < MAX_KAVROLANE ? SweptLeader(vehicle, L + 1) : nullptr;
  } else {
    decision.besideLeader[0] = L > 0 ? LeaderAside(vehicle, L - 1) : nullptr;
    decision.besideLeader[1] = L + 1 < MAX_KAVROLANE ? LeaderAside(vehicle, L + 1) : nullptr;
  }
}

void Kernel::DriveVehicle(RoadObject* vehicle) {
  VehicleInfo& info = *vehicle->Vehicle();
  const VehicleParams& p = *info.params;
  info.status.change = VehicleInfo::Change::None;
  info.holdBackPrevious = info.holdBack;
  info.holdBack = 0;
  RoadObject* section = SectionOf(vehicle);
  if (section == nullptr) return;
  Decision decision;
  BeginDecision(vehicle, section, decision);
  const bool left = decision.mayMoveLeft;
  const bool right = decision.mayMoveRight;
  RoadObject* leader = decision.leader;
  if ((left || right) && !InLaneChange(info.laneChangeState)) {
    if (TryLaneChange(vehicle, leader, decision)) return;
  }
  if (InLaneChange(info.laneChangeState)) AdvanceLaneChangeState(vehicle);

  const float dt = TimeStepLength();
  // TryLaneChange left the vehicle in its lane.
  const FollowerState self = FollowerOf(vehicle, decision.aimSpeed);
  const float x = self.position, v = self.speed, w = self.aimSpeed;
  const float pd = p.passiveDeceleration;
  float maxAcceleration = decision.maxAcceleration;
  float t = info.acceleration + p.maxAccelerationJump * dt;
  if (t > maxAcceleration && v <= w) t = maxAcceleration;
  bool constrained = false;

  const SlowDownRequest& slowDown = decision.slowDown;
  if (slowDown && *slowDown < 0.03 && !(*slowDown > t)) {
    t = *slowDown;
    constrained = true;
  }
  // No passing on the right of a much slower vehicle in the lane to the left.
  if (left) {
    const RoadObject* other = decision.besideLeader[0];
    if (const VehicleInfo* o = other ? other->Vehicle() : nullptr; o && v - o->speed > 5) {
      float gap = other->PreviousPosition() - x - o->params->length;
      if (WouldPass(v, o->speed, gap, pd) && pd < t) {
        t = pd;
        constrained = true;
      }
    }
  }
  // Slow traffic in the lane to the right: do not race past it.
  if (right) {
    const RoadObject* other = decision.besideLeader[1];
    if (const VehicleInfo* o = other ? other->Vehicle() : nullptr;
        o && o->speed < 20 && v - o->speed > 5) {
      float gap = other->PreviousPosition() - x - o->params->length;
      if (WouldPass(v, o->speed, gap, pd) && pd < t) {
        info.holdBack = 1;
        info.holdBackSpeed = o->speed + 5;
        t = pd;
        constrained = true;
      }
    }
  }
  // A neighbour asked for room: brake, the harder the further into the section.
  if (info.laneChangeState == LCS_COOPERATE) {
    info.cooperating = 1;
    info.laneChangeState = 0;
    float start = section->Position();
    float end = section->LaneLeader() ? section->LaneLeader()->Position() : start;
    t = std::min(t, static_cast<float>(p.laneChangeDeceleration * (x - start) / (end - start)));
    constrained = true;
  } else {
    info.cooperating = 0;
  }

  float T = static_cast<float>(DecidingAnticipationTime(vehicle, leader, decision));
  if (leader != nullptr && ISOBSTACLE(leader->Type())) {
    const ObstacleState ahead = ObstacleOf(leader);
    const VehicleInfo* l = leader->Vehicle();
    float assumed = l ? std::min(l->acceleration, l->params->passiveDeceleration) : 0.0f;
    const ReactionDelays delays = Delays();
    float f = std::max(::follow(self, ahead, T, T - dt, delays, dt), pd);
    t = std::min(t, f);
    float s = ::SafeAcceleration(self, ahead, T, T - dt, assumed, delays, dt);
    if (s < pd && T > 2)
      s = std::min(s, ::SafeAcceleration(self, ahead, 2, 2 - dt, assumed, delays, dt));
    t = std::min(t, s);
    t = std::max(t, p.maxDeceleration);
  }
  if (lightRegister_[vehicle->Lane()] != nullptr) ReactToTrafficLight(vehicle, leader, &t);
  if (info.holdBack && t < pd) info.holdBack = 0;
  AccelerateAndMove(vehicle, t, constrained, decision);
}

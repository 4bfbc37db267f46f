#include <algorithm>

#include "config/Units.h"
#include "kernel/Kernel.h"
#include "kernel/LaneChangeGap.h"
#include "kernel/LaneChangeState.h"

// Lane changes: required ones (a route through lane change areas, a lane drop, a forced or
// closed lane) and voluntary ones (overtaking, keeping right, making room for a merging
// vehicle). A change is made at once where the vehicle stands, when both the new leader and
// the new follower accept it; a vehicle that cannot merge asks the vehicles behind the gap
// to make room.

namespace {

constexpr float kOneKmh = KmhToMs(1);  // [m/s]

}  // namespace

// Whether the areas of the target lane send vehicles back into the vehicle's own lane.
bool Kernel::TargetLaneSendsBack(const RoadObject* vehicle, int direction) {
  const VehicleInfo& info = *vehicle->Vehicle();
  int target = vehicle->Lane() + direction;
  const KernelBHVSection* area = FindArea(target, info.destination, nullptr, vehicle->Position());
  if (direction < 0) return InRequiredRight(vehicle, area) || InVoluntaryRight(vehicle, area);
  return InRequiredLeft(vehicle, area) || InVoluntaryLeft(vehicle, area);
}

// The symbols of the lane change model, all [m/s2]: t0 the acceleration the vehicle could reach
// in this step, o the hardest braking it (and its new follower) accepts, F its acceleration
// behind the new leader, A what the new leader allows, t the acceleration applied.
bool Kernel::AttemptLaneChange(RoadObject* vehicle, LaneSide required, bool ownWish,
                               LaneSide voluntary, Decision& decision) {
  VehicleInfo& info = *vehicle->Vehicle();
  const VehicleParams& p = *info.params;
  const int lane = vehicle->Lane();
  const float position = vehicle->Position(), speed = info.speed;
  const float dt = TimeStepLength();
  const float t0 =
      std::min(info.acceleration + p.maxAccelerationJump * dt, decision.maxAcceleration);

  float o;
  int target;
  if (required != LaneSide::None) {
    const PhysicalLane* rules = LaneRules(decision, lane);
    o = rules != nullptr && rules->notUsable
            ? p.laneChangeDeceleration
            : RequiredUrgency(decision.area, position) * p.laneChangeDeceleration;
    info.status.change = required == LaneSide::Left ? VehicleInfo::Change::RequiredLeft
                                                    : VehicleInfo::Change::RequiredRight;
    info.status.urgency = o;
    target = required == LaneSide::Left ? lane - 1 : lane + 1;
  } else {
    if (voluntary == LaneSide::None) return false;
    float aimSpeed = decision.aimSpeed;
    o = p.laneChangeDeceleration * (1 - std::min(speed / aimSpeed, 1.0f));
    info.status.change = voluntary == LaneSide::Left ? VehicleInfo::Change::VoluntaryLeft
                                                     : VehicleInfo::Change::VoluntaryRight;
    info.status.urgency = o;
    target = voluntary == LaneSide::Left ? lane - 1 : lane + 1;
  }
  if (target < 0 || target >= MAX_KAVROLANE) return false;

  RoadObject* newLeader = LeaderInLane(vehicle, target, decision);
  const VehicleInfo* leaderInfo = newLeader != nullptr ? newLeader->Vehicle() : nullptr;
  const bool leaderIsObstacle = newLeader != nullptr && ISOBSTACLE(newLeader->Type());

  GapRequest request;
  request.self = FollowerOf(vehicle, decision.aimSpeed);
  request.length = p.length;
  request.startAcceleration = t0;
  request.acceptable = o;
  if (leaderIsObstacle) {
    request.leader = ObstacleOf(newLeader);
    request.leaderAssumed =
        leaderInfo != nullptr
            ? std::min(leaderInfo->acceleration, leaderInfo->params->passiveDeceleration)
            : 0;
    request.leaderAnticipation = static_cast<float>(AnticipationTime(vehicle, newLeader, decision));
  }
  // Behind the new leader with the aim speed of the target lane, as the vehicle would follow
  // it there. A voluntary change needs at least the braking it accepts there, and most
  // voluntary attempts end at this test: it comes before the new follower is looked for.
  const auto followBehindLeader = [&] {
    const FollowerState there = FollowerOf(vehicle, vehicle->AimSpeedIn(target, false));
    const float Tq = request.leaderAnticipation;
    return ::follow(there, ObstacleOf(newLeader), Tq, Tq - dt, Delays(), dt);
  };
  float F = t0;
  if (required == LaneSide::None) {
    if (leaderIsObstacle) F = followBehindLeader();
    if (!(F >= o)) return false;
  }

  RoadObject* newFollower = FollowerAside(vehicle, target);
  VehicleInfo* followerInfo = newFollower != nullptr ? newFollower->Vehicle() : nullptr;
  FollowerState follower;
  if (followerInfo != nullptr) {
    follower = FollowerOf(newFollower);
    request.follower = &follower;
    request.selfAsObstacle = ObstacleOf(vehicle);
    request.followerAnticipation =
        static_cast<float>(AnticipationTime(newFollower, vehicle, decision));
  }
  // Only a required change asks the follower for room when the leader blocks.
  request.followerWhenLeaderBlocks = required != LaneSide::None;
  GapVerdict gap = AcceptGap(request, Delays(), dt);
  if (!ready_) return false;

  if (!gap.leaderBlocks && !gap.followerBlocks) {
    float A = t0;
    if (leaderIsObstacle) {
      if (required != LaneSide::None) F = followBehindLeader();
      A = gap.leaderAcceleration;
    }
    if (required != LaneSide::None || F >= o) {
      if (!vehicle->ChangeLane(target)) return false;
      float t = std::max(std::min({t0, F, A}), o);
      StartLaneChange(info, target - lane, !ownWish);
      ApplyAcceleration(vehicle, t, false, decision);
      return true;
    }
  }
  if (required != LaneSide::None)
    RequestRoom(vehicle, newLeader, newFollower, gap, required, o, decision.slowDown);
  return false;
}

// A vehicle that must merge but finds no gap slows down to fall back to a gap, or asks the
// vehicles behind the gap to make room. `acceptable` is the hardest braking it accepts [m/s2].
void Kernel::RequestRoom(RoadObject* vehicle, RoadObject* newLeader, RoadObject* newFollower,
                         const GapVerdict& gap, LaneSide required, float acceptable,
                         SlowDownRequest& slowDown) {
  const VehicleInfo& info = *vehicle->Vehicle();
  const float position = vehicle->Position(), speed = info.speed;
  // The vehicle in the target lane that blocks the change.
  RoadObject* blocker = gap.leaderBlocks ? newLeader : newFollower;
  const VehicleInfo* blockerInfo = blocker != nullptr ? blocker->Vehicle() : nullptr;
  if (blockerInfo == nullptr) return;
  const float aimSpeed = vehicle->AimSpeed();
  if (required == LaneSide::Right && blockerInfo->destination != info.destination) {
    // Towards an exit, vehicles bound elsewhere are only asked when they drive as this one
    // wants to and do not themselves have to move left.
    if (InRequiredLeft(blocker, CurrentArea(blocker)) ||
        blockerInfo->params->preferredSpeed != info.params->preferredSpeed ||
        speed < aimSpeed - kOneKmh || blockerInfo->speed < aimSpeed - kOneKmh)
      return;
  }
  // A blocking leader slower than this lets the vehicle fall back behind it [m/s].
  float fallBackBelow = speed <= blockerInfo->speed + 5 ? speed + KmhToMs(10) : speed - KmhToMs(10);
  if (gap.leaderBlocks && blockerInfo->speed < fallBackBelow && !blockerInfo->cooperating)
    slowDown = acceptable;
  if (!gap.followerBlocks || (gap.leaderBlocks && speed > blockerInfo->speed + 5)) return;

  VehicleInfo& followerInfo = *newFollower->Vehicle();
  if (speed <= 10 && speed > followerInfo.speed + 2) return;
  const RoadObject* section = SectionOf(vehicle);
  if (section == nullptr) return;
  const float sectionStart = section->Position();  // [m]
  if (!(newFollower->Position() > sectionStart)) return;
  if ((speed > 10 || newFollower->Position() < position - info.params->length - 3) &&
      !InLaneChange(followerInfo.laneChangeState))
    followerInfo.laneChangeState = LCS_COOPERATE;
  // The vehicle behind the new follower makes room too when it is close.
  RoadObject* secondFollower = newFollower->FollowerInLane();
  VehicleInfo* secondInfo = secondFollower != nullptr ? secondFollower->Vehicle() : nullptr;
  if (secondInfo == nullptr || !(secondFollower->Position() > sectionStart)) return;
  if (position <= secondFollower->Position() + 30 && !InLaneChange(secondInfo->laneChangeState))
    secondInfo->laneChangeState = LCS_COOPERATE;
}

// ---- Lights that keep vehicles out of a lane -------------------------------------------------

// A light ahead in the target lane that the driver could no longer stop for comfortably
// keeps it out of that lane.
bool Kernel::LightAheadBlocksLane(const RoadObject* vehicle, int lane) {
  RoadObject* light = RegisteredTrafficLight(lane);
  if (light == nullptr) return false;
  const VehicleInfo& info = *vehicle->Vehicle();
  float v = info.speed;
  float distance = light->Position() - vehicle->Position();  // [m]
  float time = v > 0 ? distance / v : 0;                     // [s] to reach the light
  if (light->TrafficLight()->seenState == TL_GREEN || time > 10) return false;
  float braking = -v * v / (2 * info.params->trafficLightDeceleration);  // [m]
  return distance < braking;
}

// ---- The state of a manoeuvre ----------------------------------------------------------------

void Kernel::StartLaneChange(VehicleInfo& info, int direction, bool required) {
  info.laneChangeState = (required ? 11 : 1) * (direction < 0 ? -1 : 1);
  info.laneChangeProgress = 1;
}

// A manoeuvre lasts the lane change duration in steps. The state shows its kind and its
// progress up to 9 steps; the progress itself is kept apart, so that durations of 10 steps
// and more (short time steps) still end as the kind of change they are.
void Kernel::AdvanceLaneChangeState(RoadObject* vehicle) {
  VehicleInfo& info = *vehicle->Vehicle();
  int& state = info.laneChangeState;
  const int sign = state > 0 ? 1 : -1;
  const int base = sign * state >= 10 ? 10 : 0;
  ++info.laneChangeProgress;
  if (info.laneChangeProgress < laneChangeSteps_) {
    state = sign * (base + std::min(info.laneChangeProgress, 9));
    return;
  }
  // Completed: the nearest detector upstream counts the change.
  if (RoadObject* detector = DetectorBehind(vehicle)) detector->Detector()->CountLaneChange(state);
  state = sign * base;  // a required change stays marked completed until the next move
  info.laneChangeProgress = 0;
}

/*
 * Keeps road objects in two linked structures and answers neighbour queries from them. The first
 * is the kernel's global list, ordered by position. The second is the per-lane leader/follower
 * links, which mirror that order for each lane value. A vehicle is moved by cutting it from its
 * lane links, changing its lane or its place in the global list while cut, and linking it back
 * with LinkIntoLane. Lookups in other lanes use per-vehicle hints that expire whenever the
 * kernel's retired epoch changes, and teleport pairs are followed to find the object where a
 * vehicle would reappear.
 */
#include "kernel/RoadObject.h"

#include <cstdlib>

#include "config/ProgramError.h"
#include "kernel/Kernel.h"

RoadObject::RoadObject(Kernel& kernel, int lane, int type, float position, int number)
    : position_(position),
      type_(static_cast<uint8_t>(type)),
      lane_(static_cast<int8_t>(lane)),
      number_(number),
      kernel_(&kernel) {}

RoadObject::~RoadObject() = default;

// The other end's pointer is cleared only while it still names this owner, so an end that has
// since been paired elsewhere keeps its new partner.
TeleportInfo::~TeleportInfo() {
  // The other end must not keep pointing at a destroyed teleport.
  if (otherEnd_ != nullptr) {
    TeleportInfo* other = otherEnd_->Teleport();
    if (other != nullptr && other->OtherEnd() == Owner()) other->NewOtherEnd(nullptr);
  }
}

bool PhysicalLaneInfo::SetPhysicalLaneInfo(int lane, bool canMoveLeft, bool canMoveRight,
                                           bool notUsable, float speedSuppression,
                                           bool noOvertakingTrucks, float slope, float speedLimit) {
  // The range check comes before lanes_ is indexed and before the bit is shifted; a rejected lane
  // leaves everything untouched and sends no layout change.
  if (lane < 0 || lane >= MAX_KAVROLANE) {
    Owner()->Owner().KernelMessage(KernelCause::ProgramError,
                                   "PhysicalLaneInfo::SetPhysicalLaneInfo", "Lane = %d", lane);
    return false;
  }
  Owner()->Owner().NoteLayoutChange();
  PhysicalLane& entry = lanes_[lane];
  entry.canMoveLeft = canMoveLeft;
  entry.canMoveRight = canMoveRight;
  entry.notUsable = notUsable;
  entry.speedSuppression = speedSuppression;
  entry.noOvertakingTrucks = noOvertakingTrucks;
  entry.slope = slope;
  entry.speedLimit = speedLimit;
  // Both masks are recomputed for this lane on every call, so passing false clears a bit set
  // earlier. Lane 0 never gets a left bit and the last lane never gets a right bit, even when the
  // flags ask for one.
  const uint16_t bit = static_cast<uint16_t>(1u << lane);
  mayMoveLeft_ =
      static_cast<uint16_t>(canMoveLeft && lane > 0 ? mayMoveLeft_ | bit : mayMoveLeft_ & ~bit);
  mayMoveRight_ = static_cast<uint16_t>(
      canMoveRight && lane + 1 < MAX_KAVROLANE ? mayMoveRight_ | bit : mayMoveRight_ & ~bit);
  return true;
}

RoadObject* RoadObject::NextWithLane(int lane) const {
  // A linked object answers for its own lane from its links. Any other lane is tried through the
  // hint first, then found by walking the global list, and the object found by that walk becomes
  // the new hint.
  if (lane == lane_ && inLane_) return laneLeader_;
  RoadObject *before, *after;
  if (NeighboursFromHint(lane, &before, &after)) return after;
  RoadObject* object = next_;
  while (object != nullptr && object->lane_ != lane) object = object->next_;
  RememberHint(lane, object);
  return object;
}

RoadObject* RoadObject::PreviousWithLane(int lane) const {
  if (lane == lane_ && inLane_) return laneFollower_;
  RoadObject *before, *after;
  if (NeighboursFromHint(lane, &before, &after)) return before;
  RoadObject* object = previous_;
  while (object != nullptr && object->lane_ != lane) object = object->previous_;
  RememberHint(lane, object);
  return object;
}

// The global list is ordered by position; objects at equal positions are ordered by the list
// alone.
bool RoadObject::Precedes(const RoadObject* other) const {
  // Equal positions are settled by walking forward from next_ through the run of equal positions
  // only, so this returns false when other is this object or lies behind it.
  if (position_ != other->position_) return position_ < other->position_;
  for (const RoadObject* object = next_; object != nullptr && object->position_ == position_;
       object = object->next_) {
    if (object == other) return true;
  }
  return false;
}

// A vehicle's neighbours in a lane next to it change little from step to step: starting from
// the object of that lane it met last, a few steps along the lane's own links find them, where
// the global list would be walked up to the next object of that lane, which in an empty lane
// is the end of the road.
bool RoadObject::NeighboursFromHint(int lane, RoadObject** before, RoadObject** after) const {
  // Hints are kept only for linked objects looking into another lane. A hint stored under an older
  // retired epoch is ignored, because objects retired since then may be gone.
  if (lane < 0 || lane >= MAX_KAVROLANE || lane == lane_ || !inLane_) return false;
  VehicleInfo* info = Vehicle();
  if (info == nullptr || !info->laneHints || info->laneHints->epoch != kernel_->retiredEpoch_)
    return false;
  RoadObject* hint = info->laneHints->object[lane];
  // Lane links hold the objects of a lane in the order of the global list; the hint must
  // still be one of them.
  if (hint == nullptr || hint->retired_ || hint->lane_ != lane || !hint->inLane_) return false;
  RoadObject* follower;
  RoadObject* leader;
  // When the hint is ahead, the walk goes back along lane followers while they are still ahead;
  // otherwise it goes forward along lane leaders while they are not ahead. For example, with this
  // object at 100 m, a hint at 120 m and lane followers at 110 m and 90 m, the leader found is 110
  // m and the follower is 90 m.
  if (Precedes(hint)) {
    leader = hint;
    while (leader->laneFollower_ != nullptr && Precedes(leader->laneFollower_))
      leader = leader->laneFollower_;
    follower = leader->laneFollower_;
  } else {
    follower = hint;
    while (follower->laneLeader_ != nullptr && !Precedes(follower->laneLeader_))
      follower = follower->laneLeader_;
    leader = follower->laneLeader_;
  }
  *before = follower;
  *after = leader;
  // The leader is stored as the next hint, or the follower when nothing lies ahead, so that the
  // next step starts next to the vehicle.
  info->laneHints->object[lane] = leader != nullptr ? leader : follower;
  return true;
}

void RoadObject::RememberHint(int lane, RoadObject* object) const {
  if (object == nullptr || !object->inLane_ || lane < 0 || lane >= MAX_KAVROLANE || lane == lane_ ||
      !inLane_)
    return;
  VehicleInfo* info = Vehicle();
  if (info == nullptr) return;
  // The hint record is created on first use. A new epoch wipes the hints of every lane, not only
  // this one.
  if (!info->laneHints) info->laneHints = std::make_unique<VehicleInfo::LaneNeighbourHints>();
  if (info->laneHints->epoch != kernel_->retiredEpoch_) {
    *info->laneHints = {};
    info->laneHints->epoch = kernel_->retiredEpoch_;
  }
  info->laneHints->object[lane] = object;
}

RoadObject* RoadObject::SearchLeaderInLane(int lane) const {
  return LookThroughTeleports(NextWithLane(lane));
}

RoadObject* RoadObject::LookThroughTeleports(RoadObject* result) const {
  // A chain of teleports visits each at most once unless the lanes form a loop without
  // anything in it; then nothing lies ahead.
  std::size_t jumps = 0;
  // A teleport with no other end stops the walk and is returned itself. A run of more jumps than
  // there are objects can only be a loop, and it is answered with nothing ahead.
  while (result != nullptr && result->type_ == RO_TELEPORT) {
    RoadObject* otherEnd = result->Teleport()->OtherEnd();
    if (otherEnd == nullptr) break;
    if (++jumps > kernel_->ObjectCount()) return nullptr;
    // The walk continues from the object after the other end in that end's lane, which may itself
    // be another teleport.
    result = otherEnd->laneLeader_;
  }
  return result;
}

RoadObject* RoadObject::FollowerInLane(int lane) const {
  return LookBackThroughTeleports(PreviousWithLane(lane));
}

RoadObject* RoadObject::LookBackThroughTeleports(RoadObject* result) const {
  std::size_t jumps = 0;
  while (result != nullptr && result->type_ == RO_REVERSETELEPORT) {
    RoadObject* otherEnd = result->Teleport()->OtherEnd();
    if (otherEnd == nullptr) break;
    if (++jumps > kernel_->ObjectCount()) return nullptr;
    result = otherEnd->laneFollower_;
  }
  return result;
}

RoadObject* RoadObject::GetSection() const {
  const char* where = "RoadObject::GetSection";
  // The kernel's current section is used as the starting boundary when it has one; otherwise the
  // nearest object in the boundary lane behind this object is used.
  RoadObject* boundary = kernel_->CurrentPhysSection();
  if (boundary == nullptr) boundary = PreviousWithLane(LANE_BOUNDARIES);
  if (boundary == nullptr) {
    kernel_->KernelMessage(KernelCause::ProgramError, where,
                           "Cannot find follower in lane %d of object %p", LANE_BOUNDARIES,
                           static_cast<const void*>(this));
    return nullptr;
  }
  while (boundary != nullptr && boundary->position_ > position_) boundary = boundary->laneFollower_;
  if (boundary == nullptr) {
    kernel_->KernelMessage(KernelCause::ProgramError, where,
                           "Cannot find follower in lane %d of object %p (2)", LANE_BOUNDARIES,
                           static_cast<const void*>(this));
    return nullptr;
  }
  // After stepping back past boundaries beyond the position and forward while the next one is not
  // beyond it, this holds the last boundary at or before the position. The end of the road starts
  // no section, so the boundary before it is returned.
  while (boundary->laneLeader_ != nullptr && boundary->laneLeader_->position_ <= position_)
    boundary = boundary->laneLeader_;
  if (boundary->type_ == RO_ENDOFROAD) return boundary->laneFollower_;
  return boundary;
}

bool RoadObject::ChangeLane(int lane) {
  const char* where = "RoadObject::ChangeLane";
  int distance = std::abs(lane - lane_);
  // Only vehicles may change lanes here, and only by one or two lanes.
  if (!IsVehicle() || lane < 0 || lane >= MAX_KAVROLANE || distance < 1 || distance > 2) {
    kernel_->KernelMessage(KernelCause::ProgramError, where,
                           "Object type %d current lane=%d requested lane=%d", type_, lane_, lane);
    return false;
  }
  int state = Vehicle()->laneChangeState;
  if (state != 0 && state != 20) {
    kernel_->KernelMessage(KernelCause::ProgramError, where, "Lanechangestate = %d (should be 0)",
                           state);
    return false;
  }
  // The lane value must be set before LinkIntoLane, which finds the new neighbours by lane_.
  CutFromLane();
  lane_ = static_cast<int8_t>(lane);
  Vehicle()->ForgetPlace();
  LinkIntoLane();
  return true;
}

std::string RoadObject::Describe() const {
  // Numbers are shown counting from 1. A teleport without another end is shown as -1 m in lane 0.
  int shown = number_ + 1;
  switch (type_) {
    case RO_SINK:
      return Format("sink %d", shown);
    case RO_SOURCE:
      return Format("source %d", shown);
    case RO_DETECTOR:
      return Format("detector %d", shown);
    case RO_TELEPORT:
    case RO_REVERSETELEPORT: {
      const RoadObject* other = Teleport()->OtherEnd();
      int position = other ? static_cast<int>(other->position_) : -1;
      int lane = other ? other->lane_ + 1 : 0;
      return Format(
          type_ == RO_TELEPORT ? "teleport -> %dm lane %d" : "reverse teleport -> %dm lane %d",
          position, lane);
    }
    case RO_PHYSBOUNDARY:
      return Format("phys boundary %d", shown);
    case RO_TRAFFICLIGHT:
      return Format("traffic light %d", shown);
    case RO_LANEDETECTOR:
      return Format("lane detector %d", shown);
    case RO_ENDOFROAD:
      return "end of road";
    case RO_DUMMY:
      return Format("dummy %d", shown);
    default:
      if (IsVehicle() && type_ < RO_VEHICLE_END) return Format("veh type %d", type_ - 99);
      return "Bad type";
  }
}

RoadObjectExtras* RoadObject::GetExtras() const { return kernel_->GetExtras(this); }

SourceInfo* RoadObject::Source() const {
  return type_ == RO_SOURCE ? static_cast<SourceInfo*>(extras_.get()) : nullptr;
}
DetectorInfo* RoadObject::Detector() const {
  return type_ == RO_DETECTOR ? static_cast<DetectorInfo*>(extras_.get()) : nullptr;
}

void RoadObject::SetLaneWhileCut(int lane) {
  // The lane value may only change while the object is cut from its lane links, or the links would
  // join objects of different lanes.
  if (!KAVRO_ASSERT(!inLane_)) return;
  lane_ = static_cast<int8_t>(lane);
  if (VehicleInfo* info = Vehicle()) info->ForgetPlace();
}

void RoadObject::LinkIntoLane() {
  // Calling this on a linked object does nothing. The leader is the first linked object of the
  // same lane downstream in the global list.
  if (inLane_) return;
  RoadObject* leader = next_;
  while (leader != nullptr && (leader->lane_ != lane_ || !leader->inLane_)) leader = leader->next_;
  RoadObject* follower;
  if (leader != nullptr) {
    // Nothing of this lane lies between the leader's follower and this object.
    follower = leader->laneFollower_;
  } else {
    // With nothing of the lane ahead, the follower has to be found by walking back through the
    // global list.
    follower = previous_;
    while (follower != nullptr && (follower->lane_ != lane_ || !follower->inLane_))
      follower = follower->previous_;
  }
  laneLeader_ = leader;
  laneFollower_ = follower;
  if (leader != nullptr) leader->laneFollower_ = this;
  if (follower != nullptr) follower->laneLeader_ = this;
  inLane_ = true;
}

void RoadObject::MoveAfter(RoadObject* anchor) {
  // The object must be cut from its lane first. A vehicle's known detector behind is dropped
  // because its place in the list changes.
  if (!KAVRO_ASSERT(!inLane_)) return;
  if (anchor == this) return;
  if (VehicleInfo* info = Vehicle()) info->detectorBehind.known = false;
  UnlinkGlobal();
  LinkGlobalAfter(anchor);
}

void RoadObject::UnlinkGlobal() {
  // With no previous object, the object can only be the head of the list, so the kernel's first
  // object moves on to the next one.
  if (previous_ != nullptr)
    previous_->next_ = next_;
  else if (kernel_->firstObject_ == this)
    kernel_->firstObject_ = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
  previous_ = nullptr;
  next_ = nullptr;
}

void RoadObject::LinkGlobalAfter(RoadObject* anchor) {
  previous_ = anchor;
  // A null anchor puts the object at the head of the list, ahead of the former first object.
  next_ = anchor != nullptr ? anchor->next_ : kernel_->firstObject_;
  if (anchor != nullptr)
    anchor->next_ = this;
  else
    kernel_->firstObject_ = this;
  if (next_ != nullptr) next_->previous_ = this;
}

void RoadObject::AssertionFailed(const char* condition, const char* file, int line) const {
  kernel_->AssertionFailed(condition, file, line);
}

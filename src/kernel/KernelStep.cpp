#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "kernel/Kernel.h"
#include "kernel/KernelMath.h"

// One time step: a sweep from the end of the road upstream, so that every vehicle decides
// after the vehicles and the furniture ahead of it were updated; then the arrived vehicles
// are removed.
bool Kernel::SimulateStep() {
  // Callbacks of the step (traces, messages, furniture states) must not step again: the
  // sweep holds places in the lists that a nested step would move or destroy.
  if (!KAVRO_ASSERT(!inStep_)) return false;
  inStep_ = true;
  bool ready = Step();
  inStep_ = false;
  return ready;
}

bool Kernel::Step() {
  const char* where = "SimulateStep";
  if (!ready_) {
    KernelMessage(KernelCause::SimulatorError, where,
                  "KAVRO simulator kernel is not in ready state, please reset");
    return false;
  }
  if (endOfRoad_ == nullptr) {
    KernelMessage(KernelCause::ConfigurationError, where, "End of road undefined");
    return false;
  }
  if (currentPhysSection_ == nullptr) {
    RoadObject* boundary = endOfRoad_->LaneFollower();
    while (boundary != nullptr && boundary->Type() != RO_PHYSBOUNDARY)
      boundary = boundary->LaneFollower();
    currentPhysSection_ = boundary;
  }
  ResetLaneDetectors();
  std::fill(std::begin(lightRegister_), std::end(lightRegister_), nullptr);
  if (stepCount_ == 0) WriteTraceHeaders();
  stepStart_ = Now();
  stepEnd_ = static_cast<float>(stepCount_ + 1) / stepsPerSecond_;

  bool completed = SweepUpstream();
  if (completed) EndStep();
  std::fill(std::begin(lightRegister_), std::end(lightRegister_), nullptr);
  if (!completed) return false;
  ++stepCount_;

  for (RoadObject* detector = firstLaneDetector_; detector != nullptr;
       detector = detector->LaneLeader()) {
    int state = detector->LaneDetector()->count > 0 ? FurnitureStates::LANEDETECTOR_OCCUPIED
                                                    : FurnitureStates::LANEDETECTOR_FREE;
    if (observer_ != nullptr) observer_->LaneDetectorState(detector->Number(), state);
  }
  return ready_;
}

// The most downstream lane detector before the end of the road. Only objects other than
// vehicles change the order of the furniture, so the search is redone after such changes only:
// without lane detectors it walks the whole road.
RoadObject* Kernel::LastLaneDetector() {
  if (lastLaneDetectorLayout_ != layoutVersion_ || lastLaneDetectorEnd_ != endOfRoad_ ||
      !lastLaneDetectorKnown_) {
    lastLaneDetector_ = endOfRoad_ ? endOfRoad_->PreviousWithLane(LANE_LANEDETECTORS) : nullptr;
    lastLaneDetectorLayout_ = layoutVersion_;
    lastLaneDetectorEnd_ = endOfRoad_;
    lastLaneDetectorKnown_ = true;
  }
  return lastLaneDetector_;
}

void Kernel::ResetLaneDetectors() {
  RoadObject* last = LastLaneDetector();
  laneDetectorCursor_ = last;
  firstLaneDetector_ = last;
  longestLaneDetector_ = 0;
  for (RoadObject* detector = last; detector != nullptr; detector = detector->LaneFollower()) {
    LaneDetectorInfo& zone = *detector->LaneDetector();
    zone.count = 0;
    longestLaneDetector_ =
        std::max(longestLaneDetector_, zone.downstreamEnd - detector->Position());
    firstLaneDetector_ = detector;
  }
}

void Kernel::BeginSweep() {
  std::fill(std::begin(sweepAhead_), std::end(sweepAhead_), nullptr);
  sweepAheadValid_ = true;
}

void Kernel::NoteSweptOtherwise(RoadObject* object, RoadObject* upstream, unsigned objectChanges) {
  // A source's new vehicle lies downstream of the source; anything else that creates or
  // destroys objects here leaves the lists to be searched.
  if (objectChanges_ != objectChanges && object->Type() != RO_SOURCE) sweepAheadValid_ = false;
  const int lane = object->Lane();
  if (lane < 0 || lane >= MAX_KAVROLANE || !sweepAheadValid_) return;
  RoadObject* nearest = object;
  if (object->IsVehicle() && object->LaneLeader() != sweepAhead_[lane]) {
    // It moved past an object of its (new) lane, such as its sink: that one is nearer.
    nearest = upstream != nullptr ? upstream->Next() : firstObject_;
    while (nearest != nullptr && nearest->Lane() != lane) nearest = nearest->Next();
  }
  sweepAhead_[lane] = nearest;
}

bool Kernel::SweepUpstream() {
  BeginSweep();
  for (RoadObject* object = endOfRoad_; object != nullptr;) {
    RoadObject* upstream = object->Previous();  // taken first: the object may move
    // On a long road the vehicles' records do not stay in the cache from one step to the
    // next: the next vehicle's extras and the object after it are fetched while this one
    // decides.
    if (upstream != nullptr) {
      if (const RoadObject* further = upstream->Previous()) __builtin_prefetch(further);
      if (const VehicleInfo* next = upstream->Vehicle()) {
        const char* bytes = reinterpret_cast<const char*>(next);
        for (std::size_t line = 0; line < sizeof(VehicleInfo); line += 64)
          __builtin_prefetch(bytes + line);
      }
    }
    const unsigned objectChanges = objectChanges_;
    if (currentPhysSection_ == nullptr && object->Lane() >= 0) {
      KernelMessage(KernelCause::ConfigurationError, "SimulateStep", "CurrentPhysSection = %p",
                    static_cast<void*>(currentPhysSection_));
      return false;
    }
    switch (object->Type()) {
      case RO_SOURCE:
        DoSource(object);
        break;
      case RO_PHYSBOUNDARY:
        currentPhysSection_ = object->LaneFollower();
        break;
      case RO_TRAFFICLIGHT:
        TrafficLightStep(object);
        break;
      default:
        if (object->IsVehicle()) {
          sweepVehicle_ = object;
          DriveVehicle(object);
          sweepVehicle_ = nullptr;
        }
        break;
    }
    if (!ready_) return false;
    NoteSwept(object, upstream, objectChanges);
    object = upstream;
  }
  sweepAheadValid_ = false;
  return true;
}

void Kernel::NoteArrival(RoadObject* vehicle) { arrived_.push_back(vehicle); }

// The step ends: what the vehicles began it with is now where they are (the records of the
// step are left behind by the epoch), and the arrived vehicles leave the road in their order
// on it, downstream first.
void Kernel::EndStep() {
  ++stepEpoch_;
  if (arrived_.empty()) return;
  // The list is in position order: the walk starts at the first object at the smallest of
  // their positions and meets them all.
  RoadObject* start = *std::min_element(
      arrived_.begin(), arrived_.end(),
      [](const RoadObject* a, const RoadObject* b) { return a->Position() < b->Position(); });
  while (start->Previous() != nullptr && start->Previous()->Position() == start->Position())
    start = start->Previous();
  for (RoadObject* object = start; object != nullptr && removing_.size() < arrived_.size();
       object = object->Next()) {
    if (object->Vehicle() != nullptr && object->Number() < 0) removing_.push_back(object);
  }
  KAVRO_ASSERT(removing_.size() == arrived_.size());
  arrived_.clear();
  for (RoadObject* object : removing_) {
    // Arrived at the sink it passed, which is now right behind it in its lane.
    const VehicleInfo& info = *object->Vehicle();
    RoadObject* sink = object->FollowerInLane();
    if (KAVRO_ASSERT(sink != nullptr) && KAVRO_ASSERT(sink->Type() == RO_SINK) &&
        sink->Number() != info.destination) {
      KernelMessage(KernelCause::SimulatorWarning, "Kav_step", texts_.destinationNotReached.c_str(),
                    -object->Number(), DestinationName(sink->Number()).c_str(),
                    DestinationName(info.destination).c_str());
    }
    ++arrivedCount_;
    DestroyObject(object);
  }
  removing_.clear();
}

// Fixed-time control: green at the start of each cycle (from the offset on), yellow after the
// green time, red after the yellow time. Drivers see green and yellow one second late.
void Kernel::TrafficLightStep(RoadObject* light) {
  TrafficLightInfo& info = *light->TrafficLight();
  if (info.lane >= 0 && info.lane < MAX_KAVROLANE) lightRegister_[info.lane] = light;
  if (info.countdown > 0) {
    --info.countdown;
    if (info.countdown == 0) info.seenState = info.state;
  }
  int t = stepCount_ / stepsPerSecond_;  // [s]
  if (stepCount_ % stepsPerSecond_ != 0 || t < info.startOffset || info.cycleTime <= 0) return;
  int c = (t - info.startOffset) % info.cycleTime;
  int state;
  if (c == 0)
    state = TL_GREEN;
  else if (c == info.greenTime)
    state = TL_YELLOW;
  else if (c == info.greenTime + info.yellowTime)
    state = TL_RED;
  else
    return;
  info.countdown = Truncate(stepsPerSecond_ * (state == TL_RED ? 0.0 : 1.0));
  info.state = state;
  if (info.countdown == 0) info.seenState = state;
  if (observer_ != nullptr) observer_->TrafficLightState(light->Number(), state);
}

void Kernel::StartEmptyRun(int32_t seed, int stepsPerSecond, float reactionDelayAcc,
                           float reactionDelayDec, int laneChangeSteps) {
  Reset();
  config_ = nullptr;
  std::fill(std::begin(lightRegister_), std::end(lightRegister_), nullptr);
  seed_ = seed;
  randomState_ = seed;
  SetStepsPerSecond(stepsPerSecond > 0 ? stepsPerSecond : 1);
  delays_ = {reactionDelayAcc, reactionDelayDec};
  laneChangeSteps_ = laneChangeSteps;
  vehicleIdCounter_ = 0;
  congestionWarned_ = false;
  arrivedCount_ = 0;
  stepCount_ = 0;
}

const VehicleParams* Kernel::AddParamSet(const VehicleParams& params) {
  paramSets_.push_back(std::make_unique<VehicleParams>(params));
  return paramSets_.back().get();
}

SuperSource* Kernel::AddSuperSource(int origin) {
  superSources_.push_back(std::make_unique<SuperSource>(*this, origin));
  return superSources_.back().get();
}

std::string Kernel::OriginName(int origin) const {
  if (config_ != nullptr) return config_->SourceName(origin);
  return Format("%d", origin + 1);
}

std::string Kernel::DestinationName(int destination) const {
  if (config_ != nullptr) return config_->SinkName(destination);
  return Format("%d", destination + 1);
}

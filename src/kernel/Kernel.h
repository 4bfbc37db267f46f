#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "kernel/CarFollowing.h"
#include "kernel/DetectorInfo.h"
#include "kernel/FurnitureStates.h"
#include "kernel/KernelBHVSection.h"
#include "kernel/KernelMessages.h"
#include "kernel/KernelTraces.h"
#include "kernel/KernelTypes.h"
#include "kernel/LaneChangeState.h"
#include "kernel/RoadObject.h"
#include "kernel/SourceInfo.h"
#include "kernel/VehicleInfo.h"

// The simulation kernel: everything that exists on the road during one run, and the state
// of the run. Independent instances may run side by side (one per thread).
//
// The class is implemented in several files, one per concern:
//   KernelMessages.cpp   reports, their texts and routing, the ready state
//   KernelObjects.cpp    creating, destroying and listing road objects
//   RoadObject.cpp       lookups along the lists, lane changes, descriptions, extras
//   KernelSetup.cpp      building the road of a run from the configuration
//   KernelRandom.cpp     the random generator and the draws made from it
//   KernelGeneration.cpp demand per lane and vehicle type, creating vehicles at sources
//   CarFollowing.h       the car-following models, free of road objects (inline)
//   KernelDriving.cpp    aim speed, power, anticipation, each vehicle's decision (its
//                        overtaking and keep-right wishes, the lane change to try, its
//                        acceleration) and moving the vehicle along the lists
//   KernelAreas.cpp      lane change areas and route choice as drivers see them
//   KernelMotion.cpp     what a moving vehicle passes: sinks, detectors, lane detectors
//   KernelStep.cpp       one time step over the whole road, traffic lights
//   KernelLaneChange.cpp making lane changes, asking others for room, the state of a
//                        manoeuvre, lights that keep vehicles out of a lane
//   LaneChangeGap.cpp    gap acceptance, free of road objects
//   DetectorQueries.cpp  what the detectors recorded
//   KernelTraces.cpp     the detection, travel time and lane change traces
class Kernel {
 public:
  Kernel();
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  // ---- Messages ------------------------------------------------------------------------
  /// Formats, routes and records a report (see KernelCause); always returns 0, the value
  /// failing callers return.
  int KernelMessage(KernelCause cause, const char* where, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  int KernelMessageV(KernelCause cause, const char* where, const char* format, va_list args);
  /// A failed KAVRO_ASSERT in the kernel: the kernel is not ready until the next set-up, and
  /// the condition goes to the reporting hook. The macro's unqualified call finds this member
  /// inside the kernel and the forwarding members of the kernel's own objects.
  void AssertionFailed(const char* condition, const char* file, int line);
  /// False from creation until a set-up resets the kernel, and after every error report.
  bool Ready() const { return ready_; }
  /// The message part of the first error since the last set-up, or none.
  const std::optional<std::string>& ErrorText() const { return firstError_; }
  const std::string& RunLabel() const { return runLabel_; }
  const KernelTexts& Texts() const { return texts_; }
  void SetTexts(const KernelTexts& texts) { texts_ = texts; }
  /// Where shown reports go; none restores the reporting hook.
  void SetMessageSink(KernelMessageSink* sink);
  void SetFurnitureObserver(KernelFurnitureObserver* observer) { observer_ = observer; }
  KernelFurnitureObserver* FurnitureObserver() const { return observer_; }

  // ---- Set-up --------------------------------------------------------------------------
  /// Discards the previous run and builds the road of `config`. Without a configuration,
  /// or after a configuration error, returns false. The label prefixes the messages of a
  /// batch run (empty for an interactive run).
  bool KAV_setup(const KDConfig* config, int32_t seed, const std::string& label);
  bool KAV_setup(const KDConfig& config, int32_t seed, const std::string& label) {
    return KAV_setup(&config, seed, label);
  }
  void SetRandomState(int32_t seed) { randomState_ = seed; }

  // Roads built object by object (tests and tools), after StartEmptyRun.
  /// Starts an empty, ready run: no objects, the given generator state, time step and driver
  /// delays.
  void StartEmptyRun(int32_t seed, int stepsPerSecond, float reactionDelayAcc = 0,
                     float reactionDelayDec = 0, int laneChangeSteps = 1);
  /// Validates, creates, links into the global and lane lists and creates the extras.
  /// A rejected object is reported as a program error and not created (result none).
  /// `upstream`, when given, is an object of the global list upstream of the new one: the
  /// search for the new object's place starts there instead of at the first object.
  RoadObject* CreateObject(int lane, int type, float position, int number, float speed = 0,
                           const VehicleParams* params = nullptr, int destination = 0,
                           int origin = 0, RoadObject* upstream = nullptr);
  /// Unlinks and destroys an object with its extras.
  void DestroyObject(RoadObject* object);
  /// Makes a teleport and a reverse teleport point at each other.
  bool LinkTeleports(RoadObject* teleport, RoadObject* reverseTeleport);
  /// Adds a vehicle parameter set for the next vehicle type index.
  const VehicleParams* AddParamSet(const VehicleParams& params);
  /// Adds an origin without lane sources yet; register its sources with it.
  SuperSource* AddSuperSource(int origin);
  /// Adds a lane change area after the areas of its lane that end at or before it.
  KernelBHVSection* AddArea(const KernelBHVSection& area);
  /// Places the kernel at a step of a run with the given time step without simulating.
  void SetClock(int stepCount, int stepsPerSecond) {
    stepCount_ = stepCount;
    SetStepsPerSecond(stepsPerSecond);
  }

  // ---- The step ------------------------------------------------------------------------
  /// Advances the road by one time step; false when the kernel is not ready afterwards.
  /// A step asked for from inside a step (a trace, message or furniture callback) is an
  /// internal fault: it is refused with an assertion and the kernel stops.
  bool SimulateStep();

  // ---- Queries -------------------------------------------------------------------------
  RoadObject* FirstObject() const { return firstObject_; }
  RoadObject* EndOfRoad() const { return endOfRoad_; }
  /// The physical boundary at or upstream of the object the step is processing.
  RoadObject* CurrentPhysSection() const { return currentPhysSection_; }
  std::size_t ObjectCount() const { return objects_.size(); }
  /// The extras of `object`; reports a program error for none or a kind without extras.
  RoadObjectExtras* GetExtras(const RoadObject* object);
  /// The extras of the detector with this configuration number, or none.
  DetectorInfo* FindDetector(int number) const;
  /// When [s] and how fast [m/s] the vehicle passed `position` during its last move.
  bool FindPassingTimeAndSpeed(const RoadObject* vehicle, float position, float* time,
                               float* speed) const;
  /// One line per object from the head: "description\tlane\tposition\tnumber".
  std::string DumpObjects() const;
  /// Checks the order of the global list and every lane link; empty when all is well,
  /// otherwise a description of the first fault.
  std::string CheckObjectLists() const;
  /// Counts changes to the road's furniture and section rules (objects other than vehicles
  /// created or destroyed, lane rules set), so that what was derived from them is redone.
  unsigned LayoutVersion() const { return layoutVersion_; }
  /// How many objects the search for the place of the latest created object passed.
  int LastPlacementWalk() const { return lastPlacementWalk_; }

  int32_t RandomState() const { return randomState_; }
  int32_t Seed() const { return seed_; }
  /// The configuration of the current run; none before a set-up.
  const KDConfig* Config() const { return config_; }
  int StepCount() const { return stepCount_; }
  int StepsPerSecond() const { return stepsPerSecond_; }
  /// The length of a time step [s] and the simulated time at the start of the step [s].
  float TimeStepLength() const { return timeStepLength_; }
  float Now() const { return static_cast<float>(stepCount_) / stepsPerSecond_; }
  float LaneChangeTime() const { return laneChangeTime_; }  // [s]
  int LaneChangeSteps() const { return laneChangeSteps_; }
  float ReactionDelayAcceleration() const { return delays_.acceleration; }  // [s]
  float ReactionDelayDeceleration() const { return delays_.deceleration; }  // [s]
  int DetectorFirstPeriodEnd() const { return detectorFirstPeriodEnd_; }    // [steps]
  int DetectorPeriodLength() const { return detectorPeriodLength_; }        // [steps]
  int VehicleIdCounter() const { return vehicleIdCounter_; }
  /// Vehicles that reached a sink and were removed in this run.
  int ArrivedCount() const { return arrivedCount_; }
  /// Counts the steps ended, never reset: the vehicles' start-of-step records name theirs.
  uint32_t StepEpoch() const { return stepEpoch_; }

  /// The parameter set of a vehicle type, or none beyond the configured types.
  const VehicleParams* ParamSet(int type) const;
  int ParamSetCount() const { return static_cast<int>(paramSets_.size()); }
  /// The lane change areas of a lane in ascending order of their end.
  const std::vector<std::unique_ptr<KernelBHVSection>>& Areas(int lane) const {
    return areas_[lane];
  }
  const std::vector<std::unique_ptr<SuperSource>>& SuperSources() const { return superSources_; }
  /// Names of origins and destinations for messages: the configuration's, else the number.
  std::string OriginName(int origin) const;
  std::string DestinationName(int destination) const;

  /// The next number of the kernel's generator: uniform in [0, 1) for a positive state,
  /// always 0.5 for the state 0.
  double Random();
  /// The specific power of a new vehicle of this parameter set [W/kg].
  float DrawSpecificPower(const VehicleParams& params);

  // ---- Traces ----------------------------------------------------------------------------
  /// Opens (or with none closes) a trace for the kernel; the caller owns the sink. Headers
  /// are written in the first step of a run.
  void SetTraceSink(KernelTrace trace, TraceSink* sink);
  TraceSink* TraceSinkOf(KernelTrace trace) const { return traces_[trace]; }
  /// Opens the traces on C streams the caller opened and will close; none = not written.
  void SetTraceFiles(std::FILE* detection, std::FILE* travelTime, std::FILE* odTravelTime,
                     std::FILE* laneChange);

 private:
  // The kernel's own objects reach the step's internals; tests reach them through their probe.
  friend class RoadObject;
  friend class SuperSource;
  friend class SourceInfo;
  friend class DetectorInfo;
  friend class PhysicalLaneInfo;
  friend class KernelProbe;

  // The lane change logic's request to the deciding vehicle to slow down [m/s2], made when a
  // required change found no gap: values below 0.03 are a braking the vehicle takes at least,
  // and any request keeps it from holding its speed behind a leader pulling away.
  using SlowDownRequest = std::optional<float>;

  // One vehicle's decision: the request to slow down, and what the decision asks for many
  // times about the vehicle in its lane, worked out once when it starts (BeginDecision). The
  // answers hold while the vehicle is in `lane` at the place where it started to decide: it
  // changes lanes only when it has decided to, and moves only at the end.
  struct Decision {
    // BeginDecision fills the rest; a decision not begun holds for no vehicle.
    SlowDownRequest slowDown;
    const RoadObject* vehicle = nullptr;  // the deciding vehicle; none after its move
    int lane;
    // The rules of the section the vehicle decides in, for every lane: the section does not
    // change with the lane the vehicle tries.
    const PhysicalLaneInfo* rules;
    bool mayMoveLeft;  // MayMove to the left and right
    bool mayMoveRight;
    float aimSpeed;                // [m/s]
    const KernelBHVSection* area;  // CurrentArea
    float maxAcceleration;         // [m/s2]
    RoadObject* leader;            // LeaderInLane()
    RoadObject* besideLeader[2];   // LeaderInLane of lane - 1 and lane + 1
    /// Whether the answers of the lane and place hold for `object`.
    bool Holds(const RoadObject* object) const {
      return object == vehicle && object->Lane() == lane;
    }
  };
  /// Fills the decision of a vehicle about to decide in `section`.
  [[gnu::always_inline]] inline void BeginDecision(const RoadObject* vehicle,
                                                   const RoadObject* section, Decision& decision);
  /// The vehicle's LeaderInLane(lane), of the decision for the lanes beside its own.
  RoadObject* LeaderInLane(const RoadObject* vehicle, int lane, const Decision& decision) {
    const int side = lane - decision.lane;
    if ((side != -1 && side != 1) || !decision.Holds(vehicle)) return LeaderAside(vehicle, lane);
    return decision.besideLeader[side < 0 ? 0 : 1];
  }
  /// GetAnticipationTime, inline for the common answers that need no area: a vehicle 20 km/h
  /// faster than the other, or neither of the two in an area. `decision` is that of one of
  /// the two.
  int AnticipationTime(const RoadObject* vehicle, const RoadObject* other,
                       const Decision& decision) {
    const VehicleInfo* others = other != nullptr ? other->Vehicle() : nullptr;
    if (others == nullptr || !vehicle->IsVehicle()) return vehicle->GetAnticipationTime(other);
    if (vehicle->Vehicle()->speed >= others->speed + kAnticipationFasterBy) return 4;
    if (KnownToHaveNoArea(vehicle, decision) && KnownToHaveNoArea(other, decision)) return 4;
    return vehicle->GetAnticipationTime(other);
  }
  /// AnticipationTime of the deciding vehicle in the lane it decides in.
  int DecidingAnticipationTime(const RoadObject* vehicle, const RoadObject* other,
                               const Decision& decision) {
    const VehicleInfo* others = other != nullptr ? other->Vehicle() : nullptr;
    if (others == nullptr) return 4;
    if (vehicle->Vehicle()->speed >= others->speed + kAnticipationFasterBy) return 4;
    if (decision.area == nullptr && KnownToHaveNoArea(other, decision)) return 4;
    return vehicle->GetAnticipationTime(other);
  }
  /// Whether CurrentArea(object) is none, answered without a search or a route choice;
  /// false when that cannot be told so.
  bool KnownToHaveNoArea(const RoadObject* object, const Decision& decision) const {
    if (decision.Holds(object)) return decision.area == nullptr;
    const VehicleInfo& info = *object->Vehicle();
    return info.area == nullptr && info.noArea.areas == areasVersion_;
  }

  // The upstream sweep knows, for every real lane, the nearest object of that lane after the
  // object it is at: the objects after it are the ones it has been at, and only the vehicle
  // it is at moves. The vehicle deciding (until it moves) finds its leaders and followers in
  // the other lanes there instead of along the lists.
  RoadObject* sweepAhead_[MAX_KAVROLANE] = {};
  bool sweepAheadValid_ = false;
  const RoadObject* sweepVehicle_ = nullptr;  // deciding, not moved yet
  unsigned objectChanges_ = 0;                // objects created or destroyed
  void BeginSweep();
  /// After the sweep was at `object`; `upstream` is the object it goes to next, taken before,
  /// and `objectChanges` the count of created and destroyed objects before.
  void NoteSwept(RoadObject* object, RoadObject* upstream, unsigned objectChanges) {
    const int lane = object->Lane();
    if (objectChanges_ == objectChanges && sweepAheadValid_ && lane >= 0 && lane < MAX_KAVROLANE &&
        (!object->IsVehicle() || object->LaneLeader() == sweepAhead_[lane]))
      sweepAhead_[lane] = object;
    else
      NoteSweptOtherwise(object, upstream, objectChanges);
  }
  void NoteSweptOtherwise(RoadObject* object, RoadObject* upstream, unsigned objectChanges);
  /// The vehicle's LeaderInLane(lane) / FollowerInLane(lane).
  RoadObject* LeaderAside(const RoadObject* vehicle, int lane) const {
    if (vehicle != sweepVehicle_ || !sweepAheadValid_ || lane < 0 || lane >= MAX_KAVROLANE ||
        lane == vehicle->Lane())
      return vehicle->LeaderInLane(lane);
    return SweptLeader(vehicle, lane);
  }
  /// LeaderAside for the sweep's vehicle, a real lane other than its own and a valid sweep.
  RoadObject* SweptLeader(const RoadObject* vehicle, int lane) const {
    RoadObject* ahead = sweepAhead_[lane];
    if (ahead == nullptr || ahead->Type() != RO_TELEPORT) return ahead;
    return vehicle->LookThroughTeleports(ahead);
  }
  RoadObject* FollowerAside(const RoadObject* vehicle, int lane) const {
    if (vehicle != sweepVehicle_ || !sweepAheadValid_ || lane < 0 || lane >= MAX_KAVROLANE ||
        lane == vehicle->Lane() || sweepAhead_[lane] == nullptr)
      return vehicle->FollowerInLane(lane);
    return vehicle->LookBackThroughTeleports(sweepAhead_[lane]->LaneFollower());
  }

  // Messages
  void RecordError(const std::string& message);
  std::string TimePrefix() const;

  // Objects
  bool ValidateObject(int lane, int type, float position, float speed);
  void CreateExtras(RoadObject& object, float speed, const VehicleParams* params, int destination,
                    int origin);
  void ReleaseExtras(RoadObject& object);
  void LinkIntoGlobalList(RoadObject& object, RoadObject* upstream);
  void DestroyAllObjects();
  void NoteLayoutChange() { ++layoutVersion_; }
  void SetCurrentPhysSection(RoadObject* boundary) { currentPhysSection_ = boundary; }

  // Set-up
  void Reset();
  bool ComputeRunValues(const KDConfig& config);
  void CreateBoundaries(const KDConfig& config);
  bool CreateRouteAreas(const KDConfig& config);
  bool CreateTapersAndForcedLanes(const KDConfig& config);
  bool CreateTaper(const KDConfig& config, int section, int lane, int flag);
  void CreateTaperTeleports(int fromLane, int toLane, float position);
  void CreateClosedArea(const KDConfig& config);
  void CreateSourcesAndSinks(const KDConfig& config);
  bool CreateConfiguredTeleports(const KDConfig& config);
  void CreateDetectors(const KDConfig& config);
  void CreateLaneEndDummies(const KDConfig& config);
  void CreateLaneDetectors(const KDConfig& config);
  bool CreateTrafficLights(const KDConfig& config);
  bool HasSinkAt(const KDConfig& config, int section, int lane) const;
  void CreateParamSets(const KDConfig& config);
  RoadObject* CreateDummy(int lane, float position);

  // Generation
  /// Accumulates the demand of a lane source and creates at most one vehicle there.
  void DoSource(RoadObject* source);
  float SourceAimSpeed(const RoadObject* source, const VehicleParams& params) const;
  void PlaceBehindLeader(const RoadObject* source, const RoadObject* leader,
                         const VehicleParams& params, float deficit, float overdue, float laneFlow,
                         float* position, float* speed);

  // Car following and each vehicle's decision
  /// One vehicle's decision of its acceleration for this step, and its move.
  void DriveVehicle(RoadObject* vehicle);
  /// Turns a chosen acceleration [m/s2] into this step's move of the vehicle.
  void ApplyAcceleration(RoadObject* vehicle, float acceleration, bool constrained,
                         Decision& decision);
  /// The same, inline in the decision (of all the steps of a vehicle update the longest).
  [[gnu::always_inline]] inline void AccelerateAndMove(RoadObject* vehicle, float acceleration,
                                                       bool constrained, Decision& decision);
  /// The highest acceleration the vehicle's power allows now [m/s2].
  float MaxAcceleration(const RoadObject* vehicle);
  // Its parts, inline in the decision.
  [[gnu::always_inline]] inline float WorkOutMaxAcceleration(const RoadObject* vehicle,
                                                             const RoadObject* section);
  [[gnu::always_inline]] inline const RoadObject* PowerSection(const RoadObject* vehicle);
  /// The state car following sees of a vehicle, and of any object as an obstacle. Inline
  /// (below): each decision asks for them.
  inline FollowerState FollowerOf(const RoadObject* vehicle) const {
    return FollowerOf(vehicle, vehicle->AimSpeed());
  }
  inline FollowerState FollowerOf(const RoadObject* vehicle, float aimSpeed) const;
  inline ObstacleState ObstacleOf(const RoadObject* object) const;
  /// AimSpeed() of a vehicle whose extras are at hand.
  float AimSpeedOf(const RoadObject* vehicle, const VehicleInfo& info) const {
    return info.aimSpeedMemo.layout == layoutVersion_ ? info.aimSpeedMemo.value
                                                      : vehicle->WorkOutAimSpeed();
  }
  const ReactionDelays& Delays() const { return delays_; }
  /// 1 when the vehicle must move to the left in its current area, 2 to the right, else 0.
  /// Inline for the common case of no area.
  int VehicleClass(const RoadObject* vehicle) {
    const KernelBHVSection* area = CurrentArea(vehicle);
    return area != nullptr ? AreaClass(vehicle, area) : 0;
  }
  int AreaClass(const RoadObject* vehicle, const KernelBHVSection* area);
  void ReactToTrafficLight(RoadObject* vehicle, const RoadObject* leader, float* acceleration);
  /// The traffic light that drivers in `lane` see ahead during this step, or none.
  RoadObject* RegisteredTrafficLight(int lane) const;
  RoadObject* SectionOf(const RoadObject* object) const {
    return currentPhysSection_ ? currentPhysSection_ : object->GetSection();
  }

  // Lane change areas as drivers see them.
  /// The first area of `lane` from `start` on (or from the lane's first area) that ends at or
  /// beyond `position` and applies to `destination`; none outside the real lanes.
  const KernelBHVSection* FindArea(int lane, int destination, const KernelBHVSection* start,
                                   float position);
  /// The area the vehicle is in now; remembered as the start of its next search. Inline for
  /// the common case of a vehicle known to have no area ahead in its lane.
  const KernelBHVSection* CurrentArea(const RoadObject* vehicle) {
    const VehicleInfo& info = *vehicle->Vehicle();
    if (info.area == nullptr && info.noArea.areas == areasVersion_) return nullptr;
    return SearchCurrentArea(vehicle);
  }
  const KernelBHVSection* SearchCurrentArea(const RoadObject* vehicle);
  // Whether the vehicle is in the zone of `area` (none: never) where it should leave its lane
  // to that side. Inline for the common case of no area.
  bool InRequiredLeft(const RoadObject* vehicle, const KernelBHVSection* area) {
    return area != nullptr && InRequiredLeftIn(vehicle, area);
  }
  bool InRequiredRight(const RoadObject* vehicle, const KernelBHVSection* area) {
    return area != nullptr && InRequiredRightIn(vehicle, area);
  }
  bool InVoluntaryLeft(const RoadObject* vehicle, const KernelBHVSection* area) {
    return area != nullptr && InVoluntaryLeftIn(vehicle, area);
  }
  bool InVoluntaryRight(const RoadObject* vehicle, const KernelBHVSection* area) {
    return area != nullptr && InVoluntaryRightIn(vehicle, area);
  }
  bool InRequiredLeftIn(const RoadObject* vehicle, const KernelBHVSection* area);
  bool InRequiredRightIn(const RoadObject* vehicle, const KernelBHVSection* area);
  bool InVoluntaryLeftIn(const RoadObject* vehicle, const KernelBHVSection* area);
  bool InVoluntaryRightIn(const RoadObject* vehicle, const KernelBHVSection* area);
  bool RightAreaApplies(const RoadObject* vehicle, const KernelBHVSection* area);
  static float RequiredUrgency(const KernelBHVSection* area, float position);
  static float VoluntaryUrgency(const KernelBHVSection* area, float position);
  /// The vehicle's single draw for a route choice group: true with probability p.
  bool RouteChoice(const RoadObject* vehicle, int group, float p);

  // Lane changing: the gap acceptance decides and moves the vehicle; the state of a
  // manoeuvre in progress advances once per decision. A required change that found no gap
  // may ask the vehicle to slow down (`decision.slowDown`).
  [[gnu::always_inline]] inline bool TryLaneChange(RoadObject* vehicle, RoadObject* leader,
                                                   Decision& decision);
  void AdvanceLaneChangeState(RoadObject* vehicle);
  /// The overtaking wish towards the lane to the left, behind `leader`. Inline, as
  /// TryLaneChange is in the decision: every vehicle is asked for its wishes.
  [[gnu::always_inline]] inline bool WantsLeft(RoadObject* vehicle, RoadObject* leader,
                                               Decision& decision);
  /// The wish to keep right.
  [[gnu::always_inline]] inline bool WantsRight(RoadObject* vehicle, Decision& decision);
  // The rules of a lane in the section the vehicle decides in, inline: the decision asks for
  // them many times.
  static const PhysicalLane* LaneRules(const Decision& decision, int lane) {
    if (lane < 0 || lane >= MAX_KAVROLANE || decision.rules == nullptr) return nullptr;
    return &decision.rules->Lane(lane);
  }
  static bool ClosedForTrucks(const Decision& decision, int lane) {
    const PhysicalLane* rules = LaneRules(decision, lane);
    return rules != nullptr && rules->noOvertakingTrucks;
  }
  /// Whether the deciding vehicle may leave its lane to the side `direction`; for the vehicle
  /// in the lane it decides in.
  static bool MayMove(int direction, const Decision& decision) {
    return direction < 0 ? decision.mayMoveLeft : decision.mayMoveRight;
  }
  bool TargetLaneSendsBack(const RoadObject* vehicle, int direction);
  /// Moves the vehicle into the lane on the `required` side (or, with none, the `voluntary`
  /// side) when the gap there is accepted. `ownWish`: the driver's own wish (state +-1)
  /// rather than a change an area or a neighbour asks for (+-11).
  bool AttemptLaneChange(RoadObject* vehicle, LaneSide required, bool ownWish, LaneSide voluntary,
                         Decision& decision);
  void RequestRoom(RoadObject* vehicle, RoadObject* newLeader, RoadObject* newFollower,
                   const struct GapVerdict& gap, LaneSide required, float acceptable,
                   SlowDownRequest& slowDown);
  /// Whether the light registered for the real lane `lane` keeps the vehicle out of it.
  bool LightAheadBlocksLane(const RoadObject* vehicle, int lane);
  void StartLaneChange(VehicleInfo& info, int direction, bool required);

  // Motion, detectors and traces
  void CountLaneDetectors(RoadObject* vehicle, float from, float to);
  void PassObject(RoadObject* vehicle, RoadObject* passed);
  void WriteTraceHeaders();
  /// The detection and detector-to-detector lines of a vehicle passing a detector at `time`
  /// [s] with `speed` [m/s]; before its last detector time is updated.
  void TraceDetectorPassage(const RoadObject* vehicle, const RoadObject* detector, float time,
                            float speed);
  /// The nearest detector before the vehicle in the object list, or none; what
  /// `PreviousWithLane(LANE_DETECTORS)` finds, without walking back along the road.
  RoadObject* DetectorBehind(const RoadObject* vehicle);
  /// The lane change line, in the move of the step the change was made.
  void TraceLaneChange(const RoadObject* vehicle);
  /// The origin-destination travel time line of a vehicle passing its sink.
  void TraceArrival(const RoadObject* vehicle, const RoadObject* sink);
  float OriginPosition(int origin) const;

  // The phases of a step
  bool Step();
  bool SweepUpstream();
  void EndStep();
  void NoteArrival(RoadObject* vehicle);
  void ResetLaneDetectors();
  RoadObject* LastLaneDetector();
  void TrafficLightStep(RoadObject* light);
  void DropSuperSource(SuperSource* superSource);

  // Messages state
  KernelTexts texts_;
  KernelMessageSink* sink_;
  KernelFurnitureObserver* observer_ = nullptr;
  bool ready_ = false;
  std::optional<std::string> firstError_;
  std::string runLabel_;

  // Objects: the store owns them; the lists link them.
  std::vector<std::unique_ptr<RoadObject>> objects_;
  // Destroyed objects are kept a while, so that a vehicle's hints at objects near it can be
  // checked (RoadObject::NeighboursFromHint); the epoch counts their releases.
  std::vector<std::unique_ptr<RoadObject>> retired_;
  unsigned retiredEpoch_ = 1;
  void ReleaseRetired();
  RoadObject* firstObject_ = nullptr;
  RoadObject* endOfRoad_ = nullptr;
  RoadObject* currentPhysSection_ = nullptr;
  unsigned layoutVersion_ = 1;  // never 0, which the vehicles' memos use for none
  int lastPlacementWalk_ = 0;

  // Run state
  const KDConfig* config_ = nullptr;
  int32_t seed_ = 0;
  int32_t randomState_ = 0;
  int stepCount_ = 0;
  int stepsPerSecond_ = 1;
  float timeStepLength_ = 1;  // [s], 1 / stepsPerSecond_
  void SetStepsPerSecond(int stepsPerSecond) {
    stepsPerSecond_ = stepsPerSecond;
    timeStepLength_ = static_cast<float>(1.0 / stepsPerSecond_);
  }
  float laneChangeTime_ = 0;
  int laneChangeSteps_ = 0;
  ReactionDelays delays_;  // [s] the drivers' reaction delays
  int detectorFirstPeriodEnd_ = 0;
  int detectorPeriodLength_ = 0;
  int vehicleIdCounter_ = 0;
  bool congestionWarned_ = false;
  int dummyCounter_ = 0;
  int taperPairCounter_ = 0;
  std::vector<std::unique_ptr<VehicleParams>> paramSets_;
  std::vector<std::unique_ptr<KernelBHVSection>> areas_[MAX_KAVROLANE];
  unsigned areasVersion_ = 1;  // counts the changes to the lists of areas; never 0
  std::vector<std::unique_ptr<SuperSource>> superSources_;

  // Step state
  RoadObject* lightRegister_[MAX_KAVROLANE] = {};
  RoadObject* laneDetectorCursor_ = nullptr;  // most downstream lane detector still reachable
  RoadObject* firstLaneDetector_ = nullptr;   // most upstream lane detector
  float longestLaneDetector_ = 0;             // [m]
  RoadObject* lastLaneDetector_ = nullptr;    // found for the layout and end of road below
  unsigned lastLaneDetectorLayout_ = 0;
  RoadObject* lastLaneDetectorEnd_ = nullptr;
  bool lastLaneDetectorKnown_ = false;
  bool inStep_ = false;  // inside SimulateStep; a second step is refused
  float stepStart_ = 0;  // [s] inside a step: Now(), and the time at its end
  float stepEnd_ = 0;
  int arrivedCount_ = 0;  // vehicles removed at their sinks in this run
  uint32_t stepEpoch_ = 1;
  // The vehicles at their sinks, removed at the end of the step in their order on the road.
  std::vector<RoadObject*> arrived_;
  std::vector<RoadObject*> removing_;
  KernelTraceSet traces_;
  FileTraceSink traceFiles_[KERNEL_TRACE_COUNT];
};

inline void RoadObject::SetPosition(float position) {
  if (VehicleInfo* info = Vehicle()) {
    if (info->step != kernel_->StepEpoch()) info->BeginMove(kernel_->StepEpoch(), position_);
    info->ForgetPlace();
  }
  position_ = position;
}

inline float RoadObject::PreviousPosition() const {
  const VehicleInfo* info = Vehicle();
  return info != nullptr ? info->PreviousPosition(kernel_->StepEpoch(), position_) : position_;
}

inline float RoadObject::AimSpeed() const {
  const VehicleInfo* info = Vehicle();
  if (info != nullptr && info->aimSpeedMemo.layout == kernel_->LayoutVersion())
    return info->aimSpeedMemo.value;
  return WorkOutAimSpeed();
}

inline FollowerState Kernel::FollowerOf(const RoadObject* vehicle, float aimSpeed) const {
  const VehicleInfo& info = *vehicle->Vehicle();
  FollowerState state;
  state.position = vehicle->Position();
  state.speed = info.speed;
  state.acceleration = info.acceleration;
  state.aimSpeed = aimSpeed;
  state.params = info.params;
  return state;
}

inline ObstacleState Kernel::ObstacleOf(const RoadObject* object) const {
  ObstacleState state;
  state.position = object->Position();
  state.startPosition = object->Position();
  if (const VehicleInfo* info = object->Vehicle()) {
    state.kind = ObstacleKind::Vehicle;
    state.startPosition = info->PreviousPosition(stepEpoch_, state.position);
    state.length = info->params->length;
    state.aimSpeed = AimSpeedOf(object, *info);
    state.speed = info->speed;
    state.startSpeed = info->previousSpeed;
    state.acceleration = info->acceleration;
  } else if (object->Type() == RO_DUMMY || object->Type() == RO_TRAFFICLIGHT) {
    state.kind = ObstacleKind::Fixed;
  }
  return state;
}

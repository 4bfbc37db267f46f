/*
 * Drives the external vehicle model for one run and turns its answers into the program's detector
 * and vehicle views. Every call into the model goes through a Scope, which in a batch switches the
 * thread to this run's own model state and sends its messages to the run's sink, then restores the
 * previous state. Setup must come first: it prepares and resets the model, stores the
 * configuration and builds one DetectorView per detector. Step then advances the model. Detector
 * views read the model's running totals lazily, once per period. Vehicles walks the model's
 * vehicle list and maps links, lanes and types onto the program's numbering.
 */
#include "shell/ModelSimulation.h"

#include <array>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/Units.h"
#include "extmodel/DovelCalls.h"
#include "extmodel/UdovInterface.h"
#include "kernel/KernelMath.h"
#include "kernel/KernelMessages.h"
#include "shell/InjectionFile.h"
#include "shell/ModelMessages.h"
#include "udov/udov.h"

namespace {

// Run-time parameters of the model, by vehicle number or detector.
constexpr int kVehicleClass = UDOV_CLASS_RUN_VEHICLE, kVehicleType = UDOV_RUN_VEHICLE_TYPE;
constexpr int kPlaceClass = UDOV_CLASS_RUN_PLACE, kLink = UDOV_RUN_PLACE_LINK,
              kLane = UDOV_RUN_PLACE_LANE, kLinkPosition = UDOV_RUN_PLACE_POSITION,
              kSpeed = UDOV_RUN_PLACE_SPEED;
constexpr int kDetectorClass = UDOV_CLASS_RUN_DETECTOR, kDetectorCount = UDOV_RUN_DETECTOR_COUNT,
              kDetectorSpeedTotal = UDOV_RUN_DETECTOR_SPEED_TOTAL;

}  // namespace

// The calls of a batch run go to its own model state, and the model's messages on this thread
// to the run's messages.
class ModelSimulation::Scope {
 public:
  // previous_ is initialised from state_, so state_ must stay declared before it. The desktop
  // simulation has no state of its own and no message redirection, so there a Scope changes
  // nothing.
  explicit Scope(const ModelSimulation& simulation)
      : state_(simulation.state_),
        previous_(state_ ? Dovel::UseModelState(state_) : nullptr),
        messages_(simulation.batch_ ? std::make_unique<ThreadModelMessageSink>(
                                          const_cast<ModelMessageSink&>(simulation.messages_))
                                    : nullptr) {}
  // Puts back whatever state the thread used before, so nested Scopes unwind in order.
  ~Scope() {
    if (state_) Dovel::UseModelState(previous_);
  }
  // Copying would restore the previous state twice.
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  UdovModelState* state_;
  UdovModelState* previous_;
  std::unique_ptr<ThreadModelMessageSink> messages_;
};

// One detector: the model counts since the start of the run; a period is the difference of
// the totals at its end and at the end of the period before.
class ModelSimulation::DetectorView : public DetectorQueries {
 public:
  DetectorView(const ModelSimulation& owner, int link, int index, std::vector<int> lanes,
               int firstLane)
      : owner_(owner),
        link_(link),
        index_(index),
        lanes_(std::move(lanes)),
        firstLane_(firstLane) {}

  // Only the all-types query (type < 0) has data; a specific type always reads 0. A negative lane
  // sums every lane of the period.
  int VehicleCount(int period, int lane, int type) const override {
    const Period* p = Get(period);
    if (!p || type >= 0) return 0;
    if (lane < 0) {
      int all = 0;
      for (int n : p->count) all += n;
      return all;
    }
    return lane < MAX_KAVROLANE ? p->count[lane] : 0;
  }
  // -1 stands for no value: an unknown period, a specific type, a lane out of range or a lane with
  // no vehicles.
  float HarmonicSpeed(int period, int lane, int type) const override {
    const Period* p = Get(period);
    if (!p || type >= 0 || lane < 0 || lane >= MAX_KAVROLANE || p->count[lane] < 1) return -1;
    // The model gives speed totals: the period's speed is their arithmetic mean.
    return p->speed[lane] / static_cast<float>(p->count[lane]);
  }
  // The model view gives no travel times or lane changes, so these always answer 0.
  float TravelTimeSum(int, int, int) const override { return 0; }
  int TravelTimeCount(int, int, int) const override { return 0; }
  int LaneChanges(int) const override { return 0; }
  int LaneChangesLeft(int) const override { return 0; }
  int LaneChangesRight(int) const override { return 0; }

 private:
  struct Period {
    std::array<int, MAX_KAVROLANE> count{};
    std::array<float, MAX_KAVROLANE> speed{};
  };

  // The periods are asked for in order, each once at its end: a new one reads the model.
  const Period* Get(int period) const {
    // Only known periods or the next one are answered; asking for a later one returns null. The
    // returned pointer stays valid only until the next period is read, since push_back may move
    // the vector.
    if (period < 0 || period > static_cast<int>(periods_.size())) return nullptr;
    if (period == static_cast<int>(periods_.size())) {
      Scope scope(owner_);
      Period now;
      std::array<float, MAX_KAVROLANE> totalCount{}, totalSpeed{};
      for (int lane : lanes_) {
        const int record = lane - firstLane_;
        // Lanes whose record index falls outside the table are skipped, so their totals stay 0.
        if (record < 0 || record >= MAX_KAVROLANE) continue;
        // The model numbers lanes the other way round: program lane L is model lane MAX_DOVELLANE
        // - L.
        const int modelLane = MAX_DOVELLANE - lane;
        totalCount[record] =
            Dovel::Get_param_realvalue(kDetectorClass, kDetectorCount, link_, index_, modelLane);
        totalSpeed[record] = Dovel::Get_param_realvalue(kDetectorClass, kDetectorSpeedTotal, link_,
                                                        index_, modelLane);
      }
      // Example: a lane's count total is 5 at the end of period 0 and 12 at the end of period 1,
      // so period 1 counts 7.
      for (int l = 0; l < MAX_KAVROLANE; ++l) {
        now.count[l] = Truncate(totalCount[l] - lastCount_[l]);
        now.speed[l] = totalSpeed[l] - lastSpeed_[l];
      }
      // The totals become the base for the next period's differences.
      lastCount_ = totalCount;
      lastSpeed_ = totalSpeed;
      periods_.push_back(now);
    }
    return &periods_[period];
  }

  // A view refers to its owner for the Scope of its reads, so it must not outlive the simulation.
  const ModelSimulation& owner_;
  int link_;
  int index_;
  std::vector<int> lanes_;  // program lanes paved at the detector
  int firstLane_;
  mutable std::vector<Period> periods_;
  mutable std::array<float, MAX_KAVROLANE> lastCount_{}, lastSpeed_{};
};

ModelSimulation::ModelSimulation(std::function<std::string()> currentFile)
    : currentFile_(std::move(currentFile)) {}

ModelSimulation::ModelSimulation(std::function<std::string()> currentFile,
                                 KernelMessageSink& messages)
    : currentFile_(std::move(currentFile)), batch_(true), state_(Dovel::NewModelState()) {
  // `messages` is captured by reference and must outlive this simulation. Text loses trailing
  // non-printable characters. A fatal severity becomes a fatal report; every other message goes to
  // the messages window, and those above severity 2 also go to the reporting hook as warnings.
  messages_ = [&messages](int severity, const std::string& text, const std::string& caption) {
    const std::string line = StripTrailingNonPrintable(text);
    if (severity == kModelFatalSeverity) {
      Deliver({ReportKind::FatalError, caption, line, true});
      return;
    }
    KernelReport report;
    report.cause = KernelCause::SimulatorWarning;
    report.route = KernelRoute::MessagesWindow;
    report.caption = caption;
    report.text = line;
    messages.Show(report);
    if (severity > 2) UserMessage(ReportKind::Warning, caption, line);
  };
}

ModelSimulation::~ModelSimulation() {
  // The views go before the model state they read from is deleted.
  detectors_.clear();
  if (state_) Dovel::DeleteModelState(state_);
}

void ModelSimulation::SetRandomState(std::int32_t seed) {
  if (!batch_) return;
  Scope scope(*this);
  // The seed is written into the model before the reset, so the restarted run draws from it.
  uint32_t value = static_cast<uint32_t>(seed);
  Dovel::Set_param_value(UDOV_UNSIGNED, 1, 1, -1, -1, &value);
  Dovel::Reset_simulation();
}

bool ModelSimulation::Setup(const KDConfig& config, std::int32_t, const std::string&) {
  Scope scope(*this);
  // Only the pointer is kept: the configuration must outlive the run, since Vehicles reads it.
  config_ = &config;
  // Clearing drops the period history of a previous run, so a repeated Setup counts afresh.
  detectors_.clear();
  const std::string file = currentFile_ ? currentFile_() : "";
  if (config.UseInjectionFile() && !CheckInjectionFile(config, file)) return false;
  // A model that is not ready has said why through its messages.
  if (Dovel::Prepare_simulation() != 0) return false;
  Dovel::Reset_simulation();
  firstLane_ = config.FirstLaneUsed();
  for (int n = 0; n < config.DetectorCount(); ++n) {
    int link = 0, index = 0, offset = 0;
    if (!config.DovelDetectorAddress(n, link, index, offset)) {
      // A detector without a model address keeps a null slot, so slot n still matches detector n
      // and Detector(n) returns null for it.
      detectors_.push_back(nullptr);
      continue;
    }
    // Links are numbered opposite to sections: with 3 boundaries, link 1 is section 3 and link 4
    // is section 0.
    const int section = config.Boundaries() + 1 - link;
    std::vector<int> lanes;
    for (int lane = 0; lane < MAX_DOVELLANE; ++lane)
      if (config.IntPhysicalSectionProperty(section, lane, PP_LANETYPE) & LANE_PAVED)
        lanes.push_back(lane);
    detectors_.push_back(std::make_unique<DetectorView>(*this, link, index, lanes, firstLane_));
  }
  return true;
}

bool ModelSimulation::Step() {
  Scope scope(*this);
  Dovel::Simulate_step();
  return true;
}

// Out-of-range numbers and detectors without an address give null.
const DetectorQueries* ModelSimulation::Detector(int number) const {
  if (number < 0 || number >= static_cast<int>(detectors_.size())) return nullptr;
  return detectors_[number].get();
}

std::vector<VehicleSnapshot> ModelSimulation::Vehicles(int, bool) const {
  std::vector<VehicleSnapshot> vehicles;
  // Before Setup there is no configuration, so no vehicles are reported.
  if (!config_) return vehicles;
  Scope scope(*this);
  // Next_vehicle(0) gives the first vehicle; a result below 1 ends the walk.
  for (int k = Dovel::Next_vehicle(0); k >= 1; k = Dovel::Next_vehicle(k)) {
    const int link = Truncate(Dovel::Get_param_realvalue(kPlaceClass, kLink, k, -1, -1));
    const int section = config_->Boundaries() + 1 - link;
    // Vehicles on links that map to no section of the road are left out.
    if (section < 0 || section > config_->Boundaries()) continue;
    VehicleSnapshot v;
    v.Number = k;
    v.Position = static_cast<float>(config_->SectionPos(section, WHENCE_BEGIN)) +
                 Dovel::Get_param_realvalue(kPlaceClass, kLinkPosition, k, -1, -1);
    if (v.Position < 0) continue;
    // The model's lane is turned back to the program's numbering and then made relative to the
    // first lane used.
    v.Lane = MAX_DOVELLANE - Truncate(Dovel::Get_param_realvalue(kPlaceClass, kLane, k, -1, -1)) -
             firstLane_;
    // The model's types count from 1, the program's from 0.
    v.Type = Truncate(Dovel::Get_param_realvalue(kVehicleClass, kVehicleType, k, -1, -1)) - 1;
    // The model gives km/h; snapshots hold m/s.
    v.Speed = KmhToMs(Dovel::Get_param_realvalue(kPlaceClass, kSpeed, k, -1, -1));
    vehicles.push_back(v);
  }
  return vehicles;
}

// These wrappers open no Scope, so they read whichever model state the calling thread currently
// uses.
int ModelWrapperVehicles::NextVehicle(int previous) { return Dovel::Next_vehicle(previous); }

float ModelWrapperVehicles::RealValue(int paramClass, int paramId, int vehicle) {
  return Dovel::Get_param_realvalue(paramClass, paramId, vehicle, -1, -1);
}

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extmodel/UdovMessages.h"
#include "roadview/ModelVehicles.h"
#include "shell/RunSimulation.h"

class KernelMessageSink;
struct UdovModelState;

// The external vehicle model (DOVEL mode) as the run controller drives it, through the
// program's wrappers of the model library. Detector data are the model's totals since the
// start, split into periods here; vehicles are walked with Next_vehicle.
class ModelSimulation : public RunSimulation {
 public:
  /// `currentFile` names the configuration file (relative injection file names start there).
  explicit ModelSimulation(std::function<std::string()> currentFile);
  /// A run of a batch: on a model state of its own, a copy of the configuration of the model
  /// state of the calling thread, when the library keeps states per handle (else on the
  /// process's model); each batch run takes its seed. The model's messages during its calls go
  /// to `messages` as lines of the messages window (warnings also to the reporting hook, fatal
  /// ones as stops).
  ModelSimulation(std::function<std::string()> currentFile, KernelMessageSink& messages);
  ~ModelSimulation() override;
  ModelSimulation(const ModelSimulation&) = delete;
  ModelSimulation& operator=(const ModelSimulation&) = delete;

  bool Setup(const KDConfig& config, std::int32_t seed, const std::string& label) override;
  /// In a batch the run's seed becomes the model's and the run starts afresh from it; the
  /// desktop's model keeps the configuration's seed.
  void SetRandomState(std::int32_t seed) override;
  bool Step() override;
  std::string ErrorText() const override { return ""; }
  const DetectorQueries* Detector(int number) const override;
  std::vector<VehicleSnapshot> Vehicles(int lanesUsed, bool withNames) const override;
  void SetTraceSinks(const RunTraceFiles&) override {}

 private:
  class DetectorView;
  class Scope;
  std::function<std::string()> currentFile_;
  bool batch_ = false;
  UdovModelState* state_ = nullptr;  // own model state, null: the process's
  ModelMessageSink messages_;        // where the model's messages go during the batch's calls
  const KDConfig* config_ = nullptr;
  int firstLane_ = 0;
  std::vector<std::unique_ptr<DetectorView>> detectors_;
};

// The model's vehicles as the traffic drawing reads them, through the wrappers.
class ModelWrapperVehicles : public ModelVehicleSource {
 public:
  int NextVehicle(int previous) override;
  float RealValue(int paramClass, int paramId, int vehicle) override;
};

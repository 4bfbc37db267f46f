/*
 * Drives one simulation run step by step for the desktop program and for the batch runner.
 * RunOneStep is the core. At step 0 it schedules the run from the configuration and sets the
 * simulation up after checks. Each later call steps the simulation, samples vehicles, samples
 * detectors at each period's end, and closes the trace files at the start and end of a run. The
 * run's state lives in RunState; display hooks go to the observer, and during a batch run the
 * batch hooks decide what follows a completed, failed or aborting run. RunLoop repeats steps while
 * Running and paces them by the wall clock outside batches.
 */
#include "shell/RunController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "config/RunSetUpCheck.h"
#include "kernel/KernelMath.h"
#include "roadview/LaneChangeGeneration.h"

// `outputs` is held by reference, so the settings object must outlive the controller.
RunController::RunController(std::unique_ptr<RunSimulation> simulation, OutputFileSettings& outputs)
    : simulation_(std::move(simulation)),
      outputs_(outputs),
      laneChangeCheck_([](const KDConfig& config) { return CheckLaneChangeAreas(config); }) {}

RunController::~RunController() = default;

// The configuration is not owned; a null pointer makes RunOneStep do nothing. Closing the files
// ends the previous run's traces before the step count returns to 0.
void RunController::SetConfiguration(const KDConfig* config) {
  config_ = config;
  state_.Running = false;
  state_.BatchRun = 0;
  CloseOutputFiles();
  SetStepCount(0);
}

// Each change reaches the observer; only a return to 0 clears the furniture and, with a
// configuration, shows its stop time again.
void RunController::SetStepCount(int n) {
  state_.StepCount = n;
  observer_->StepCountChanged(n);
  if (n != 0) return;
  // The lights wait for the next run and the lane detectors are free.
  furniture_.Clear();
  if (config_) observer_->ShowTerminateTime(config_->MaxTime());
}

float RunController::SimulatedTime() const {
  // The max guards against a rate of 0 before any run was scheduled; 250 steps at 10 steps per
  // second give 25.0 s.
  return static_cast<float>(state_.StepCount) / std::max(state_.StepsPerSecond, 1);
}

// Refuses to start inside a running loop; after the loop ends, the final step count is reported to
// the observer again.
void RunController::Run() {
  if (loopActive_) return;
  state_.Running = true;
  state_.BatchRun = 0;
  RunLoop();
  SetStepCount(state_.StepCount);
}

// Sets Running for just this one step, since RunOneStep returns before stepping when Running is
// false; a run in progress makes Step do nothing.
void RunController::Step() {
  if (state_.Running) return;
  state_.Running = true;
  state_.BatchRun = 0;
  RunOneStep();
  state_.Running = false;
  SetStepCount(state_.StepCount);
  observer_->RedrawVehicles();
}

void RunController::Stop() {
  state_.Running = false;
  // Outside a batch only, the traffic view shows where the run stopped.
  if (state_.BatchRun == 0) observer_->RedrawVehicles();
}

void RunController::Reset() { SetStepCount(0); }

void RunController::Halt() { state_.Running = false; }

void RunController::Continue() { state_.Running = true; }

void RunController::SetSpeedDelay(float stepDurations) { state_.SpeedDelay = stepDurations; }

void RunController::SetRedrawEvery(int steps) { state_.RedrawEvery = steps; }

void RunController::SetScreenDumpEvery(int steps) { state_.ScreenDumpEvery = steps; }

void RunController::StartBatchRun(int run) {
  state_.Running = true;
  state_.BatchRun = run;
  state_.BatchFinished = false;
  // Step count 0 makes the next RunOneStep schedule and set up the run.
  SetStepCount(0);
}

void RunController::FinishBatchRun(int lastRun) {
  // `finished` is the run number before the increment. With lastRun 3, run 2 moves on to run 3 at
  // step 0, while run 3 ends the batch as finished with BatchRun at 4.
  const int finished = state_.BatchRun++;
  if (finished < lastRun) {
    SetStepCount(0);
  } else {
    state_.Running = false;
    state_.BatchFinished = true;
  }
}

void RunController::SkipBatchRun(int lastRun) {
  ++state_.BatchRun;
  // Compares after the increment: with lastRun 3, failed run 3 makes BatchRun 4 > 3, so the loop
  // stops and BatchFinished stays false, as StartBatchRun set it.
  if (lastRun >= state_.BatchRun)
    SetStepCount(0);
  else
    state_.Running = false;
}

// RunOneStep treats the run as complete once PeriodCount equals this value; ScheduleRun resets it
// to -1, which a count starting at 0 never reaches.
void RunController::EndBatchRunAtPeriod(int period) { state_.AbortPeriod = period; }

void RunController::LeaveBatch() {
  state_.BatchRun = 0;
  Stop();
}

void RunController::RunLoop() {
  if (loopActive_) return;
  // The flag keeps an event handled in ProcessEvents from starting a second, nested loop.
  loopActive_ = true;
  double last = observer_->WallClock();
  while (state_.Running) {
    observer_->ProcessEvents();
    // Pacing applies only with a delay and outside a batch, so batches run at full speed.
    if (state_.SpeedDelay > 0 && state_.BatchRun == 0) {
      // The wait runs from the end of the previous wait, so a step's own time counts.
      double now = observer_->WallClock();
      // With SpeedDelay 2 at 10 steps per second, the loop waits until (now - last) * 10 reaches
      // 2, that is 0.2 s; clearing Running during the events ends the wait early.
      while (state_.Running && (now - last) * state_.StepsPerSecond < state_.SpeedDelay) {
        observer_->ProcessEvents();
        now = observer_->WallClock();
      }
      last = now;
    }
    // A step that clears Running, at the run's end or on an error, ends the loop after this
    // iteration.
    RunOneStep();
  }
  loopActive_ = false;
}

// The run's length, step rate and detector output times, from the configuration.
void RunController::ScheduleRun() {
  const KDConfig& config = *config_;
  const double timeStep = config.TimeStep();
  // The small added amounts lift a quotient that floating-point division leaves just under a whole
  // number, so it is not cut to the next lower count.
  state_.TotalSteps = Truncate(config.MaxTime() / timeStep + 0.1);
  state_.StepsPerSecond = Truncate(1 / timeStep + 0.0001);
  observer_->BatchProgress(state_.BatchRun);
  state_.RunChangeStamp = config.ChangeStamp();
  state_.DetectorStart = config.DetectorTime(0);
  state_.DetectorRepeat = config.DetectorTime(1) - config.DetectorTime(0);
  // A first detector time below 1 s means the run makes no detector output at all.
  state_.NextDetectorOutput = state_.DetectorStart >= 1 ? state_.DetectorStart : kNoDetectorOutput;
  state_.PeriodCount = 0;
  state_.NumDetectors = config.DetectorCount();
  observer_->DetectorsSetUp(state_.NumDetectors);
  state_.AbortPeriod = -1;
}

// Checks the configuration and builds the simulation of a new run with its seed.
bool RunController::SetUpSimulation() {
  const KDConfig& config = *config_;
  // Only during a batch run with hooks set is the run's start reported to the batch, before the
  // checks below.
  if (state_.BatchRun > 0 && batch_) batch_->StartBatchRun();
  // The external model has its own entrance and exit; the checks below are the kernel's.
  const bool kernel = config.Mode() == KAVRO;
  // Each refusal clears Running, so RunOneStep returns before stepping and the loop ends.
  if (kernel && (config.SinkCount() == 0 || config.SourceCount() == 0)) {
    UserMessage(ReportKind::Error, "Error", "Bad Configuration");
    state_.Running = false;
    return false;
  }
  // What the kernel's set-up would meet as a broken precondition (and end the program over)
  // is refused here with the reason.
  if (std::string problem = kernel ? RunSetUpProblem(config) : ""; !problem.empty()) {
    UserMessage(ReportKind::Error, "Error", problem);
    state_.Running = false;
    return false;
  }
  // An empty check function accepts every road.
  if (kernel && laneChangeCheck_ && !laneChangeCheck_(config)) {
    UserMessage(ReportKind::Error, "Error", kLaneChangeAreasMismatch);
    state_.Running = false;
    return false;
  }
  state_.RunChangeStamp = config.ChangeStamp();
  std::string label = state_.BatchRun > 0 ? Format("Batch run %d", state_.BatchRun) : "";
  if (!simulation_->Setup(config, config.Seed(), label)) {
    state_.Running = false;
    return false;
  }
  // The simulation is set up with the configuration's seed; in a batch run its random state is
  // then replaced with the seed the hooks give for that run.
  if (state_.BatchRun > 0 && batch_) simulation_->SetRandomState(batch_->BatchRunSeed());
  observer_->RunStarted();
  return true;
}

void RunController::RunOneStep() {
  if (!config_) return;
  RunState& s = state_;
  // A configuration edited since set-up sends the run back to step 0 and updates the stored stamp.
  if (s.StepCount > 0 && config_->ChangeStamp() != s.RunChangeStamp) {
    // The configuration was edited during the run: the run starts anew.
    SetStepCount(0);
    s.RunChangeStamp = config_->ChangeStamp();
  }
  if (s.StepCount == 0) ScheduleRun();
  // A fresh run is complete only if TotalSteps is 0 or less, because ScheduleRun has just reset
  // AbortPeriod to -1.
  const bool complete = s.StepCount >= s.TotalSteps || s.AbortPeriod == s.PeriodCount;
  // Closing at step 0 ends any files of the previous run before the new run opens its own.
  if (s.StepCount == 0 || complete) CloseOutputFiles();
  if (complete) {
    // Within a batch, what follows and the value of Running are left to the hooks.
    if (s.BatchRun > 0 && batch_)
      batch_->FinishBatchRun();
    else
      s.Running = false;
    return;
  }
  // A stopped controller still runs the completion check above, but it makes no step.
  if (!s.Running) return;
  if (s.StepCount == 0 && !SetUpSimulation()) return;

  // Trace files are opened for the run's number (0 outside a batch) and handed to the simulation
  // before every step.
  traces_.OpenSet(outputs_, currentFileName_, s.BatchRun);
  simulation_->SetTraceSinks(traces_.Sinks());
  if (!simulation_->Step()) {
    // A failed batch run closes its files and hands the error text to the hooks; outside a batch
    // the run stops with a message.
    if (s.BatchRun > 0 && batch_) {
      CloseOutputFiles();
      batch_->FailBatchRun(simulation_->ErrorText());
      return;
    }
    UserMessage(ReportKind::Error, "Error", "Error in KAVRO kernel - do not simulate any further!");
    s.Running = false;
    observer_->RedrawVehicles();
    return;
  }
  SetStepCount(s.StepCount + 1);
  const bool inBatch = s.BatchRun > 0;
  // With RedrawEvery 5 and ScreenDumpEvery 20, steps 5, 10 and 15 redraw and step 20 redraws and
  // dumps; batch runs never redraw, and the max guards a RedrawEvery of 0.
  const bool dumpDue = s.ScreenDumpEvery > 0 && s.StepCount % s.ScreenDumpEvery == 0;
  if (!inBatch && (s.StepCount % std::max(s.RedrawEvery, 1) == 0 || dumpDue)) {
    observer_->RedrawVehicles();
    if (dumpDue) observer_->WriteScreenDump(s.StepCount);
  }
  SampleVehicles();
  observer_->VehiclesSampled(s.StepCount);
  // With TimeStep 0.5, DetectorStart 60 and DetectorRepeat 60, step 120 reaches 60 s and closes
  // the first period, and the next output falls at 120 s (step 240). A repeat below 1 leaves one
  // output only.
  if (s.StepCount * static_cast<double>(config_->TimeStep()) >= s.NextDetectorOutput &&
      s.NumDetectors >= 1) {
    if (!SampleDetectors()) return;
    // The abort test runs after each output, so it may end the run via EndBatchRunAtPeriod.
    if (inBatch && batch_) batch_->TestBatchAbort();
    s.NextDetectorOutput =
        s.DetectorRepeat < 1 ? kNoDetectorOutput : s.NextDetectorOutput + s.DetectorRepeat;
  }
}

void RunController::CloseOutputFiles() {
  traces_.CloseAll();
  // Clearing the sinks keeps the simulation from writing into closed files.
  simulation_->SetTraceSinks({});
  vehicleTrace_.Finish();
}

std::vector<std::string> RunController::TakeUnwrittenFiles() {
  // Returns the kernel trace names first, then the vehicle trace names.
  std::vector<std::string> names = traces_.TakeUnwrittenFiles();
  for (std::string& name : vehicleTrace_.TakeUnwrittenFiles()) names.push_back(std::move(name));
  return names;
}

bool RunController::SampleDetectors() {
  RunState& s = state_;
  // The first period of a run starts the store for this run's detector count; records are indexed
  // by period and detector.
  if (s.PeriodCount == 0) samples_.StartRun(s.NumDetectors);
  if (!samples_.AddPeriod()) {
    UserMessage(ReportKind::Error, "Error", "SampleDetectors: Out of Memory");
    s.Running = false;
    s.NextDetectorOutput = kNoDetectorOutput;
    return false;
  }
  ++s.PeriodCount;
  const int period = s.PeriodCount - 1;
  for (int k = 0; k < s.NumDetectors; ++k) {
    const DetectorQueries* detector = simulation_->Detector(k);
    if (detector == nullptr) continue;  // a detector the simulation lacks keeps a zero record
    DetectorSample& record = *samples_.Record(period, k);
    record.LaneChanges = detector->LaneChanges(period);
    // Every one of the MAX_KAVROLANE lanes is read, used or not.
    for (int lane = 0; lane < MAX_KAVROLANE; ++lane) {
      record.Count[lane] = detector->VehicleCount(period, lane, -1);
      record.Speed[lane] = detector->HarmonicSpeed(period, lane, -1);
      record.TravelTimeCount[lane] = detector->TravelTimeCount(period, lane, -1);
      // Beyond the recorded periods the sum reads -1; the record holds no travel times then.
      record.TravelTimeSum[lane] =
          record.TravelTimeCount[lane] > 0 ? detector->TravelTimeSum(period, lane, -1) : 0;
    }
  }
  observer_->DetectorsSampled(s.PeriodCount);
  return true;
}

void RunController::SampleVehicles() {
  RunState& s = state_;
  // Step 1 starts the tracks of a new run.
  if (s.StepCount == 1) {
    tracks_.Clear();
    lastSampledStep_ = 0;
  }
  // Only a step that directly follows the last sampled one is sampled. In a batch run without a
  // vehicle trace, the return below comes before lastSampledStep_ advances, so every later step of
  // that run goes unsampled too.
  if (s.StepCount != lastSampledStep_ + 1) return;
  const bool tracing = !outputs_.VehicleTraceFile.empty();
  if (s.BatchRun > 0 && !tracing) return;
  lastSampledStep_ = s.StepCount;
  // The trace opens for this step with its interval, and IsOpen then tells the simulation whether
  // to fill in the trace data.
  if (tracing)
    vehicleTrace_.OpenForStep(
        ResolveOutputFileName(outputs_.VehicleTraceFile, currentFileName_, s.BatchRun), s.StepCount,
        outputs_.VehicleTraceInterval);
  const float time = SimulatedTime();
  // The samples' storage is kept from step to step: a step allocates nothing for them.
  simulation_->VehiclesInto(config_->LanesUsed(), vehicleTrace_.IsOpen(), vehicleSamples_);
  for (const VehicleSnapshot& vehicle : vehicleSamples_) {
    // A failed track addition closes the trace, reports the error and stops the run.
    if (!tracks_.Add(s.StepCount, vehicle.Number, vehicle.Type, vehicle.Position,
                     vehicle.KeepsDistance, vehicle.Lane)) {
      vehicleTrace_.Close();
      Deliver({ReportKind::Error, "Error", "SampleVehicles: Out of memory", true});
      s.Running = false;
      return;
    }
    vehicleTrace_.WriteVehicle(time, vehicle);
  }
  // The vehicle trace is closed after every step's vehicles are written.
  vehicleTrace_.Close();
}

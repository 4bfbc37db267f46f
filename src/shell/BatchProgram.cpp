/*
 * Entry point of the headless batch program. RunBatchProgram handles --version, --help, --merge,
 * --capacity-report and the configuration file commands itself. Otherwise it drives the
 * command-line machine, with an UnattendedBatch or a given engine, in a bounded idle loop.
 * HeadlessHost stands in for the window: it collects message lines and records whether the machine
 * terminated or stopped fatally. For a .dov file, HeadlessModel switches to DOVEL mode and loads
 * the external model library for the length of the run. Each command sends reports to the error
 * stream and restores the previous report hook before it returns; usage errors exit with 2, other
 * failures with 1.
 */
#include "shell/BatchProgram.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "config/ConfigRW.h"
#include "config/DovelLink.h"
#include "config/FileRead.h"
#include "config/FileReplace.h"
#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramFiles.h"
#include "config/ProgramMode.h"
#include "config/TerminateScope.h"
#include "extmodel/DovelCalls.h"
#include "extmodel/UdovLibrary.h"
#include "kernel/Kernel.h"
#include "shell/BatchRunsMerge.h"
#include "shell/CapacityObservations.h"
#include "shell/CapacityPlot.h"
#include "shell/CapacitySummary.h"
#include "shell/ConfigFileCommands.h"
#include "shell/ConfigLoading.h"
#include "shell/KernelSimulation.h"
#include "shell/ModelMessages.h"
#include "shell/ModelSimulation.h"
#include "shell/ProgramIdentity.h"
#include "shell/ProgramOptions.h"
#include "shell/TextTable.h"
#include "shell/UnattendedBatch.h"

namespace {

// The program around the command-line machine when there is no window: messages are collected
// for the log, the current directory comes from the process.
class HeadlessHost : public CommandLineHost, public ModelMessageView {
 public:
  explicit HeadlessHost(std::string currentFileName)
      : currentFileName_(std::move(currentFileName)) {}

  std::string CurrentFileName() const override { return currentFileName_; }
  void SetCurrentFileName(const std::string& name) override { currentFileName_ = name; }
  std::string CurrentDirectory() const override {
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    // If the process cannot tell its current directory, "." is used.
    return error ? std::string(".") : path.string();
  }
  std::vector<std::string> MessageLines() const override { return lines_; }
  void Terminate() override { terminated_ = true; }
  void AppendMessageLine(const std::string& line) override { lines_.push_back(line); }
  void FatalStop() override { fatal_ = true; }

  // A fatal stop is never a normal end, even after Terminate.
  bool Terminated() const { return terminated_ && !fatal_; }
  bool Fatal() const { return fatal_; }

 private:
  std::string currentFileName_;
  std::vector<std::string> lines_;
  bool terminated_ = false;
  bool fatal_ = false;
};

// The batch machine advances a step per call; this bounds the loop should an engine never
// finish its steps.
constexpr int kMaxIdleCalls = 100;

// kavro-batch --merge OUT.kbr PART.kbr ...
int RunMerge(const std::vector<std::string>& parameters, std::ostream& err) {
  // parameters[0] is "--merge", [1] the output file and [2] onward the parts.
  if (parameters.size() < 3) {
    err << "Error: --merge needs the output file and at least one part: "
           "kavro-batch --merge OUT.kbr PART.kbr ...\n";
    return 2;
  }
  // An output name that looks like an option is refused, so an option is never taken as the output
  // file.
  if (IsProgramOptionWord(parameters[1])) {
    err << "Error: Bad program argument: \"--merge\": it needs a value, but \"" << parameters[1]
        << "\" is an option\n";
    return 2;
  }
  TerminateScope terminate;
  // While merging, each report goes to `err` as "caption: text"; the previous hook comes back
  // afterwards.
  ReportHook previous = SetReportHook(
      [&err](const Report& report) { err << report.caption << ": " << report.text << '\n'; });
  bool merged = MergeBatchResults(parameters[1], {parameters.begin() + 2, parameters.end()});
  SetReportHook(std::move(previous));
  return merged ? 0 : 1;
}

// The name of an option "--name" or "--name=value" in lower case.
std::string OptionName(const std::string& word) {
  // Without '=' the whole word is kept, so "--Plot=a.svg" and "--PLOT" both give "--plot".
  std::string lower = word.substr(0, word.find('='));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A warm-up that leaves no period of any run: false with why in `error`.
bool CheckWarmUp(const std::vector<std::string>& names,
                 const std::vector<CapacityObservationsFile>& files, int warmUp,
                 std::string& error) {
  // A warm-up of zero or less needs no check.
  if (warmUp <= 0) return true;
  int latest = -1;
  size_t latestFile = 0;
  // This finds the latest observation time in all the files, and which file holds it.
  for (size_t i = 0; i < files.size(); ++i)
    for (const CapacityObservation& o : files[i].Observations)
      if (o.Time > latest) {
        latest = o.Time;
        latestFile = i;
      }
  // No observations, with latest still -1, pass; a warm-up of 600 with a last period at 500 fails
  // and names that file.
  if (latest < 0 || latest >= warmUp) return true;
  error = Format("the warm-up is longer than the runs: their last period ends at %d s (%s)", latest,
                 names[latestFile].c_str());
  return false;
}

// kavro-batch --capacity-report OBS.tsv [OBS.tsv ...] [--capacity-warmup SECONDS]
int RunCapacityReport(const std::vector<std::string>& parameters, std::ostream& out,
                      std::ostream& err) {
  std::vector<std::string> names;
  int warmUp = 0;
  std::string plot;
  // The loop starts at 1 because parameters[0] is the command itself.
  for (size_t i = 1; i < parameters.size(); ++i) {
    if (!IsProgramOptionWord(parameters[i])) {
      names.push_back(parameters[i]);
      continue;
    }
    if (OptionName(parameters[i]) == "--plot") {
      // The file comes as "--plot=a.svg" or as "--plot a.svg"; with no value the name given to the
      // check is empty.
      const size_t equals = parameters[i].find('=');
      if (equals != std::string::npos)
        plot = parameters[i].substr(equals + 1);
      else if (i + 1 < parameters.size() && !IsProgramOptionWord(parameters[i + 1]))
        plot = parameters[++i];
      else
        plot.clear();
      if (!IsPlotFileName(plot)) {
        err << "Error: Bad program argument: \"--plot " << plot
            << "\": it needs a file name ending in .svg or .png\n";
        return 1;
      }
      continue;
    }
    OutputFileSettings settings;
    // Any option other than --plot and --capacity-warmup keeps its own word in `bad` and is
    // refused.
    std::string bad = parameters[i];
    if (OptionName(parameters[i]) == "--capacity-warmup") {
      bad.clear();
      // ApplyProgramOptionAt returns the number of words it used; one is taken off because the
      // loop steps once more itself.
      i += ApplyProgramOptionAt(parameters, i, settings, bad) - 1;
    }
    if (!bad.empty()) {
      err << "Error: Bad program argument: \"" << bad
          << "\": --capacity-report takes observations files, --capacity-warmup SECONDS and "
             "--plot FILE\n";
      return 1;
    }
    // Each --capacity-warmup reads into a fresh `settings`, so the last one wins.
    warmUp = settings.CapacityWarmUp;
  }
  if (names.empty()) {
    err << "Error: --capacity-report needs at least one observations file: "
           "kavro-batch --capacity-report OBS.tsv ...\n";
    return 2;
  }
  std::vector<CapacityObservationsFile> files(names.size());
  int runs = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string text;
    std::string error;
    if (!ReadInputFile(names[i], text, error)) {
      err << "Error: cannot read \"" << names[i] << "\": " << error << '\n';
      return 1;
    }
    if (!ParseCapacityObservations(names[i], text, files[i], error)) {
      err << "Error: " << error << '\n';
      return 1;
    }
    // A file holding runs 3 to 5 adds 3 runs.
    runs += files[i].LastRun - files[i].FirstRun + 1;
  }
  CapacityObservationsFile joined;
  std::string error;
  if (!JoinCapacityObservations(names, files, joined, error)) {
    err << "Error: " << error << '\n';
    return 1;
  }
  // The warm-up is checked against the files only after they joined into one batch.
  if (!CheckWarmUp(names, files, warmUp, error)) {
    err << "Error: Bad program argument: \"--capacity-warmup " << warmUp << "\": " << error << '\n';
    return 1;
  }
  // Fewer runs than the batch had only gives a warning; the summary covers the runs present.
  if (runs < joined.Runs)
    err << Format("Warning: the files hold %d of the %d runs of the batch\n", runs, joined.Runs);
  CapacitySummary summary = SummarizeCapacity(joined.Observations, runs, warmUp);
  out << CapacitySummaryText(summary);
  CapacityBatchFacts facts;
  BatchDetectors(joined.Batch, facts);
  facts.HeldBackRuns = joined.HeldBackRuns;
  facts.HeldBackOrigins = joined.HeldBackOrigins;
  const TextTable texts;
  const std::vector<std::string> warnings = AllCapacityWarnings(facts, summary, texts);
  for (const std::string& warning : warnings) err << "Warning: " << warning << '\n';
  if (!plot.empty()) {
    if (!WriteCapacityPlot(plot, summary, warnings, texts, error)) {
      err << "Error: cannot write \"" << plot << "\": " << error << '\n';
      return 1;
    }
  }
  return 0;
}

// A .dov file names a configuration of the external model (DOVEL mode).
bool IsModelConfiguration(const std::string& fileName) {
  // The extension is compared in lower case, so ".DOV" counts too; a name shorter than 4
  // characters never does.
  if (fileName.size() < 4) return false;
  std::string extension = fileName.substr(fileName.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".dov";
}

// The external model of a headless DOVEL run, loaded from the program's folder as the desktop
// program loads it; its messages go to the host. Everything is undone when it ends.
class HeadlessModel {
 public:
  explicit HeadlessModel(HeadlessHost& host) {
    // The mode is set before the load, so the destructor's return to KAVRO mode also undoes a
    // failed load.
    SetProgramMode(DOVEL);
    const std::string directory = RunningProgramDirectory("");
    std::string error;
    library_ = UdovLibrary::Load(UdovLibraryPath(directory), error);
    if (!library_) {
      UserMessage(ReportKind::Error, "Error", error);
      return;
    }
    Dovel::Connect(&library_->Calls());
    SetDovelDefaultFile(FindProgramFile(directory, "New.dov", ProgramFileKind::Data));
    // The handler keeps a reference to the host, which must outlive this object.
    Dovel::Set_errorhandler(
        [&host](int severity, const std::string& text, const std::string& caption) {
          ReportModelMessage(host, severity, text, caption);
        });
  }
  ~HeadlessModel() {
    // The handler and the connection are undone only when the library was loaded.
    if (library_) {
      Dovel::Set_errorhandler(nullptr);
      Dovel::Connect(nullptr);
    }
    SetProgramMode(KAVRO);
  }
  HeadlessModel(const HeadlessModel&) = delete;
  HeadlessModel& operator=(const HeadlessModel&) = delete;

  bool Loaded() const { return library_ != nullptr; }

 private:
  std::unique_ptr<UdovLibrary> library_;
};

}  // namespace

std::vector<std::string> DescribeBatch(const std::string& configuration,
                                       const BatchRequest& request,
                                       const OutputFileSettings& outputs) {
  std::vector<std::string> lines;
  lines.push_back("Configuration: " + configuration);
  // Detector 0 means any detector for stopping and no detector for reporting.
  std::string stop = request.StopDetector == 0 ? std::string("any detector")
                                               : Format("detector %d", request.StopDetector);
  std::string report = request.ReportDetector == 0 ? std::string("no detector")
                                                   : Format("detector %d", request.ReportDetector);
  lines.push_back(
      Format("Batch: %d runs, a run stops when the speed at %s over lanes %d to %d "
             "drops below %d km/h; highest flow reported at %s",
             request.Runs, stop.c_str(), request.FirstLane, request.LastLane, request.DropSpeed,
             report.c_str()));
  // The table holds pointers to the names, so the vehicle trace can be told apart by address
  // below.
  const std::pair<const char*, const std::string*> files[] = {
      {"Vehicle trace", &outputs.VehicleTraceFile},
      {"Detection trace", &outputs.DetectionTraceFile},
      {"Detector to detector travel time trace", &outputs.TravelTimeTraceFile},
      {"OD travel time trace", &outputs.ODTravelTimeTraceFile},
      {"Lane change trace", &outputs.LaneChangeTraceFile},
      {"Simulation results", &outputs.SimulationResultsFile},
      {"Extended results", &outputs.ExtendedResultsFile},
  };
  for (const auto& [what, name] : files) {
    // Outputs without a file name are left out.
    if (name->empty()) continue;
    std::string line = std::string(what) + ": " + ResolveOutputFileName(*name, configuration, 1);
    if (name == &outputs.VehicleTraceFile)
      line += Format(" (every %d steps)", outputs.VehicleTraceInterval);
    lines.push_back(line);
  }
  return lines;
}

int RunBatchProgram(const std::vector<std::string>& parameters, std::ostream& out,
                    std::ostream& err, BatchEngine* batch) {
  // No parameters give the usage text on `err` and exit code 2.
  if (parameters.empty()) {
    err << UsageText(ProgramKind::Batch);
    return 2;
  }
  if (parameters[0] == "--version") {
    ProgramVersion version = BuiltProgramVersion();
    out << Format("kavro-batch %d.%d build %d", version.Major, version.Minor, version.Build)
        << '\n';
    return 0;
  }
  if (parameters[0] == "--help") {
    out << UsageText(ProgramKind::Batch);
    return 0;
  }
  if (parameters[0] == "--merge") return RunMerge(parameters, err);
  if (parameters[0] == "--capacity-report") return RunCapacityReport(parameters, out, err);
  if (IsConfigFileCommand(parameters)) return RunConfigFileCommand(parameters, out, err);
  TerminateScope terminate;
  ReportHook previous = SetReportHook(
      [&err](const Report& report) { err << report.caption << ": " << report.text << '\n'; });
  SetProgramMode(KAVRO);
  TextTable texts;
  OutputFileSettings outputs;
  // The host's current file name starts as the first parameter.
  HeadlessHost host(parameters[0]);
  // A .dov file runs the external model through the same run controller, batch and files.
  const bool dovel = IsModelConfiguration(parameters[0]);
  std::unique_ptr<HeadlessModel> model;
  if (dovel) {
    model = std::make_unique<HeadlessModel>(host);
    if (!model->Loaded()) {
      SetReportHook(std::move(previous));
      return 1;
    }
  }
  // The progress bar only makes sense on a terminal.
  std::ostream* progress = &err == &std::cerr && isatty(STDERR_FILENO) ? &err : nullptr;
  UnattendedBatch unattended(
      outputs, host, &out, progress,
      [dovel, &host](KernelMessageSink& messages) -> std::unique_ptr<RunSimulation> {
        if (dovel)
          return std::make_unique<ModelSimulation>([&host] { return host.CurrentFileName(); },
                                                   messages);
        auto simulation = std::make_unique<KernelSimulation>();
        simulation->GetKernel().SetMessageSink(&messages);
        return std::unique_ptr<RunSimulation>(std::move(simulation));
      },
      [&host](const std::string& line) { host.AppendMessageLine(line); });
  // The options of a .dov file are those of a .kav file.
  CommandLineIdle machine(parameters, KAVRO, texts, outputs, host, batch ? batch : &unattended);
  // The first idle call comes before the configuration is read from the host's current file name.
  machine.OnIdle();
  // A batch on a configuration that could not be read would run the default road instead. The
  // batch runs the configuration read here.
  std::unique_ptr<KDConfig> config;
  if (dovel) {
    // The model reads the file; the configuration read comes without the model attached.
    config = std::make_unique<KDConfig>(DOVEL);
    config->AttachModel(&Dovel::ConfigLink());
  }
  std::string text;
  // A termination requested by then skips the read and fails.
  bool readable = !TerminateRequested() && ReadCompleteConfig(host.CurrentFileName(), config, text);
  // Only the program's own batch receives the configuration read here.
  if (readable && !batch)
    unattended.UseConfiguration(host.CurrentFileName(), std::move(text), std::move(config));
  if (!readable) {
    SetReportHook(std::move(previous));
    return 1;
  }
  // Without a window there is no interactive use: a configuration alone is one unattended run.
  if (outputs.BatchSpecification.empty()) outputs.BatchSpecification = "1,0,0,0";
  // The loop ends at kMaxIdleCalls, at a termination request, when the host has terminated or
  // stopped fatally, or when the machine wants no more idle calls.
  for (int call = 0; call < kMaxIdleCalls && !TerminateRequested() && !host.Terminated() &&
                     !host.Fatal() && machine.WantsIdle();
       ++call)
    machine.OnIdle();
  // Success needs a normal end of the machine and no termination request.
  bool success = host.Terminated() && !TerminateRequested();
  BatchEngine* engine = batch ? batch : &unattended;
  if (!machine.Installed())
    err << (engine->BatchFinished() ? "kavro-batch: the batch results were not saved\n"
                                    : "kavro-batch: the batch did not finish\n");
  // Runs that lost a file, or whose simulation ended in an error (the batch went on), fail
  // the batch; their status in the batch results says why.
  auto failRuns = [&](int runs, const char* one, const char* several) {
    if (runs <= 0) return;
    err << Format(runs == 1 ? one : several, runs);
    success = false;
  };
  failRuns(engine->RunsWithFilesLost(),
           "kavro-batch: %d run could not write all its files; its status in the batch results "
           "names them\n",
           "kavro-batch: %d runs could not write all their files; their status in the batch "
           "results names them\n");
  failRuns(engine->RunsFailed(),
           "kavro-batch: %d run ended in an error; its status in the batch results names it\n",
           "kavro-batch: %d runs ended in an error; their status in the batch results names "
           "it\n");
  // The previous report hook comes back before the exit code is returned.
  SetReportHook(std::move(previous));
  return success ? 0 : 1;
}

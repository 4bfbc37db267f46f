/*
 * Runs a batch from the command line on the current configuration file and reports it as text.
 * StartBatch takes a configuration handed over by UseConfiguration when it belongs to the same
 * file, or else reads and loads the file. It then builds a message sink, a RunController and a
 * BatchRunner, copies the request into the runner's settings, and runs either on this thread or
 * through RunParallelBatch. On one thread the runner and controller call RunEnded,
 * StepCountChanged and ProcessEvents as observers; in parallel each outcome arrives through
 * Deliver, which feeds RunEnded and the runs-done bar. shownPercent_ is shared by every bar
 * writer, and -1 means no bar line is on screen.
 */
#include "shell/UnattendedBatch.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <ostream>
#include <sstream>

#include "config/ConfigRW.h"
#include "config/FileRead.h"
#include "config/FileReplace.h"
#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "extmodel/DovelCalls.h"
#include "shell/BatchRunsMerge.h"
#include "shell/CapacityObservations.h"
#include "shell/CapacitySummary.h"
#include "shell/ConfigLoading.h"
#include "shell/KernelSimulation.h"

namespace {

// Characters between the brackets of the progress bar; RunEnded blanks kBarWidth + 24 characters
// to cover the text around it.
constexpr int kBarWidth = 30;

}  // namespace

// outputs and host are held by reference and must outlive this object; a null out or progress
// turns off the run lines or the bar.
UnattendedBatch::UnattendedBatch(OutputFileSettings& outputs, CommandLineHost& host,
                                 std::ostream* out, std::ostream* progress,
                                 BatchSimulationFactory makeSimulation,
                                 std::function<void(const std::string&)> addMessageLine)
    : outputs_(outputs),
      host_(host),
      out_(out),
      progress_(progress),
      makeSimulation_(std::move(makeSimulation)),
      addMessageLine_(std::move(addMessageLine)) {}

UnattendedBatch::~UnattendedBatch() = default;

void UnattendedBatch::UseConfiguration(const std::string& fileName, std::string text,
                                       std::unique_ptr<KDConfig> config) {
  // Kept until a StartBatch on the same file moves it out; DetectorCount reads it until then.
  readFileName_ = fileName;
  readText_ = std::move(text);
  readConfig_ = std::move(config);
}

void UnattendedBatch::StartBatch(const BatchRequest& request) {
  // batch_ goes before run_ because the runner was built on *run_; clearing everything first means
  // an early return on a read error leaves no runner, so BatchFinished gives false and saving
  // fails.
  batch_.reset();
  run_.reset();
  config_.reset();
  finished_ = false;
  jobsUsed_ = 0;
  request_ = request;
  const std::string fileName = host_.CurrentFileName();
  std::string systemError;
  ConfigReadResult read;
  // The handed-over configuration is moved out, so a second batch on the same file reads the file
  // again.
  if (readConfig_ && readFileName_ == fileName) {
    configurationText_ = std::move(readText_);
    config_ = std::move(readConfig_);
    read.ok = true;
  } else if (ReadInputFile(fileName, configurationText_, systemError)) {
    read = LoadCompleteConfigText(fileName, configurationText_, config_);
  } else {
    // A file that cannot be opened is reported as a configuration error, through the same message
    // as a load error.
    read.error = {
        fileName, 0, "",
        Format("Cannot open file \"%s\" for reading: %s", fileName.c_str(), systemError.c_str())};
  }
  if (!read.ok) {
    UserMessage(ReportKind::Error, "Error in Kavro configuration file",
                ConfigErrorText(read.error));
    return;
  }
  // Kept as a member because the simulation made below is built on it; lines go to the log only
  // when a callback was given.
  messages_ = std::make_unique<LineKernelMessageSink>([this](const std::string& line) {
    if (addMessageLine_) addMessageLine_(line);
  });
  run_ = std::make_unique<RunController>(makeSimulation_(*messages_), outputs_);
  run_->SetConfiguration(config_.get());
  run_->SetCurrentFileName(fileName);
  run_->SetObserver(this);
  run_->SetTexts(texts_);
  batch_ = std::make_unique<BatchRunner>(*run_);
  batch_->SetTexts(texts_);
  batch_->SetObserver(this);
  if (clock_) batch_->SetClock(clock_);
  batch_->SetQuestionHost(questionHost_, showDetectorsPage_);
  BatchSettings& settings = batch_->Settings();
  const int detectors = config_->DetectorCount();
  settings.NumberOfRuns = request.Runs;
  // A detector beyond the lists selects nothing: stop at any detector, report no flow.
  settings.StopDetector = request.StopDetector <= detectors ? request.StopDetector : 0;
  settings.ReportDetector = request.ReportDetector <= detectors ? request.ReportDetector : 0;
  settings.DropSpeed = request.DropSpeed;
  settings.FromLane = request.FirstLane;
  settings.UpToLane = request.LastLane;
  // The run range comes from the output settings; for runs 11 to 20 the job count is worked out
  // for 10 runs.
  batch_->SetRunRange(outputs_.FirstRun, outputs_.LastRun);
  const int jobs = JobsFor(batch_->LastRun() - batch_->FirstRun() + 1);
  jobsUsed_ = jobs;
  if (jobs > 1) {
    RunInParallel(jobs);
  } else {
    batch_->Start();
    // Every run done, also when the last one failed in the kernel: its error is its status.
    finished_ = run_->State().BatchRun > batch_->LastRun();
  }
  // Ends a bar line still on screen so later output starts on a fresh line.
  if (progress_ && shownPercent_ >= 0) *progress_ << '\n' << std::flush;
}

int UnattendedBatch::JobsFor(int runs) const {
  // Runs that write the same file go one after the other, in run order.
  if (!SharedOutputFile(outputs_).empty()) return 1;
  // A model library with one state per process runs one run at a time.
  if (config_ && config_->Mode() == DOVEL && !Dovel::HasModelStates()) return 1;
  // For example, BatchJobs 0 with a default of 8 gives 8 for 10 runs, 3 for 3 runs, and 1 (never
  // 0) for 0 runs.
  const int jobs = outputs_.BatchJobs > 0 ? outputs_.BatchJobs : DefaultBatchJobs();
  return std::max(std::min(jobs, runs), 1);
}

void UnattendedBatch::RunInParallel(int jobs) {
  // When the runner cannot start, nothing runs and finished_ stays false.
  if (!batch_->CanStart()) return;
  batch_->SetNumberOfRuns(batch_->Settings().NumberOfRuns, true);
  ParallelBatchJob job;
  // The job gets copies of the text, file name, outputs and settings, so the worker runs do not
  // read this object's members.
  job.ConfigurationText = configurationText_;
  job.CurrentFileName = host_.CurrentFileName();
  job.Outputs = outputs_;
  job.Settings = batch_->Settings();
  job.MakeSimulation = makeSimulation_;
  job.Clock = clock_;
  if (config_->Mode() == DOVEL) {
    // Only the model reads a .dov file: each run takes a copy of the configuration read.
    auto mutex = std::make_shared<std::mutex>();
    const KDConfig* config = config_.get();
    job.CopyConfiguration = [mutex, config] {
      std::lock_guard<std::mutex> lock(*mutex);
      return config->Duplicate();
    };
  }
  // The bar starts at 0 runs done before any outcome arrives.
  shownRun_ = 0;
  ShowRunsDone(0);
  finished_ = RunParallelBatch(job, batch_->FirstRun(), batch_->LastRun(), jobs,
                               [this](const BatchRunOutcome& outcome) { Deliver(outcome); });
}

void UnattendedBatch::Deliver(const BatchRunOutcome& outcome) {
  // The qualifier reaches the global Deliver, which this member's name hides. Reports and log
  // lines pass on for every outcome; only an ended outcome stores its row, prints its line and
  // advances the count.
  for (const Report& report : outcome.Reports) ::Deliver(report);
  if (addMessageLine_)
    for (const std::string& line : outcome.MessageLines) addMessageLine_(line);
  if (!outcome.Ended) return;
  batch_->SetRow(outcome.Row);
  RunEnded(outcome.Row);
  ShowRunsDone(++shownRun_);
}

bool UnattendedBatch::BatchFinished() const {
  // A run that reported a stop leaves the batch unfinished even when it was the last one.
  return run_ && finished_ && !TerminateRequested();
}

namespace {

// The batch= argument of a request as both part files record it: runs, stop and report
// detector, drop speed and lane range.
std::string BatchArgument(const BatchRequest& request) {
  // For example, 10 runs, stop detector 2, report detector 1, drop speed 30 and lanes 1 to 3 give
  // "10,2,1,30,1,3".
  return Format("%d,%d,%d,%d,%d,%d", request.Runs, request.StopDetector, request.ReportDetector,
                request.DropSpeed, request.FirstLane, request.LastLane);
}

}  // namespace

bool UnattendedBatch::SaveBatchResultsUnattended() {
  if (!batch_) return false;
  std::string partLine;
  // Parts of one batch made side by side in one folder must not overwrite each other.
  const std::string name = UnattendedResultsFileName(host_.CurrentFileName(), outputs_);
  // A last run above 0 means a run range was given; the results file then carries a part line with
  // the range, the total runs, the configuration fingerprint and the batch argument, for joining
  // with --merge.
  if (outputs_.LastRun > 0) {
    BatchPart part;
    part.First = batch_->FirstRun();
    part.Last = batch_->LastRun();
    part.Runs = request_.Runs;
    part.Configuration = ConfigurationFingerprint(configurationText_);
    part.Batch = BatchArgument(request_);
    partLine = BatchPartLine(part);
  }
  if (!batch_->SaveResults(name, partLine)) return false;
  if (out_) *out_ << "Batch results: " << name << '\n';
  // The capacity file is written only when one was named; a failure of either file makes the whole
  // save false.
  return outputs_.CapacityFile.empty() || SaveCapacityObservations();
}

bool UnattendedBatch::SaveCapacityObservations() {
  CapacityObservationsFile file;
  file.FirstRun = batch_->FirstRun();
  file.LastRun = batch_->LastRun();
  file.Runs = request_.Runs;
  file.Configuration = ConfigurationFingerprint(configurationText_);
  file.Batch = BatchArgument(request_);
  const std::vector<BatchRow>& rows = batch_->Rows();
  // Rows are indexed by run number minus one, and the loop stops at the rows present; runs 5 to 8
  // with 8 rows read rows 4 to 7.
  for (int run = file.FirstRun; run <= file.LastRun && run <= static_cast<int>(rows.size());
       ++run) {
    const BatchRow& row = rows[run - 1];
    AppendRunObservations(row.Run, row.Seed, row.Capacity, file.Observations);
    if (!row.Capacity.HeldBackOrigin.empty()) {
      file.HeldBackRuns.push_back(row.Run);
      file.HeldBackOrigins.push_back(row.Capacity.HeldBackOrigin);
    }
  }
  const std::string name = UnattendedCapacityFileName(outputs_);
  std::string error;
  if (!ReplaceFileContents(name, CapacityObservationsText(file), error)) {
    UserMessage(ReportKind::Error, "Error",
                Format("Cannot write to file \"%s\": %s.", name.c_str(), error.c_str()));
    return false;
  }
  // The summary covers the runs of this range only, with the configured warm-up.
  const CapacitySummary summary = SummarizeCapacity(
      file.Observations, file.LastRun - file.FirstRun + 1, outputs_.CapacityWarmUp);
  if (out_)
    *out_ << "Capacity observations: " << name << '\n'
          << CapacitySummaryText(summary) << std::flush;
  CapacityBatchFacts facts;
  facts.BatchKnown = true;
  facts.StopDetector = request_.StopDetector;
  facts.ReportDetector = request_.ReportDetector;
  facts.DetectorOutput = config_ && config_->DetectorTime(0) >= 1;
  facts.HeldBackRuns = file.HeldBackRuns;
  facts.HeldBackOrigins = file.HeldBackOrigins;
  // The built-in table words the warnings when no table was set.
  const TextTable builtIn;
  for (const std::string& warning : AllCapacityWarnings(facts, summary, texts_ ? *texts_ : builtIn))
    UserMessage(ReportKind::Warning, "Warning", warning);
  return true;
}

int UnattendedBatch::RunsWithFilesLost() const {
  if (!batch_) return 0;
  int lost = 0;
  for (const BatchRow& row : batch_->Rows()) lost += row.FilesLost ? 1 : 0;
  return lost;
}

int UnattendedBatch::DetectorCount() const {
  // Answers only from a handed-over configuration for the current file; after StartBatch has taken
  // it, -1.
  return readConfig_ && readFileName_ == host_.CurrentFileName() ? readConfig_->DetectorCount()
                                                                 : -1;
}

int UnattendedBatch::RunsFailed() const {
  if (!batch_) return 0;
  int failed = 0;
  for (const BatchRow& row : batch_->Rows()) failed += row.Failed ? 1 : 0;
  return failed;
}

void UnattendedBatch::RunEnded(const BatchRow& row) {
  // Blanks the bar line and returns to its start so the run line does not follow the bar text; -1
  // makes the next step redraw the bar.
  if (progress_ && shownPercent_ >= 0) {
    *progress_ << "\r" << std::string(kBarWidth + 24, ' ') << "\r" << std::flush;
    shownPercent_ = -1;
  }
  if (!out_) return;
  *out_ << Format("%d\t%d\t%s", row.Run, static_cast<int>(row.Seed), row.Status.c_str());
  // Such a run measures the entrance, not the road.
  if (!row.Capacity.HeldBackOrigin.empty())
    *out_ << "\t" << HeldBackText(row.Run, row.Capacity.HeldBackOrigin);
  *out_ << '\n' << std::flush;
}

void UnattendedBatch::ProcessEvents() {
  // After a stop (a program error) no further step is made: the batch ends unfinished.
  if (run_ && TerminateRequested()) run_->Halt();
}

void UnattendedBatch::StepCountChanged(int stepCount) {
  if (!progress_ || !run_ || !batch_) return;
  const RunState& s = run_->State();
  if (s.BatchRun < 1 || s.TotalSteps < 1) return;
  // The 64-bit product keeps 100 * stepCount from overflowing; 450 of 1800 steps gives 25%, 7 '#'
  // and 23 spaces, since 25 * 30 / 100 truncates 7.5 to 7.
  const int percent = static_cast<int>(100LL * stepCount / s.TotalSteps);
  // Redrawing only on a new percent or run limits the output to about a hundred bar lines per run.
  if (percent == shownPercent_ && s.BatchRun == shownRun_) return;
  shownPercent_ = percent;
  shownRun_ = s.BatchRun;
  const int filled = percent * kBarWidth / 100;
  *progress_ << Format("\rRun %d/%d [%s%s] %3d%%", s.BatchRun, batch_->Settings().NumberOfRuns,
                       std::string(filled, '#').c_str(),
                       std::string(kBarWidth - filled, ' ').c_str(), percent)
             << std::flush;
}

void UnattendedBatch::ShowRunsDone(int done) {
  if (!progress_ || !batch_) return;
  const int runs = batch_->LastRun() - batch_->FirstRun() + 1;
  // An empty range shows 100%; 3 of 8 runs done gives 37% and 11 '#'.
  const int percent = runs > 0 ? static_cast<int>(100LL * done / runs) : 100;
  const int filled = percent * kBarWidth / 100;
  *progress_ << Format("\rRuns done %d/%d [%s%s] %3d%%", done, runs,
                       std::string(filled, '#').c_str(),
                       std::string(kBarWidth - filled, ' ').c_str(), percent)
             << std::flush;
  // Marks a bar as on screen, so RunEnded blanks it and StartBatch ends it with a newline.
  shownPercent_ = percent;
}

/*
 * Drives a batch of simulation runs, each with its own seed, and records one grid row per run.
 * BatchRunner registers itself as the RunController's batch hooks on construction and removes
 * itself on destruction. Start and Resume enter the controller's run loop, which calls back
 * StartBatchRun, BatchRunSeed, TestBatchAbort, and then FinishBatchRun or FailBatchRun for each
 * run. Every change to a row is passed to the observer through RowChanged, and each ended run
 * through RunEnded. The per-run guard state (owed vehicles, held-back origin, breakdown period) is
 * reset by StartBatchRun, filled by TestBatchAbort and read by MeasureCapacityFlows when the run
 * finishes.
 */
#include "shell/BatchRuns.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "config/FileReplace.h"
#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "shell/ProgramIdentity.h"
#include "shell/ResultsFile.h"
#include "shell/TextEscape.h"
#include "shell/TextTable.h"

namespace {

const char kFilesNotWritten[] = "files not written: ";

}  // namespace

// The 16-character buffer holds the eight characters of "hh:mm:ss" and the terminator; localtime_r
// is the POSIX form that fills a caller's struct instead of shared storage.
std::string LocalTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Splits the flow report into columns: "Time 600: U[1]=30.0 km/h, Time 600: Q[2]=1800 veh/h {900,
// 900}" becomes "...Q[2]=\t 1800\t veh/h {900, 900}". The '=' is searched from the 'Q' on, so the
// earlier "U[..]=" is left whole. A status without a 'Q' is returned unchanged.
std::string BatchStatusColumns(const std::string& status) {
  // Only the program's own text is searched for the flow report: the names of unwritten files
  // come last and may hold a "Q" and a "=" themselves.
  const size_t names = status.find(kFilesNotWritten);
  size_t q = status.find('Q');
  // A 'Q' at or after the unwritten-file list belongs to a file name and is dropped; without a
  // list, names is npos and any 'Q' found counts.
  if (q >= names) q = std::string::npos;
  size_t equals = q == std::string::npos ? std::string::npos : status.find('=', q);
  if (equals == std::string::npos) return status;
  std::string after = status.substr(equals + 1);
  size_t blank = after.find(' ');
  std::string number = after.substr(0, blank);
  // When no blank follows the number, nothing comes after the second tab.
  std::string rest = blank == std::string::npos ? std::string() : after.substr(blank + 1);
  return status.substr(0, equals) + "=\t " + number + "\t " + rest;
}

namespace {

// A run whose output files could not all be written says so in its status, so that it can be
// made again. The names are escaped: a tab or a line end in one would break the batch results
// file's columns and lines.
void NoteUnwrittenFiles(BatchRow& row, const std::vector<std::string>& names) {
  if (names.empty()) return;
  row.FilesLost = true;
  std::string list;
  // Names are joined with ", ", and the list is appended after any existing status with the same
  // separator.
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + EscapeName(name);
  row.Status += (row.Status.empty() ? "" : ", ") + std::string(kFilesNotWritten) + list;
}

}  // namespace

// The controller keeps a pointer to this runner until the destructor clears it again.
BatchRunner::BatchRunner(RunController& run) : run_(run), clock_(LocalTimeOfDay) {
  run_.SetBatchHooks(this);
}

BatchRunner::~BatchRunner() { run_.SetBatchHooks(nullptr); }

void BatchRunner::SetNumberOfRuns(int runs, bool refillAll) {
  runs = std::clamp(runs, 0, kMaxBatchRuns);
  // Rows keep their contents only for a partial refill after the first fill: growing from 10 to 12
  // runs keeps rows 1–10 and builds rows 11 and 12, while shrinking keeps every remaining row.
  const size_t kept = refillAll || !rowsFilledOnce_ ? 0 : std::min<size_t>(rows_.size(), runs);
  rows_.resize(runs);
  // Without a configuration the base seed is 1.
  const int seed = run_.Configuration() ? run_.Configuration()->Seed() : 1;
  for (size_t i = kept; i < rows_.size(); ++i) {
    // Seeds two apart keep every seed of the batch odd when the base seed is. Seeds beyond
    // the range wrap here without fault; such a batch does not start (CanStart).
    const std::int64_t wide = static_cast<std::int64_t>(seed) + 2 * static_cast<std::int64_t>(i);
    // The 64-bit sum is taken modulo 2^32, so it does not overflow here. For example, base 5 gives
    // seeds 5, 7, 9, …
    const std::int32_t runSeed = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
    // Fields in order: run number (from 1), seed, started, finished, status, files lost, failed,
    // capacity flows.
    rows_[i] = BatchRow{static_cast<int>(i) + 1, runSeed, "", "", "", false, false, {}};
  }
  rowsFilledOnce_ = true;
  observer_->RowsRebuilt();
}

void BatchRunner::SetRunRange(int first, int last) {
  // An invalid range falls back to 0, 0, which means every run. The last run is not checked
  // against the number of runs here; LastRun caps it.
  if (first < 1 || last < first) first = last = 0;
  firstRun_ = first;
  lastRun_ = last;
}

// A first run beyond LastRun leaves Start with nothing to run.
int BatchRunner::FirstRun() const { return firstRun_ > 0 ? firstRun_ : 1; }

int BatchRunner::LastRun() const {
  return lastRun_ > 0 ? std::min(lastRun_, settings_.NumberOfRuns) : settings_.NumberOfRuns;
}

void BatchRunner::SetRow(const BatchRow& row) {
  // Rows outside the grid are ignored. The whole row is replaced, including its capacity flows.
  if (row.Run < 1 || row.Run > static_cast<int>(rows_.size())) return;
  rows_[row.Run - 1] = row;
  RowChanged(row.Run);
}

// For 10 runs this is 2147483647 − 18 = 2147483629, whose run 10 gets seed 2147483647. A count of
// zero or less is treated as one run, giving INT32_MAX.
std::int32_t LargestBaseSeed(int runs) {
  return static_cast<std::int32_t>(INT32_MAX -
                                   2 * static_cast<std::int64_t>(std::max(runs, 1) - 1));
}

// The checks run in this order, and only the first failing one is returned.
BatchStartProblem CheckBatchStart(const KDConfig& config, const BatchSettings& settings) {
  if (config.DetectorCount() == 0) return BatchStartProblem::NoDetector;
  if (settings.UpToLane < settings.FromLane) return BatchStartProblem::BadLaneRange;
  if (config.Seed() > LargestBaseSeed(settings.NumberOfRuns))
    return BatchStartProblem::SeedsOutOfRange;
  return BatchStartProblem::None;
}

std::string BatchStartProblemText(BatchStartProblem problem, const KDConfig& config,
                                  const BatchSettings& settings, bool question) {
  switch (problem) {
    case BatchStartProblem::None:
      return "";
    case BatchStartProblem::NoDetector:
      return question ? "At least one detector must be created for batch operation.\r\n"
                        "Do you want to place detectors now ?"
                      : "At least one detector must be created for batch operation.";
    case BatchStartProblem::BadLaneRange:
      return "Bad lane range selected";
    case BatchStartProblem::SeedsOutOfRange:
      // Falls out of the switch to the formatted message. With seed 2147483640 and 10 runs, the
      // message names 2147483647 as the limit and 2147483629 as the largest seed.
      break;
  }
  const int runs = settings.NumberOfRuns;
  return Format(
      "The random seed %d is too large for a batch of %d runs: the seed of run %d would "
      "exceed %d. The largest random seed for %d runs is %d.",
      config.Seed(), runs, runs, INT32_MAX, runs, static_cast<int>(LargestBaseSeed(runs)));
}

bool BatchRunner::CanStart() const {
  const KDConfig* config = run_.Configuration();
  // Without a configuration the batch cannot start, and nothing is reported.
  if (config == nullptr) return false;
  const BatchStartProblem problem = CheckBatchStart(*config, settings_);
  if (problem == BatchStartProblem::None) return true;
  // With a host, the missing detector becomes a Yes/No question. Yes opens the detectors page when
  // a callback is set, but the start is refused either way.
  if (problem == BatchStartProblem::NoDetector && questionHost_ != nullptr) {
    Question question{"Error", BatchStartProblemText(problem, *config, settings_, true),
                      QuestionButtons::YesNo};
    if (questionHost_->Ask(question) == Answer::Yes && showDetectorsPage_) showDetectorsPage_();
    return false;
  }
  UserMessage(ReportKind::Error, "Error", BatchStartProblemText(problem, *config, settings_));
  return false;
}

bool DetectorsOff(const KDConfig& config) {
  // No detectors at all yields false here; CanStart reports that case itself.
  return config.DetectorCount() > 0 && config.DetectorTime(0) == 0;
}

std::string DetectorsOffWarning(const TextTable* texts) {
  static const TextTable kBuiltIn;
  return (texts ? *texts : kBuiltIn).Text("LabelDetectorsOffWarning");
}

bool BatchRunner::ConfirmDetectorsOff() const {
  const KDConfig* config = run_.Configuration();
  // Each case with nothing to ask lets the start go on; otherwise only an OK answer does.
  if (config == nullptr || !DetectorsOff(*config) || questionHost_ == nullptr) return true;
  static const TextTable kBuiltIn;
  const TextTable& texts = texts_ ? *texts_ : kBuiltIn;
  const Question question{
      texts.Text("LabelWarning"),
      DetectorsOffWarning(&texts) + ".\r\n" + texts.Text("LabelStartBatchAnyway"),
      QuestionButtons::OkCancel};
  return questionHost_->Ask(question) == Answer::Ok;
}

BatchRow* BatchRunner::CurrentRow() {
  // BatchRun counts from 1, and 0 means no batch run. Null is also returned past the end of the
  // grid.
  int run = run_.State().BatchRun;
  if (run < 1 || run > static_cast<int>(rows_.size())) return nullptr;
  return &rows_[run - 1];
}

void BatchRunner::RowChanged(int run) { observer_->RowChanged(run); }

bool BatchRunner::Start() {
  if (active_ || !CanStart()) return false;
  active_ = true;
  // Every row is refilled with fresh seeds, so results of an earlier batch leave the grid.
  SetNumberOfRuns(settings_.NumberOfRuns, true);
  const int first = FirstRun();
  run_.StartBatchRun(first);
  // The loop runs only when the run range is not empty.
  if (LastRun() >= first) run_.RunLoop();
  const RunState& s = run_.State();
  // Not running, not finished and no step made: the first run never began. The batch is left and
  // the first row's start time and status are cleared, so nothing offers a resume.
  if (!s.Running && !s.BatchFinished && s.StepCount < 1) {
    // The first step of the run was never made: nothing of this batch remains to resume.
    int run = s.BatchRun;
    run_.LeaveBatch();
    if (run == first && run <= static_cast<int>(rows_.size())) {
      rows_[run - 1].Started.clear();
      rows_[run - 1].Status.clear();
      RowChanged(run);
    }
  }
  run_.Halt();
  active_ = false;
  run_.SetStepCount(s.StepCount);
  return true;
}

bool BatchRunner::Resume() {
  if (active_ || !CanResume()) return false;
  active_ = true;
  // Continue comes before the row is marked, so the row describes the run that is going on again.
  run_.Continue();
  if (BatchRow* row = CurrentRow()) {
    // Stop had set a finish time for this row.
    row->Finished.clear();
    row->Status = "Resumed ...";
    RowChanged(row->Run);
  }
  run_.RunLoop();
  run_.Halt();
  active_ = false;
  run_.SetStepCount(run_.State().StepCount);
  return true;
}

void BatchRunner::Stop() {
  // Outside a batch run the run stops as the run page's Stop does.
  run_.Stop();
  // Outside a batch no row is touched and no observer is told.
  if (run_.State().BatchRun == 0) return;
  if (BatchRow* row = CurrentRow()) {
    row->Finished = clock_();
    row->Status = "Aborted by user";
    RowChanged(row->Run);
    observer_->RunEnded(*row);
  }
}

bool BatchRunner::CanResume() const {
  const RunState& s = run_.State();
  const KDConfig* config = run_.Configuration();
  // Resuming needs a configuration with the same change stamp as when the run began, and a current
  // run within the run range.
  return config && config->ChangeStamp() == s.RunChangeStamp && s.BatchRun >= 1 &&
         LastRun() >= s.BatchRun;
}

void BatchRunner::StartBatchRun() {
  // The guard state belongs to one run, so it is reset before the run's first detector output.
  owedAtLastOutput_.clear();
  heldBackOrigin_.clear();
  breakdownPeriod_ = -1;
  if (BatchRow* row = CurrentRow()) {
    row->Capacity = CapacityRunFlows();
    row->Failed = false;
    row->Started = clock_();
    row->Status = "Running ...";
    RowChanged(row->Run);
  }
}

std::int32_t BatchRunner::BatchRunSeed() const {
  int run = run_.State().BatchRun;
  // Outside the grid the seed is 0.
  if (run < 1 || run > static_cast<int>(rows_.size())) return 0;
  return rows_[run - 1].Seed;
}

void BatchRunner::FinishBatchRun() {
  const RunState& s = run_.State();
  if (BatchRow* row = CurrentRow()) {
    row->Finished = clock_();
    // Without an abort period no breakdown was found, and the status is replaced. With one that
    // the run ended before reaching, the note is appended to the breakdown report. When the two
    // are equal, the status is kept.
    if (s.AbortPeriod < 0)
      row->Status = "Maximum simulation time reached";
    else if (s.AbortPeriod != s.PeriodCount)
      row->Status += ", maximum simulation time reached";
    MeasureCapacityFlows(*row);
    RowChanged(row->Run);
  }
  const KDConfig& config = *run_.Configuration();
  const OutputFileSettings& outputs = run_.Outputs();
  const std::string& current = run_.CurrentFileName();
  std::vector<std::string> unwritten = run_.TakeUnwrittenFiles();
  // The plain results file first, then the extended one; an empty name skips that file.
  for (const auto& [name, extended] : {std::pair{&outputs.SimulationResultsFile, false},
                                       std::pair{&outputs.ExtendedResultsFile, true}}) {
    if (name->empty()) continue;
    // Each name is resolved with the batch run number. Any file that fails to write joins the
    // files the controller already failed to write.
    const std::string resolved = ResolveOutputFileName(*name, current, s.BatchRun);
    if (!WriteSimulationResults(resolved, extended, config, run_.Samples(), &run_.Simulation()))
      unwritten.push_back(resolved);
  }
  if (BatchRow* row = CurrentRow()) {
    if (!unwritten.empty()) {
      NoteUnwrittenFiles(*row, unwritten);
      RowChanged(row->Run);
    }
    // The observer hears of the ended run once, after the lost files are noted.
    observer_->RunEnded(*row);
  }
  // The controller goes on to the next run, up to LastRun.
  run_.FinishBatchRun(LastRun());
}

void BatchRunner::FailBatchRun(const std::string& errorText) {
  if (BatchRow* row = CurrentRow()) {
    row->Finished = clock_();
    // The error text replaces the status. Any files noted as unwritten are appended after it.
    row->Status = errorText;
    row->Failed = true;
    NoteUnwrittenFiles(*row, run_.TakeUnwrittenFiles());
    RowChanged(row->Run);
    observer_->RunEnded(*row);
  }
  run_.SkipBatchRun(LastRun());
}

void BatchRunner::TestBatchAbort() {
  BatchRow* row = CurrentRow();
  if (row == nullptr) return;
  WatchOriginSupply();
  // Once an abort period is set, the highest flow is reported; until then, each call tests for a
  // speed drop.
  if (run_.State().AbortPeriod >= 0)
    ReportHighestFlow(*row);
  else
    TestSpeedDrop(*row);
  RowChanged(row->Run);
}

void BatchRunner::ReportHighestFlow(BatchRow& row) {
  const RunState& s = run_.State();
  const DetectorSampleStore& store = run_.Samples();
  const int detector = settings_.ReportDetector - 1;
  int best = 0;
  int bestPeriod = 0;
  std::string lanes;
  // Periods are scanned from last to first. Period 0 lasts DetectorStart seconds and later periods
  // DetectorRepeat seconds, at least 1 so the division is safe.
  for (int p = s.PeriodCount - 1; p >= 0; --p) {
    const DetectorSample* record = store.Record(p, detector);
    if (record == nullptr) continue;
    const int length = std::max(p == 0 ? s.DetectorStart : s.DetectorRepeat, 1);  // [s]
    int total = 0;
    for (int lane = 0; lane < MAX_KAVROLANE; ++lane) total += record->Count[lane];
    // For example, 150 vehicles in 300 s give 150 × 3600 / 300 = 1800 veh/h.
    const int flow = total * 3600 / length;  // [veh/h]
    if (flow <= best) continue;              // on equal flows the later period wins
    best = flow;
    bestPeriod = p;
    lanes = " {";
    for (int lane = 0; lane < MAX_KAVROLANE; ++lane)
      lanes += Format(lane == 0 ? "%d" : ", %d", record->Count[lane] * 3600 / length);
  }
  // If no period has a record, the report is flow 0 at the time of period 0.
  row.Status += Format(", Time %d: Q[%d]=%d veh/h", run_.Configuration()->DetectorTime(bestPeriod),
                       detector + 1, best) +
                lanes + "}";
}

void BatchRunner::TestSpeedDrop(BatchRow& row) {
  const RunState& s = run_.State();
  const DetectorSampleStore& store = run_.Samples();
  int first = 0;
  int last = s.NumDetectors - 1;
  // Either every detector or the single chosen one is checked, always in the latest period.
  if (settings_.StopDetector >= 1) first = last = settings_.StopDetector - 1;
  for (int d = first; d <= last; ++d) {
    const DetectorSample* record = store.Record(s.PeriodCount - 1, d);
    if (record == nullptr) continue;
    double n = 0;
    double w = 0;
    // The lane range is clamped to the lanes that exist.
    for (int lane = std::max(settings_.FromLane - 1, 0);
         lane <= std::min(settings_.UpToLane - 1, MAX_KAVROLANE - 1); ++lane) {
      if (record->Speed[lane] <= 0) continue;
      n += record->Count[lane];
      // The space-mean speed is n / Σ(count / speed). For 10 vehicles at 80 km/h and 10 at 20
      // km/h: 20 / (0.125 + 0.5) = 32 km/h. Lanes without a positive speed are left out.
      w += record->Count[lane] / static_cast<double>(record->Speed[lane]);
    }
    // The first detector, in order, whose mean falls below the drop speed replaces the status and
    // ends the test.
    if (w > 0 && n / w < settings_.DropSpeed) {
      row.Status = Format("Time %d: U[%d]=%4.1f km/h", s.NextDetectorOutput, d + 1, n / w);
      breakdownPeriod_ = s.PeriodCount - 1;
      // With a report detector the run goes on for one more period, whose flow counts too.
      run_.EndBatchRunAtPeriod(settings_.ReportDetector >= 1 ? s.PeriodCount + 1 : s.PeriodCount);
      return;
    }
  }
}

void BatchRunner::WatchOriginSupply() {
  // A vehicle owed at the previous output and still not inserted now waited at its origin for
  // longer than a detector period: the origin, not the road, limits the flow.
  std::vector<OriginSupply> supplies = run_.Simulation().OriginSupplies();
  // The comparison needs the previous output's values for the same number of origins. Only the
  // first held-back origin of a run is kept.
  if (owedAtLastOutput_.size() == supplies.size() && heldBackOrigin_.empty()) {
    for (size_t i = 0; i < supplies.size(); ++i) {
      if (supplies[i].Generated < owedAtLastOutput_[i]) {
        heldBackOrigin_ = supplies[i].Name;
        break;
      }
    }
  }
  owedAtLastOutput_.resize(supplies.size());
  for (size_t i = 0; i < supplies.size(); ++i) owedAtLastOutput_[i] = supplies[i].Owed;
}

void BatchRunner::MeasureCapacityFlows(BatchRow& row) {
  // The flows are taken where the highest flow is reported, else where the drop is watched.
  const int detector =
      (settings_.ReportDetector >= 1 ? settings_.ReportDetector : settings_.StopDetector) - 1;
  CapacityRunFlows& flows = row.Capacity;
  flows = CapacityRunFlows();
  flows.HeldBackOrigin = heldBackOrigin_;
  if (detector < 0) return;
  const RunState& s = run_.State();
  const DetectorSampleStore& store = run_.Samples();
  for (int p = 0; p < s.PeriodCount; ++p) {
    const DetectorSample* record = store.Record(p, detector);
    // Periods are taken in order until the first one without a record.
    if (record == nullptr) break;
    const int length = std::max(p == 0 ? s.DetectorStart : s.DetectorRepeat, 1);  // [s]
    int total = 0;
    for (int lane = 0; lane < MAX_KAVROLANE; ++lane) total += record->Count[lane];
    flows.Times.push_back(run_.Configuration()->DetectorTime(p));
    flows.Flows.push_back(total * 3600 / length);
  }
  flows.BreakdownPeriod = breakdownPeriod_;
  flows.Measured = true;
}

bool BatchRunner::SaveResults(const std::string& fileName, const std::string& partLine) const {
  FileReplacement replacement;
  // Both an open failure and a commit failure are reported to the user and return false.
  if (!replacement.Open(fileName)) {
    UserMessage(ReportKind::Error, "Error",
                Format("Cannot open file \"%s\" for writing, error code: %s.", fileName.c_str(),
                       replacement.Error().c_str()));
    return false;
  }
  std::FILE* file = replacement.File();
  if (!partLine.empty()) std::fprintf(file, "%s\n", partLine.c_str());
  std::fputs("Run\tSeed\tStarted\tFinished\tStatus\n", file);
  const int rows = static_cast<int>(rows_.size());
  // A part file holds the rows FirstRun to LastRun, capped at the grid size; a whole file holds
  // every row.
  const int last = partLine.empty() ? rows : std::min(LastRun(), rows);
  for (int run = partLine.empty() ? 1 : FirstRun(); run <= last; ++run) {
    const BatchRow& row = rows_[run - 1];
    std::fprintf(file, "%d\t%d\t%s\t%s\t%s\n", row.Run, static_cast<int>(row.Seed),
                 row.Started.c_str(), row.Finished.c_str(), BatchStatusColumns(row.Status).c_str());
  }
  if (!replacement.Commit()) {
    UserMessage(
        ReportKind::Error, "Error",
        Format("Cannot write to file \"%s\": %s.", fileName.c_str(), replacement.Error().c_str()));
    return false;
  }
  return true;
}

std::string BatchRunner::ProposedResultsName() const {
  const std::string& name = run_.CurrentFileName();
  // Only a dot in the file's own name starts an extension, not one in a folder name.
  size_t dot = name.find_last_of('.');
  // A name without a dot gives "", as does a dot within the directory part. For example,
  // "road.kdc" gives "road.kbr".
  if (dot == std::string::npos || dot < DirectoryPart(name).size()) return "";
  return name.substr(0, dot + 1) + "kbr";
}

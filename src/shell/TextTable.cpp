/*
 * Keeps the program's texts by label, seeded from the default table, and builds messages from them
 * by filling printf-like directives. The constructor loads every default pair, and Text and
 * SetText report unknown labels through ProgramError, so no label can be added later, only its
 * text replaced. FillDirectives walks a format once, collapsing "%%" and letting a callback fill
 * one directive letter at a time; the string and number fillers use it with a running index into
 * their values. Word renders a TextItem tree bottom-up: the rendered inner items fill the first
 * "%s" directives of the label text, and the item's own values fill the rest.
 */
#include "shell/TextTable.h"

#include "config/ProgramError.h"

namespace {

// Default texts of the labels of the main window.
const std::pair<const char*, const char*> kDefaultTexts[] = {
    {"LabelBadArgument", "Bad program argument: \"%s\""},
    {"LabelBatchOff", "BatchMode switched off"},
    {"LabelError", "Error"},
    {"LabelKavro", "KAVRO"},
    {"LabelDovel", "DOVEL"},
    {"LabelSpeedSuppression", "Speed suppression|%"},
    {"LabelTrucksAllowed", "Closed for overtaking trucks| "},
    {"LabelSpeedLimit", "Speed limit|km/h"},
    {"LabelOutOfMemory", "Out of memory"},
    {"LabelModified", " (modified)"},
    {"LabelUnnamedConfig", " (unnamed configuration)"},
    {"LabelLoadedFile", "Loaded file"},
    {"LabelUndoCaption", "&Undo"},
    {"LabelRedoCaption", "&Redo"},
    // Undo point labels: the Edit menu names the edit Undo and Redo take back or repeat.
    {"LabelSetSectionLength", "set section length"},
    {"LabelInsertSectionBoundary", "insert section boundary"},
    {"LabelDeleteSectionBoundary", "delete section boundary"},
    {"LabelSectionResize", "section resize"},
    {"LabelSetBeginOfSection", "set begin of section"},
    {"LabelSetEndOfSection", "set end of section"},
    {"LabelSetLaneSurfaceType", "set lane surface type"},
    {"LabelSetKAVROSurfaceDetail", "set surface parameter"},
    {"LabelCut", "cut"},
    {"LabelPaste", "paste"},
    {"LabelNewDetector", "new detector"},
    {"LabelRemoveDetector", "remove detector"},
    {"LabelDeleteAllDetectors", "delete all detectors"},
    {"LabelMoveDetector", "move detector"},
    {"LabelAddDetectors", "add detectors"},
    {"LabelNewTrafficLight", "new traffic light"},
    {"LabelChangeTrafficLight", "change traffic light"},
    {"LabelDeleteTrafficLight", "delete traffic light"},
    {"LabelRebuildLaneChangeAreas", "rebuild lane change areas"},
    {"LabelChangeAllLaneChangeRequired", "change all lane change required area"},
    {"LabelEditLaneChangeArea", "edit lane change area"},
    {"LabelChangeProbability", "change probability"},
    {"LabelFlowChange", "flow change"},
    {"LabelChangeFlowTime", "change flow time"},
    {"LabelChangeSourceName", "change source name"},
    {"LabelChangeSinkName", "change sink name"},
    {"LabelChangeVDCParam", "change vehicle driver parameter"},
    {"LabelAddVDC", "add vehicle driver combination"},
    {"LabelDeleteVDC", "delete vehicle driver combination"},
    {"LabelResetAllVDCParams", "reset all vehicle driver parameters"},
    {"LabelSimulationStepsPerSecond", "simulation steps per second"},
    {"LabelSetRandomSeed", "random seed"},
    {"LabelDetectorTime", "detector time"},
    {"LabelStopSimulationTime", "stop simulation time"},
    {"LabelCannotWrite", "Cannot write to file \"%s\": %s."},
    {"LabelKavroFilter", "Kavro configuration files (*.kav)|*.KAV|All files (*.*)|*.*"},
    {"LabelKSRFilter", "Kavro simulation result files (*.ksr)|*.KSR|All files (*.*)|*.*"},
    {"LabelKSXFilter", "Kavro extended simulation result files (*.ksx)|*.KSX|All files (*.*)|*.*"},
    {"LabelKBRFilter", "Kavro Batch Results (*.kbr)|*.KBR|All Files (*.*)|*.*"},
    {"LabelTRCFilter", "Kavro detection trace files (*.trc)|*.trc|All files (*.*)|*.*"},
    {"LabelDDTFilter",
     "Kavro detector to detector travel time trace files (*.ddt)|*.ddt|All files (*.*)|*.*"},
    {"LabelODTFilter",
     "Kavro Origin Destination travel time trace files (*.odt)|*.odt|All files (*.*)|*.*"},
    {"LabelLCTFilter", "Kavro lane change trace files (*.lct)|*.lct|All files (*.*)|*.*"},
    {"LabelDetectorLC", "detector"},
    {"LabelMaximumSimulationSpeed", "Maximum"},
    {"LabelEveryStep", "Every step"},
    {"LabelEveryNSteps", "Per %d steps"},
    {"LabelColorDenotes", "Color identifies"},
    // The colour schemes of the run page, in list order; the follow state entry reads "Merge
    // intention" and "ICC equipped" is added in DOVEL mode.
    {"LabelSchemeSpeed", "speed"},
    {"LabelSchemeAcceleration", "acceleration"},
    {"LabelSchemeFollowState", "follow state"},
    {"LabelSchemeMergeIntention", "Merge intention"},
    {"LabelSchemeVehicleType", "vehicle type"},
    {"LabelSchemeDestination", "destination"},
    {"LabelSchemeRouteChoice", "route choice"},
    {"LabelSchemeIccEquipped", "ICC equipped"},
    // The lane lists of the traffic light and lane detector fields, filled with 1 .. 12.
    {"LabelTrafficLightLane", "Lane %d"},
    // An entry of the lane detector list: number, controller, position, length, lane.
    {"LabelLaneDetectorEntry", "%d: %s, %dm, length %dm, lane %d"},
    // The detector list and why the buttons of the detector and traffic control pages are off.
    {"LabelDetectorListEntry", "Detector %d"},
    {"LabelNoDetectorChosen", "No detector is chosen"},
    {"LabelNoDetectors", "There are no detectors"},
    {"LabelNoTrafficLightChosen", "No traffic light is chosen"},
    {"LabelNoTrafficLights", "There are no traffic lights"},
    {"LabelTrafficLightAsItIs", "The fields show the light as it is"},
    {"LabelNoLaneDetectorChosen", "No lane detector is chosen"},
    {"LabelChooseTrafficLightFirst", "Choose a traffic light first"},
    {"LabelLaneDetectorAsItIs", "The fields show the lane detector as it is"},
    {"LabelApplyProblem", "Apply: %s"},
    {"LabelNewTrafficLightNoPlace",
     "New traffic light: lane %d has no paved position without a light"},
    {"LabelNewLaneDetectorNoPlace", "New lane detector: lane %d is paved nowhere over %d m"},
    // The names and descriptions of the vehicle and driver parameters and of the general ones.
    {"Label0Name", "max delta a"},
    {"Label0Hint", "Maximum positive acceleration jump per second"},
    {"Label1Name", "z2"},
    {"Label1Hint", "linear follow factor"},
    {"Label2Name", "max a"},
    {"Label2Hint", "Maximum acceleration"},
    {"Label3Name", "passive d"},
    {"Label3Hint", "Passive deceleration"},
    {"Label4Name", "lane change d"},
    {"Label4Hint", "Lane change deceleration"},
    {"Label5Name", "max d"},
    {"Label5Hint", "Maximum deceleration"},
    {"Label6Name", "preferred v (120)"},
    {"Label6Hint", "Preferred speed when speedlimit is 120 km/h"},
    {"Label7Name", "length"},
    {"Label7Hint", "Vehicle length"},
    {"Label8Name", "z1"},
    {"Label8Hint", "Stationary follow factor"},
    {"Label9Name", "z3"},
    {"Label9Hint", "Quadratic follow factor"},
    {"Label10Name", "preferred v (70)"},
    {"Label10Hint", "Preferred  speed when speedlimit is 70 km/h"},
    {"Label11Name", "specific power avg"},
    {"Label11Hint", "Average of specific power distribution"},
    {"Label12Name", "specific power sdev"},
    {"Label12Hint", "Standard deviation of specific power distribution"},
    {"Label13Name", "air resistance coeff"},
    {"Label13Hint", "Air resistance coefficient"},
    {"Label14Name", "a traffic light"},
    {"Label14Hint", "Maximum deceleration for traffic light"},
    {"LabelLaneChangeT", "Lane change T"},
    {"LabelLaneChangeTime", "Lane change time"},
    {"LabelTReacA", "Treac(a)"},
    {"LabelTimeDelayForAcceleration", "Time delay for acceleration"},
    {"LabelTReacD", "Treac(d)"},
    {"LabelTimeDelayForDeceleration", "Time delay for deceleration"},
    // The column headers of the name grids and of the parameter grid.
    {"LabelGridOriginLocation", "Origin location"},
    {"LabelGridDestinationLocation", "Destination location"},
    {"LabelGridName", "Name"},
    {"LabelGridParameter", "Parameter"},
    {"LabelGridLowLimit", "Low limit"},
    {"LabelGridHighLimit", "High limit"},
    {"LabelGridValue", "Value"},
    {"LabelCurrentTime", "Simulator time:"},
    {"LabelRun", "Run"},
    {"LabelSeed", "Seed"},
    {"LabelStarted", "Started"},
    {"LabelFinished", "Finished"},
    {"LabelStatus", "Status"},
    // The batch page.
    {"LabelAnyDetector", "any detector"},
    {"LabelDetectorEntry", "detector %d"},
    {"LabelBatchRunNumber", "Run: %d"},
    {"LabelBatchTimeSeconds", "Time: %d"},
    {"LabelTimeLeft", "Time left: %s"},
    {"LabelTimeLeftEstimating", "Time left: estimating ..."},
    // A first detector output at 0: beside the field, on the batch page, before a batch Start.
    {"LabelDetectorsOffNote", "0 = detectors off"},
    {"LabelDetectorsOffNow",
     "detectors off: no detector output, a batch cannot detect a breakdown"},
    {"LabelDetectorsOffWarning",
     "First detector output at 0: the detectors are off, so a batch cannot detect a breakdown"},
    {"LabelWarning", "Warning"},
    {"LabelStartBatchAnyway", "Start the batch anyway?"},
    // The prefix of the messages of a batch run, before ": ".
    {"LabelBatchRunPrefix", "Batch run %d"},
    // The capacity estimate: why a fit has no numbers, the warnings about a batch and its
    // estimate, the numbers and captions of the report picture.
    {"LabelFitBreakdownAtZero", "a breakdown at a flow of 0"},
    {"LabelFitNoBreakdown", "no breakdown"},
    {"LabelFitEveryBreakdownAt",
     "the likelihood has no maximum: every breakdown is at %s veh/h and no flow is higher, so a "
     "step at that flow fits better than any Weibull curve"},
    {"LabelFitEveryRunAt",
     "the likelihood has no maximum: every run is consistent with a capacity of exactly %s "
     "veh/h, so a step at that flow fits better than any Weibull curve"},
    {"LabelFitEveryRunBetween",
     "the likelihood has no maximum: every run is consistent with one capacity between %s and "
     "%s veh/h, so a step there fits better than any Weibull curve"},
    {"LabelFitNoShape",
     "the shape could not be computed (no root of the likelihood equation found)"},
    {"LabelFitInformation", "the observed information is not positive definite"},
    {"LabelFitNoMaximum", "no maximum of the likelihood found in %s steps (shape %s, scale %s)"},
    {"LabelCapacityWarning", "Warning: %s"},
    {"LabelCapacityPeriodFitFailed", "the Weibull fit per period has no numbers: %s"},
    {"LabelCapacityRunFitFailed", "the Weibull fit per run has no numbers: %s"},
    {"LabelCapacityNoReportDetector",
     "no report detector: no flow is measured, so there is no capacity to estimate (report at "
     "the stop detector)"},
    {"LabelCapacityAnyDetector", "any detector"},
    {"LabelCapacityDetector", "detector %s"},
    {"LabelCapacityStopElsewhere",
     "the breakdown is looked for at %s but the flows are measured at detector %s: a breakdown "
     "elsewhere is no capacity of detector %s (stop and report at the same detector)"},
    {"LabelCapacityDetectorOutputOff",
     "detector output is off (first output time 0): no run can break down and no flow is "
     "measured"},
    {"LabelCapacityWarmUpBreakdowns",
     "%s runs broke down within the warm-up of %s s and are left out"},
    {"LabelCapacityFewBreakdowns", "%s breakdowns: fewer than %s give no estimate to trust"},
    {"LabelCapacityPeriodExtrapolated",
     "the median capacity per period, %s veh/h, lies above the highest flow observed, %s veh/h: "
     "extrapolated beyond the data"},
    {"LabelCapacityRunExtrapolated",
     "the median capacity per run, %s veh/h, lies above the highest flow observed, %s veh/h: "
     "extrapolated beyond the data"},
    {"LabelCapacityHeldBack",
     "origin \"%s\" held vehicles back for longer than one detector period in %s runs (the "
     "first is run %s): their flows measure the entrance, not the road"},
    {"LabelCapacityRunMedian",
     "Median capacity per run: %s veh/h (95 %%: %s - %s), shape %s, scale %s veh/h"},
    {"LabelCapacityPeriodMedian",
     "Median capacity per period: %s veh/h (95 %%: %s - %s), shape %s, scale %s veh/h"},
    {"LabelCapacityRunNoBreakdown", "Median capacity per run: no run broke down"},
    {"LabelCapacityPeriodNoBreakdown", "Median capacity per period: no run broke down"},
    {"LabelCapacityRunNoNumbers", "Median capacity per run: no numbers (%s)"},
    {"LabelCapacityPeriodNoNumbers", "Median capacity per period: no numbers (%s)"},
    {"LabelCapacityRuns", "%s runs, %s breakdowns, highest flow %s veh/h"},
    {"LabelCapacityAxis", "Capacity [veh/h]"},
    {"LabelCapacityProbabilityAxis", "Probability that the capacity is at most the flow"},
    {"LabelCapacityRunSteps", "per run: self-consistent estimate"},
    {"LabelCapacityRunCurve", "per run: Weibull fit, 95 %% band"},
    {"LabelCapacityPeriodSteps", "per period: product-limit estimate"},
    {"LabelCapacityPeriodCurve", "per period: Weibull fit, 95 %% band"},
    {"LabelCapacityRug", "breakdown flows (rug)"},
    {"LabelKernelProgramError", "Program Error"},
    {"LabelKernelError", "Error"},
    {"LabelKernelKavroConfigurationError", "Kavro Configuration Error"},
    {"LabelKernelKavroSimulatorError", "Kavro Simulator Error"},
    {"LabelKernelKavroSimulatorWarning", "Kavro Simulator Warning"},
    {"LabelKernelTime", "Time"},
    {"LabelKernelFlowLimitExceeded", "Requested flow too high"},
    {"LabelKernelDeficitLimitExceeded", "Downstream congestion reaches traffic source %s"},
    {"LabelKernelTaperTooShort", "Taper too short, minimum length is %dm"},
    {"LabelKernelDestinationNotReached",
     "Vehicle %d reached destination %s instead of destination %s"},
};

}  // namespace

// The whole default table goes into texts_, so every label Text or SetText accepts is one listed
// above.
TextTable::TextTable() {
  for (const auto& [label, text] : kDefaultTexts) texts_.emplace(label, text);
}

// Returns a reference into texts_, so a later SetText of the same label changes the text the
// caller holds.
const std::string& TextTable::Text(const std::string& label) const {
  static const std::string empty;
  auto found = texts_.find(label);
  // An unknown label is reported and answered with a function-local static empty string, whose
  // reference stays valid after the call; filling it then yields an empty message.
  if (found == texts_.end()) {
    ProgramError(Format("TextTable::Text: Unknown label \"%s\"", label.c_str()));
    return empty;
  }
  return found->second;
}

// Only replaces the text of a known label; an unknown one is reported and the table stays
// unchanged, so patching can never grow the set of labels.
void TextTable::SetText(const std::string& label, const std::string& text) {
  auto found = texts_.find(label);
  if (found == texts_.end()) {
    ProgramError(Format("TextTable::SetText: Unknown label \"%s\"", label.c_str()));
    return;
  }
  // The new text is stored without checking its directives, so it may hold fewer or more than
  // callers fill; the fillers leave unmatched directives in place and ignore surplus values.
  found->second = text;
}

// Copies each label and text pair in the container's iteration order, detached from the table, so
// the caller can walk them while texts are replaced.
std::vector<std::pair<std::string, std::string>> TextTable::Entries() const {
  return {texts_.begin(), texts_.end()};
}

namespace {

// Copies `format` with "%%" as "%", handing every other directive letter to `fill`, which
// appends its value and returns true, or returns false to have the directive copied as it
// stands.
template <class Fill>
std::string FillDirectives(const std::string& format, Fill fill) {
  std::string result;
  // One pass over the format: result grows in place, and the index skips a directive's letter only
  // when that letter was consumed.
  for (size_t i = 0; i < format.size(); ++i) {
    // A '%' as the last character has no letter after it, so it falls through and is copied as it
    // is.
    if (format[i] == '%' && i + 1 < format.size()) {
      // "%%" always collapses to one '%', whether or not fill would take it, so "95 %%" in a label
      // text comes out as "95 %".
      if (format[i + 1] == '%') {
        result += '%';
        ++i;
        // continue skips the copy below, which would otherwise add the second '%' as well.
        continue;
      }
      // On true, fill has appended its value in place of the letter, which is skipped. On false,
      // nothing is consumed: the '%' is copied below and the letter is copied as plain text on the
      // next pass. So "%.1f" comes through unchanged, with fill seeing only '.'.
      if (fill(format[i + 1], result)) {
        ++i;
        continue;
      }
    }
    result += format[i];
  }
  return result;
}

}  // namespace

// Fills "%s" directives with values in order. Once the values run out, or for any other letter
// such as "%d", the directive stays in the text. Example: "Apply: %s" with {"no lane"} gives
// "Apply: no lane", and with no values it stays "Apply: %s"; surplus values are ignored.
std::string FillStringDirectives(const std::string& format,
                                 const std::vector<std::string>& values) {
  size_t filled = 0;
  return FillDirectives(format, [&](char directive, std::string& result) {
    // filled counts the values used so far and is captured by reference, so each call takes the
    // next value across the whole format.
    if (directive != 's' || filled >= values.size()) return false;
    result += values[filled++];
    return true;
  });
}

// Fills only "%d" directives with decimal values, leaving "%s" for a later string fill. Example:
// "%d: %s, %dm, length %dm, lane %d" with {3, 120, 50, 2} gives "3: %s, 120m, length 50m, lane 2".
std::string FillNumberDirectives(const std::string& format, const std::vector<int>& values) {
  size_t filled = 0;
  return FillDirectives(format, [&](char directive, std::string& result) {
    // Once the values are used up, later "%d" directives stay as they are, so "Lane %d" with no
    // values comes back unchanged.
    if (directive != 'd' || filled >= values.size()) return false;
    result += std::to_string(values[filled++]);
    return true;
  });
}

// A single value fills the first "%d" only, so "Per %d steps" with 10 gives "Per 10 steps"; any
// further "%d" remains.
std::string FillNumberDirective(const std::string& format, int value) {
  return FillNumberDirectives(format, {value});
}

// Renders each item on its own, one line per item in item order; an empty list gives no lines.
std::vector<std::string> TextTable::Word(const std::vector<TextItem>& items) const {
  std::vector<std::string> lines;
  for (const TextItem& item : items) lines.push_back(Word(item));
  return lines;
}

std::string TextTable::Word(const TextItem& item) const {
  // Inner items are rendered first, recursively, so the nesting depth of the items is the
  // recursion depth.
  std::vector<std::string> values = Word(item.Inner);
  // Inner texts come before Values, so they fill the first "%s" directives. Example:
  // "LabelCapacityWarning" ("Warning: %s") with one inner "LabelCapacityFewBreakdowns" item whose
  // Values are {"2", "5"} gives "Warning: 2 breakdowns: fewer than 5 give no estimate to trust".
  values.insert(values.end(), item.Values.begin(), item.Values.end());
  // Only "%s" directives are filled here; a "%d" in the label text stays as it is, and an unknown
  // label gives an empty string once ProgramError has reported it.
  return FillStringDirectives(Text(item.Label), values);
}

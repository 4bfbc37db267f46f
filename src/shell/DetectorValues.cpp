/*
 * Turns stored detector samples into the quantities a graph shows. DetectorContext gathers what
 * the samples lack from the configuration: the period timing, the gap to the detector upstream and
 * a mask of lanes carrying traffic. ComputeDetectorValues reads one record from the store and
 * derives a value for each lane and an aggregate over the cross-section.
 */
#include "shell/DetectorValues.h"

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/RoadTypes.h"
#include "config/Units.h"

DetectorValueContext DetectorContext(const KDConfig& config, int detector, int firstLane) {
  DetectorValueContext context;
  context.FirstTime = config.DetectorTime(0);
  // The interval is the difference between the first two detector times.
  context.Interval = config.DetectorTime(1) - config.DetectorTime(0);
  // Detector k + 1 is the next one upstream; without it -1 stands for its position.
  int upstream = detector + 1 < config.DetectorCount() ? config.DetectorPosition(detector + 1) : -1;
  // With no detector upstream, position minus -1 is used; a last detector at 1200 m gets a gap of
  // 1201.
  context.Gap = static_cast<float>(config.DetectorPosition(detector) - upstream);
  const int section = config.SectionAt(static_cast<float>(config.DetectorPosition(detector)));
  // Outside every section, trafficLanes keeps its default with all bits set.
  if (section < 0) return context;
  context.trafficLanes = 0;
  for (int lane = firstLane; lane < MAX_KAVROLANE && lane < config.MaxLane(); ++lane) {
    const int type = config.IntPhysicalSectionProperty(section, lane, PP_LANETYPE);
    // A lane with both merge bits set is blocked even if paved. Bits count from firstLane, so
    // firstLane is bit 0.
    const bool blocked = (type & LANE_MERGEBOTH) == LANE_MERGEBOTH;
    if ((type & LANE_PAVED) && !blocked) context.trafficLanes |= 1u << (lane - firstLane);
  }
  return context;
}

int TrafficLaneCount(const DetectorValueContext& context, int lanes) {
  int count = 0;
  // The mask holds 32 bits, so lanes from 32 up are never counted.
  for (int lane = 0; lane < lanes && lane < 32; ++lane)
    if (context.trafficLanes & (1u << lane)) ++count;
  return count;
}

float ComputeDetectorValues(const DetectorSampleStore& store, char scaleId, int period,
                            int detector, float* perLane, int divisor, int lanes, int periodLength,
                            const DetectorValueContext& context) {
  if (scaleId != 'q' && scaleId != 'k' && scaleId != 'u' && scaleId != 'T' && scaleId != 'v' &&
      scaleId != 't') {
    ProgramError("Bad ScaleID passed to TFormGraph::ComputeDetectorValues");
    return -1;
  }
  // A missing record reads as a default DetectorSample.
  static const DetectorSample kEmpty;
  const DetectorSample* found = store.Record(period, detector);
  const DetectorSample& record = found ? *found : kEmpty;
  if (lanes > MAX_KAVROLANE) lanes = MAX_KAVROLANE;
  const float length = periodLength == 0 ? 1.0f : static_cast<float>(periodLength);
  const float g = context.Gap;
  float e = 0;
  float w = 0;
  for (int i = 0; i < lanes; ++i) {
    const float c = static_cast<float>(record.Count[i]);
    const float s = record.Speed[i];
    const float ts = record.TravelTimeSum[i];
    const float tc = static_cast<float>(record.TravelTimeCount[i]);
    float value = 0;
    switch (scaleId) {
      case 'q':
        // Thirty vehicles in a 60 s period give 30*3600/60 = 1800 veh/h.
        value = c * 3600 / length;
        e += value;
        w += c;
        break;
      case 'k':
        value = s > 0 ? c * 3600 / s / length : 0;
        e += value;
        w += c;
        break;
      case 'u':
        value = s > 0 ? s : -1;
        // The aggregate is the harmonic mean w/e. For example, 10 vehicles at 100 and 10 at 50
        // give 20/(0.1+0.2), about 66.7.
        if (s > 0) e += c / s;
        w += c;
        break;
      case 'T':
        value = tc > 0 ? ts / tc : -1;
        if (tc > 0) e += ts;
        w += tc;
        break;
      case 'v':
        value = ts > 0 ? MsToKmh(g * tc / ts) : -1;
        // The summed term is tc times the lane's travel speed, so e/w is the travel speed weighted
        // by travel-time count.
        if (ts > 0) e += MsToKmh(tc * tc * g / ts);
        w += tc;
        break;
      default:  // 't'
        // Every lane gets the period end; e is overwritten, not summed.
        value = static_cast<float>(context.FirstTime + period * context.Interval);
        e = value;
        w += c;
        break;
    }
    perLane[i] = value;
  }
  const float d = divisor < 1 ? 1.0f : static_cast<float>(divisor);
  // Aggregates need at least one counted vehicle. q and k are lane sums divided by the divisor,
  // which is clamped to 1 or more.
  if (w >= 1) {
    switch (scaleId) {
      case 'q':
      case 'k':
        return e / d;
      case 'u':
        return e > 0 ? w / e : -1;
      case 't':
        return e;
      default:
        return e / w;
    }
  }
  // With no vehicles, q and k read 0, t still gives the period end, and everything else gives -1.
  switch (scaleId) {
    case 'q':
    case 'k':
      return 0;
    case 't':
      return lanes > 0 ? perLane[0] : -1;
    default:
      return -1;
  }
}

/*
 * Turns detector values into graph data: an axis scale for each quantity letter, a caption,
 * per-lane and aggregate series over periods, their pixel geometry and a tab-separated text copy.
 * BuildGraphSeries fills lanes + 1 rows per axis, with the aggregate in the last row and -1
 * wherever no value exists. GraphGeometry and GraphSeriesText skip any negative value.
 * GraphMapping converts between values and pixels using the scales that GraphAxisScale sets.
 */
#include "views/GraphSeries.h"

#include <algorithm>
#include <charconv>

#include "config/ProgramError.h"

// The accepted graph kinds, each a pair of quantity letters; IsGraphKind matches whole strings
// against them.
const char* const kGraphKinds[8] = {"qk", "uq", "uk", "qt", "kt", "ut", "Tt", "vt"};

bool IsGraphKind(const std::string& kind) {
  return std::any_of(std::begin(kGraphKinds), std::end(kGraphKinds),
                     [&kind](const char* k) { return kind == k; });
}

namespace {

// The end of the time axis: 200, 500, 1000, 2000, 5000, 10000, ... not below `latest` [s].
float TimeAxisEnd(int latest) {
  double m = 200;
  const double factors[3] = {2.5, 2, 2};
  // Multiplies by 2.5, 2 and 2 in turn. A latest time of 1200 passes 500 and 1000 and stops at
  // 2000, while 200 or less gives 200. The 1e9 bound ends the loop for very large inputs.
  for (int i = 0; m < latest && m < 1e9; ++i) m *= factors[i % 3];
  return static_cast<float>(m);
}

float TravelTimeAxisEnd(int longest) {
  // Rounds up to 120, 300, 900, 1800, 3600 or 7200 s. For example, 45 gives 60, 61 gives 120, 400
  // gives 900, and anything above 3600 gives 7200.
  int m = std::max(60, longest);
  if (m > 3600) return 7200;
  if (m > 1800) return 3600;
  if (m > 900) return 1800;
  if (m > 300) return 900;
  if (m > 120) return 300;
  if (m > 60) return 120;
  return static_cast<float>(m);
}

}  // namespace

bool GraphAxisScale(char id, int latestTime, int longestTravelTime, GraphScale& scale) {
  switch (id) {
    case 'q':
      scale = {"q [veh/h]", 0, 4000, 1000, 200};
      return true;
    case 'k':
      scale = {"k [veh/km]", 0, 150, 50, 10};
      return true;
    case 'u':
      scale = {"u [km/h]", 0, 150, 50, 10};
      return true;
    case 'v':
      scale = {"v[km/h]", 0, 150, 50, 10};
      return true;
    // The time axes put steps at half and at a tenth of the end; an end of 2000 s gives 1000 and
    // 200.
    case 't': {
      const float m = TimeAxisEnd(latestTime);
      scale = {"t [s]", 0, m, m / 2, m / 10};
      return true;
    }
    case 'T': {
      const float m = TravelTimeAxisEnd(longestTravelTime);
      scale = {"T[s]", 0, m, m / 2, m / 10};
      return true;
    }
    default:
      // An unknown letter leaves `scale` unchanged.
      ProgramError("Bad ScaleID passed to TFormGraph::SetScale");
      return false;
  }
}

std::string GraphCaption(const std::string& detectorWord, int detector, char yId, char xId,
                         const std::string& travelTimeWord, const std::string& travelSpeedWord) {
  // Detector 2 with y 'q' and x 'k' gives "<detector word> 3 q-k"; with x 't' it gives "<detector
  // word> 3 q(t)".
  std::string y = yId == 'T' ? travelTimeWord : yId == 'v' ? travelSpeedWord : std::string(1, yId);
  std::string caption = detectorWord + " " + std::to_string(detector + 1) + " " + y;
  if (xId == 't') return caption + "(t)";
  return caption + "-" + std::string(1, xId);
}

GraphSeries BuildGraphSeries(const GraphValueSource& values, char xId, char yId, int periods,
                             int lanes) {
  GraphSeries series;
  series.Lanes = lanes;
  // A negative period count gives empty series.
  series.Periods = std::max(periods, 0);
  // -1 marks a period without a value.
  series.X.assign(lanes + 1, std::vector<float>(series.Periods, -1));
  series.Y.assign(lanes + 1, std::vector<float>(series.Periods, -1));
  // At least one slot, so data() points to storage even with no lanes. The source writes one value
  // per lane there and returns the aggregate.
  std::vector<float> perLane(std::max(lanes, 1));
  for (int p = 0; p < series.Periods; ++p) {
    for (int axis = 0; axis < 2; ++axis) {
      std::vector<std::vector<float>>& target = axis == 0 ? series.X : series.Y;
      const float aggregate = values(axis == 0 ? xId : yId, p, perLane.data());
      for (int lane = 0; lane < lanes; ++lane) target[lane][p] = perLane[lane];
      target[lanes][p] = aggregate;
    }
  }
  return series;
}

int GraphMapping::PlotWidth() const {
  // Rounded down to a whole number of minor steps so each step takes whole pixels: the q scale has
  // 4000 / 200 = 20 steps, so 530 free pixels give 520.
  const int n = std::max(static_cast<int>((XScale.Max - XScale.Min) / XScale.Minor), 1);
  return (Width - Left - Right) / n * n;
}

int GraphMapping::PlotHeight() const {
  const int n = std::max(static_cast<int>((YScale.Max - YScale.Min) / YScale.Minor), 1);
  return (Height - Top - Bottom) / n * n;
}

int GraphMapping::X(float value) const {
  return static_cast<int>(PlotWidth() * (value - XScale.Min) / (XScale.Max - XScale.Min) + Left);
}

// Values grow upward: YScale.Min maps to Height - Bottom.
int GraphMapping::Y(float value) const {
  return static_cast<int>(Height - Bottom -
                          PlotHeight() * (value - YScale.Min) / (YScale.Max - YScale.Min));
}

// The inverse of X; the max avoids a division by zero when the margins leave no room.
float GraphMapping::XValue(int x) const {
  return XScale.Min +
         static_cast<float>(x - Left) * (XScale.Max - XScale.Min) / std::max(PlotWidth(), 1);
}

float GraphMapping::YValue(int y) const {
  return YScale.Min + static_cast<float>(Height - Bottom - y) * (YScale.Max - YScale.Min) /
                          std::max(PlotHeight(), 1);
}

void GraphGeometry(const GraphSeries& series, const GraphMapping& map,
                   const std::vector<bool>& shown, std::vector<GraphSegment>& segments,
                   std::vector<GraphMarker>& markers) {
  segments.clear();
  markers.clear();
  // Series beyond the end of `shown` count as hidden.
  auto isShown = [&](int s) { return s < static_cast<int>(shown.size()) && shown[s]; };
  for (int p = 1; p < series.Periods; ++p) {
    for (int s = 0; s <= series.Lanes; ++s) {
      if (!isShown(s)) continue;
      const float x0 = series.X[s][p - 1], y0 = series.Y[s][p - 1];
      const float x1 = series.X[s][p], y1 = series.Y[s][p];
      // A line needs both ends, so a missing value in either period breaks the line there.
      if (x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0) continue;
      segments.push_back({s, map.X(x0), map.Y(y0), map.X(x1), map.Y(y1)});
    }
  }
  for (int p = 0; p < series.Periods; ++p) {
    for (int s = 0; s <= series.Lanes; ++s) {
      if (!isShown(s)) continue;
      const float x = series.X[s][p], y = series.Y[s][p];
      if (x < 0 || y < 0) continue;
      markers.push_back({s, map.X(x), map.Y(y)});
    }
  }
}

std::string GraphSeriesText(const GraphSeries& series, const std::vector<bool>& shown,
                            const std::string& xCaption, const std::string& yCaption,
                            const GraphTextWords& words) {
  std::vector<int> columns;
  for (int s = 0; s <= series.Lanes; ++s)
    if (s < static_cast<int>(shown.size()) && shown[s]) columns.push_back(s);
  std::string text = words.period;
  for (int s : columns) {
    const std::string name =
        s == series.Lanes ? words.aggregate : words.lane + " " + std::to_string(s + 1);
    // Two columns per shown series. The last series is named by the aggregate word, the others by
    // the lane word and a 1-based number.
    text += "\t" + name + ": " + xCaption + "\t" + name + ": " + yCaption;
  }
  text += "\n";
  auto cell = [&text](float value) {
    text += '\t';
    // A missing value leaves an empty cell, and the tab still keeps the columns aligned.
    if (value < 0) return;
    char buffer[32];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // float.
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, written.ptr);
  };
  for (int p = 0; p < series.Periods; ++p) {
    text += std::to_string(p + 1);
    for (int s : columns) {
      cell(series.X[s][p]);
      cell(series.Y[s][p]);
    }
    text += "\n";
  }
  return text;
}

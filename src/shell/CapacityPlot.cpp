/*
 * Draws the stochastic capacity report onto a PlotCanvas and writes it as an SVG or PNG file.
 * CapacityPlotRange first picks the flow axis from the summary. CapacityOverlayCurves then turns
 * the product-limit steps, the per-run Turnbull steps and both Weibull fits into lists of flow and
 * probability points. ReportLayout maps those points to pixels, and DrawReport paints the grid,
 * bands, curves, steps, rug, legend, numbers and warnings in that order, so later layers lie on
 * top of earlier ones. The SVG and PNG entry points differ only in the canvas they hand to
 * DrawReport.
 */
#include "shell/CapacityPlot.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "config/FileReplace.h"
#include "config/ProgramError.h"
#include "shell/PlotCanvas.h"

namespace {

// Colours of the two estimates: per period as the capacity window has always drawn it (green
// steps, red curve), per run in purple and blue.
constexpr PlotColour kPeriodSteps{0, 128, 0};
constexpr PlotColour kPeriodCurve{192, 0, 0};
constexpr PlotColour kPeriodBand{255, 192, 192};
constexpr PlotColour kRunSteps{96, 0, 160};
constexpr PlotColour kRunCurve{0, 96, 208};
constexpr PlotColour kRunBand{176, 208, 255};
constexpr PlotColour kBlack{0, 0, 0};
constexpr PlotColour kGrid{208, 208, 208};
constexpr PlotColour kWarning{192, 0, 0};

// Samples `samples` flows evenly from minFlow to maxFlow, both ends included. `which` picks the
// value: 0 is the fitted distribution, a negative value the band's lower edge and a positive value
// its upper edge. For example, 3 samples over 1000..2000 give flows 1000, 1500 and 2000. The
// max(…, 1) keeps a single sample from dividing by zero; that sample then lies at minFlow.
std::vector<PlotPoint> SampleFit(const WeibullFit& fit, double minFlow, double maxFlow, int samples,
                                 int which) {
  std::vector<PlotPoint> points;
  points.reserve(samples);
  for (int i = 0; i < samples; ++i) {
    const double flow = minFlow + (maxFlow - minFlow) * i / std::max(samples - 1, 1);
    double low = 0, high = 0;
    fit.DistributionBand(flow, low, high);
    points.push_back({flow, which == 0 ? fit.Distribution(flow) : which < 0 ? low : high});
  }
  return points;
}

// A fit that did not converge yields a curve with Shown false and no points; Band and DrawReport
// skip such curves.
PlotCurve Curve(const WeibullFit& fit, double minFlow, double maxFlow, int samples) {
  PlotCurve curve;
  if (!fit.Converged) return curve;
  curve.Shown = true;
  curve.Line = SampleFit(fit, minFlow, maxFlow, samples, 0);
  curve.Low = SampleFit(fit, minFlow, maxFlow, samples, -1);
  curve.High = SampleFit(fit, minFlow, maxFlow, samples, 1);
  return curve;
}

// A tick step for the flow axis: about six to ten ticks.
int FlowStep(int span) {
  // Takes the first step at which the integer count span / step is at most 10. For a span of 1700
  // this is 200: 1700 / 50 = 34 and 1700 / 100 = 17, but 1700 / 200 = 8. Spans of 550000 and more
  // fall through to 100000.
  for (int step : {50, 100, 200, 250, 500, 1000, 2000, 5000, 10000, 20000, 50000})
    if (span / step <= 10) return step;
  return 100000;
}

// Where flows and probabilities lie in the report picture [pixels].
struct ReportLayout {
  // BottomMargin is the room below the plot for tick labels, the axis title, the number lines and
  // the warnings.
  int Width, Height, MinFlow, MaxFlow, BottomMargin;
  static constexpr int kLeft = 60;
  static constexpr int kRight = 20;
  static constexpr int kTop = 20;
  // A linear map onto the plot's width; CapacityPlotRange guarantees MaxFlow > MinFlow, so the
  // division is never by zero. With Width 800 the plot is 720 pixels wide; for flows 1000..3000, a
  // flow of 2000 lands at 60 + 360 = 420.
  double X(double flow) const {
    return kLeft + (Width - kLeft - kRight) * (flow - MinFlow) / (MaxFlow - MinFlow);
  }
  // Probability 1 maps to the top edge and probability 0 to Bottom(), so curves rise upwards.
  double Y(double probability) const { return kTop + PlotHeight() * (1 - probability); }
  int PlotHeight() const { return Height - kTop - BottomMargin; }
  int Right() const { return Width - kRight; }
  int Bottom() const { return kTop + PlotHeight(); }
  // Curves are clipped to the plot's flows: probabilities stay within 0 .. 1 anyway.
  std::vector<std::pair<double, double>> Pixels(const std::vector<PlotPoint>& points) const {
    std::vector<std::pair<double, double>> pixels;
    pixels.reserve(points.size());
    for (const PlotPoint& p : points)
      pixels.push_back(
          {X(std::clamp(p.Flow, static_cast<double>(MinFlow), static_cast<double>(MaxFlow))),
           Y(p.Probability)});
    return pixels;
  }
};

// Index 0 is the line with numbers, 1 the line without a breakdown and 2 the line without numbers;
// CapacityLegendNumbers relies on this order.
const char* const kRunLabels[] = {"LabelCapacityRunMedian", "LabelCapacityRunNoBreakdown",
                                  "LabelCapacityRunNoNumbers"};
const char* const kPeriodLabels[] = {"LabelCapacityPeriodMedian", "LabelCapacityPeriodNoBreakdown",
                                     "LabelCapacityPeriodNoNumbers"};

// The outline runs along the upper edge from left to right, then back along the lower edge from
// right to left, so the polygon closes around the band without crossing itself.
void Band(PlotCanvas& canvas, const ReportLayout& layout, const PlotCurve& curve,
          PlotColour colour) {
  if (!curve.Shown) return;
  std::vector<std::pair<double, double>> outline = layout.Pixels(curve.High);
  const std::vector<std::pair<double, double>> low = layout.Pixels(curve.Low);
  outline.insert(outline.end(), low.rbegin(), low.rend());
  canvas.Polygon(outline, colour, 0.6);
}

// Each line of numbers and each warning takes 16 pixels below a fixed 54. Three number lines and
// one warning thus give a bottom margin of 118.
void DrawReport(PlotCanvas& canvas, const CapacitySummary& summary,
                const std::vector<std::string>& warnings, const TextTable& texts, int width,
                int height) {
  int minFlow = 0, maxFlow = 0;
  CapacityPlotRange(summary, minFlow, maxFlow);
  const std::vector<std::string> numbers = texts.Word(CapacityLegendNumbers(summary));
  const ReportLayout layout{width, height, minFlow, maxFlow,
                            54 + 16 * static_cast<int>(numbers.size() + warnings.size())};
  const int left = ReportLayout::kLeft;
  const int top = ReportLayout::kTop;
  // One sample per pixel column of the plot, and at least two, so every curve has a segment.
  const int samples = std::max(width - left - ReportLayout::kRight, 2);
  const CapacityOverlay overlay = CapacityOverlayCurves(summary, minFlow, maxFlow, samples);
  // Grid and ticks.
  const int step = FlowStep(maxFlow - minFlow);
  // The first tick is minFlow rounded up to a multiple of the step: a minFlow of 1250 with a step
  // of 200 gives (1250 + 199) / 200 * 200 = 1400.
  for (int v = (minFlow + step - 1) / step * step; v <= maxFlow; v += step) {
    canvas.Line(layout.X(v), top, layout.X(v), layout.Bottom(), kGrid, 1);
    canvas.Line(layout.X(v), layout.Bottom(), layout.X(v), layout.Bottom() + 5, kBlack, 1);
    canvas.Text(layout.X(v), layout.Bottom() + 18, std::to_string(v), TextAnchor::Middle, kBlack);
  }
  // Eleven probability lines, from 0.0 to 1.0 in steps of 0.1.
  for (int k = 0; k <= 10; ++k) {
    const double y = layout.Y(k * 0.1);
    canvas.Line(left, y, layout.Right(), y, kGrid, 1);
    canvas.Line(left - 5, y, left, y, kBlack, 1);
    canvas.Text(left - 8, y + 4, Format("%.1f", k * 0.1), TextAnchor::End, kBlack);
  }
  canvas.Line(left, top, left, layout.Bottom(), kBlack, 1);
  canvas.Line(left, layout.Bottom(), layout.Right(), layout.Bottom(), kBlack, 1);
  canvas.Text(layout.Right(), layout.Bottom() + 36, texts.Text("LabelCapacityAxis"),
              TextAnchor::End, kBlack);
  canvas.Text(16, top + layout.PlotHeight() / 2.0, texts.Text("LabelCapacityProbabilityAxis"),
              TextAnchor::Middle, kBlack, true);
  // Bands under the curves, curves under the steps.
  Band(canvas, layout, overlay.PerPeriodFit, kPeriodBand);
  Band(canvas, layout, overlay.PerRunFit, kRunBand);
  if (overlay.PerPeriodFit.Shown)
    canvas.Polyline(layout.Pixels(overlay.PerPeriodFit.Line), kPeriodCurve, 2);
  if (overlay.PerRunFit.Shown) canvas.Polyline(layout.Pixels(overlay.PerRunFit.Line), kRunCurve, 2);
  canvas.Polyline(layout.Pixels(overlay.PerPeriodSteps), kPeriodSteps, 1.5);
  canvas.Polyline(layout.Pixels(overlay.PerRunSteps), kRunSteps, 1.5);
  // The rug is an 8-pixel tick on the flow axis at each flow in summary.BreakdownFlows.
  for (int flow : overlay.Rug)
    canvas.Line(layout.X(flow), layout.Bottom() - 8, layout.X(flow), layout.Bottom(), kBlack, 0.8);
  // Legend in the upper left, where a distribution function has no points.
  const std::pair<PlotColour, const char*> legend[] = {{kRunSteps, "LabelCapacityRunSteps"},
                                                       {kRunCurve, "LabelCapacityRunCurve"},
                                                       {kPeriodSteps, "LabelCapacityPeriodSteps"},
                                                       {kPeriodCurve, "LabelCapacityPeriodCurve"},
                                                       {kBlack, "LabelCapacityRug"}};
  // Each legend row has a 24-pixel colour swatch followed by its label; rows are 16 pixels apart.
  double y = top + 16;
  for (const auto& [colour, label] : legend) {
    canvas.Line(left + 10, y - 4, left + 34, y - 4, colour, 2);
    canvas.Text(left + 40, y, texts.Word(TextItem{label}), TextAnchor::Start, kBlack);
    y += 16;
  }
  // The numbers and the warnings under the plot.
  y = layout.Bottom() + 56;
  for (const std::string& line : numbers) {
    canvas.Text(left, y, line, TextAnchor::Start, kBlack);
    y += 16;
  }
  for (const std::string& warning : warnings) {
    canvas.Text(left, y, texts.Word({"LabelCapacityWarning", {warning}}), TextAnchor::Start,
                kWarning);
    y += 16;
  }
}

}  // namespace

// The product-limit staircase starts at (minFlow, 0) and adds a vertical rise at each step flow.
// It then runs flat to maxFlow. Steps at 1800 (F = 0.2) and 2000 (F = 0.5) give (min, 0), (1800,
// 0), (1800, 0.2), (2000, 0.2), (2000, 0.5), (max, 0.5). Flows outside the range are clamped
// later, in ReportLayout::Pixels.
CapacityOverlay CapacityOverlayCurves(const CapacitySummary& summary, double minFlow,
                                      double maxFlow, int samples) {
  CapacityOverlay overlay;
  overlay.MinFlow = minFlow;
  overlay.MaxFlow = maxFlow;
  double previous = 0;
  overlay.PerPeriodSteps.push_back({minFlow, 0});
  for (const ProductLimitStep& step : summary.Steps) {
    overlay.PerPeriodSteps.push_back({static_cast<double>(step.Flow), previous});
    overlay.PerPeriodSteps.push_back({static_cast<double>(step.Flow), step.Distribution});
    previous = step.Distribution;
  }
  overlay.PerPeriodSteps.push_back({maxFlow, previous});
  // Where in its innermost interval a run's capacity lies is unknown: the estimate rises across
  // the interval in a straight line (a step where the interval is one flow).
  previous = 0;
  overlay.PerRunSteps.push_back({minFlow, 0});
  for (const TurnbullStep& step : summary.RunSteps) {
    // Intervals holding no mass to within 1e-9 add no corner points.
    if (step.Probability < 1e-9) continue;
    overlay.PerRunSteps.push_back({static_cast<double>(step.Low), previous});
    if (step.Unbounded) break;  // the rest of the mass lies beyond every flow observed
    overlay.PerRunSteps.push_back({static_cast<double>(step.High), step.Distribution});
    previous = step.Distribution;
  }
  // Carries the last height flat to maxFlow, including after an unbounded interval, where the last
  // point added is the flat one at that interval's Low.
  overlay.PerRunSteps.push_back({maxFlow, overlay.PerRunSteps.back().Probability});
  overlay.PerPeriodFit = Curve(summary.Fit, minFlow, maxFlow, samples);
  overlay.PerRunFit = Curve(summary.RunFit, minFlow, maxFlow, samples);
  overlay.Rug = summary.BreakdownFlows;
  return overlay;
}

// Both ends start at the highest flow. The low end drops to the lowest breakdown flow, the lowest
// Low among Turnbull intervals with mass, and each converged fit's lower median bound; the high
// end rises to each upper median bound. A margin of 5 % of the span, at least 50, is then added,
// and the range is rounded outward to hundreds. For example, 1800..2400 gets a margin of 50 and
// becomes 1700..2500.
void CapacityPlotRange(const CapacitySummary& summary, int& minFlow, int& maxFlow) {
  double low = summary.HighestFlow;
  double high = summary.HighestFlow;
  for (int flow : summary.BreakdownFlows) low = std::min(low, static_cast<double>(flow));
  for (const TurnbullStep& step : summary.RunSteps)
    if (step.Probability >= 1e-9) low = std::min(low, static_cast<double>(step.Low));
  for (const WeibullFit* fit : {&summary.Fit, &summary.RunFit})
    if (fit->Converged) {
      low = std::min(low, fit->MedianLow95);
      high = std::max(high, fit->MedianHigh95);
    }
  // A median far beyond the data (a fit on a few breakdowns) would squeeze the data into a
  // corner: the picture reaches at most twice the highest flow.
  high = std::min({high, 2.0 * std::max(summary.HighestFlow, 1000), 1e9});
  low = std::clamp(low, 0.0, high);
  const double margin = std::max((high - low) * 0.05, 50.0);
  minFlow = std::max(0, static_cast<int>(std::floor((low - margin) / 100)) * 100);
  maxFlow = static_cast<int>(std::ceil((high + margin) / 100)) * 100;
  // A range that rounding collapses still gets a width of 100, which ReportLayout::X needs.
  if (maxFlow <= minFlow) maxFlow = minFlow + 100;
}

// Gives one line for the per-run fit, one for the per-period fit, then a totals line with the
// runs, breakdowns and highest flow. A converged fit shows its median and bounds without decimals,
// its shape with two decimals and its scale. An unconverged one carries its own Failure text when
// breakdowns were seen.
std::vector<TextItem> CapacityLegendNumbers(const CapacitySummary& summary) {
  std::vector<TextItem> lines;
  // Each fit's labels: with numbers, without a breakdown, without numbers.
  const std::pair<const WeibullFit*, const char* const*> fits[] = {{&summary.RunFit, kRunLabels},
                                                                   {&summary.Fit, kPeriodLabels}};
  for (const auto& [fit, labels] : fits) {
    if (fit->Converged)
      lines.push_back({labels[0],
                       {Format("%.0f", fit->Median), Format("%.0f", fit->MedianLow95),
                        Format("%.0f", fit->MedianHigh95), Format("%.2f", fit->Shape),
                        Format("%.0f", fit->Scale)}});
    else if (summary.Breakdowns == 0)
      lines.push_back({labels[1]});
    else
      lines.push_back({labels[2], {}, {fit->Failure}});
  }
  lines.push_back({"LabelCapacityRuns",
                   {std::to_string(summary.Runs), std::to_string(summary.Breakdowns),
                    std::to_string(summary.HighestFlow)}});
  return lines;
}

std::string CapacityPlotSvg(const CapacitySummary& summary,
                            const std::vector<std::string>& warnings, const TextTable& texts,
                            int width, int height) {
  SvgCanvas canvas(width, height);
  DrawReport(canvas, summary, warnings, texts, width, height);
  return canvas.Finish();
}

// When the canvas cannot be opened, false is returned with `error` set by Open, and `png` is left
// untouched.
bool CapacityPlotPng(const CapacitySummary& summary, const std::vector<std::string>& warnings,
                     const TextTable& texts, std::string& png, std::string& error, int width,
                     int height) {
  PngCanvas canvas(width, height);
  if (!canvas.Open(error)) return false;
  DrawReport(canvas, summary, warnings, texts, width, height);
  png = canvas.Finish();
  return true;
}

// Requires at least one character before a four-character extension, so ".svg" alone is rejected;
// the case of the extension is ignored.
bool IsPlotFileName(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string extension = name.substr(name.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".svg" || extension == ".png";
}

bool WriteCapacityPlot(const std::string& fileName, const CapacitySummary& summary,
                       const std::vector<std::string>& warnings, const TextTable& texts,
                       std::string& error) {
  std::string text;
  // The min keeps substr within range for names shorter than four characters. Any name not ending
  // in ".svg", in any case, is written as a PNG.
  std::string extension = fileName.substr(fileName.size() - std::min<size_t>(fileName.size(), 4));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".svg") {
    text = CapacityPlotSvg(summary, warnings, texts);
  } else if (!CapacityPlotPng(summary, warnings, texts, text, error)) {
    return false;
  }
  return ReplaceFileContents(fileName, text, error);
}

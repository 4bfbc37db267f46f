#include "shell/CapacityPlot.h"

#include <algorithm>
#include <cmath>

#include "config/ProgramError.h"

namespace {

// Colours of the two estimates: per period as the capacity window has always drawn it (green
// steps, red curve), per run in blue.
const char kPeriodSteps[] = "#008000";
const char kPeriodCurve[] = "#c00000";
const char kPeriodBand[] = "#ffc0c0";
const char kRunSteps[] = "#000080";
const char kRunCurve[] = "#0060d0";
const char kRunBand[] = "#b0d0ff";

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

PlotCurve Curve(const WeibullFit& fit, double minFlow, double maxFlow, int samples) {
  PlotCurve curve;
  if (!fit.Converged) return curve;
  curve.Shown = true;
  curve.Line = SampleFit(fit, minFlow, maxFlow, samples, 0);
  curve.Low = SampleFit(fit, minFlow, maxFlow, samples, -1);
  curve.High = SampleFit(fit, minFlow, maxFlow, samples, 1);
  return curve;
}

// Escapes the characters XML gives a meaning; other bytes are Windows-1252 text, written as
// character references so that the document stays valid UTF-8.
std::string Xml(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (c >= 0x80 || c < 0x20)
      out += Format("&#%d;", c < 0x20 ? 0xfffd : c);  // control bytes are no XML text
    else
      out += static_cast<char>(c);
  }
  return out;
}

// A tick step for the flow axis: about six to ten ticks.
int FlowStep(int span) {
  for (int step : {50, 100, 200, 250, 500, 1000, 2000, 5000, 10000, 20000, 50000})
    if (span / step <= 10) return step;
  return 100000;
}

class SvgPicture {
 public:
  SvgPicture(int width, int height, int minFlow, int maxFlow)
      : width_(width), height_(height), minFlow_(minFlow), maxFlow_(maxFlow) {
    text_ = Format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d "
        "%d\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"%d\" height=\"%d\" "
        "fill=\"white\"/>\n",
        width, height, width, height, width, height);
  }
  double X(double flow) const {
    return kLeft + (width_ - kLeft - kRight) * (flow - minFlow_) / (maxFlow_ - minFlow_);
  }
  double Y(double probability) const { return kTop + PlotHeight() * (1 - probability); }
  int PlotHeight() const { return height_ - kTop - BottomMargin; }
  int Right() const { return width_ - kRight; }
  int Bottom() const { return kTop + PlotHeight(); }

  void Line(double x1, double y1, double x2, double y2, const char* colour, double width = 1) {
    text_ += Format(
        "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
        "stroke-width=\"%g\"/>\n",
        x1, y1, x2, y2, colour, width);
  }
  void Polyline(const std::vector<PlotPoint>& points, const char* colour, double width) {
    if (points.empty()) return;
    text_ += "<polyline fill=\"none\" stroke=\"";
    text_ += colour;
    text_ += Format("\" stroke-width=\"%g\" points=\"", width);
    AppendPoints(points);
    text_ += "\"/>\n";
  }
  void Band(const std::vector<PlotPoint>& low, const std::vector<PlotPoint>& high,
            const char* colour) {
    if (low.empty()) return;
    text_ += "<polygon fill=\"";
    text_ += colour;
    text_ += "\" fill-opacity=\"0.6\" stroke=\"none\" points=\"";
    AppendPoints(high);
    std::vector<PlotPoint> back(low.rbegin(), low.rend());
    AppendPoints(back);
    text_ += "\"/>\n";
  }
  void Text(double x, double y, const std::string& text, const char* anchor = "start",
            const char* colour = "black") {
    text_ +=
        Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\" fill=\"%s\">", x, y, anchor, colour);
    text_ += Xml(text);
    text_ += "</text>\n";
  }
  void Raw(const std::string& text) { text_ += text; }
  std::string Finish() { return text_ + "</svg>\n"; }

  static constexpr int kLeft = 60;
  static constexpr int kRight = 20;
  static constexpr int kTop = 20;
  int BottomMargin = 50;

 private:
  void AppendPoints(const std::vector<PlotPoint>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
      if (text_.back() != '"') text_ += ' ';
      // Curves are clipped to the plot: probabilities stay within 0 .. 1 anyway.
      const double flow =
          std::clamp(points[i].Flow, static_cast<double>(minFlow_), static_cast<double>(maxFlow_));
      text_ += Format("%.1f,%.1f", X(flow), Y(points[i].Probability));
    }
  }

  int width_;
  int height_;
  int minFlow_;
  int maxFlow_;
  std::string text_;
};

}  // namespace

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
    if (step.Probability < 1e-9) continue;
    overlay.PerRunSteps.push_back({static_cast<double>(step.Low), previous});
    if (step.Unbounded) break;  // the rest of the mass lies beyond every flow observed
    overlay.PerRunSteps.push_back({static_cast<double>(step.High), step.Distribution});
    previous = step.Distribution;
  }
  overlay.PerRunSteps.push_back({maxFlow, overlay.PerRunSteps.back().Probability});
  overlay.PerPeriodFit = Curve(summary.Fit, minFlow, maxFlow, samples);
  overlay.PerRunFit = Curve(summary.RunFit, minFlow, maxFlow, samples);
  overlay.Rug = summary.BreakdownFlows;
  return overlay;
}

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
  const double margin = std::max((high - low) * 0.05, 50.0);
  minFlow = std::max(0, static_cast<int>(std::floor((low - margin) / 100)) * 100);
  maxFlow = static_cast<int>(std::ceil((high + margin) / 100)) * 100;
  if (maxFlow <= minFlow) maxFlow = minFlow + 100;
}

std::vector<std::string> CapacityLegendNumbers(const CapacitySummary& summary) {
  std::vector<std::string> lines;
  const std::pair<const char*, const WeibullFit*> fits[] = {{"per run", &summary.RunFit},
                                                            {"per period", &summary.Fit}};
  for (const auto& [name, fit] : fits) {
    if (fit->Converged)
      lines.push_back(Format(
          "Median capacity %s: %.0f veh/h (95 %%: %.0f - %.0f), shape %.2f, scale %.0f veh/h", name,
          fit->Median, fit->MedianLow95, fit->MedianHigh95, fit->Shape, fit->Scale));
    else if (summary.Breakdowns == 0)
      lines.push_back(Format("Median capacity %s: no run broke down", name));
    else
      lines.push_back(Format("Median capacity %s: no numbers (%s)", name, fit->Failure.c_str()));
  }
  lines.push_back(Format("%d runs, %d breakdowns, highest flow %d veh/h", summary.Runs,
                         summary.Breakdowns, summary.HighestFlow));
  return lines;
}

std::string CapacityPlotSvg(const CapacitySummary& summary,
                            const std::vector<std::string>& warnings, int width, int height) {
  int minFlow = 0, maxFlow = 0;
  CapacityPlotRange(summary, minFlow, maxFlow);
  SvgPicture svg(width, height, minFlow, maxFlow);
  const std::vector<std::string> numbers = CapacityLegendNumbers(summary);
  svg.BottomMargin = 54 + 16 * static_cast<int>(numbers.size() + warnings.size());
  const int samples = std::max(width - SvgPicture::kLeft - SvgPicture::kRight, 2);
  const CapacityOverlay overlay = CapacityOverlayCurves(summary, minFlow, maxFlow, samples);
  // Grid and ticks.
  const int step = FlowStep(maxFlow - minFlow);
  for (int v = (minFlow + step - 1) / step * step; v <= maxFlow; v += step) {
    svg.Line(svg.X(v), SvgPicture::kTop, svg.X(v), svg.Bottom(), "#d0d0d0");
    svg.Line(svg.X(v), svg.Bottom(), svg.X(v), svg.Bottom() + 5, "black");
    svg.Text(svg.X(v), svg.Bottom() + 18, std::to_string(v), "middle");
  }
  for (int k = 0; k <= 10; ++k) {
    const double y = svg.Y(k * 0.1);
    svg.Line(SvgPicture::kLeft, y, svg.Right(), y, "#d0d0d0");
    svg.Line(SvgPicture::kLeft - 5, y, SvgPicture::kLeft, y, "black");
    svg.Text(SvgPicture::kLeft - 8, y + 4, Format("%.1f", k * 0.1), "end");
  }
  svg.Line(SvgPicture::kLeft, SvgPicture::kTop, SvgPicture::kLeft, svg.Bottom(), "black");
  svg.Line(SvgPicture::kLeft, svg.Bottom(), svg.Right(), svg.Bottom(), "black");
  svg.Text(svg.Right(), svg.Bottom() + 36, "Capacity [veh/h]", "end");
  svg.Raw(
      Format("<text transform=\"translate(16,%d) rotate(-90)\" text-anchor=\"middle\">"
             "Probability that the capacity is at most the flow</text>\n",
             SvgPicture::kTop + svg.PlotHeight() / 2));
  // Bands under the curves, curves under the steps.
  svg.Band(overlay.PerPeriodFit.Low, overlay.PerPeriodFit.High, kPeriodBand);
  svg.Band(overlay.PerRunFit.Low, overlay.PerRunFit.High, kRunBand);
  svg.Polyline(overlay.PerPeriodFit.Line, kPeriodCurve, 2);
  svg.Polyline(overlay.PerRunFit.Line, kRunCurve, 2);
  svg.Polyline(overlay.PerPeriodSteps, kPeriodSteps, 1.5);
  svg.Polyline(overlay.PerRunSteps, kRunSteps, 1.5);
  for (int flow : overlay.Rug)
    svg.Line(svg.X(flow), svg.Bottom() - 8, svg.X(flow), svg.Bottom(), "black", 0.8);
  // Legend in the upper left, where a distribution function has no points.
  const std::pair<const char*, const char*> legend[] = {
      {kRunSteps, "per run: self-consistent estimate"},
      {kRunCurve, "per run: Weibull fit, 95 % band"},
      {kPeriodSteps, "per period: product-limit estimate"},
      {kPeriodCurve, "per period: Weibull fit, 95 % band"},
      {"black", "breakdown flows (rug)"}};
  double y = SvgPicture::kTop + 16;
  for (const auto& [colour, text] : legend) {
    svg.Line(SvgPicture::kLeft + 10, y - 4, SvgPicture::kLeft + 34, y - 4, colour, 2);
    svg.Text(SvgPicture::kLeft + 40, y, text);
    y += 16;
  }
  // The numbers and the warnings under the plot.
  y = svg.Bottom() + 56;
  for (const std::string& line : numbers) {
    svg.Text(SvgPicture::kLeft, y, line);
    y += 16;
  }
  for (const std::string& warning : warnings) {
    svg.Text(SvgPicture::kLeft, y, "Warning: " + warning, "start", "#c00000");
    y += 16;
  }
  return svg.Finish();
}

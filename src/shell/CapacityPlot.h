#pragma once

#include <string>
#include <vector>

#include "shell/CapacitySummary.h"

// The capacity report as a picture: both empirical distributions (the product-limit steps per
// period and the self-consistent estimate per run), both fitted Weibull curves in their 95 %
// bands, and the breakdown flows as a rug. The curves are computed here in flows and
// probabilities; kavro-batch draws them as SVG or PNG, the capacity window over its own
// axes.

struct PlotPoint {
  double Flow = 0;  // [veh/h]
  double Probability = 0;
};

// A fitted distribution function sampled over the picture's flows, with its 95 % band.
struct PlotCurve {
  bool Shown = false;  // false: the fit has no numbers
  std::vector<PlotPoint> Line;
  std::vector<PlotPoint> Low;
  std::vector<PlotPoint> High;
};

struct CapacityOverlay {
  double MinFlow = 0;  // [veh/h]
  double MaxFlow = 0;
  std::vector<PlotPoint> PerPeriodSteps;  // product-limit staircase from MinFlow to MaxFlow
  std::vector<PlotPoint> PerRunSteps;     // self-consistent estimate, rising across each interval
  PlotCurve PerPeriodFit;
  PlotCurve PerRunFit;
  std::vector<int> Rug;  // breakdown flows [veh/h]
};

/// The curves of both estimates between `minFlow` and `maxFlow` [veh/h], the fits sampled at
/// `samples` flows.
CapacityOverlay CapacityOverlayCurves(const CapacitySummary& summary, double minFlow,
                                      double maxFlow, int samples);

/// The flows a report picture spans: round hundreds around every breakdown, the highest flow
/// and the medians.
void CapacityPlotRange(const CapacitySummary& summary, int& minFlow, int& maxFlow);

/// The lines of numbers under the plot: each estimate's median with its interval, then the runs.
std::vector<TextItem> CapacityLegendNumbers(const CapacitySummary& summary);

/// The report picture as an SVG document of `width` x `height` pixels, its captions from
/// `texts`; `warnings` are written under the plot.
std::string CapacityPlotSvg(const CapacitySummary& summary,
                            const std::vector<std::string>& warnings, const TextTable& texts,
                            int width = 800, int height = 600);

/// The same picture as a PNG file's bytes; false with the reason (no font) in `error`.
bool CapacityPlotPng(const CapacitySummary& summary, const std::vector<std::string>& warnings,
                     const TextTable& texts, std::string& png, std::string& error, int width = 800,
                     int height = 600);

/// A name --plot can draw into: one ending in ".svg" or ".png", in any letter case.
bool IsPlotFileName(const std::string& name);

/// Writes the picture as SVG or PNG, after the name's extension, through a temporary file;
/// false with the reason in `error`, the file then as it was.
bool WriteCapacityPlot(const std::string& fileName, const CapacitySummary& summary,
                       const std::vector<std::string>& warnings, const TextTable& texts,
                       std::string& error);

#include "shell/CapacityRunEstimate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/ProgramError.h"

namespace {

constexpr int kMaxSteps = 500;
// Bounds the rounds of the self-consistent estimate: about this many interval visits.
constexpr size_t kTurnbullWork = 15000000;

// An observation on the log scale of flows divided by the largest flow, so that every log is
// at most 0 and (q / beta)^alpha stays in range for any shape.
struct LogObservation {
  RunObservationKind Kind;
  double Low;        // ln of the scaled L (interval), or of the flow (exact, right-censored)
  double High;       // ln of the scaled U (interval)
  bool LowPositive;  // L > 0: an interval with L = 0 is "at most U"
};

// Log-likelihood, gradient and Hessian in (alpha, b = ln of the scaled beta).
struct LikelihoodSums {
  double Value = 0;
  double Ga = 0, Gb = 0;
  double Haa = 0, Hab = 0, Hbb = 0;
};

// z = (q / beta)^alpha and its derivatives in (alpha, b) for u = ln q - b.
struct ZTerms {
  double z, za, zb, zaa, zab, zbb;
  ZTerms(double alpha, double u) {
    z = std::exp(alpha * u);
    za = u * z;
    zb = -alpha * z;
    zaa = u * u * z;
    zab = -z * (1 + alpha * u);
    zbb = alpha * alpha * z;
  }
};

LikelihoodSums Evaluate(const std::vector<LogObservation>& data, double alpha, double b,
                        bool derivatives) {
  LikelihoodSums s;
  const double logAlpha = std::log(alpha);
  for (const LogObservation& o : data) {
    switch (o.Kind) {
      case RunObservationKind::Exact: {
        const double u = o.Low - b;
        const ZTerms t(alpha, u);
        s.Value += logAlpha + alpha * u - o.Low - t.z;
        if (!derivatives) break;
        s.Ga += 1 / alpha + u - t.za;
        s.Gb += -alpha - t.zb;
        s.Haa += -1 / (alpha * alpha) - t.zaa;
        s.Hab += -1 - t.zab;
        s.Hbb += -t.zbb;
        break;
      }
      case RunObservationKind::RightCensored: {
        const ZTerms t(alpha, o.Low - b);
        s.Value -= t.z;
        if (!derivatives) break;
        s.Ga -= t.za;
        s.Gb -= t.zb;
        s.Haa -= t.zaa;
        s.Hab -= t.zab;
        s.Hbb -= t.zbb;
        break;
      }
      case RunObservationKind::Interval: {
        // ln(S(L) - S(U)) = -z(L) + ln(1 - exp(-(z(U) - z(L)))).
        const ZTerms u(alpha, o.High - b);
        const ZTerms l = o.LowPositive ? ZTerms(alpha, o.Low - b) : ZTerms(0, 0);
        const double zl = o.LowPositive ? l.z : 0;
        const double delta = u.z - zl;
        s.Value += -zl + std::log(-std::expm1(-delta));
        if (!derivatives) break;
        // With D = S(L) - S(U): rl = S(L) / D, ru = S(U) / D = rl - 1.
        const double rl = 1 / -std::expm1(-delta);
        const double ru = rl - 1;
        double ga = 0, gb = 0, haa = 0, hab = 0, hbb = 0;
        if (o.LowPositive) {
          ga -= rl * l.za;
          gb -= rl * l.zb;
          haa += rl * (l.za * l.za - l.zaa);
          hab += rl * (l.za * l.zb - l.zab);
          hbb += rl * (l.zb * l.zb - l.zbb);
        }
        if (ru > 0) {
          ga += ru * u.za;
          gb += ru * u.zb;
          haa -= ru * (u.za * u.za - u.zaa);
          hab -= ru * (u.za * u.zb - u.zab);
          hbb -= ru * (u.zb * u.zb - u.zbb);
        }
        s.Ga += ga;
        s.Gb += gb;
        s.Haa += haa - ga * ga;
        s.Hab += hab - ga * gb;
        s.Hbb += hbb - gb * gb;
        break;
      }
    }
  }
  if (!std::isfinite(s.Value)) s.Value = -std::numeric_limits<double>::infinity();
  return s;
}

// Why the likelihood has no maximum, or empty when it has one: when one capacity is consistent
// with every run, a step there explains the data better than any Weibull curve, and the
// likelihood grows towards it without end as the shape grows.
TextItem NoMaximumReason(const std::vector<RunCapacityObservation>& runs) {
  int exact = -1;
  bool oneExact = true;
  int maxLow = 0;       // the highest L of an interval
  int maxCensored = 0;  // the highest right-censored flow
  int minHigh = std::numeric_limits<int>::max();
  for (const RunCapacityObservation& r : runs) {
    switch (r.Kind) {
      case RunObservationKind::Exact:
        if (exact >= 0 && exact != r.High) oneExact = false;
        exact = r.High;
        break;
      case RunObservationKind::Interval:
        maxLow = std::max(maxLow, r.Low);
        minHigh = std::min(minHigh, r.High);
        break;
      case RunObservationKind::RightCensored:
        maxCensored = std::max(maxCensored, r.Low);
        break;
    }
  }
  if (exact >= 0) {
    if (oneExact && maxLow < exact && minHigh >= exact && maxCensored <= exact)
      return {"LabelFitEveryRunAt", {std::to_string(exact)}};
    return {};
  }
  if (std::max(maxLow, maxCensored) < minHigh)
    return {"LabelFitEveryRunBetween",
            {std::to_string(std::max(maxLow, maxCensored)), std::to_string(minHigh)}};
  return {};
}

// Starting values from the flows at the breakdowns: on the log scale a Weibull capacity follows
// the smallest-extreme-value law with standard deviation pi / (alpha sqrt 6).
void StartingValues(const std::vector<LogObservation>& data, double& alpha, double& b) {
  double sum = 0, sumSquares = 0;
  int n = 0;
  for (const LogObservation& o : data) {
    if (o.Kind == RunObservationKind::RightCensored) continue;
    const double l = o.Kind == RunObservationKind::Interval ? o.High : o.Low;
    sum += l;
    sumSquares += l * l;
    ++n;
  }
  const double mean = sum / n;
  const double sd = n > 1 ? std::sqrt(std::max(sumSquares / n - mean * mean, 0.0)) : 0;
  alpha = 3.141592653589793 / (std::sqrt(6.0) * std::max(sd, 1e-3));
  b = mean + 0.5772156649015329 / alpha;
}

}  // namespace

std::vector<RunCapacityObservation> RunObservations(
    const std::vector<CapacityObservation>& observations) {
  std::vector<RunCapacityObservation> runs;
  size_t i = 0;
  while (i < observations.size()) {
    const int run = observations[i].Run;
    int highest = -1;  // the highest flow of the run's periods before its breakdown
    bool brokeDown = false;
    int breakdownFlow = 0;
    for (; i < observations.size() && observations[i].Run == run; ++i) {
      if (observations[i].Breakdown) {
        brokeDown = true;
        breakdownFlow = observations[i].Flow;
      } else {
        highest = std::max(highest, observations[i].Flow);
      }
    }
    RunCapacityObservation r;
    r.Run = run;
    if (!brokeDown) {
      r.Kind = RunObservationKind::RightCensored;
      r.Low = highest;
    } else if (highest < 0 || breakdownFlow <= highest) {
      // The run carried its highest flow and broke down at no more than that: one capacity
      // cannot explain both, so the run counts as the highest flow it carried, the flow its
      // batch result reports.
      r.Kind = RunObservationKind::Exact;
      r.Low = r.High = std::max(highest, breakdownFlow);
    } else {
      r.Kind = RunObservationKind::Interval;
      r.Low = highest;
      r.High = breakdownFlow;
    }
    runs.push_back(r);
  }
  return runs;
}

double RunLogLikelihood(const std::vector<RunCapacityObservation>& runs, double shape,
                        double scale) {
  double value = 0;
  auto survival = [&](double q) { return std::exp(-std::pow(q / scale, shape)); };
  for (const RunCapacityObservation& r : runs) {
    switch (r.Kind) {
      case RunObservationKind::Exact: {
        const double z = std::pow(r.High / scale, shape);
        value += std::log(shape / scale) + (shape - 1) * std::log(r.High / scale) - z;
        break;
      }
      case RunObservationKind::RightCensored:
        value += std::log(survival(r.Low));
        break;
      case RunObservationKind::Interval:
        value += std::log(survival(r.Low) - survival(r.High));
        break;
    }
  }
  return value;
}

WeibullFit FitRunWeibull(const std::vector<RunCapacityObservation>& runs) {
  WeibullFit fit;
  int maxFlow = 0;
  int broken = 0;
  for (const RunCapacityObservation& r : runs) {
    if (r.Kind == RunObservationKind::RightCensored) {
      maxFlow = std::max(maxFlow, r.Low);
      continue;
    }
    ++broken;
    if (r.High <= 0) {
      fit.Failure = {"LabelFitBreakdownAtZero"};
      return fit;
    }
    maxFlow = std::max(maxFlow, r.High);
  }
  if (broken == 0) {
    fit.Failure = {"LabelFitNoBreakdown"};
    return fit;
  }
  fit.Failure = NoMaximumReason(runs);
  if (!fit.Failure.Empty()) return fit;
  std::vector<LogObservation> data;
  data.reserve(runs.size());
  const double logMax = std::log(static_cast<double>(maxFlow));
  for (const RunCapacityObservation& r : runs) {
    // A right-censored flow of 0 says nothing: the capacity is above 0 anyway.
    if (r.Kind == RunObservationKind::RightCensored && r.Low <= 0) continue;
    LogObservation o{r.Kind, 0, 0, r.Low > 0};
    if (r.Low > 0) o.Low = std::log(static_cast<double>(r.Low)) - logMax;
    if (r.Kind == RunObservationKind::Exact) o.Low = std::log(static_cast<double>(r.High)) - logMax;
    if (r.Kind == RunObservationKind::Interval)
      o.High = std::log(static_cast<double>(r.High)) - logMax;
    data.push_back(o);
  }
  // Newton's method in (ln alpha, b), damped (Levenberg-Marquardt) where the likelihood is not
  // concave or a full step would lower it. Working in ln alpha admits any finite shape.
  double alpha = 0, b = 0;
  StartingValues(data, alpha, b);
  LikelihoodSums s = Evaluate(data, alpha, b, true);
  double lambda = 0;
  bool converged = false;
  for (int step = 0; step < kMaxSteps && !converged; ++step) {
    // Gradient and negated Hessian in (A = ln alpha, b).
    const double gA = alpha * s.Ga;
    const double gB = s.Gb;
    const double mAA = -(alpha * alpha * s.Haa + alpha * s.Ga);
    const double mAB = -alpha * s.Hab;
    const double mBB = -s.Hbb;
    const double dAA = mAA + lambda * std::max(std::fabs(mAA), 1e-12);
    const double dBB = mBB + lambda * std::max(std::fabs(mBB), 1e-12);
    const double det = dAA * dBB - mAB * mAB;
    if (!(det > 0) || !(dAA > 0)) {
      lambda = std::max(lambda * 10, 1e-3);
      if (lambda > 1e30) break;
      continue;
    }
    const double stepA = (dBB * gA - mAB * gB) / det;
    const double stepB = (dAA * gB - mAB * gA) / det;
    const double nextAlpha = alpha * std::exp(stepA);
    const double nextB = b + stepB;
    const LikelihoodSums next = Evaluate(data, nextAlpha, nextB, false);
    if (std::isfinite(nextAlpha) && next.Value >= s.Value) {
      converged = std::fabs(stepA) < 1e-10 && std::fabs(stepB) < 1e-12 * std::max(1.0, alpha);
      alpha = nextAlpha;
      b = nextB;
      s = Evaluate(data, alpha, b, true);
      lambda = lambda < 1e-6 ? 0 : lambda / 10;
    } else {
      // No step up from here: at the maximum when the steps have become rounding noise.
      if (lambda > 1e12) {
        converged = std::fabs(gA) < 1e-6 * (1 + std::fabs(s.Value)) &&
                    std::fabs(gB) < 1e-6 * (1 + std::fabs(s.Value));
        break;
      }
      lambda = std::max(lambda * 10, 1e-3);
    }
  }
  if (!converged) {
    fit.Failure = {
        "LabelFitNoMaximum",
        {std::to_string(kMaxSteps), Format("%g", alpha), Format("%g", std::exp(b) * maxFlow)}};
    return fit;
  }
  fit.Shape = alpha;
  fit.Scale = std::exp(b) * maxFlow;
  // The observed information in (ln alpha, ln beta); the gradient term vanishes at the maximum.
  CompleteWeibullFit(fit, -(alpha * alpha * s.Haa), -(alpha * s.Hab), -s.Hbb);
  return fit;
}

std::vector<TurnbullStep> TurnbullEstimate(const std::vector<RunCapacityObservation>& runs) {
  // Each observation is a set of capacities: (L, U], [q, q] or (c, infinity). At one flow a
  // closed left end [q comes first, then right ends q], then open left ends (q.
  enum EndKind { kClosedLeft = 0, kRight = 1, kOpenLeft = 2 };
  struct End {
    long long Flow;
    int Kind;
  };
  constexpr long long kInfinity = std::numeric_limits<long long>::max();
  std::vector<End> ends;
  ends.reserve(2 * runs.size());
  for (const RunCapacityObservation& r : runs) {
    switch (r.Kind) {
      case RunObservationKind::Exact:
        ends.push_back({r.High, kClosedLeft});
        ends.push_back({r.High, kRight});
        break;
      case RunObservationKind::Interval:
        ends.push_back({r.Low, kOpenLeft});
        ends.push_back({r.High, kRight});
        break;
      case RunObservationKind::RightCensored:
        ends.push_back({r.Low, kOpenLeft});
        ends.push_back({kInfinity, kRight});
        break;
    }
  }
  auto before = [](const End& a, const End& b) {
    return a.Flow != b.Flow ? a.Flow < b.Flow : a.Kind < b.Kind;
  };
  std::sort(ends.begin(), ends.end(), before);
  // The innermost intervals: a left end directly followed by a right end.
  struct Innermost {
    End Left, Right;
  };
  std::vector<Innermost> cells;
  for (size_t i = 0; i + 1 < ends.size(); ++i)
    if (ends[i].Kind != kRight && ends[i + 1].Kind == kRight)
      cells.push_back({ends[i], ends[i + 1]});
  if (cells.empty()) return {};
  // Each observation covers a run of consecutive cells: those whose left end is not before its
  // left end and whose right end is not after its right end. Equal ranges are counted once.
  auto firstCell = [&](const End& left) {
    return static_cast<int>(
        std::lower_bound(cells.begin(), cells.end(), left,
                         [&](const Innermost& c, const End& e) { return before(c.Left, e); }) -
        cells.begin());
  };
  auto lastCell = [&](const End& right) {
    return static_cast<int>(std::upper_bound(cells.begin(), cells.end(), right,
                                             [&](const End& e, const Innermost& c) {
                                               return before(e, c.Right);
                                             }) -
                            cells.begin()) -
           1;
  };
  std::vector<std::pair<int, int>> ranges;
  ranges.reserve(runs.size());
  for (const RunCapacityObservation& r : runs) {
    End left{}, right{};
    switch (r.Kind) {
      case RunObservationKind::Exact:
        left = {r.High, kClosedLeft};
        right = {r.High, kRight};
        break;
      case RunObservationKind::Interval:
        left = {r.Low, kOpenLeft};
        right = {r.High, kRight};
        break;
      case RunObservationKind::RightCensored:
        left = {r.Low, kOpenLeft};
        right = {kInfinity, kRight};
        break;
    }
    ranges.push_back({firstCell(left), lastCell(right)});
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<int, int>> distinct;
  std::vector<double> weight;
  for (const auto& range : ranges) {
    if (!distinct.empty() && distinct.back() == range) {
      weight.back() += 1;
      continue;
    }
    distinct.push_back(range);
    weight.push_back(1);
  }
  const int m = static_cast<int>(cells.size());
  const double n = static_cast<double>(runs.size());
  std::vector<double> prefix(m + 1);
  std::vector<double> share(m + 1);
  // One step of the self-consistency equations s_j = 1/n sum_i [j in i] s_j / sum_{k in i} s_k;
  // returns the log-likelihood of `in`.
  auto sweep = [&](const std::vector<double>& in, std::vector<double>& out) {
    prefix[0] = 0;
    for (int j = 0; j < m; ++j) prefix[j + 1] = prefix[j] + in[j];
    std::fill(share.begin(), share.end(), 0.0);
    double logLikelihood = 0;
    for (size_t i = 0; i < distinct.size(); ++i) {
      const auto [first, last] = distinct[i];
      const double covered = prefix[last + 1] - prefix[first];
      if (covered <= 0) {
        logLikelihood = -std::numeric_limits<double>::infinity();
        continue;
      }
      logLikelihood += weight[i] * std::log(covered);
      share[first] += weight[i] / covered;
      share[last + 1] -= weight[i] / covered;
    }
    double running = 0;
    for (int j = 0; j < m; ++j) {
      running += share[j];
      out[j] = in[j] * running / n;
    }
    return logLikelihood;
  };
  // The plain iteration creeps when many intervals overlap; each round extrapolates along two
  // steps (squared extrapolation, the jump shortened until the likelihood does not fall). The
  // likelihood is flat along the masses of overlapping intervals, so that the last digits take
  // very long: the rounds are bounded by a budget of work. With 10^4 runs the distribution is
  // then within 0.0003 of a sixteen times longer iteration, with 10^5 runs within 0.004.
  const size_t work = distinct.size() + static_cast<size_t>(m);
  const int rounds = static_cast<int>(std::clamp<size_t>(kTurnbullWork / work, 200, 20000));
  std::vector<double> mass(m, 1.0 / m), one(m), two(m), jump(m), three(m);
  for (int round = 0; round < rounds; ++round) {
    const double start = sweep(mass, one);
    sweep(one, two);
    double rr = 0, vv = 0;
    for (int j = 0; j < m; ++j) {
      const double r = one[j] - mass[j];
      const double v = two[j] - 2 * one[j] + mass[j];
      rr += r * r;
      vv += v * v;
    }
    double alpha = vv > 0 ? std::min(-std::sqrt(rr / vv), -1.0) : -1.0;
    bool better = false;
    for (int attempt = 0; attempt < 6 && alpha < -1.0 && !better; ++attempt) {
      double total = 0;
      for (int j = 0; j < m; ++j) {
        const double r = one[j] - mass[j];
        const double v = two[j] - 2 * one[j] + mass[j];
        jump[j] = std::max(mass[j] - 2 * alpha * r + alpha * alpha * v, 0.0);
        total += jump[j];
      }
      for (double& s : jump) s /= total;
      better = total > 0 && sweep(jump, three) >= start;
      alpha = (alpha - 1) / 2;
    }
    const std::vector<double>& next = better ? three : two;
    double change = 0;
    for (int j = 0; j < m; ++j) change = std::max(change, std::fabs(next[j] - mass[j]));
    mass = next;
    if (change < 1e-10) break;
  }
  std::vector<TurnbullStep> steps;
  double total = 0;
  for (int j = 0; j < m; ++j) {
    total += mass[j];
    // The iteration drives the mass of some intervals towards 0 without reaching it.
    if (mass[j] < 1e-6) continue;
    TurnbullStep step;
    step.Low = static_cast<int>(cells[j].Left.Flow);
    step.Unbounded = cells[j].Right.Flow == kInfinity;
    step.High = step.Unbounded ? step.Low : static_cast<int>(cells[j].Right.Flow);
    step.Probability = mass[j];
    step.Distribution = std::min(total, 1.0);
    steps.push_back(step);
  }
  return steps;
}

#pragma once

#include <QImage>
#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "shell/CapacityEstimate.h"
#include "shell/CapacitySummary.h"

class QAction;
class QLabel;

// The capacity distribution window: the highest flows the batch runs reported, sorted and drawn
// against their cumulative probability, with mean, median and standard deviation. It reads the
// batch grid's statuses whenever it is shown, resized or refreshed (F5), and keeps nothing else.
// A menu entry, off by default, lays both estimates that count runs without breakdown over it,
// as kavro-batch --plot draws them: per period the product-limit steps and the fitted Weibull
// curve, per run the self-consistent estimate and its Weibull curve, each curve in its 95 %
// band, and the breakdown flows as a rug. Under the picture the warnings say when the estimate
// is not to be trusted. File, Save picture as writes the picture as PNG, or the report as SVG.
class TFormCapacity : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormCapacity(QWidget* parent = nullptr);

  /// Where the statuses of the batch grid come from, in row order.
  void SetStatusSource(std::function<std::vector<std::string>()> source) {
    statuses_ = std::move(source);
  }
  /// Where the capacity observations of the batch come from (the overlay).
  void SetObservationSource(std::function<std::vector<CapacityObservation>()> source) {
    observations_ = std::move(source);
  }

  /// What the warnings look at besides the observations: the batch's detectors, its origins.
  void SetBatchFactsSource(std::function<CapacityBatchFacts()> source) {
    facts_ = std::move(source);
  }
  /// The warm-up of the estimate [s]: periods ending before it are left out.
  void SetWarmUpSource(std::function<int()> source) { warmUp_ = std::move(source); }
  /// The program's text table, which words the warnings and the estimate's numbers; the
  /// built-in wording without one.
  void SetTexts(const TextTable* texts) { tableTexts_ = texts; }
  using FileChooser = std::function<bool(const std::string& filter, std::string& name)>;
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  /// Reads the grid and draws the picture.
  void Redraw();
  const QImage& Picture() const { return picture_; }
  /// The overlay text under the summary; empty while the overlay is off.
  const std::string& EstimateText() const { return estimateText_; }
  /// The warnings under the picture, one a line.
  const std::vector<std::string>& Warnings() const { return warnings_; }
  /// Writes the report as SVG for a name ending in ".svg", else the picture as PNG; false
  /// after a message naming the file.
  bool SavePicture(const std::string& fileName);

  QWidget* ImageCapacity = nullptr;
  QAction* ItemRefresh = nullptr;
  QAction* ItemClose = nullptr;
  QAction* ItemCopy = nullptr;
  QAction* ItemShowEstimate = nullptr;
  QAction* ItemSavePictureAs = nullptr;
  QLabel* LabelWarnings = nullptr;

 public slots:
  void ItemRefreshClick() { Redraw(); }
  void ItemCopyClick();
  void ItemSavePictureAsClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DrawEstimate(class QPainter& painter, const struct CapacityMapping& map);
  void Summarize();
  std::string Text(const char* label) const;
  const TextTable& Texts() const;

  std::function<std::vector<std::string>()> statuses_;
  std::function<std::vector<CapacityObservation>()> observations_;
  std::function<CapacityBatchFacts()> facts_;
  std::function<int()> warmUp_;
  FileChooser chooser_;
  QWidget* texts_ = nullptr;  // the hidden labels of the window's own texts
  const TextTable* tableTexts_ = nullptr;
  QImage picture_;
  std::string estimateText_;
  CapacitySummary summary_;
  std::vector<std::string> warnings_;
};

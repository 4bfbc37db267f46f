#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "shell/DetectorValues.h"
#include "views/GraphSeries.h"

class QCheckBox;
class QLabel;
class QMenuBar;
class QToolButton;

// A detector graph: for one detector, a fundamental diagram (q-k, u-q, u-k) or a time series
// (q, k, u, travel time, travel speed against t) over the collected detector periods, one
// coloured series per lane and an optional aggregate over the lanes that carry traffic at the
// detector. A small window on top of the main window; it reads the detector sample store, never
// the kernel. Its picture and its series can be saved, and the picture copied.
class TFormGraph : public QWidget {
  Q_OBJECT

 public:
  explicit TFormGraph(QWidget* parent = nullptr);

  /// The store the graph reads and the detector times and distances of the configuration.
  void SetSource(const DetectorSampleStore* store,
                 std::function<DetectorValueContext(int detector)> context) {
    store_ = store;
    context_ = std::move(context);
  }

  /// A graph of `lanes` lanes of `detector` (from 0) with y over x.
  void SetupGraph(int lanes, int detector, int interval, int firstTime, char xId, char yId);
  /// Redraws with `periods` collected periods.
  void DrawGraph(int periods);

  /// Asks for a file name to save to, given the dialog filter and the default extension.
  using FileChooser =
      std::function<bool(const std::string& filter, const std::string& extension, std::string&)>;
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  /// Writes the picture as PNG or, for a name ending in ".svg", as SVG; false with a message.
  bool SavePicture(const std::string& fileName);
  /// Writes the shown series as tab-separated text; false with a message.
  bool SaveData(const std::string& fileName);
  void ItemSavePictureAsClick();
  void ItemSaveDataAsClick();
  /// Puts the picture on the clipboard.
  void ItemCopyClick();
  /// The text of a label of the window, as patched.
  std::string Text(const char* label) const;
  /// Whether lane `lane` carries traffic at the detector (its series is drawn and counted).
  bool CarriesTraffic(int lane) const;

  int Detector() const { return detector_; }
  char XId() const { return xId_; }
  char YId() const { return yId_; }
  int Divisor() const { return divisor_; }
  const QImage& Picture() const { return picture_; }
  const GraphSeries& Series() const { return series_; }
  const GraphMapping& Mapping() const { return mapping_; }

  QWidget* PanelGraph = nullptr;
  QWidget* PanelAverage = nullptr;
  QToolButton* SpeedButtonMinus = nullptr;
  QToolButton* SpeedButtonPlus = nullptr;
  QLabel* LabelDivisor = nullptr;
  QLabel* PanelCursorPos = nullptr;
  QMenuBar* MainMenu = nullptr;
  std::vector<QCheckBox*> LaneBoxes;
  QCheckBox* CheckBoxAggregate = nullptr;

 public slots:
  void CheckBoxAggregateClick();
  void SpeedButtonClick(int tag);

 protected:
  void resizeEvent(class QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceBoxes();
  void ShowCursorValue(const QPoint& at);
  int LongestTravelTime(int periods) const;
  void AddText(const char* name, const char* text);
  std::string AxisCaption(char id) const;
  std::vector<bool> ShownSeries() const;
  void Report(const char* format, const std::string& fileName, const std::string& error);

  const DetectorSampleStore* store_ = nullptr;
  std::function<DetectorValueContext(int)> context_;
  FileChooser chooser_;
  QWidget* texts_ = nullptr;
  int detector_ = 0;
  int lanes_ = 0;
  int trafficLanes_ = -1;  // lanes counted in the aggregate, -1 before the first set-up
  std::uint32_t trafficMask_ = 0xFFFFFFFFu;
  int periods_ = 0;
  int interval_ = 0;
  int firstTime_ = 0;
  char xId_ = 'k';
  char yId_ = 'q';
  int divisor_ = 1;
  bool aggregateShown_ = false;
  bool marginsSet_ = false;
  int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  QImage picture_;
  GraphSeries series_;
  GraphMapping mapping_;
};

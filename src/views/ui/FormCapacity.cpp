/*
 * Draws the capacity distribution window's picture into an off-screen QImage, then shows, copies
 * or saves it. Each Redraw first summarizes the observations, batch facts and warm-up from the
 * caller's callbacks into summary_ and warnings_. It then reads the highest flows from the batch
 * statuses, draws grid, axes and captions, optionally the estimate overlay, and last the sorted
 * flows against their plotting positions. The image widget only paints picture_, so showing,
 * resizing, refreshing and the overlay toggle all go through Redraw. Copying and PNG saving use
 * the last drawn picture, SVG saving the last summary, and the window's texts come from hidden
 * labels looked up by object name.
 */
#include "views/ui/FormCapacity.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "config/ProgramError.h"
#include "patches/ui/PatchForm.h"
#include "shell/CapacityPlot.h"
#include "shell/MessageLog.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"
#include "views/CapacityPicture.h"

namespace {

const QColor kGray(128, 128, 128);
const QColor kNavy(0, 0, 128);
// Per period as the overlay has always been drawn; per run in blue and purple, as the report
// picture of kavro-batch draws them.
const QColor kStepColor(0, 128, 0);
const QColor kCurveColor(192, 0, 0);
// The band colours are half transparent, so the grid and the other band stay visible beneath them.
const QColor kBandColor(255, 192, 192, 128);
const QColor kRunStepColor(96, 0, 160);
const QColor kRunCurveColor(0, 96, 208);
const QColor kRunBandColor(176, 208, 255, 128);

// Shows the picture; the window draws it whenever it changes size.
class CapacityImage : public QWidget {
 public:
  CapacityImage(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
  }

 private:
  // A reference to the window's picture_, so each repaint shows whatever image the latest Redraw
  // assigned, without handing it over.
  const QImage& picture_;
};

// Text with its top-left corner at (x, top).
void TextAt(QPainter& painter, int x, int top, const QString& text) {
  // drawText places text by its baseline; adding the ascent turns the given top edge into that
  // baseline.
  painter.drawText(x, top + painter.fontMetrics().ascent(), text);
}

}  // namespace

TFormCapacity::TFormCapacity(QWidget* parent) : QMainWindow(parent) {
  setObjectName("FormCapacity");
  auto* central = new QWidget(this);
  // The window's texts live as hidden labels whose object names are the keys that Text looks up;
  // the texts set here are the English defaults.
  texts_ = new QWidget(central);
  texts_->setObjectName("PanelTexts");
  texts_->setVisible(false);
  for (const auto& [name, text] :
       {std::pair{"LabelFormCaption", "Capacity distribution"},
        {"LabelMaximumObservedFlow", "Maximum observed flow [veh/h]"},
        {"LabelProbability", "Probability"},
        {"LabelSummary", "Mean: %d veh/h, median %d veh/h standard deviation %d veh/h"},
        {"LabelNumberOfSimulations", "Number of simulations: %d"},
        {"LabelPictureFilter",
         "PNG pictures (*.png)|*.png|SVG drawings (*.svg)|*.svg|All files (*.*)|*.*"},
        {"LabelCannotSavePicture", "Cannot save the picture to %s: %s"},
        {"LabelError", "Error"}}) {
    auto* label = new QLabel(FromText(text), texts_);
    label->setObjectName(name);
  }
  // The title is read back through the hidden label rather than the literal, so it follows the
  // label's text.
  setWindowTitle(FromText(Text("LabelFormCaption")));
  ImageCapacity = new CapacityImage(picture_, central);
  ImageCapacity->setObjectName("ImageCapacity");
  LabelWarnings = new QLabel(central);
  LabelWarnings->setObjectName("LabelWarnings");
  LabelWarnings->setWordWrap(true);
  LabelWarnings->setStyleSheet("color: rgb(192, 0, 0)");
  LabelWarnings->setVisible(false);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(ImageCapacity, 1);
  column->addWidget(LabelWarnings);
  setCentralWidget(central);
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("MenuFile");
  ItemRefresh = file->addAction("&Refresh");
  ItemRefresh->setObjectName("ItemRefresh");
  ItemRefresh->setShortcut(Qt::Key_F5);
  ItemSavePictureAs = file->addAction("Save picture as ...");
  ItemSavePictureAs->setObjectName("ItemSavePictureAs");
  ItemClose = file->addAction("&Close");
  ItemClose->setObjectName("ItemClose");
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("MenuEdit");
  ItemCopy = edit->addAction("&Copy");
  ItemCopy->setObjectName("ItemCopy");
  ItemCopy->setShortcut(QKeySequence::Copy);
  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("MenuView");
  ItemShowEstimate = view->addAction("&Estimate with runs without breakdown");
  ItemShowEstimate->setObjectName("ItemShowEstimate");
  ItemShowEstimate->setCheckable(true);
  ItemShowEstimate->setChecked(false);
  connect(ItemRefresh, &QAction::triggered, this, &TFormCapacity::ItemRefreshClick);
  connect(ItemClose, &QAction::triggered, this, &QWidget::close);
  connect(ItemCopy, &QAction::triggered, this, &TFormCapacity::ItemCopyClick);
  connect(ItemSavePictureAs, &QAction::triggered, this, &TFormCapacity::ItemSavePictureAsClick);
  // Toggling the overlay redraws at once, because DrawEstimate runs only inside Redraw.
  connect(ItemShowEstimate, &QAction::toggled, this, [this] { Redraw(); });
  resize(640, 480);
}

void TFormCapacity::showEvent(QShowEvent* event) {
  // The title is read again after PatchForm, so it shows the label's text as it stands at this
  // point, and the redraw after the base showEvent uses the same texts.
  PatchForm(this);
  setWindowTitle(FromText(Text("LabelFormCaption")));
  QMainWindow::showEvent(event);
  Redraw();
}

std::string TFormCapacity::Text(const char* label) const {
  auto* widget = texts_->findChild<QLabel*>(label);
  // An unknown label gives an empty string rather than failing.
  return widget ? ToText(widget->text()) : std::string();
}

const TextTable& TFormCapacity::Texts() const {
  // A default-constructed table stands in while SetTexts has not been called or was given null.
  static const TextTable kBuiltIn;
  return tableTexts_ ? *tableTexts_ : kBuiltIn;
}

void TFormCapacity::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The picture is sized to the image widget, so every resize draws it again at the new size.
  Redraw();
}

void TFormCapacity::ItemCopyClick() { QApplication::clipboard()->setImage(picture_); }

void TFormCapacity::ItemSavePictureAsClick() {
  std::string name;
  // Nothing happens without a chooser, or when the chooser returns false.
  if (!chooser_ || !chooser_(Text("LabelPictureFilter"), name)) return;
  SavePicture(name);
}

bool TFormCapacity::SavePicture(const std::string& fileName) {
  std::string text;
  // The test ignores case, so "REPORT.SVG" also gets the SVG report; any other name gets PNG
  // bytes, whatever its extension.
  if (QString::fromStdString(fileName).endsWith(".svg", Qt::CaseInsensitive)) {
    // The SVG is built from the summary and warnings of the last Redraw, not from picture_, so it
    // is the report rather than the screen image.
    text = CapacityPlotSvg(summary_, warnings_, Texts());
  } else {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded in memory and then written byte for byte through the same SaveTextFile
    // call as the SVG.
    picture_.save(&buffer, "PNG");
    text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  std::string error;
  if (SaveTextFile(fileName, text, error)) return true;
  // The message fills the label's two directives with the file name and the error that
  // SaveTextFile reported.
  UserMessage(ReportKind::Error, Text("LabelError"),
              FillStringDirectives(Text("LabelCannotSavePicture"), {fileName, error}));
  return false;
}

// Both estimates of the batch's observations and the warnings about them, shown under the
// picture whether or not the estimate is drawn.
void TFormCapacity::Summarize() {
  const std::vector<CapacityObservation> observations =
      observations_ ? observations_() : std::vector<CapacityObservation>();
  int runs = 0;
  for (size_t i = 0; i < observations.size(); ++i)
    runs += i == 0 || observations[i].Run != observations[i - 1].Run ? 1 : 0;
  // Missing callbacks give no observations, zero warm-up and default batch facts, so the window
  // still draws with nothing connected.
  summary_ = SummarizeCapacity(observations, runs, warmUp_ ? warmUp_() : 0);
  const CapacityBatchFacts facts = facts_ ? facts_() : CapacityBatchFacts();
  warnings_ = AllCapacityWarnings(facts, summary_, Texts());
  QString text;
  for (const std::string& warning : warnings_)
    text +=
        (text.isEmpty() ? "" : "\n") + FromText(Texts().Word({"LabelCapacityWarning", {warning}}));
  LabelWarnings->setText(text);
  LabelWarnings->setVisible(!text.isEmpty());
}

void TFormCapacity::Redraw() {
  // Summarize runs first because DrawEstimate and SVG saving read summary_ and warnings_.
  Summarize();
  CapacityFlows flows = ReadCapacityFlows(statuses_ ? statuses_() : std::vector<std::string>());
  // Width and height are at least 1 pixel, so the QImage is never null, even before the widget is
  // laid out.
  const int width = std::max(ImageCapacity->width(), 1);
  const int height = std::max(ImageCapacity->height(), 1);
  picture_ = QImage(width, height, QImage::Format_RGB32);
  picture_.fill(Qt::white);
  QPainter painter(&picture_);
  painter.setFont(font());
  painter.setPen(Qt::black);
  const QFontMetrics metrics = painter.fontMetrics();
  CapacityMapping map{width, height, flows.Min, flows.Max};
  const int hp = map.PlotHeight();
  // The plot spans x from 40 to width - 25 and y from 20 to PlotHeight() + 20; the drawing below
  // keeps to this frame.
  const int right = width - 25;

  // The tick step depends on how many labels as wide as the largest flow fit into the width - 65
  // pixels of the plot: at width 640 and a 40-pixel label that is 575 / 40 = 14, and never fewer
  // than 2.
  const int labelWidth = metrics.horizontalAdvance(QString::asprintf("%d ", flows.Max));
  const int fit = std::max((width - 65) / std::max(labelWidth, 1), 2);
  const int step = FlowTickStep(flows.Min, flows.Max, fit);
  for (std::int32_t v : FlowTicks(flows.Min, flows.Max, step)) {
    const int x = map.X(v);
    painter.setPen(kGray);
    painter.drawLine(x, 20, x, hp + 20);
    painter.setPen(Qt::black);
    painter.drawLine(x, hp + 20, x, hp + 25);
    const QString label = QString::number(v);
    TextAt(painter, x - metrics.horizontalAdvance(label) / 2, hp + 25, label);
  }
  // Eleven probability lines from 0.0 to 1.0 in steps of 0.1, each with a short tick left of the
  // axis and its label right-aligned to x = 35.
  for (int k = 0; k <= 10; ++k) {
    const double f = k * 0.1;
    const int y = map.Y(f);
    painter.setPen(kGray);
    painter.drawLine(right, y, 40, y);
    painter.setPen(Qt::black);
    painter.drawLine(40, y, 35, y);
    const QString label = QString::asprintf("%.1f ", f);
    TextAt(painter, 35 - metrics.horizontalAdvance(label), y - metrics.height() / 2, label);
  }
  // The axes over the grid: the grid lines at 0 and at the first flow end on them.
  painter.setPen(Qt::black);
  painter.drawLine(40, 20, 40, hp + 20);
  painter.drawLine(40, hp + 20, right, hp + 20);
  const int h = metrics.boundingRect("Xy").height();
  const QString flowCaption = FromText(Text("LabelMaximumObservedFlow"));
  // The flow caption sits right-aligned below the tick labels, and the probability caption sits
  // above the plot's top-left corner.
  TextAt(painter, right - metrics.horizontalAdvance(flowCaption), 3 * h / 2 + hp + 25, flowCaption);
  TextAt(painter, map.X(flows.Min + 2), 20 - h - 4, FromText(Text("LabelProbability")));

  // Cleared on every redraw so that EstimateText stays empty while the overlay is off.
  estimateText_.clear();
  // The estimate goes under the runs' own points, which stay as they always were.
  if (ItemShowEstimate->isChecked()) DrawEstimate(painter, map);
  std::vector<std::int32_t> sorted = flows.Flows;
  std::sort(sorted.begin(), sorted.end());
  const int n = static_cast<int>(sorted.size());
  if (n > 0) {
    // Point i is drawn at probability (i + 1) / (n + 1), so 3 flows sit at 0.25, 0.5 and 0.75 and
    // never at 0 or 1; the polyline starts at the first point itself.
    QPoint last(map.X(sorted[0]), map.Y(1.0 / (n + 1)));
    for (int i = 0; i < n; ++i) {
      const QPoint point(map.X(sorted[i]), map.Y(static_cast<double>(i + 1) / (n + 1)));
      painter.drawLine(last, point);
      last = point;
    }
    // The markers, 8 pixels square with rounded corners, go over the connecting line.
    painter.setPen(kNavy);
    painter.setBrush(kNavy);
    for (int i = 0; i < n; ++i) {
      const int x = map.X(sorted[i]);
      const int y = map.Y(static_cast<double>(i + 1) / (n + 1));
      painter.drawRoundedRect(QRect(QPoint(x - 4, y - 4), QPoint(x + 4, y + 4)), 2, 2);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
  }
  // Mean, median and standard deviation are shown only from two flows on, at the top right above
  // the plot.
  if (n > 1) {
    const CapacityStatistics s = FlowStatistics(sorted, flows.Sum, flows.SumOfSquares);
    const QString summary = FromText(
        FillNumberDirectives(Text("LabelSummary"), {s.Mean, s.Median, s.StandardDeviation}));
    TextAt(painter, right - metrics.horizontalAdvance(summary), 20 - h - 4, summary);
  }
  // The number of simulations is the count of flows drawn, written at the left under the plot.
  TextAt(painter, 40, 3 * h / 2 + hp + 25,
         FromText(FillNumberDirective(Text("LabelNumberOfSimulations"), n)));
  painter.end();
  // The widget paints the new picture_ on its next paint event.
  ImageCapacity->update();
}

// Both estimates that count runs without breakdown: per period the product-limit steps and
// its Weibull curve, per run the self-consistent estimate and its Weibull curve, each curve in
// its 95 % band, the breakdown flows as a rug on the flow axis, and the medians under the
// summary.
void TFormCapacity::DrawEstimate(QPainter& painter, const CapacityMapping& map) {
  const int right = map.Width - 25;
  const int bottom = map.PlotHeight() + 20;
  // One curve sample per pixel column of the plot, and at least 2.
  const CapacityOverlay overlay =
      CapacityOverlayCurves(summary_, map.Min, map.Max, std::max(right - 40 + 1, 2));
  // Flows [veh/h] and probabilities to pixels, unrounded.
  auto point = [&map](const PlotPoint& p) {
    // A linear map over the span from x = 40 to width - 25, with probability 1 at y = 20 and 0 at
    // the flow axis; it is kept unrounded so the curves do not step at whole pixels.
    return QPointF(40 + (p.Flow - map.Min) * (map.Width - 65) / (map.Max - map.Min),
                   (1 - p.Probability) * map.PlotHeight() + 20);
  };
  auto polyline = [&point](const std::vector<PlotPoint>& points) {
    QPolygonF line;
    for (const PlotPoint& p : points) line << point(p);
    return line;
  };
  painter.save();
  // The overlay is clipped to the plot frame, so bands and curves that leave the flow range are
  // cut at the axes; save and restore keep the clip to the overlay alone.
  painter.setClipRect(QRect(QPoint(40, 20), QPoint(right, bottom)));
  const std::pair<const PlotCurve*, QColor> bands[] = {{&overlay.PerPeriodFit, kBandColor},
                                                       {&overlay.PerRunFit, kRunBandColor}};
  for (const auto& [curve, colour] : bands) {
    if (!curve->Shown) continue;
    // Each band is a closed polygon: the upper bound from left to right, then the lower bound back
    // from right to left.
    QPolygonF band = polyline(curve->High);
    const QPolygonF low = polyline(curve->Low);
    for (auto it = low.rbegin(); it != low.rend(); ++it) band << *it;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(band);
  }
  painter.setBrush(Qt::NoBrush);
  const std::pair<const PlotCurve*, QColor> curves[] = {{&overlay.PerPeriodFit, kCurveColor},
                                                        {&overlay.PerRunFit, kRunCurveColor}};
  for (const auto& [curve, colour] : curves) {
    if (!curve->Shown) continue;
    painter.setPen(QPen(colour, 2));
    painter.drawPolyline(polyline(curve->Line));
  }
  // A step line is drawn only when the summary holds its steps, and it goes over the bands and
  // curves.
  if (!summary_.Steps.empty()) {
    painter.setPen(QPen(kStepColor, 2));
    painter.drawPolyline(polyline(overlay.PerPeriodSteps));
  }
  if (!summary_.RunSteps.empty()) {
    painter.setPen(QPen(kRunStepColor, 2));
    painter.drawPolyline(polyline(overlay.PerRunSteps));
  }
  painter.setPen(Qt::black);
  // Each breakdown flow is a 6-pixel tick rising from the flow axis.
  for (int flow : overlay.Rug) {
    const int x = static_cast<int>(point({static_cast<double>(flow), 0}).x());
    painter.drawLine(x, bottom - 6, x, bottom);
  }
  painter.restore();
  // The numbers of both estimates, each in its curve's colour, in the lower right corner of
  // the plot, which distribution curves leave free.
  const std::vector<std::string> lines = Texts().Word(CapacityLegendNumbers(summary_));
  const QColor colours[] = {kRunCurveColor, kCurveColor, Qt::black};
  // The block is placed so its last line ends 10 pixels above the flow axis: three lines of a
  // 15-pixel font with the axis at 400 start at 345.
  int top = bottom - 10 - static_cast<int>(lines.size()) * painter.fontMetrics().height();
  for (size_t i = 0; i < lines.size(); ++i) {
    // EstimateText collects the same lines, joined by newlines.
    estimateText_ += (i == 0 ? "" : "\n") + lines[i];
    const QString text = FromText(lines[i]);
    const int width = painter.fontMetrics().horizontalAdvance(text);
    // On a pale ground, so that the curves running under the text do not cross it out.
    painter.fillRect(right - width - 2, top, width + 4, painter.fontMetrics().height(),
                     QColor(255, 255, 255, 224));
    // The first line takes the per-run curve's colour, the second the per-period curve's, and any
    // further line is black.
    painter.setPen(colours[std::min<size_t>(i, 2)]);
    TextAt(painter, right - width, top, text);
    top += painter.fontMetrics().height();
  }
  painter.setPen(Qt::black);
}

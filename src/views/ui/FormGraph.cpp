/*
 * Draws a detector graph into an off-screen image and shows it in a child panel, with a check box
 * per lane, an aggregate check box and a divisor control placed over the picture. SetSource
 * supplies the sample store and a per-detector context, and SetupGraph sets the detector, lanes,
 * axes and traffic mask. DrawGraph then rebuilds the axis mapping and the series, paints
 * everything into picture_ and asks the panel to repaint. The panel holds a reference to picture_,
 * so every repaint shows the latest drawing. Saving and copying reuse picture_, series_ and
 * mapping_ from the last DrawGraph call, and a click or drag on the panel shows the axis values
 * under the pointer.
 */
#include "views/ui/FormGraph.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "patches/ui/PatchForm.h"
#include "roadview/ui/QtColor.h"
#include "shell/MessageLog.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"
#include "views/LaneColors.h"
#include "views/ui/PictureFile.h"

namespace {

// Shows the graph's picture.
class GraphPanel : public QWidget {
 public:
  // picture_ is held by reference, so the panel always paints whatever image the owning window
  // last assigned to it, without being told about a new image.
  GraphPanel(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
    setMouseTracking(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
  }

 private:
  const QImage& picture_;
};

// The lane index is taken modulo MAX_KAVROLANE, so any lane number picks an entry of the lane
// colour table.
QColor LaneColor(int lane) { return ToQColor(LaneSeriesColor(lane % MAX_KAVROLANE)); }

}  // namespace

// User-visible texts live as hidden QLabels under texts_, looked up by object name in Text(). This
// lets PatchForm replace them like any other widget text before they are read.
TFormGraph::TFormGraph(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("FormGraph");
  texts_ = new QWidget(this);
  texts_->setObjectName("PanelTexts");
  texts_->setVisible(false);
  AddText("LabelDetector", "Detector");
  AddText("LabelTravelTime", "travel time");
  AddText("LabelTravelSpeed", "travel speed");
  AddText("LabelQVehH", "q [veh/h]");
  AddText("LabelKVehKm", "k [veh/km]");
  AddText("LabelUKmH", "u [km/h]");
  AddText("LabelVKmH", "v[km/h]");
  AddText("LabelTS", "t [s]");
  AddText("LabelTSec", "T[s]");
  AddText("LabelHintIndividual", "Show or hide data for lane");
  AddText("LabelHintAggregated", "Show or hide the mean over the lanes that carry traffic");
  AddText("LabelHintDivisor", "Lanes the aggregate flow and density are divided by");
  AddText("LabelPictureFilter",
          "PNG pictures (*.png)|*.png|SVG drawings (*.svg)|*.svg|All files (*.*)|*.*");
  AddText("LabelDataFilter", "Tab-separated text (*.txt)|*.txt|All files (*.*)|*.*");
  AddText("LabelCannotSavePicture", "Cannot save the picture to %s: %s");
  AddText("LabelCannotSaveData", "Cannot save the data to %s: %s");
  AddText("LabelError", "Error");
  AddText("LabelPeriod", "Period");
  AddText("LabelLane", "Lane");
  AddText("LabelAllLanes", "All lanes");

  // The filter routes presses and drags on the panel to ShowCursorValue through eventFilter.
  PanelGraph = new GraphPanel(picture_, this);
  PanelGraph->setObjectName("PanelGraph");
  PanelGraph->installEventFilter(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PanelGraph);

  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  layout->setMenuBar(MainMenu);
  QMenu* file = MainMenu->addMenu("&File");
  file->setObjectName("MenuFile");
  auto add = [this](QMenu* menu, const char* name, const char* caption, void (TFormGraph::*slot)(),
                    QKeySequence shortcut = {}) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, slot);
    return item;
  };
  add(file, "ItemSavePictureAs", "Save picture as ...", &TFormGraph::ItemSavePictureAsClick);
  add(file, "ItemSaveDataAs", "Save data as ...", &TFormGraph::ItemSaveDataAsClick);
  file->addSeparator();
  QAction* close = file->addAction("&Close");
  close->setObjectName("ItemClose");
  connect(close, &QAction::triggered, this, &QWidget::close);
  QMenu* edit = MainMenu->addMenu("&Edit");
  edit->setObjectName("MenuEdit");
  add(edit, "ItemCopy", "&Copy", &TFormGraph::ItemCopyClick, QKeySequence::Copy);

  // Starts unchecked to match aggregateShown_, which CheckBoxAggregateClick toggles.
  CheckBoxAggregate = new QCheckBox("*", PanelGraph);
  CheckBoxAggregate->setObjectName("CheckBoxAggregate");
  CheckBoxAggregate->setChecked(false);
  CheckBoxAggregate->setToolTip(FromText(Text("LabelHintAggregated")));
  connect(CheckBoxAggregate, &QCheckBox::clicked, this, &TFormGraph::CheckBoxAggregateClick);

  // Hidden until the aggregate is shown on a graph with a q or k axis. SetupGraph and
  // CheckBoxAggregateClick decide its visibility.
  PanelAverage = new QWidget(PanelGraph);
  PanelAverage->setObjectName("PanelAverage");
  PanelAverage->setToolTip(FromText(Text("LabelHintDivisor")));
  SpeedButtonMinus = new QToolButton(PanelAverage);
  SpeedButtonMinus->setObjectName("SpeedButtonMinus");
  SpeedButtonMinus->setText("-");
  SpeedButtonPlus = new QToolButton(PanelAverage);
  SpeedButtonPlus->setObjectName("SpeedButtonPlus");
  SpeedButtonPlus->setText("+");
  LabelDivisor = new QLabel("1", PanelAverage);
  LabelDivisor->setObjectName("LabelDivisor");
  LabelDivisor->setAlignment(Qt::AlignCenter);
  auto* average = new QHBoxLayout(PanelAverage);
  average->setContentsMargins(0, 0, 0, 0);
  average->setSpacing(1);
  average->addWidget(SpeedButtonMinus);
  average->addWidget(LabelDivisor);
  average->addWidget(SpeedButtonPlus);
  PanelAverage->adjustSize();
  PanelAverage->setVisible(false);
  connect(SpeedButtonMinus, &QToolButton::clicked, this, [this] { SpeedButtonClick(-1); });
  connect(SpeedButtonPlus, &QToolButton::clicked, this, [this] { SpeedButtonClick(1); });

  PanelCursorPos = new QLabel(PanelGraph);
  PanelCursorPos->setObjectName("PanelCursorPos");
  PanelCursorPos->setAutoFillBackground(true);
  PanelCursorPos->setFrameShape(QFrame::Box);
  PanelCursorPos->setVisible(false);
  resize(420, 320);
}

void TFormGraph::AddText(const char* name, const char* text) {
  auto* label = new QLabel(FromText(text), texts_);
  label->setObjectName(name);
}

std::string TFormGraph::Text(const char* label) const {
  auto* widget = texts_->findChild<QLabel*>(label);
  // A label name that does not exist yields an empty string rather than failing.
  return widget ? ToText(widget->text()) : std::string();
}

// Any id other than q, k, u, v and t falls through to the "T[s]" caption.
std::string TFormGraph::AxisCaption(char id) const {
  switch (id) {
    case 'q':
      return Text("LabelQVehH");
    case 'k':
      return Text("LabelKVehKm");
    case 'u':
      return Text("LabelUKmH");
    case 'v':
      return Text("LabelVKmH");
    case 't':
      return Text("LabelTS");
    default:
      return Text("LabelTSec");
  }
}

bool TFormGraph::CarriesTraffic(int lane) const {
  // The bound check keeps the shift inside the 32 bits of the mask, so lanes beyond 31 count as
  // carrying no traffic.
  return lane >= 0 && lane < 32 && (trafficMask_ & (1u << lane)) != 0;
}

void TFormGraph::SetupGraph(int lanes, int detector, int interval, int firstTime, char xId,
                            char yId) {
  // Runs on every set-up so that patched texts are in place before they are read below for
  // tooltips and the title.
  PatchForm(this);
  detector_ = detector;
  const bool lanesChanged = lanes != lanes_;
  // Lanes that are not paved at the detector (a ramp that ends upstream, say) carry no traffic:
  // they are neither drawn nor counted in the mean per lane.
  trafficMask_ = context_ ? context_(detector).trafficLanes : 0xFFFFFFFFu;
  // Counts the lanes whose mask bit is set. Example: 3 lanes with mask 0b011 give 2.
  int traffic = 0;
  for (int lane = 0; lane < lanes; ++lane)
    if (CarriesTraffic(lane)) ++traffic;
  // With no lane in the mask the count falls back to all lanes, at least 1, so the divisor and its
  // upper bound never become 0.
  if (traffic == 0) traffic = std::max(lanes, 1);
  // The divisor is reset only when the lane count or the traffic count changes, so a divisor the
  // user picked survives a new axis pair. trafficLanes_ starts at -1, so the first set-up always
  // resets it.
  if (lanesChanged || traffic != trafficLanes_) divisor_ = traffic;
  trafficLanes_ = traffic;
  SpeedButtonMinus->setEnabled(divisor_ > 1);
  SpeedButtonPlus->setEnabled(divisor_ < trafficLanes_);
  LabelDivisor->setText(QString::number(divisor_));
  // Lane check boxes are trimmed or added to match `lanes`. Boxes kept from before keep their
  // checked state, and new ones start checked.
  while (static_cast<int>(LaneBoxes.size()) > lanes) {
    delete LaneBoxes.back();
    LaneBoxes.pop_back();
  }
  while (static_cast<int>(LaneBoxes.size()) < lanes) {
    const int lane = static_cast<int>(LaneBoxes.size());
    auto* box = new QCheckBox(QString::number(lane + 1), PanelGraph);
    box->setObjectName(QString("CheckBoxLane%1").arg(lane + 1));
    box->setChecked(true);
    box->setStyleSheet("background: white");
    // Toggling a lane redraws with the current period count; ShownSeries reads the box state.
    connect(box, &QCheckBox::clicked, this, [this] { DrawGraph(periods_); });
    LaneBoxes.push_back(box);
  }
  for (int lane = 0; lane < lanes; ++lane) {
    LaneBoxes[lane]->setToolTip(FromText(Text("LabelHintIndividual")) + " " +
                                QString::number(lane + 1));
    // Lanes without traffic keep a box but hide it; DrawGraph skips their disc and ShownSeries
    // hides their series.
    LaneBoxes[lane]->setVisible(CarriesTraffic(lane));
  }
  CheckBoxAggregate->setStyleSheet("background: white");
  CheckBoxAggregate->setToolTip(FromText(Text("LabelHintAggregated")));
  interval_ = interval;
  firstTime_ = firstTime;
  xId_ = xId;
  yId_ = yId;
  setWindowTitle(FromText(GraphCaption(Text("LabelDetector"), detector, yId, xId,
                                       Text("LabelTravelTime"), Text("LabelTravelSpeed"))));
  const bool qOrK = xId == 'q' || xId == 'k' || yId == 'q' || yId == 'k';
  PanelAverage->setVisible(aggregateShown_ && qOrK);
  lanes_ = lanes;
  PanelCursorPos->setVisible(false);
  // A visible window redraws at once. A hidden one is shown only when the lane count changed, and
  // its resizeEvent then does the drawing.
  if (isVisible())
    DrawGraph(periods_);
  else if (lanesChanged)
    show();
}

int TFormGraph::LongestTravelTime(int periods) const {
  int longest = 0;
  if (!store_) return 0;
  for (int p = 0; p < periods; ++p) {
    const DetectorSample* record = store_->Record(p, detector_);
    if (!record) continue;
    // The lane loop is capped at MAX_KAVROLANE because the per-lane sum and count arrays of a
    // record are indexed by lane.
    for (int lane = 0; lane < lanes_ && lane < MAX_KAVROLANE; ++lane)
      if (record->TravelTimeCount[lane] > 0)
        longest = std::max(
            longest, static_cast<int>(record->TravelTimeSum[lane] / record->TravelTimeCount[lane]));
  }
  return longest;
}

void TFormGraph::DrawGraph(int periods) {
  periods_ = std::max(periods, 0);
  const QSize size = PanelGraph->size();
  // The image is at least 1 by 1 pixel, so the painter has a valid device even for a panel that is
  // not yet laid out.
  picture_ = QImage(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
  QPainter painter(&picture_);
  painter.setFont(font());
  const QFontMetrics metrics = painter.fontMetrics();
  const int hXy = metrics.boundingRect("Xy").height();
  // Margins come from the font on the first draw only and are kept for later draws. The left
  // margin fits four digits and the right margin fits the widest axis caption.
  if (!marginsSet_) {
    left_ = metrics.horizontalAdvance("0000") + 6;
    right_ = metrics.horizontalAdvance(FromText(Text("LabelKVehKm"))) + 4;
    top_ = hXy / 2;
    bottom_ = hXy + 4;
    marginsSet_ = true;
  }
  const int width = picture_.width();
  const int height = picture_.height();
  const DetectorValueContext context = context_ ? context_(detector_) : DetectorValueContext{};
  // The time of the latest period drawn: at the set-up of a run the time axis starts short.
  const int latest = (periods_ - 1) * interval_ + firstTime_;
  mapping_ = GraphMapping{width, height, left_, right_, top_, bottom_, {}, {}};
  // Both scales get the latest time and the longest mean travel time, so either axis can be a time
  // or a travel time axis.
  GraphAxisScale(xId_, latest, LongestTravelTime(periods_), mapping_.XScale);
  GraphAxisScale(yId_, latest, LongestTravelTime(periods_), mapping_.YScale);
  mapping_.XScale.Caption = AxisCaption(xId_);
  mapping_.YScale.Caption = AxisCaption(yId_);
  // Never reads more periods than the store holds, and none without a store.
  const int periodsToDraw = store_ ? std::min(periods_, store_->PeriodCount()) : 0;
  series_ = BuildGraphSeries(
      [&](char id, int period, float* perLane) {
        // The first period spans context.FirstTime and later ones context.Interval. That length
        // goes with the divisor and lane count into ComputeDetectorValues.
        const int length = period == 0 ? context.FirstTime : context.Interval;
        return ComputeDetectorValues(*store_, id, period, detector_, perLane, divisor_, lanes_,
                                     length, context);
      },
      xId_, yId_, periodsToDraw, lanes_);
  // For a very narrow panel, mapping_ and series_ are still updated, so saving data keeps working,
  // but nothing is painted.
  if (width < 10) {
    PanelGraph->update();
    return;
  }
  picture_.fill(Qt::white);
  painter.setPen(Qt::black);
  const GraphMapping& map = mapping_;
  const int x0 = map.X(map.XScale.Min);
  const int y0 = map.Y(map.YScale.Min);
  // The x axis runs from the right edge to the origin, and the y axis from the origin up to the
  // top edge.
  painter.drawLine(width, y0, x0, y0);
  painter.drawLine(x0, y0, x0, 0);
  const int digitHeight = metrics.boundingRect("0").height();
  // Ticks go every Major step from Min to Max. The 0.001 slack keeps the last tick when float
  // addition lands just above Max, and labels are truncated to whole numbers.
  for (float v = map.XScale.Min; v <= map.XScale.Max + 0.001f; v += map.XScale.Major) {
    const int x = map.X(v);
    painter.drawLine(x, y0 + 2, x, y0);
    const QString label = QString::asprintf("%d", static_cast<int>(v));
    painter.drawText(x - metrics.horizontalAdvance(label) / 2,
                     y0 + digitHeight / 2 - 3 + metrics.ascent(), label);
  }
  const QString xCaption = FromText(map.XScale.Caption);
  painter.drawText(width - metrics.horizontalAdvance(xCaption) - 3,
                   y0 - metrics.height() - 1 + metrics.ascent(), xCaption);
  for (float v = map.YScale.Min; v <= map.YScale.Max + 0.001f; v += map.YScale.Major) {
    const int y = map.Y(v);
    painter.drawLine(x0 - 2, y, x0, y);
    const QString label = QString::asprintf("%d", static_cast<int>(v));
    painter.drawText(x0 - 4 - metrics.horizontalAdvance(label),
                     y - metrics.height() / 2 + metrics.ascent(), label);
  }
  painter.drawText(x0 + 2, metrics.ascent(), FromText(map.YScale.Caption));

  // The boxes must be placed before the discs are drawn, because each disc is centred 8 pixels
  // left of its box's current geometry.
  PlaceBoxes();
  // Discs left of the boxes in the series colours.
  painter.setPen(Qt::black);
  for (int lane = 0; lane < lanes_; ++lane) {
    if (!CarriesTraffic(lane)) continue;
    const QRect box = LaneBoxes[lane]->geometry();
    painter.setBrush(LaneColor(lane));
    painter.drawEllipse(QPoint(box.left() - 8, box.center().y()), 4, 4);
  }
  painter.setBrush(Qt::black);
  const QRect aggregate = CheckBoxAggregate->geometry();
  painter.drawEllipse(QPoint(aggregate.left() - 8, aggregate.center().y()), 4, 4);

  const std::vector<bool> shown = ShownSeries();
  std::vector<GraphSegment> segments;
  std::vector<GraphMarker> markers;
  // GraphGeometry turns the shown series into line segments and marker points in pixels.
  GraphGeometry(series_, map, shown, segments, markers);
  painter.setPen(Qt::black);
  for (const GraphSegment& s : segments) painter.drawLine(s.X0, s.Y0, s.X1, s.Y1);
  for (const GraphMarker& m : markers) {
    // Series indexes below lanes_ are lanes in their lane colour. The index equal to lanes_ is the
    // aggregate, drawn in black.
    painter.setBrush(m.Series < lanes_ ? LaneColor(m.Series) : QColor(Qt::black));
    painter.drawEllipse(QPoint(m.X, m.Y), 4, 4);
  }
  // The painter is ended before the update so the panel paints a finished image.
  painter.end();
  PanelGraph->update();
}

std::vector<bool> TFormGraph::ShownSeries() const {
  // There is one entry per lane plus a last one, at index lanes_, for the aggregate.
  std::vector<bool> shown(lanes_ + 1);
  for (int lane = 0; lane < lanes_; ++lane)
    shown[lane] = CarriesTraffic(lane) && LaneBoxes[lane]->isChecked();
  shown[lanes_] = aggregateShown_;
  return shown;
}

void TFormGraph::PlaceBoxes() {
  const int height = PanelGraph->height();
  const int width = PanelGraph->width();
  const int hXy = fontMetrics().boundingRect("Xy").height();
  const int boxWidth = std::max(right_ - 16, 24);
  // span is the height left for the lane boxes after the bottom margin, one text line, the divisor
  // panel and 20 pixels of spacing.
  const int span = height - bottom_ - hXy - PanelAverage->sizeHint().height() - 20;
  // Lane boxes are spread evenly from the top down to span. Example: span 200 with 4 lanes puts
  // them at y 0, 50, 100 and 150.
  for (int lane = 0; lane < lanes_; ++lane)
    LaneBoxes[lane]->setGeometry(width - boxWidth, lane * span / std::max(lanes_, 1), boxWidth,
                                 LaneBoxes[lane]->sizeHint().height());
  // The aggregate box sits at span, and the divisor panel right below it, flush with the right
  // edge.
  CheckBoxAggregate->setGeometry(width - boxWidth, span, boxWidth,
                                 CheckBoxAggregate->sizeHint().height());
  PanelAverage->move(width - PanelAverage->sizeHint().width(),
                     span + CheckBoxAggregate->sizeHint().height());
  PanelAverage->resize(PanelAverage->sizeHint());
}

void TFormGraph::CheckBoxAggregateClick() {
  // The state is toggled here and the box is set from it, so aggregateShown_ and the check box
  // cannot drift apart.
  aggregateShown_ = !aggregateShown_;
  CheckBoxAggregate->setChecked(aggregateShown_);
  const bool qOrK = xId_ == 'q' || xId_ == 'k' || yId_ == 'q' || yId_ == 'k';
  PanelAverage->setVisible(aggregateShown_ && qOrK);
  DrawGraph(periods_);
}

void TFormGraph::SpeedButtonClick(int tag) {
  // The divisor is clamped to 1 through the traffic-lane count. Example: with 3 traffic lanes, +
  // at 3 stays 3 and - at 1 stays 1.
  divisor_ = std::clamp(divisor_ + tag, 1, std::max(trafficLanes_, 1));
  SpeedButtonMinus->setEnabled(divisor_ > 1);
  SpeedButtonPlus->setEnabled(divisor_ < trafficLanes_);
  LabelDivisor->setText(QString::number(divisor_));
  DrawGraph(periods_);
}

void TFormGraph::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The shown value belonged to the old mapping, so it is hidden before the redraw at the new
  // size.
  PanelCursorPos->setVisible(false);
  DrawGraph(periods_);
}

void TFormGraph::ShowCursorValue(const QPoint& at) {
  const GraphMapping& map = mapping_;
  // "Inside" means the plot area: from the y axis to the right margin, and from the top margin
  // down to the x axis.
  const bool inside = at.x() >= map.X(map.XScale.Min) && at.x() <= map.Width - map.Right &&
                      at.y() >= map.Top && at.y() <= map.Y(map.YScale.Min);
  PanelGraph->setCursor(inside ? Qt::CrossCursor : Qt::ArrowCursor);
  if (!inside) {
    PanelCursorPos->setVisible(false);
    return;
  }
  PanelCursorPos->setText(
      QString("%1, %2").arg(std::lround(map.XValue(at.x()))).arg(std::lround(map.YValue(at.y()))));
  PanelCursorPos->adjustSize();
  int x = at.x();
  // The label is put left of the pointer when there is room for it there; otherwise it starts at
  // the pointer.
  if (x > PanelCursorPos->width()) x -= PanelCursorPos->width();
  PanelCursorPos->move(x, at.y());
  PanelCursorPos->setVisible(true);
  // Raised so the label stays above the check boxes placed on the panel.
  PanelCursorPos->raise();
}

bool TFormGraph::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PanelGraph) {
    // A press, or a move with a button held, shows the value and is consumed. Plain hovering is
    // not handled, since the panel does not track the mouse.
    if (event->type() == QEvent::MouseButtonPress) {
      ShowCursorValue(static_cast<QMouseEvent*>(event)->pos());
      return true;
    }
    if (event->type() == QEvent::MouseMove &&
        static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) {
      ShowCursorValue(static_cast<QMouseEvent*>(event)->pos());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormGraph::Report(const char* format, const std::string& fileName, const std::string& error) {
  // The pattern's %s directives are filled with the file name, then the error.
  UserMessage(ReportKind::Error, Text("LabelError"),
              FillStringDirectives(Text(format), {fileName, error}));
}

bool TFormGraph::SavePicture(const std::string& fileName) {
  std::string error;
  if (WritePictureFile(picture_, fileName, windowTitle(), error)) return true;
  Report("LabelCannotSavePicture", fileName, error);
  return false;
}

bool TFormGraph::SaveData(const std::string& fileName) {
  GraphTextWords words;
  words.period = Text("LabelPeriod");
  words.lane = Text("LabelLane");
  words.aggregate = Text("LabelAllLanes");
  // Only the series that are currently shown are written, with the axis captions and the period,
  // lane and all-lanes words from the window's texts.
  const std::string text = GraphSeriesText(series_, ShownSeries(), mapping_.XScale.Caption,
                                           mapping_.YScale.Caption, words);
  std::string error;
  if (SaveTextFile(fileName, text, error)) return true;
  Report("LabelCannotSaveData", fileName, error);
  return false;
}

void TFormGraph::ItemSavePictureAsClick() {
  std::string name;
  // Without a chooser, or when the chooser returns false, nothing is saved.
  if (chooser_ && chooser_(Text("LabelPictureFilter"), "png", name)) SavePicture(name);
}

void TFormGraph::ItemSaveDataAsClick() {
  std::string name;
  if (chooser_ && chooser_(Text("LabelDataFilter"), "txt", name)) SaveData(name);
}

// Copies the image from the last DrawGraph call, as it currently stands.
void TFormGraph::ItemCopyClick() { QGuiApplication::clipboard()->setImage(picture_); }

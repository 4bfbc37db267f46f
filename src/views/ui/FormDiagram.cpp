/*
 * Implements the shared position-time window: DrawFrame redraws the axes, labels, colour scale and
 * lane boxes and starts a ten-tick countdown, and the 100 ms timer calls DrawContents when it runs
 * out. DrawContents copies the mapping, lets the subclass's DrawLayer fill a raster while the
 * progress callback runs pending events, and abandons the drawing as soon as anything restarts the
 * countdown or hides the window. The image widget paints frame_, then contents_ offset by the left
 * margin, then the right-button selection, and passes mouse events back for the read-out and
 * rectangle zoom. Labels live as hidden QLabel children of texts_, so text patches reach them by
 * object name.
 */
#include "views/ui/FormDiagram.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "config/ProgramError.h"
#include "patches/ui/PatchForm.h"
#include "roadview/RoadColors.h"
#include "roadview/ui/QtColor.h"
#include "shell/MessageLog.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"
#include "views/LaneColors.h"
#include "views/ui/PictureFile.h"

namespace {

// The plot background; it matches the grey that DrawContents fills the layer with, so undrawn
// parts of the contents look like the empty frame.
const QColor kSilver(192, 192, 192);
// Below this width of the image widget neither the frame nor the contents is drawn.
constexpr int kMinimumWidth = 100;
// Pending events run after this many points or tracks of drawing, so a click or a scroll is
// answered within a few milliseconds while a long redraw goes on.
constexpr long long kPointsBetweenEvents = 20000;
constexpr int kTracksBetweenEvents = 500;
// The status text gains one dot per this many drawn points.
constexpr long long kPointsPerDot = 50000;

}  // namespace

// The frame bitmap with the contents layer over the plot and the selection rectangle.
class TDiagramImage : public QWidget {
 public:
  // Mouse tracking delivers move events with no button held, which ImageMouseMove needs to switch
  // the cursor shape over the plot.
  explicit TDiagramImage(TFormDiagram* form) : QWidget(form), form_(form) {
    setObjectName("ImageFrame");
    setMouseTracking(true);
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  // The selection is drawn with XOR so it stays visible over both the grey frame and any colour in
  // the contents.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, form_->frame_);
    if (form_->contentsVisible_ && form_->mapping_)
      painter.drawImage(form_->mapping_->Margins().left, 0, form_->contents_);
    QRect selection = form_->Selection();
    if (!selection.isEmpty()) {
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter.setPen(Qt::white);
      painter.drawRect(selection);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    form_->ImageMouseDown(e->button(), e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    form_->ImageMouseMove(e->buttons(), e->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    form_->ImageMouseUp(e->button(), e->position().toPoint());
  }
  // DrawFrame itself ignores sizes below the minimum width and calls made while hidden.
  void resizeEvent(QResizeEvent*) override { form_->DrawFrame(); }

 private:
  TFormDiagram* form_;
};

TFormDiagram::TFormDiagram(QWidget* parent) : QWidget(parent, Qt::Window) {
  // A hidden panel serves as the text store: Text finds its labels by object name, so PatchForm
  // can change them like visible labels.
  texts_ = new QWidget(this);
  texts_->setObjectName("PanelTexts");
  texts_->setVisible(false);
  AddText("LabelXM", "x [m]");
  AddText("LabelTS", "t [s]");
  AddText("LabelUpdatePending", "Update pending ...");
  AddText("LabelCalculating", "Calculating ...");
  AddText("LabelSavePicture", "Save picture as ...");
  AddText("LabelPictureFilter",
          "PNG pictures (*.png)|*.png|SVG drawings (*.svg)|*.svg|All files (*.*)|*.*");
  AddText("LabelCannotSavePicture", "Cannot save the picture to %s: %s");
  AddText("LabelError", "Error");

  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  QMenu* file = MainMenu->addMenu("&File");
  file->setObjectName("MenuFile");
  QAction* save = file->addAction("Save picture as ...");
  save->setObjectName("ItemSavePictureAs");
  connect(save, &QAction::triggered, this, &TFormDiagram::ItemSavePictureAsClick);
  file->addSeparator();
  QAction* close = file->addAction("&Close");
  close->setObjectName("ItemClose");
  connect(close, &QAction::triggered, this, &QWidget::close);

  ImageFrame = new TDiagramImage(this);
  TrackBarZoomX = new QSlider(Qt::Horizontal, this);
  TrackBarZoomX->setObjectName("TrackBarZoomX");
  TrackBarZoomX->setRange(0, DIAGRAM_ZOOM_X_MAX);
  TrackBarZoomX->setToolTip("Zoom position axis");
  TrackBarZoomY = new QSlider(Qt::Vertical, this);
  TrackBarZoomY->setObjectName("TrackBarZoomY");
  TrackBarZoomY->setRange(0, DIAGRAM_ZOOM_Y_MAX);
  TrackBarZoomY->setInvertedAppearance(true);  // no zoom at the bottom, the largest at the top
  TrackBarZoomY->setValue(DIAGRAM_ZOOM_Y_MAX);
  TrackBarZoomY->setToolTip("Zoom time axis");
  ScrollBarScrollX = new QScrollBar(Qt::Horizontal, this);
  ScrollBarScrollX->setObjectName("ScrollBarScrollX");
  ScrollBarScrollX->setRange(0, DIAGRAM_SCROLL_X_MAX);
  ScrollBarScrollY = new QScrollBar(Qt::Vertical, this);
  ScrollBarScrollY->setObjectName("ScrollBarScrollY");
  ScrollBarScrollY->setRange(0, DIAGRAM_SCROLL_Y_MAX);
  ScrollBarScrollY->setValue(DIAGRAM_SCROLL_Y_MAX);
  // Each zoom or scroll change redraws the frame, except while ApplyView sets all four controls at
  // once.
  for (QAbstractSlider* control : std::initializer_list<QAbstractSlider*>{
           TrackBarZoomX, TrackBarZoomY, ScrollBarScrollX, ScrollBarScrollY})
    connect(control, &QAbstractSlider::valueChanged, this, [this] { ControlsChanged(); });

  PanelCheckBoxes = new QWidget(this);
  PanelCheckBoxes->setObjectName("PanelCheckBoxes");
  // Room for the colour disc and the number of lane 12 beside the check mark.
  {
    QCheckBox probe("12");
    probe.setIcon(QIcon(QPixmap(9, 9)));
    PanelCheckBoxes->setFixedWidth(probe.sizeHint().width() + 20);
  }
  ImageScale = new QLabel(this);
  ImageScale->setObjectName("ImageScale");
  ImageScale->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ImageScale->hide();
  // A child of the image widget, so the frame coordinates ImageMouseDown passes to move() place it
  // over the plot.
  PanelCursorPos = new QLabel(ImageFrame);
  PanelCursorPos->setObjectName("PanelCursorPos");
  PanelCursorPos->setAutoFillBackground(true);
  PanelCursorPos->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PanelCursorPos->hide();

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(false);
  ImageBusy = new QLabel("\u231B", this);  // hourglass
  ImageBusy->setObjectName("ImageBusy");
  ImageBusy->setToolTip("Drawing");
  ImageBusy->hide();
  ImageTimeOut = new QLabel("\u23F1", this);  // stopwatch
  ImageTimeOut->setObjectName("ImageTimeOut");
  ImageTimeOut->setToolTip("Update pending");
  ImageTimeOut->hide();
  StatusBar->addPermanentWidget(ImageTimeOut);
  StatusBar->addPermanentWidget(ImageBusy);

  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  grid->addWidget(TrackBarZoomY, 0, 0);
  grid->addWidget(ImageFrame, 0, 1);
  grid->addWidget(ImageScale, 0, 2);
  grid->addWidget(ScrollBarScrollY, 0, 3);
  grid->addWidget(PanelCheckBoxes, 0, 4);
  grid->addWidget(ScrollBarScrollX, 1, 1);
  grid->addWidget(TrackBarZoomX, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 0);
  layout->setMenuBar(MainMenu);
  layout->addLayout(grid, 1);
  layout->addWidget(StatusBar);

  // Each 100 ms tick counts the redraw countdown down; a countdown of 10 therefore draws the
  // contents about one second after the last change.
  TimerStartDrawContents = new QTimer(this);
  TimerStartDrawContents->setObjectName("TimerStartDrawContents");
  TimerStartDrawContents->setInterval(100);
  connect(TimerStartDrawContents, &QTimer::timeout, this,
          &TFormDiagram::TimerStartDrawContentsTimer);
  TimerStartDrawContents->start();
  resize(760, 560);
}

TFormDiagram::~TFormDiagram() = default;

void TFormDiagram::AddText(const char* name, const char* text) {
  auto* label = new QLabel(FromText(text), texts_);
  label->setObjectName(name);
}

// An unknown label name yields an empty string.
std::string TFormDiagram::Text(const char* label) const {
  auto* widget = texts_->findChild<QLabel*>(label);
  return widget ? ToText(widget->text()) : std::string();
}

void TFormDiagram::SetStatusText(const QString& text) { StatusBar->showMessage(text); }

void TFormDiagram::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Texts are patched before the first frame is drawn, since DrawFrame reads the axis captions.
  ApplyTextsOnce();
  DrawFrame();
}

// The interface text patches apply when the window first shows, before anything is drawn.
void TFormDiagram::ApplyTextsOnce() {
  // showEvent and DrawFrame both call this; whichever runs first patches, later calls return at
  // once.
  if (textsShown_) return;
  textsShown_ = true;
  PatchForm(this);
  ShowTexts();
}

// The frame is redrawn by the image widget's own resize event, not here.
void TFormDiagram::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

DiagramView TFormDiagram::CurrentView() const {
  DiagramView view;
  view.zoomX = TrackBarZoomX->value();
  view.zoomY = TrackBarZoomY->value();
  view.scrollX = ScrollBarScrollX->value();
  view.scrollY = ScrollBarScrollY->value();
  return view;
}

void TFormDiagram::ApplyView(const DiagramView& view) {
  // The flag keeps each setValue from triggering its own DrawFrame with a half-applied view; one
  // DrawFrame follows with all four values set.
  applyingView_ = true;
  TrackBarZoomX->setValue(view.zoomX);
  TrackBarZoomY->setValue(view.zoomY);
  ScrollBarScrollX->setValue(view.scrollX);
  ScrollBarScrollY->setValue(view.scrollY);
  applyingView_ = false;
  DrawFrame();
}

void TFormDiagram::ControlsChanged() {
  if (!applyingView_) DrawFrame();
}

void TFormDiagram::SetRedrawCountdown(int ticks) {
  // Zero cancels a pending redraw; the stopwatch shows while one is pending.
  countdown_ = ticks;
  ImageTimeOut->setVisible(countdown_ != 0);
}

void TFormDiagram::TimerStartDrawContentsTimer() {
  if (countdown_ > 0) {
    --countdown_;
    // Reaching zero draws the contents; on other ticks the pending text is shown only when no
    // drawing is writing its progress dots to the status bar.
    if (countdown_ == 0)
      DrawContents();
    else if (!busy_)
      SetStatusText(FromText(Text("LabelUpdatePending")));
  }
  ImageTimeOut->setVisible(countdown_ != 0);
}

void TFormDiagram::DrawFrame() {
  // inFrame_ keeps a nested call from starting while a frame is being drawn.
  if (!FrameAllowed() || !isVisible() || ImageFrame->width() < kMinimumWidth || inFrame_) return;
  ApplyTextsOnce();
  inFrame_ = true;
  // The old contents belong to the old mapping, so they are hidden until a new drawing completes;
  // a drawing still running will stop, because this ends with a nonzero countdown.
  SetRedrawCountdown(0);
  contentsVisible_ = false;
  // Without a source, the default data gives a 1 m road, a 1 s stop time, one lane and no tracks.
  DiagramData data = source_ ? source_() : DiagramData{};

  const QFontMetrics metrics(font());
  if (!marginsMeasured_) {
    // Margins are measured once, from the width of five digits, the position caption and the line
    // height of the current font.
    margins_ = DiagramMargins::FromTextExtents(metrics.horizontalAdvance("00000"),
                                               metrics.horizontalAdvance(FromText(Text("LabelXM"))),
                                               metrics.height());
    marginsMeasured_ = true;
  }
  const int W = ImageFrame->width();
  const int H = ImageFrame->height();
  // Replaced on every frame; DrawContents and DrawLayer work on copies of it.
  mapping_ =
      std::make_unique<DiagramMapping>(data.length, data.maxTime, W, H, margins_, CurrentView());
  const DiagramMapping& m = *mapping_;
  const int left = margins_.left;
  const int axisY = m.AxisY();

  frame_ = QImage(W, H, QImage::Format_RGB32);
  frame_.fill(Qt::white);
  QPainter painter(&frame_);
  painter.setFont(font());
  painter.fillRect(QRect(left, 0, W - left, axisY), kSilver);
  const QString xm = FromText(Text("LabelXM"));
  const QString ts = FromText(Text("LabelTS"));
  painter.setPen(Qt::black);
  painter.drawText(W - metrics.horizontalAdvance(xm) - 2, axisY - metrics.descent() - 1, xm);
  painter.drawText(left + 2, metrics.ascent(), ts);
  painter.drawLine(W, axisY, left, axisY);
  painter.drawLine(left, axisY, left, 0);

  // Position labels from the first visible multiple of the step on.
  const double positionStep = m.PositionLabelStep(metrics.horizontalAdvance("99999 "));
  // First label at a multiple of the step, e.g. step 100 and leftmost visible position 250 give
  // ceil(2.5) * 100 = 300; negative positions start at 0.
  double p = std::ceil(std::max(0.0, m.PositionAt(left)) / positionStep) * positionStep;
  for (; p <= m.Length(); p += positionStep) {
    const QString label = QString::number(static_cast<long long>(p));
    const int x = m.X(p);
    const int half = metrics.horizontalAdvance(label) / 2;
    // Labels stop before one would pass the right edge of the image.
    if (x + half >= W) break;
    painter.drawLine(x, axisY, x, axisY + 2);
    painter.drawText(x - half, axisY + 2 + metrics.ascent(), label);
  }
  // Time labels from the lowest visible multiple up to the stop time.
  const double timeStep = m.TimeLabelStep(metrics.height() + metrics.horizontalAdvance(' '));
  // TimeAt(axisY) is the lowest visible time; labels go upward until a y above the image.
  double t = std::ceil(std::max(0.0, m.TimeAt(axisY)) / timeStep) * timeStep;
  for (; t <= m.MaxTime(); t += timeStep) {
    const int y = m.Y(t);
    if (y < 0) break;
    const QString label = QString::number(static_cast<long long>(t));
    painter.drawLine(left - 2, y, left, y);
    painter.drawText(left - 4 - metrics.horizontalAdvance(label),
                     y - metrics.height() / 2 + metrics.ascent(), label);
  }
  painter.end();

  scale_ = ColourScale(H, axisY);
  // The base window returns a null image, so the scale panel stays hidden there.
  ImageScale->setVisible(!scale_.isNull());
  if (!scale_.isNull()) {
    ImageScale->setFixedWidth(scale_.width());
    ImageScale->setPixmap(QPixmap::fromImage(scale_));
  }
  BuildLaneBoxes(data.laneCount);
  // Scrolling only means something when zoomed in.
  ScrollBarScrollX->setEnabled(m.ZoomX() > 1);
  ScrollBarScrollY->setEnabled(m.ZoomY() > 1);
  ScrollBarScrollX->setPageStep(m.LargeChangeX());
  ScrollBarScrollY->setPageStep(m.LargeChangeY());
  ImageFrame->update();
  // Schedules the contents about one second later.
  SetRedrawCountdown(10);
  inFrame_ = false;
}

void TFormDiagram::BuildLaneBoxes(int laneCount) {
  // At most 16 boxes; surplus boxes are deleted from the end, so the remaining ones keep their
  // check state.
  laneCount = std::clamp(laneCount, 0, 16);
  while (static_cast<int>(CheckBoxLanes.size()) > laneCount) {
    delete CheckBoxLanes.back();
    CheckBoxLanes.pop_back();
  }
  while (static_cast<int>(CheckBoxLanes.size()) < laneCount) {
    const int lane = static_cast<int>(CheckBoxLanes.size());
    auto* box = new QCheckBox(QString::number(lane + 1), PanelCheckBoxes);
    box->setObjectName(QString("CheckBoxLane%1").arg(lane + 1));
    // A new box takes its state from lanes_, so a lane switched off before stays off when its box
    // reappears.
    box->setChecked(lanes_.shown[lane]);
    box->setToolTip(FromText(LaneHint()) + " " + QString::number(lane + 1));
    box->show();
    connect(box, &QCheckBox::clicked, this,
            [this, lane](bool checked) { LaneBoxClicked(lane, checked); });
    CheckBoxLanes.push_back(box);
  }
  PositionLaneBoxes();
}

void TFormDiagram::PositionLaneBoxes() {
  const int n = static_cast<int>(CheckBoxLanes.size());
  // Rows are spread evenly over the panel height minus one row of 17 pixels, e.g. 4 lanes in a
  // 417-pixel panel sit at 0, 100, 200 and 300.
  const int height = PanelCheckBoxes->height() - 17;
  const int width = PanelCheckBoxes->width() - 16;
  for (int lane = 0; lane < n; ++lane) {
    QCheckBox* box = CheckBoxLanes[lane];
    box->setGeometry(PanelCheckBoxes->width() - width, height * lane / n, width, 17);
    if (LaneDiscs()) {
      QPixmap disc(9, 9);
      disc.fill(Qt::transparent);
      QPainter painter(&disc);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::black);
      painter.setBrush(ToQColor(LaneSeriesColor(lane)));
      painter.drawEllipse(0, 0, 8, 8);
      painter.end();
      box->setIcon(QIcon(disc));
    }
  }
}

void TFormDiagram::LaneBoxClicked(int lane, bool checked) {
  // A nonzero countdown also makes a drawing still running stop, so the new lane choice is drawn
  // from the start.
  lanes_.shown[lane] = checked;
  SetRedrawCountdown(10);
}

void TFormDiagram::DrawContents() {
  // busy_ keeps DrawContents from starting again while events run inside an ongoing drawing.
  if (!isVisible() || !mapping_ || frame_.width() < kMinimumWidth || busy_) return;
  busy_ = true;
  // With the countdown at zero, the progress callback lets the drawing go on until something
  // restarts the countdown.
  SetRedrawCountdown(0);
  ImageBusy->show();
  contentsVisible_ = false;
  ImageFrame->update();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString status = FromText(Text("LabelCalculating"));
  SetStatusText(status);
  DrawingStarted();

  DiagramData data = source_ ? source_() : DiagramData{};
  static const std::vector<VehicleTrack> kNoTracks;
  // A static empty vector, so DrawLayer can always dereference the track pointer.
  if (!data.tracks) data.tracks = &kNoTracks;
  // The mapping may be replaced while events run: the drawing keeps its own.
  const DiagramMapping mapping = *mapping_;
  const int left = mapping.Margins().left;
  // The layer spans the plot from the left margin to the right edge and down to the axis row,
  // filled with the plot grey.
  layer_ = PixelRaster(frame_.width() - left, mapping.AxisY() + 1, {192, 192, 192});
  long long nextDot = kPointsPerDot;
  long long nextEvents = kPointsBetweenEvents;
  int tracksSinceEvents = 0;
  // `points` is the running count of drawn points. Events run every 20000 points or every 500
  // calls, e.g. at 25000 points the next run is due at 45000. The result is false once a countdown
  // is restarted or the window is hidden, which ends DrawLayer.
  auto progress = [&](long long points) {
    while (points >= nextDot) {
      status += '.';
      SetStatusText(status);
      nextDot += kPointsPerDot;
    }
    if (points >= nextEvents || ++tracksSinceEvents >= kTracksBetweenEvents) {
      nextEvents = points + kPointsBetweenEvents;
      tracksSinceEvents = 0;
      QCoreApplication::processEvents();
    }
    return countdown_ == 0 && isVisible();
  };
  const bool complete = DrawLayer(data, layer_, progress);
  // An abandoned drawing leaves the contents hidden and shows the stopwatch; a restarted countdown
  // draws them again later.
  if (!complete) {
    QApplication::restoreOverrideCursor();
    ImageBusy->hide();
    ImageTimeOut->show();
    SetStatusText(QString());
    busy_ = false;
    return;
  }
  // The raster is read as packed 32-bit rows, width * 4 bytes each; copy() gives contents_ its own
  // pixels, independent of layer_.
  contents_ = QImage(reinterpret_cast<const uchar*>(layer_.Data()), layer_.Width(), layer_.Height(),
                     layer_.Width() * 4, QImage::Format_RGB32)
                  .copy();
  QPainter painter(&contents_);
  painter.setFont(font());
  painter.setPen(Qt::black);
  const QFontMetrics metrics(font());
  const int w = contents_.width(), h = contents_.height();
  // The contents cover the frame's axis lines and captions at the left column and the axis row, so
  // they are drawn again on top.
  painter.drawLine(0, 0, 0, h - 1);
  painter.drawLine(0, h - 1, w - 1, h - 1);
  painter.drawText(2, metrics.ascent(), FromText(Text("LabelTS")));
  const QString xm = FromText(Text("LabelXM"));
  painter.drawText(w - 3 - metrics.horizontalAdvance(xm), h - 2 - metrics.descent(), xm);
  painter.end();
  contentsVisible_ = true;
  QApplication::restoreOverrideCursor();
  ImageBusy->hide();
  SetStatusText(QString());
  DrawingFinished(data);
  ImageFrame->update();
  busy_ = false;
}

// The read-out panel is a child widget, not part of these images, so it never appears in the
// picture.
QImage TFormDiagram::Picture() const {
  QImage picture(frame_.width() + (scale_.isNull() ? 0 : scale_.width()), frame_.height(),
                 QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawImage(0, 0, frame_);
  if (contentsVisible_ && mapping_) painter.drawImage(mapping_->Margins().left, 0, contents_);
  if (!scale_.isNull()) painter.drawImage(frame_.width(), 0, scale_);
  return picture;
}

// Contents take priority inside their area; outside the frame the result is 0.
QRgb TFormDiagram::PixelAt(int x, int y) const {
  if (contentsVisible_ && mapping_) {
    const int cx = x - mapping_->Margins().left;
    if (cx >= 0 && cx < contents_.width() && y >= 0 && y < contents_.height())
      return contents_.pixel(cx, y);
  }
  return frame_.valid(x, y) ? frame_.pixel(x, y) : 0;
}

bool TFormDiagram::SavePicture(const std::string& fileName) {
  std::string error;
  if (WritePictureFile(Picture(), fileName, windowTitle(), error)) return true;
  // On failure the user gets a message naming the file and the writer's error.
  UserMessage(ReportKind::Error, Text("LabelError"),
              FillStringDirectives(Text("LabelCannotSavePicture"), {fileName, error}));
  return false;
}

void TFormDiagram::ItemSavePictureAsClick() {
  std::string name;
  // Nothing happens without a chooser or when the choice is cancelled.
  if (!chooser_ || !chooser_(Text("LabelPictureFilter"), name)) return;
  SavePicture(name);
}

QRect TFormDiagram::Selection() const {
  // QRect of two equal points would still be one pixel in size, so a press without a move counts
  // as no selection.
  if (!selecting_ || selectionStart_ == selectionEnd_) return QRect();
  return QRect(selectionStart_, selectionEnd_).normalized();
}

std::string TFormDiagram::Readout(double position, double time) const {
  // Position and time rounded to whole numbers.
  return Format("%d, %d", static_cast<int>(std::lround(position)),
                static_cast<int>(std::lround(time)));
}

void TFormDiagram::ImageMouseDown(Qt::MouseButton button, QPoint at) {
  // A pending redraw is done at once, so the read-out or zoom acts on contents for the current
  // view.
  if (countdown_ > 0) {
    SetRedrawCountdown(0);
    DrawContents();
  }
  if (!mapping_) return;
  // Presses left of the plot or below the time axis are ignored.
  const bool inPlot = at.x() >= mapping_->Margins().left && at.y() <= mapping_->AxisY();
  if (!inPlot) return;
  if (button == Qt::LeftButton) {
    PanelCursorPos->setText(
        FromText(Readout(mapping_->PositionAt(at.x()), mapping_->TimeAt(at.y()))));
    PanelCursorPos->adjustSize();
    int x = at.x();
    // The panel sits left of the cursor when it fits, otherwise at the cursor, and above it
    // without passing the top edge.
    if (x - PanelCursorPos->width() >= 0) x -= PanelCursorPos->width();
    PanelCursorPos->move(x, std::max(0, at.y() - PanelCursorPos->height()));
    PanelCursorPos->show();
    PanelCursorPos->raise();
  } else if (button == Qt::RightButton) {
    selecting_ = true;
    selectionStart_ = selectionEnd_ = at;
  }
}

void TFormDiagram::ImageMouseMove(Qt::MouseButtons buttons, QPoint at) {
  // The cross cursor marks the plot area.
  const bool inPlot = mapping_ && at.x() >= mapping_->Margins().left && at.y() <= mapping_->AxisY();
  ImageFrame->setCursor(inPlot ? Qt::CrossCursor : Qt::ArrowCursor);
  if (selecting_ && (buttons & Qt::RightButton)) {
    selectionEnd_ = at;
    ImageFrame->update();
  }
}

void TFormDiagram::ImageMouseUp(Qt::MouseButton button, QPoint at) {
  if (button == Qt::LeftButton) PanelCursorPos->hide();
  if (button != Qt::RightButton || !selecting_) return;
  selectionEnd_ = at;
  const QRect selection = Selection();
  selecting_ = false;
  ImageFrame->update();
  if (selection.isEmpty() || !mapping_) return;
  const DiagramMapping& m = *mapping_;
  // Larger y means earlier time, so the rectangle's bottom edge gives the lower time and its top
  // edge the higher one.
  ApplyView(ZoomIntoRectangle(m.PositionAt(selection.left()), m.TimeAt(selection.bottom()),
                              m.PositionAt(selection.right()), m.TimeAt(selection.top()),
                              m.Length(), m.MaxTime()));
}

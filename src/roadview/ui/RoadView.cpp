/*
 * Builds the road view out of a header row of section cells, an image widget that shows a finished
 * picture with an optional traffic layer on top, and a container that adds the lane number labels,
 * a horizontal scroll bar and a zoom slider. Zooming, scrolling and resizing the image all lead to
 * RedrawRoad, which renders the whole road into bitmap_ with DrawRoadLayout, draws the selection
 * rectangle into it and hands the result to the image. The vehicle painters get the same bitmap_,
 * zoom and scroll position and fill traffic_, which the image shows over the picture. Nothing is
 * drawn until SetConfig supplies a configuration.
 */
#include "roadview/ui/RoadView.h"

#include <QAbstractScrollArea>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>
#include <cstdlib>

#include "config/KDConfig.h"
#include "roadview/RoadColors.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/ui/ModelTrafficPainter.h"
#include "roadview/ui/RoadCanvas.h"

namespace {

// Width of the lane number column left of the picture; UpdateLaneLabels gives every label this
// width.
constexpr int kLaneIdWidth = 24;  // [pixels]

// Room for the lanes, the distance scale and the detector labels below them.
int PictureHeight(const KDConfig* config) {
  // Without a configuration the MaxLane() fallback sizes the rows; 24 pixels of margin are added
  // below the label box.
  return RowsBelowRoad(config ? config->MaxLane() : MaxLane()).labelBoxBottomBase + 24;
}

}  // namespace

TSectionHeader::TSectionHeader(QWidget* parent) : QWidget(parent) {
  setObjectName("HeaderControl");
  // One text line plus 6 pixels of padding.
  setFixedHeight(fontMetrics().height() + 6);
}

void TSectionHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  int x = 0;
  // Items are laid out left to right and x moves on even for zero-width items, so a hidden item
  // takes no room but keeps its index.
  for (const HeaderItem& item : items_) {
    if (item.width > 0) {
      const QRect cell(x, 0, item.width, height());
      painter.setPen(palette().mid().color());
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
      painter.setPen(palette().buttonText().color());
      painter.drawText(cell, Qt::AlignCenter, QString::fromLatin1(item.caption.c_str()));
    }
    x += item.width;
  }
}

int TSectionHeader::ItemLeft(int item) const {
  int x = 0;
  // Sums the widths of the items before `item`: an index past the end gives the total width, and
  // an index of 0 or less gives 0.
  for (int k = 0; k < item && k < static_cast<int>(items_.size()); ++k) x += items_[k].width;
  return x;
}

int TSectionHeader::ItemAt(int x) const {
  int left = 0;
  for (int k = 0; k < static_cast<int>(items_.size()); ++k) {
    // Zero-width items can never be hit, and a point right of the last item gives -1.
    if (items_[k].width > 0 && x >= left && x < left + items_[k].width) return k;
    left += items_[k].width;
  }
  return -1;
}

// The item whose right edge lies within 3 pixels of x; the rightmost item's edge is the end of
// the road and is not dragged.
int TSectionHeader::EdgeAt(int x) const {
  int right = 0;
  int last = -1;
  for (int k = 0; k < static_cast<int>(items_.size()); ++k)
    if (items_[k].width > 0) last = k;
  // Example: widths 50, 0, 40 give last = 2; only x within 3 pixels of 50 matches and returns 0,
  // because item 1 has zero width and item 2 is never tested.
  for (int k = 0; k < last; ++k) {
    right += items_[k].width;
    if (items_[k].width > 0 && std::abs(x - right) <= 3) return k;
  }
  return -1;
}

void TSectionHeader::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // MouseDown goes out for every button before any drag is decided, so listeners also see
  // right-button presses.
  emit MouseDown(at.x(), at.y(), event->globalPosition().toPoint());
  if (event->button() != Qt::LeftButton) return;
  dragItem_ = EdgeAt(at.x());
  // A press near an edge starts a drag and can never become a click; otherwise the item under the
  // press is kept for the test on release.
  pressItem_ = dragItem_ >= 0 ? -1 : ItemAt(at.x());
}

void TSectionHeader::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMove(event->globalPosition().toPoint());
  if (dragItem_ < 0) {
    // With no drag in progress, only the cursor changes, to show where an edge can be dragged.
    setCursor(EdgeAt(event->position().toPoint().x()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  // Example: an item whose left edge is at 100 and a mouse at 130 give width 30; a mouse at 80
  // gives 0, not -20.
  const int width = std::max(event->position().toPoint().x() - ItemLeft(dragItem_), 0);
  emit SectionTrack(dragItem_, width);
  emit SectionResize(dragItem_, width);
}

void TSectionHeader::mouseReleaseEvent(QMouseEvent* event) {
  const int pressed = pressItem_;
  const bool dragged = dragItem_ >= 0;
  dragItem_ = -1;
  pressItem_ = -1;
  emit MouseUp();
  // A click needs no drag and a release over the same item as the press; releasing anywhere else
  // cancels it.
  if (!dragged && pressed >= 0 && ItemAt(event->position().toPoint().x()) == pressed)
    emit SectionClick(pressed);
}

TRoadImage::TRoadImage(QWidget* parent) : QWidget(parent) {
  setObjectName("ImageRoad");
  // Tracking sends MouseMove even with no button held.
  setMouseTracking(true);
  // paintEvent fills every pixel itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRoadImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TRoadImage::SetTraffic(const QImage& traffic) {
  traffic_ = traffic;
  trafficVisible_ = true;
  update();
}

void TRoadImage::HideTraffic() {
  if (!trafficVisible_) return;
  trafficVisible_ = false;
  update();
}

void TRoadImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The fill shows wherever the widget is larger than the picture.
  painter.fillRect(rect(), ToQColor(RoadColor::Green));
  painter.drawImage(0, 0, picture_);
  // The traffic layer is drawn at the same origin as the picture and over it.
  if (trafficVisible_) painter.drawImage(0, 0, traffic_);
}

void TRoadImage::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->position().toPoint().x(), event->position().toPoint().y(), event->button(),
                 event->modifiers(), event->globalPosition().toPoint());
}

void TRoadImage::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMove(event->position().toPoint().x(), event->position().toPoint().y(), event->buttons(),
                 event->globalPosition().toPoint());
}

void TRoadImage::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(event->position().toPoint().x(), event->position().toPoint().y(), event->button(),
               event->globalPosition().toPoint());
}

// TRoadView connects this to RedrawRoad, so every resize redraws the road.
void TRoadImage::resizeEvent(QResizeEvent*) { emit Resized(); }

TRoadView::TRoadView(QWidget* parent)
    : QWidget(parent),
      header_(new TSectionHeader(this)),
      image_(new TRoadImage(this)),
      laneIds_(new QWidget(this)),
      zoom_(new QSlider(Qt::Horizontal, this)),
      scroll_(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName("RoadView");
  laneIds_->setObjectName("PanelLaneID");
  laneIds_->setFixedWidth(kLaneIdWidth);
  // Sized from the fallback lane count, because no configuration exists yet.
  image_->setMinimumSize(200, PictureHeight(nullptr));
  zoom_->setObjectName("TrackBarZoom");
  zoom_->setRange(0, ZOOM_INDEX_MAX);
  zoom_->setPageStep(1);
  scroll_->setObjectName("ScrollBarScroll");
  scroll_->setRange(0, SCROLL_MAX);
  // RedrawRoad enables the bar only when the zoom index is above 0.
  scroll_->setEnabled(false);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_, 0, 1);
  layout->addWidget(laneIds_, 1, 0);
  layout->addWidget(image_, 1, 1);
  layout->addWidget(scroll_, 2, 1);
  layout->addWidget(zoom_, 3, 1);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(1, 1);
  // MAX_KAVROLANE labels are made up front; UpdateLaneLabels shows only those of the configured
  // lanes.
  for (int lane = 0; lane < MAX_KAVROLANE; ++lane) {
    auto* label = new QLabel(laneIds_);
    label->setObjectName(QString("LabelLane%1").arg(lane + 1));
    label->setAlignment(Qt::AlignCenter);
    // eventFilter turns a press on a label into LaneLabelPressed.
    label->installEventFilter(this);
    laneLabels_.push_back(label);
  }
  connect(zoom_, &QSlider::valueChanged, this, [this] { RedrawRoad(); });
  connect(scroll_, &QScrollBar::valueChanged, this, [this] { RedrawRoad(); });
  // ZoomAt blocks the first two connections, so its change of both controls redraws only once.
  connect(image_, &TRoadImage::Resized, this, [this] { RedrawRoad(); });
  // Wheel events over the picture reach eventFilter before the image sees them.
  image_->installEventFilter(this);
}

bool TRoadView::WheelScrollsPage() const {
  // Any enclosing scroll area whose vertical bar is visible means the plain wheel belongs to the
  // page.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
      if (area->verticalScrollBar()->isVisible()) return true;
  return false;
}

bool TRoadView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image_ && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Returning false passes the wheel on so the page scrolls; with Ctrl held the wheel always
    // zooms.
    if (!(wheel->modifiers() & Qt::ControlModifier) && WheelScrollsPage()) return false;
    // One zoom step per notch (120 eighths of a degree); fine-grained wheels add up.
    wheelAngle_ += wheel->angleDelta().y();
    // Example: three turns of 50 add up to 50, 100 and then 150; only the third gives one step,
    // and 30 is left over. The division truncates toward zero, so a reverse turn keeps a negative
    // remainder in the same way.
    const int steps = wheelAngle_ / 120;
    wheelAngle_ -= steps * 120;
    if (steps != 0) ZoomAt(ZoomIndex() + steps, static_cast<int>(wheel->position().x()));
    // The event is consumed even when no step results, so a partial turn does not scroll anything.
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // Only presses on lane labels are consumed; all other presses pass through.
    for (int lane = 0; lane < static_cast<int>(laneLabels_.size()); ++lane) {
      if (watched != laneLabels_[lane]) continue;
      emit LaneLabelPressed(lane);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TRoadView::SetConfig(const KDConfig* config) {
  config_ = config;
  // The labels follow the lane count at once; the picture waits for the next RedrawRoad.
  UpdateLaneLabels();
}

void TRoadView::SetSelection(const RoadSelection& selection, bool show) {
  selection_ = selection;
  // Takes effect with the next RedrawRoad.
  showSelection_ = show;
}

int TRoadView::ZoomIndex() const { return zoom_->value(); }
int TRoadView::ScrollPosition() const { return scroll_->value(); }
void TRoadView::SetZoomIndex(int index) { zoom_->setValue(index); }
void TRoadView::SetScrollPosition(int position) { scroll_->setValue(position); }

void TRoadView::ZoomAt(int index, int x) {
  // ZoomAtPixel derives the new zoom index and scroll position from the current viewport and the
  // column to hold.
  const RoadViewport zoomed = ZoomAtPixel(Viewport(), index, x);
  // Nothing changed, so there is nothing to redraw.
  if (zoomed.zoomIndex == ZoomIndex() && zoomed.scroll == ScrollPosition()) return;
  // One redraw for both controls.
  const QSignalBlocker zoomBlocker(zoom_), scrollBlocker(scroll_);
  zoom_->setValue(zoomed.zoomIndex);
  scroll_->setValue(zoomed.scroll);
  RedrawRoad();
}

// Index 0 shows the whole road, and RedrawRoad then disables the scroll bar.
void TRoadView::FitRoad() { ZoomAt(0, 0); }
void TRoadView::SetHeaderEnabled(bool enabled) { header_->setEnabled(enabled); }

RoadViewport TRoadView::Viewport() const {
  // Without a configuration the road length is taken as 1.
  return RoadViewport{bitmap_.width(), config_ ? config_->Length() : 1, ZoomIndex(),
                      ScrollPosition()};
}

void TRoadView::RedrawRoad() {
  if (!config_) return;
  // The bitmap is at least PictureHeight tall, so on a short widget its lower rows are drawn but
  // fall outside the visible area.
  const QSize size(image_->width(), std::max(image_->height(), PictureHeight(config_)));
  // The image is reallocated only when the size changes; otherwise it is drawn over in place.
  if (bitmap_.size() != size) bitmap_ = QImage(size, QImage::Format_RGB32);
  // The header's items go to the drawing to be laid out, which is why header_->update() follows.
  DrawRoadLayout(*config_, bitmap_, &header_->Items(), flags_, ZoomIndex(), ScrollPosition(),
                 &areas_, &details_, furniture_);
  const int zoomIndex = ZoomIndex();
  scroll_->setEnabled(zoomIndex > 0);
  if (zoomIndex > 0) scroll_->setPageStep(ScrollLargeChange(zoomIndex));
  // The rectangle is drawn into bitmap_ itself, so RoadBitmap includes it.
  if (showSelection_ && selection_.Any() && bitmap_.width() > 0) {
    const PixelRect r = SelectionRectangle(*config_, Viewport(), bitmap_.height(), selection_);
    QPainter painter(&bitmap_);
    QPen pen(Qt::white);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
  }
  header_->update();
  image_->SetPicture(bitmap_);
  UpdateLaneLabels();
  emit RoadRedrawn();
}

int TRoadView::RedrawVehicles(const Kernel& kernel, const TrafficDrawSettings& settings) {
  if (!config_) return -1;
  const int count = DrawTraffic(kernel, *config_, bitmap_, traffic_, ZoomIndex(), ScrollPosition(),
                                WithViewSwitches(settings));
  // On -1 the previous traffic layer stays as it was.
  if (count >= 0) image_->SetTraffic(traffic_);
  return count;
}

TrafficDrawSettings TRoadView::WithViewSwitches(const TrafficDrawSettings& settings) const {
  // The traffic follows the road picture beneath: tapers drawn as tapers move the vehicles
  // on them, and the lights show their states where the picture shows them.
  TrafficDrawSettings shown = settings;
  // The bits are ORed in, so a caller can add them but cannot switch off what the view shows; all
  // other caller flags are kept.
  shown.flags |= flags_ & (RDF_DRAW_TAPERS | RDF_LIGHT_STATES);
  shown.furniture = furniture_;
  return shown;
}

int TRoadView::RedrawModelVehicles(ModelVehicleSource& model, int seconds,
                                   const TrafficDrawSettings& settings) {
  if (!config_) return -1;
  const int count = DrawModelTraffic(model, *config_, bitmap_, traffic_, ZoomIndex(),
                                     ScrollPosition(), WithViewSwitches(settings), seconds);
  // The layer is shown whatever count is returned.
  image_->SetTraffic(traffic_);
  return count;
}

void TRoadView::HideVehicles() { image_->HideTraffic(); }

void TRoadView::UpdateLaneLabels() {
  // One label per lane row; the external model numbers its lanes from the first paved one.
  const int first = config_ && config_->Mode() == DOVEL ? config_->FirstLaneUsed() : 0;
  for (int lane = 0; lane < static_cast<int>(laneLabels_.size()); ++lane) {
    QLabel* label = laneLabels_[lane];
    // Example: in DOVEL mode with FirstLaneUsed 2, lanes 0 and 1 are hidden and lane 2 is labelled
    // 1.
    const bool shown = lane < (config_ ? config_->MaxLane() : MaxLane()) && lane >= first;
    label->setVisible(shown);
    if (!shown) continue;
    label->setText(QString::number(lane - first + 1));
    // LaneTop places each label beside its lane row in the picture.
    label->setGeometry(0, LaneTop(static_cast<float>(lane)), kLaneIdWidth, LANE_HEIGHT);
  }
}

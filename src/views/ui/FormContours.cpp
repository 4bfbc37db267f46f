/*
 * Draws the speed contour diagram inside the shared diagram window. DrawLayer sizes grid_ to the
 * current mapping and layer, feeds it the tracks of the lanes left checked, then paints the cells
 * into the layer. Readout later asks the same grid_ for the speed at a point, so the read-out
 * always reflects the layout of the last DrawLayer call. ColourScale draws the legend bar from 0
 * to 150 km/h in the cell colours, beside the frame.
 */
#include "views/ui/FormContours.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "config/Units.h"
#include "roadview/RoadColors.h"
#include "roadview/ui/QtColor.h"
#include "shell/ui/QtText.h"

TFormContours::TFormContours(QWidget* parent) : TFormDiagram(parent) {
  setObjectName("FormContours");
  AddText("LabelFormType", "U contour graph");
  AddText("LabelHintIndividual", "Include or exclude data of lane");
  AddText("LabelVIs", ", v =");
  AddText("LabelFmtKmH", "%6.1f km/h");
  AddText("LabelScaleCaption", "v [km/h]");
  setWindowTitle(FromText(Text("LabelFormType")));
}

void TFormContours::ShowTexts() { setWindowTitle(FromText(Text("LabelFormType"))); }

bool TFormContours::DrawLayer(const DiagramData& data, PixelRaster& layer,
                              const DrawingProgress& progress) {
  // DrawContents calls this only after checking mapping_, so the dereference has a mapping behind
  // it; the copy keeps the grid's layout fixed even if DrawFrame replaces mapping_ while events
  // run inside AddTracks.
  const DiagramMapping mapping = *Mapping();
  grid_.Layout(mapping, layer.Width(), layer.Height(), data.stepsPerSecond);
  // AddTracks returns false once `progress` says to stop; the half-filled grid is then not painted
  // and the caller treats the layer as abandoned.
  if (!grid_.AddTracks(*data.tracks, Lanes(), data.stepCount, data.length, progress)) return false;
  grid_.Paint(layer);
  return true;
}

std::string TFormContours::Readout(double position, double time) const {
  std::optional<double> speed = grid_.SpeedAt(position, time);
  // An empty optional (no speed for that cell) is passed on unchanged; only a present value is
  // converted from m/s to km/h.
  if (speed) *speed = MsToKmhInDouble(*speed);
  return ContourReadout(position, time, speed, Text("LabelVIs"), Text("LabelFmtKmH"));
}

// The speed scale: a bar in the cell colours from 0 km/h at the time axis up to 150 km/h,
// labelled every 25 km/h, under its caption.
QImage TFormContours::ColourScale(int height, int axisY) const {
  const QFontMetrics metrics(font());
  const QString caption = FromText(Text("LabelScaleCaption"));
  constexpr int kBarLeft = 4, kBarWidth = 14, kMaximum = 150, kStep = 25;
  // Wide enough for the wider of the caption and the bar plus tick, gap and the widest label
  // "150".
  const int width = std::max(metrics.horizontalAdvance(caption) + 6,
                             kBarLeft + kBarWidth + 6 + metrics.horizontalAdvance("150") + 4);
  QImage scale(width, std::max(height, 1), QImage::Format_RGB32);
  scale.fill(Qt::white);
  // Room for the caption line plus half a line, so the half-height of the top label fits below the
  // caption.
  const int top = metrics.height() + metrics.height() / 2;
  const int bottom = std::min(axisY, height - 1);
  // With less than 20 pixels of bar, a blank white image is returned; it is not null, so the scale
  // panel still shows.
  if (bottom - top < 20) return scale;
  QPainter painter(&scale);
  painter.setFont(font());
  for (int y = top; y <= bottom; ++y) {
    // The fraction runs from 1 at the top row to 0 at the bottom row, the time axis.
    const double fraction = static_cast<double>(bottom - y) / (bottom - top);
    painter.setPen(ToQColor(ContourColor(fraction)));
    painter.drawLine(kBarLeft, y, kBarLeft + kBarWidth - 1, y);
  }
  painter.setPen(Qt::black);
  painter.drawRect(kBarLeft - 1, top - 1, kBarWidth + 1, bottom - top + 2);
  for (int kmh = 0; kmh <= kMaximum; kmh += kStep) {
    // Integer arithmetic, e.g. top 30, bottom 330 and 75 km/h give y = 330 - 300 * 75 / 150 = 180.
    const int y = bottom - (bottom - top) * kmh / kMaximum;
    painter.drawLine(kBarLeft + kBarWidth, y, kBarLeft + kBarWidth + 3, y);
    painter.drawText(kBarLeft + kBarWidth + 6, y - metrics.height() / 2 + metrics.ascent(),
                     QString::number(kmh));
  }
  painter.drawText(2, metrics.ascent(), caption);
  return scale;
}

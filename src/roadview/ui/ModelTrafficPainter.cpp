/*
 * Paints the model's vehicles onto the traffic picture of the road and returns how many vehicles
 * the model yielded. BeginTrafficPicture prepares the picture and gives the viewport. Then each
 * vehicle is placed on the road, coloured by the chosen scheme and drawn through a canvas over the
 * same picture. A road image with no width returns 0 before the picture is touched.
 */
#include "roadview/ui/ModelTrafficPainter.h"

#include "config/KDConfig.h"
#include "roadview/ModelVehicles.h"
#include "roadview/ui/RoadCanvas.h"

int DrawModelTraffic(ModelVehicleSource& model, const KDConfig& config, const QImage& road,
                     QImage& traffic, int zoomIndex, int scroll,
                     const TrafficDrawSettings& settings, int seconds) {
  if (road.width() <= 0) return 0;
  const RoadViewport view =
      BeginTrafficPicture(config, road, traffic, zoomIndex, scroll, settings, seconds);
  RoadCanvas canvas(traffic);
  int count = 0;
  // Iteration starts from 0 and stops once NextVehicle returns below 1, so vehicle numbers are 1
  // and up.
  for (int k = model.NextVehicle(0); k >= 1; k = model.NextVehicle(k)) {
    ++count;
    // A link the road does not have (a failed read) is not drawn; the count still holds it.
    const ModelVehiclePlace place = PlaceModelVehicle(config, model, k);
    if (!place.onRoad) continue;
    const RgbColor color = SwatchColor(settings, ModelVehicleColor(settings.scheme, model, k));
    DrawVehicle(canvas, view, place.y, color, place.position, place.length);
  }
  return count;
}

#include "views/LaneColors.h"

#include "config/ProgramMode.h"

RgbColor LaneSeriesColor(int lane) {
  // A colour-blind safe set, ordered so that neighbouring lanes stay far apart also as seen
  // with a red or a green colour vision deficiency.
  static constexpr RgbColor kLaneColors[MAX_KAVROLANE] = {
      {0, 114, 178}, {153, 153, 51},  {86, 180, 233}, {240, 228, 66},
      {0, 158, 115}, {51, 34, 136},   {230, 159, 0},  {68, 170, 153},
      {213, 94, 0},  {204, 121, 167}, {136, 34, 85},  {221, 204, 119}};
  return lane >= 0 && lane < MAX_KAVROLANE ? kLaneColors[lane] : RgbColor{0, 0, 0};
}

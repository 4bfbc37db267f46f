#pragma once

#include "roadview/RoadColors.h"

/// The colour of lane `lane` (from 0) in every analysis view that colours by lane; lanes beyond
/// the twelfth are black like the aggregate. Neighbouring lanes differ in hue and in lightness,
/// so that they stay apart for readers with a red-green colour vision deficiency too.
RgbColor LaneSeriesColor(int lane);

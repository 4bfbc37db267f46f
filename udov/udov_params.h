/* The parameter classes and ids of libudov that its callers address by number: one place for
   the library and the programs that drive it. Indices count from 1. */
#ifndef UDOV_PARAMS_H
#define UDOV_PARAMS_H

/* Classes. */
#define UDOV_CLASS_GENERAL 1       /* the model as a whole */
#define UDOV_CLASS_LINK 2          /* index 1: link, from 1 at the road start */
#define UDOV_CLASS_VEHICLE 3       /* index 1: vehicle type */
#define UDOV_CLASS_DRIVER 4        /* index 1: driver type */
#define UDOV_CLASS_GENERATION 5    /* traffic entering the road */
#define UDOV_CLASS_ICC 6           /* the intelligent cruise control */
#define UDOV_CLASS_RUN_VEHICLE 8   /* run time, index 1: vehicle number */
#define UDOV_CLASS_RUN_PLACE 9     /* run time, index 1: vehicle number */
#define UDOV_CLASS_RUN_MERGE 10    /* run time, index 1: vehicle number */
#define UDOV_CLASS_RUN_DETECTOR 11 /* run time: link, detector, lane */

/* Class UDOV_CLASS_GENERAL: the seed, then general parameter n (from 0) at id n + 2. */
#define UDOV_GENERAL_SEED 1
#define UDOV_GENERAL_FIRST 2

/* Class UDOV_CLASS_LINK. */
#define UDOV_LINK_COUNT 1
#define UDOV_LINK_SPEED_LIMIT 2 /* [km/h] */
#define UDOV_LINK_LENGTH 3      /* [m] */
#define UDOV_LINK_LANES 4
#define UDOV_LINK_LANE_OFFSET 8 /* added to the lane index of the lane width */
#define UDOV_LINK_LANE_WIDTH 9  /* index 2: lane + lane offset */
#define UDOV_LINK_LANE_TYPE 10  /* index 2: lane from the right; 1 normal, 2 ICC only */
#define UDOV_LINK_BOTTOM_FACTOR 17
#define UDOV_LINK_CROSS_POINT_FACTOR 18
#define UDOV_LINK_WIND_ANGLE 19
#define UDOV_LINK_WIND_SPEED 20
#define UDOV_LINK_SLOPE 22
#define UDOV_LINK_DETECTORS 23
#define UDOV_LINK_DETECTOR_OFFSET 24 /* index 2: detector; [m] before the link's end */
#define UDOV_LINK_ICC_REFERENCE_SPEED 26
#define UDOV_LINK_ICC_HEADWAY_TAU 27
#define UDOV_LINK_PRE_WARNING_DISTANCE 28

/* Class UDOV_CLASS_VEHICLE: the type count, then the parameters; ids 5 and 26 hold the
   speed class factors (index 2: class) and the lane distribution (index 2: 1 .. 3). */
#define UDOV_VEHICLE_COUNT 1
#define UDOV_VEHICLE_SPEED_CLASS_FACTOR 5
#define UDOV_VEHICLE_LANE_DISTRIBUTION 26

/* Class UDOV_CLASS_DRIVER: the type count, then parameter p (from 0) at id p + 2. */
#define UDOV_DRIVER_COUNT 1
#define UDOV_DRIVER_FIRST 2

/* Class UDOV_CLASS_GENERATION. */
#define UDOV_GENERATION_USE_INJECTION_FILE 1 /* 1 = yes */
#define UDOV_GENERATION_INJECTION_FILE 2     /* text */
#define UDOV_GENERATION_FLOW 3               /* [veh/h] */
#define UDOV_GENERATION_FREQUENCY 4          /* index 1: vehicle type, 2: driver type */

/* Class UDOV_CLASS_ICC: parameter p (from 0) at id p + 1. */
#define UDOV_ICC_FIRST 1

/* Run time. */
#define UDOV_RUN_VEHICLE_TYPE 1
#define UDOV_RUN_PLACE_LINK 1
#define UDOV_RUN_PLACE_LANE 2
#define UDOV_RUN_PLACE_POSITION 3 /* [m] on the link */
#define UDOV_RUN_PLACE_SPEED 4    /* [km/h] */
#define UDOV_RUN_DETECTOR_COUNT 1
#define UDOV_RUN_DETECTOR_SPEED_TOTAL 2

#endif

/*
 * Checks the object list view against a live kernel. Each test builds a fresh ListedRun, which
 * loads the ramp metering example, runs it for 120 s with a fixed seed and turns the kernel into
 * rows, so no state is shared between tests. The rows are compared with the kernel's objects
 * walked in road order, with the lane-bound leader and follower row searches, the lookup by
 * vehicle number, a golden text file and the vehicle data panel. GeneralFormat, the number text
 * the rows use, and the name of a saved list file are checked on their own.
 */
#include <gtest/gtest.h>

#include "config/ProgramError.h"
#include "kernel/ExampleRun.h"
#include "shell/GoldenFile.h"
#include "views/NumberFormat.h"
#include "views/ObjectListTable.h"

namespace {

// Fixed so that every ListedRun repeats the same run; the golden-file comparison depends on it.
constexpr int32_t kSeed = 20261209;

// The traffic light example after 120 s: sources, detectors, the light, lane detectors and
// the vehicles queued before it.
struct ListedRun {
  KDConfig config;
  ExampleRun run;
  std::vector<ObjectListRow> rows;
  // Non-fatal checks are used, so a failed load or setup is reported and the later steps still
  // run.
  ListedRun() {
    EXPECT_TRUE(LoadExample("ramp-metering.kav", config));
    EXPECT_TRUE(run.kernel.KAV_setup(config, kSeed, ""));
    EXPECT_TRUE(run.Run(120));
    // The rows are built once after the run. Nothing runs afterwards, so the kernel still holds
    // the state the rows describe.
    rows = ObjectListRows(run.kernel);
  }
};

TEST(GeneralFormat, ShortestTextWithinFifteenDigits) {
  EXPECT_EQ(GeneralFormat(0), "0");
  EXPECT_EQ(GeneralFormat(12.5), "12.5");
  EXPECT_EQ(GeneralFormat(-3), "-3");
  // The float 0.1 is widened to double and keeps its rounding error, so 15 significant digits show
  // 0.100000001490116 rather than 0.1.
  EXPECT_EQ(GeneralFormat(0.1f), "0.100000001490116");
  // One third is cut at 15 significant digits and not rounded up to a sixteenth.
  EXPECT_EQ(GeneralFormat(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(GeneralFormat(3600), "3600");
  // Large values switch to exponent form instead of printing 21 digits.
  EXPECT_EQ(GeneralFormat(1e20), "1e+20");
}

TEST(ObjectList, OneRowPerKernelObjectInRoadOrder) {
  ListedRun listed;
  const Kernel& kernel = listed.run.kernel;
  size_t count = 0;
  // FirstObject and Next walk the objects in road order, and each row must match the object at the
  // same place in that walk.
  const RoadObject* object = kernel.FirstObject();
  for (const ObjectListRow& row : listed.rows) {
    ASSERT_NE(object, nullptr);
    // Twelve columns, the same as the header row in the golden-file test.
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(row[OL_NUMBER], std::to_string(object->Number()));
    EXPECT_EQ(row[OL_TYPE], object->Describe());
    EXPECT_EQ(IsVehicleRow(row), object->IsVehicle());
    if (const VehicleInfo* vehicle = object->Vehicle()) {
      // Lanes are shown counting from 1, so kernel lane 0 appears as "1".
      EXPECT_EQ(row[OL_LANE], std::to_string(object->Lane() + 1));
      EXPECT_EQ(row[OL_SPEED], GeneralFormat(vehicle->speed));
      EXPECT_EQ(row[OL_DESTINATION], kernel.DestinationName(vehicle->destination));
      const RoadObject* leader = object->LeaderInLane();
      EXPECT_EQ(row[OL_LEADER], leader ? std::to_string(leader->Number()) : "");
    }
    object = object->Next();
    ++count;
  }
  // The walk must end exactly where the rows end, so no object is left out and none is listed
  // twice.
  EXPECT_EQ(object, nullptr);
  // Guards against an empty or nearly empty run passing the loop without checking anything.
  EXPECT_GT(count, 10u);
}

TEST(ObjectList, LeaderAndFollowerSearchesStayInTheLane) {
  ListedRun listed;
  const auto& rows = listed.rows;
  int checked = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    if (!IsVehicleRow(rows[r])) continue;
    // A result of -1 means there is no leader. Otherwise the leader is the nearest row after r in
    // the same lane, with rows of other lanes allowed in between.
    int leader = GotoLeaderRow(rows, r);
    if (leader >= 0) {
      EXPECT_GT(leader, r);
      EXPECT_EQ(rows[leader][OL_LANE], rows[r][OL_LANE]);
      for (int between = r + 1; between < leader; ++between)
        EXPECT_NE(rows[between][OL_LANE], rows[r][OL_LANE]);
      ++checked;
    }
    // The follower is searched for backwards, at a lower row index than r.
    int follower = GotoFollowerRow(rows, r, 0);
    if (follower >= 0) {
      EXPECT_LT(follower, r);
      EXPECT_EQ(rows[follower][OL_LANE], rows[r][OL_LANE]);
    }
  }
  // At least one vehicle must have had a leader, or the checks above never ran.
  EXPECT_GT(checked, 0);
}

TEST(ObjectList, FindVehicleByNumber) {
  ListedRun listed;
  // The highest number is used because it is known to belong to a listed vehicle.
  auto [low, high] = VehicleNumberRange(listed.rows);
  ASSERT_GT(high, low);
  const int row = FindVehicleRow(listed.rows, high);
  ASSERT_GE(row, 0);
  EXPECT_EQ(listed.rows[row][OL_NUMBER], std::to_string(high));
  // A number 1000 above the highest matches no vehicle, so the lookup returns -1.
  EXPECT_EQ(FindVehicleRow(listed.rows, high + 1000), -1);
  // An empty list gives the range {0, 0}.
  EXPECT_EQ(VehicleNumberRange({}), (std::pair<int, int>{0, 0}));
}

TEST(ObjectList, SavedTextMatchesTheGoldenFile) {
  ListedRun listed;
  // ObjectListRows returns only object rows, so the header is put in front to make up the full
  // saved text.
  std::vector<ObjectListRow> all{{"Number", "Type", "Leader", "Follower", "Lane", "Destination",
                                  "State", "Position", "Speed", "Acceleration", "Prev. pos.",
                                  "Prev. speed"}};
  all.insert(all.end(), listed.rows.begin(), listed.rows.end());
  ExpectGolden("ramp-metering-120s.lst", ObjectListText(all));
}

TEST(ObjectList, FileNameCarriesTheStepCount) {
  // The step count is padded with zeros to five digits.
  EXPECT_EQ(ObjectListFileName(125), "00125.lst");
  EXPECT_EQ(ObjectListFileName(0), "00000.lst");
}

TEST(VehicleData, RowsFollowTheVehicle) {
  ListedRun listed;
  const RoadObject* vehicle = listed.run.kernel.FirstObject();
  while (vehicle && !vehicle->IsVehicle()) vehicle = vehicle->Next();
  ASSERT_NE(vehicle, nullptr);
  // An empty caption list means the program's own captions and formats are used.
  auto rows = VehicleDataRows(*vehicle, {});
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].first, "Vehicle type");
  // The type is shown as Type() minus 99 with no decimals, for example 100 gives "1".
  EXPECT_EQ(rows[0].second, Format("%1.0f", double(vehicle->Type() - 99)));
  EXPECT_EQ(rows[1].second, std::to_string(vehicle->Lane() + 1));
  EXPECT_EQ(rows[2].second, Format("%4.1fm", double(vehicle->Position())));
  // Speed is held in m/s and shown in km/h, for example 10 m/s gives " 36.0 km/h" with one
  // decimal.
  EXPECT_EQ(rows[3].second, Format("%4.1f km/h", double(vehicle->Vehicle()->speed * 3.6)));
  EXPECT_EQ(rows[6].second, listed.run.kernel.DestinationName(vehicle->Vehicle()->destination));
  EXPECT_EQ(rows[7].first, "Merge");
  EXPECT_EQ(rows[7].second, vehicle->Vehicle()->StatusText());
  // A patched caption with a wrong conversion falls back to the program's own.
  auto patched = VehicleDataRows(*vehicle, {"Typ|%s"});
  // The caption before the bar is still taken, even though its %s format is rejected for the
  // number.
  EXPECT_EQ(patched[0].first, "Typ");
  EXPECT_EQ(patched[0].second, rows[0].second);
}

}  // namespace

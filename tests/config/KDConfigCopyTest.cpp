// Copies of a configuration: the same configuration to the user, sharing nothing.

#include <gtest/gtest.h>

#include "config/ConfigCopyTestSupport.h"
#include "config/SourceSink.h"
#include "support/ReportCapture.h"

namespace {

// The example files and a golden file are each loaded, copied and compared as saved text, so any
// field that Duplicate leaves out shows up as a byte difference.
const char* const kConfigFiles[] = {"examples/bench-motorway-50km.kav",
                                    "examples/bench-motorway.kav",
                                    "examples/lane-drop.kav",
                                    "examples/motorway-3lane.kav",
                                    "examples/off-ramp.kav",
                                    "examples/on-ramp-taper.kav",
                                    "examples/ramp-metering.kav",
                                    "examples/weaving.kav",
                                    "tests/golden/config-every-keyword.kav"};

// For each file, the copy saves the same text and copying raises no report. The original's text
// and change stamp stay as they were, and the copy carries a stamp different from the original's.
TEST(KDConfigDuplicate, CopySavesTheSameBytesAndLeavesTheOriginalAlone) {
  for (const char* file : kConfigFiles) {
    SCOPED_TRACE(file);
    std::unique_ptr<KDConfig> original = LoadSourceConfig(file);
    ASSERT_NE(original, nullptr);
    const std::string before = SavedText(*original);
    const int stamp = original->ChangeStamp();
    ReportCapture capture;
    std::unique_ptr<KDConfig> copy = original->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(capture.Empty());
    EXPECT_EQ(SavedText(*copy), before);
    EXPECT_EQ(SavedText(*original), before);
    EXPECT_EQ(original->ChangeStamp(), stamp);
    EXPECT_NE(copy->ChangeStamp(), stamp);
  }
}

// The edits touch the copy's sinks, names, OD probabilities, lane change areas, traffic lights,
// detectors and boundaries. The original's saved text must not move, which fails if any of these
// lists is shared between the two.
TEST(KDConfigDuplicate, EditsOfTheCopyDoNotReachTheOriginal) {
  std::unique_ptr<KDConfig> original = LoadSourceConfig("tests/golden/config-every-keyword.kav");
  ASSERT_NE(original, nullptr);
  const std::string before = SavedText(*original);
  std::unique_ptr<KDConfig> copy = original->Duplicate();
  // These asserts make sure each edit below finds a record at index 0 to change.
  ASSERT_GT(copy->SinkCount(), 0);
  ASSERT_GT(copy->LaneChangeAreaCount(0), 0);
  ASSERT_GT(copy->TrafficLightCount(), 0);
  copy->SetPhysicalSectionProperty(0, 0, PP_SPEEDLIMIT, 80);
  copy->SetSourceName(0, "renamed");
  copy->SetODProbability(0, 0, 0, 0.25f);
  copy->SetLaneChangeAreaLengthRequired(0, 0, 17);
  copy->DeleteTrafficLight(0);
  copy->AddDetector(7);
  copy->InsertBoundary(3);
  EXPECT_EQ(SavedText(*original), before);
}

// Destroying the original first shows that the copy needs nothing from it. Saving and editing the
// copy must still work afterwards.
TEST(KDConfigDuplicate, CopyOutlivesTheOriginal) {
  std::unique_ptr<KDConfig> original = LoadSourceConfig("examples/weaving.kav");
  ASSERT_NE(original, nullptr);
  const std::string before = SavedText(*original);
  std::unique_ptr<KDConfig> copy = original->Duplicate();
  original.reset();
  EXPECT_EQ(SavedText(*copy), before);
  // Its origins and destinations belong to it: a road change rebuilds them in the copy.
  copy->SetPhysicalSectionProperty(0, 0, PP_LANETYPE, LANETYPE_UNPAVED);
  EXPECT_GE(copy->SinkCount(), 1);
}

// The move changes the original's rank order away from the load order before copying. The copy
// must then match name, section and first lane at every rank.
TEST(KDConfigDuplicate, KeepsRanksAndNames) {
  std::unique_ptr<KDConfig> original = LoadSourceConfig("examples/ramp-metering.kav");
  ASSERT_NE(original, nullptr);
  ASSERT_GT(original->TrafficLightCount(), 0);
  ASSERT_GE(original->SourceCount(), 2);
  // Two origins swapped in rank order keep that order and their names.
  // The search runs from the rank down, so the origin of rank 0 is moved up to rank 1.
  const std::string first = original->SourceName(0);
  original->MoveSourceToRank(1, original->SourceSection(0), original->SourceFromLane(0),
                             original->SourceToLane(0));
  ASSERT_EQ(original->SourceName(1), first);
  std::unique_ptr<KDConfig> copy = original->Duplicate();
  for (int rank = 0; rank < original->SourceCount(); ++rank) {
    EXPECT_EQ(copy->SourceName(rank), original->SourceName(rank));
    EXPECT_EQ(copy->SourceSection(rank), original->SourceSection(rank));
    EXPECT_EQ(copy->SourceFromLane(rank), original->SourceFromLane(rank));
  }
}

}  // namespace

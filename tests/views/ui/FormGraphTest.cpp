/*
 * Builds a detector graph over a three-section road whose lanes 3 and 4 are paved only in the
 * middle section. A detector at 500 m sees lanes 1 and 2, and a sample store is filled with three
 * periods of counts and speeds for those two lanes. The graph plots flow against time from the
 * store, reading the detector context from the configuration. The tests check that the aggregate
 * averages only the lanes carrying traffic, that the ramp lanes get no visible box and no drawn
 * line, and that saved data, saved picture and clipboard copy all match what is plotted.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <sstream>

#include "config/KDConfig.h"
#include "roadview/ui/QtColor.h"
#include "shell/DetectorValues.h"
#include "support/FileText.h"
#include "support/TestFolder.h"
#include "support/TestRoads.h"
#include "views/LaneColors.h"
#include "views/ui/FormGraph.h"

// A detector graph over a road with ramp lanes: the detector sees two of the four lanes.

namespace {

class FormGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lanes 3 and 4 are paved only between 1000 and 3000 m; the detector stands at 500 m.
    CutThreeSections(config);
    // Lane index 2 gets type 0 in the outer sections and index 3 is paved in the middle one, so at
    // 500 m only two lanes carry traffic.
    for (int section : {0, 2}) SetLaneType(config, section, 2, 0);
    SetLaneType(config, 1, 3, LANE_PAVED);
    config.AddDetector(500);
    store.StartRun(1);
    // Counts per period for lanes 1 and 2. A zero count gets speed -1; otherwise lane 1 has 80 and
    // lane 2 has 90.
    const int counts[3][2] = {{10, 20}, {25, 5}, {0, 40}};
    for (int p = 0; p < 3; ++p) {
      store.AddPeriod();
      DetectorSample& record = *store.Record(p, 0);
      for (int lane = 0; lane < 2; ++lane) {
        record.Count[lane] = counts[p][lane];
        record.Speed[lane] = counts[p][lane] > 0 ? 80.0f + 10 * lane : -1;
      }
    }
    // The context is built from the configuration on each call, using the detector index given.
    graph.SetSource(&store, [this](int d) { return DetectorContext(config, d); });
    // 't' and 'q' choose time and flow as the axes, matching the "t [s]" and "q [veh/h]" headers
    // of the saved data.
    graph.SetupGraph(config.LanesUsed(), 0, 300, 300, 't', 'q');
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    // Draws the three periods the store holds.
    graph.DrawGraph(3);
  }

  KDConfig config;
  DetectorSampleStore store;
  TFormGraph graph;
};

TEST_F(FormGraphTest, AggregateIsTheMeanOfTheLanesThatCarryTraffic) {
  ASSERT_EQ(config.LanesUsed(), 4);
  EXPECT_TRUE(graph.LaneBoxes[1]->isVisible());
  EXPECT_FALSE(graph.LaneBoxes[2]->isVisible());
  EXPECT_FALSE(graph.LaneBoxes[3]->isVisible());
  QTest::mouseClick(graph.CheckBoxAggregate, Qt::LeftButton);
  // Only two lanes carry traffic, so the aggregate divides by 2 and not by the four lanes used.
  EXPECT_EQ(graph.Divisor(), 2);
  EXPECT_FALSE(graph.SpeedButtonPlus->isEnabled());
  const GraphSeries& series = graph.Series();
  ASSERT_EQ(series.Periods, 3);
  for (int p = 0; p < 3; ++p)
    EXPECT_FLOAT_EQ(series.Y[4][p], (series.Y[0][p] + series.Y[1][p]) / 2) << p;
  // Period 1: lane flows are 10 x 3600 / 300 = 120 and 20 x 3600 / 300 = 240 veh/h, and their mean
  // is 180 veh/h.
  EXPECT_FLOAT_EQ(series.Y[4][0], 30 * 3600 / 300.0f / 2);
  // The ramp lanes' flat zero lines are not drawn: no pixel in their colours.
  const QImage picture = graph.Picture().convertToFormat(QImage::Format_RGB32);
  for (int lane = 2; lane < 4; ++lane) {
    const QRgb colour = ToQColor(LaneSeriesColor(lane)).rgb();
    int found = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) found += picture.pixel(x, y) == colour;
    EXPECT_EQ(found, 0) << lane;
  }
}

TEST_F(FormGraphTest, SavedSeriesReadsBackAsPlotted) {
  QTest::mouseClick(graph.CheckBoxAggregate, Qt::LeftButton);
  const std::filesystem::path folder = FreshTestFolder("FormGraphSavedSeries");
  ASSERT_TRUE(graph.SaveData((folder / "graph.txt").string()));
  std::istringstream text(ReadWholeFile(folder / "graph.txt"));
  std::string line;
  std::getline(text, line);
  EXPECT_EQ(line,
            "Period\tLane 1: t [s]\tLane 1: q [veh/h]\tLane 2: t [s]\tLane 2: q [veh/h]\t"
            "All lanes: t [s]\tAll lanes: q [veh/h]");
  const GraphSeries& series = graph.Series();
  // Series 0 and 1 are the two lanes and series 4 is the aggregate. The hidden ramp lanes are left
  // out of the file, as the header shows.
  const int columns[] = {0, 1, 4};
  for (int p = 0; p < series.Periods; ++p) {
    ASSERT_TRUE(std::getline(text, line));
    std::istringstream row(line);
    int period = 0;
    row >> period;
    EXPECT_EQ(period, p + 1);
    for (int s : columns) {
      float x = 0, y = 0;
      row >> x >> y;
      // Compared exactly, so the saved text must keep enough digits to read back the same float.
      EXPECT_EQ(x, series.X[s][p]);
      EXPECT_EQ(y, series.Y[s][p]);
    }
  }
  // No line follows the last period.
  EXPECT_FALSE(std::getline(text, line));

  ASSERT_TRUE(graph.SavePicture((folder / "graph.png").string()));
  const QImage picture = graph.Picture().convertToFormat(QImage::Format_RGB32);
  // Both images are converted to RGB32 because the loaded PNG may come back in another pixel
  // format.
  EXPECT_EQ(QImage(QString::fromStdString((folder / "graph.png").string()))
                .convertToFormat(QImage::Format_RGB32),
            picture);
  // Copy puts the same picture on the clipboard.
  graph.ItemCopyClick();
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture);
}

}  // namespace

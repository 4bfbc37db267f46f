/*
 * Tests the loader for the external vehicle model library and the call table it builds, mostly
 * against the C fake, whose behaviour each expectation mirrors. The fixture loads the complete
 * fake through UdovLibrary and also dlopens the same file, so a test can reach the fake's own
 * FakeUdov_ accessors and change or read state the call table shares. The last test loads the real
 * library and checks that model states made with NewModel and UseModel keep each run apart, even
 * on two threads at once.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "extmodel/UdovLibrary.h"
#include "extmodel/UdovMessages.h"

namespace {

TEST(UdovLibraryLoad, MissingLibraryReportsCleanly) {
  std::string error;
  auto library = UdovLibrary::Load("/nonexistent/libudov.so", error);
  EXPECT_EQ(library, nullptr);
  // rfind with position 0 only matches at the start, so this checks the fixed prefix and lets the
  // loader's own reason text after it vary.
  EXPECT_EQ(error.rfind("Cannot load the external vehicle model library "
                        "\"/nonexistent/libudov.so\": ",
                        0),
            0u)
      << error;
}

TEST(UdovLibraryLoad, LibraryLackingACallIsRefused) {
  std::string error;
  // This build of the fake lacks only Write_config, so loading must fail and name that call with
  // its ordinal.
  auto library = UdovLibrary::Load(FAKE_UDOV_INCOMPLETE_LIBRARY, error);
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(error, std::string("The external vehicle model library \"") +
                       FAKE_UDOV_INCOMPLETE_LIBRARY +
                       "\" has no call \"Write_config\" (ordinal 13)");
}

TEST(UdovLibraryLoad, PathIsNextToTheProgramWhenNotInstalled) {
  EXPECT_EQ(UdovLibraryPath("/nonexistent-kavro/bin/"), "/nonexistent-kavro/bin/libudov.so");
  // An empty program directory falls back to the current directory.
  EXPECT_EQ(UdovLibraryPath(""), "./libudov.so");
}

class UdovLibraryCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    library = UdovLibrary::Load(FAKE_UDOV_LIBRARY, error);
    ASSERT_NE(library, nullptr) << error;
    // A second handle on the same loaded library reaches the fake's test accessors.
    inspector = dlopen(FAKE_UDOV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(inspector, nullptr);
  }
  void TearDown() override {
    if (inspector) dlclose(inspector);
  }
  template <typename Fn>
  Fn Accessor(const char* name) {
    // dlsym gives null for a name it cannot find; callers assert on the result before calling it.
    return reinterpret_cast<Fn>(dlsym(inspector, name));
  }

  std::unique_ptr<UdovLibrary> library;
  void* inspector = nullptr;
};

TEST_F(UdovLibraryCalls, ConfigurationAndVehicleWalk) {
  const UdovCalls& calls = library->Calls();
  EXPECT_EQ(calls.ReadConfig("good.dov"), 0);
  EXPECT_EQ(calls.ReadConfig("bad.dov"), 5);
  EXPECT_EQ(calls.WriteConfig("out.dov"), 0);
  EXPECT_EQ(calls.PrepareSimulation(), 0);
  std::vector<int32_t> vehicles;
  // The fake's Next_vehicle counts 1, 2, 3 and then returns 0, which ends the walk.
  for (int32_t v = calls.NextVehicle(0); v >= 1; v = calls.NextVehicle(v)) vehicles.push_back(v);
  EXPECT_EQ(vehicles, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(UdovLibraryCalls, ParameterInfoFillsTheCallersBuffers) {
  std::vector<char> name(kUdovInfoBufferSize), description(kUdovInfoBufferSize),
      format(kUdovInfoBufferSize);
  UdovParamInfo info{};
  info.Name = name.data();
  info.NameCapacity = kUdovInfoBufferSize;
  info.Description = description.data();
  info.DescriptionCapacity = kUdovInfoBufferSize;
  info.Format = format.data();
  // Four bytes hold three characters and the terminator, so "%5.1f" arrives cut to "%5.".
  info.FormatCapacity = 4;
  ASSERT_EQ(library->Calls().GetParamInfo(1, 7, &info), 0);
  EXPECT_EQ(info.Type, UDOV_REAL);
  EXPECT_FLOAT_EQ(info.Minimum, 50.0f);
  EXPECT_FLOAT_EQ(info.Maximum, 130.0f);
  EXPECT_FLOAT_EQ(info.Step, 2.5f);
  EXPECT_STREQ(name.data(), "Desired speed");
  EXPECT_STREQ(description.data(), "Speed drivers aim for");
  EXPECT_STREQ(format.data(), "%5.") << "the capacity is respected";
  EXPECT_NE(library->Calls().GetParamInfo(9, 9, &info), 0);
}

TEST_F(UdovLibraryCalls, ParameterValuesByAddress) {
  const UdovCalls& calls = library->Calls();
  float speed = 0;
  ASSERT_EQ(calls.GetParamValue(1, 7, 0, nullptr, &speed), 0);
  EXPECT_FLOAT_EQ(speed, 80.0f);
  float newSpeed = 100.0f;
  ASSERT_EQ(calls.SetParamValue(1, 7, 0, nullptr, &newSpeed), 0);
  ASSERT_EQ(calls.GetParamValue(1, 7, 0, nullptr, &speed), 0);
  EXPECT_FLOAT_EQ(speed, 100.0f);
  const int32_t indices[3] = {4, 20, 300};
  int32_t combined = 0;
  // Only two of the three indices are passed: 2 * 1000 + 4 + 20 = 2024, so the 300 must not be
  // read.
  ASSERT_EQ(calls.GetParamValue(2, 1, 2, indices, &combined), 0);
  EXPECT_EQ(combined, 2024);
}

TEST_F(UdovLibraryCalls, StepResultDecidesTheAfterStepCalls) {
  auto setResult = Accessor<void (*)(int32_t)>("FakeUdov_SetStepResult");
  auto afterCalls = Accessor<int32_t (*)(int32_t)>("FakeUdov_AfterStepCalls");
  ASSERT_TRUE(setResult && afterCalls);
  struct Case {
    int32_t result;
    int32_t after14;
    int32_t after15;
  };
  // Each case gives the step result and how often After_step and After_step_detectors must then be
  // called. Result 1 calls only the first, 2 calls both, and 0 or 3 call neither. ResetSimulation
  // zeroes the fake's counters before each case.
  for (Case c : {Case{1, 1, 0}, Case{2, 1, 1}, Case{0, 0, 0}, Case{3, 0, 0}}) {
    SCOPED_TRACE(c.result);
    library->Calls().ResetSimulation();
    setResult(c.result);
    EXPECT_EQ(library->SimulateOneStep(), c.result);
    EXPECT_EQ(afterCalls(0), c.after14);
    EXPECT_EQ(afterCalls(1), c.after15);
  }
  // The fake stays loaded between tests, so its default step result of 1 is put back.
  setResult(1);
}

TEST_F(UdovLibraryCalls, ModelMessagesReachTheSink) {
  std::vector<std::string> received;
  SetModelMessageSink([&](int severity, const std::string& text, const std::string& caption) {
    received.push_back(std::to_string(severity) + "|" + caption + "|" + text);
  });
  // The fake's Open_test_file reports severity 2 with time 1.5 through this handler. The second
  // open is suppressed, so only the direct call with a negative time follows, and that one has no
  // time prefix.
  library->Calls().SetErrorHandler(UdovMessage);
  library->Calls().OpenTestFile("/opt/TestFile.txt");
  SetSuppressModelMessages(true);
  library->Calls().OpenTestFile("/suppressed");
  SetSuppressModelMessages(false);
  UdovMessage(3, "no time", -1.0f);
  // Clearing the sink and handler keeps later calls from reaching this lambda, which refers to a
  // local vector.
  SetModelMessageSink(nullptr);
  library->Calls().SetErrorHandler(nullptr);
  EXPECT_EQ(received,
            (std::vector<std::string>{"2|Message severity 2|time 1.5 s: /opt/TestFile.txt\n",
                                      "3|Message severity 3|no time\n"}));
}

// Each model state keeps its own configuration and run: two runs on two threads give what one
// run alone gives, and a change made in one state leaves the process's own state as it was.
TEST(UdovLibraryStates, RunsSideBySideKeepTheirOwnState) {
  std::string error;
  auto library = UdovLibrary::Load(UDOV_LIBRARY, error);
  ASSERT_NE(library, nullptr) << error;
  const UdovCalls& calls = library->Calls();
  ASSERT_TRUE(calls.HasModelStates());
  auto setFlow = [&](float flow) { return calls.SetParamValue(5, 3, 0, nullptr, &flow); };
  auto flow = [&] {
    float value = -1;
    calls.GetParamValue(5, 3, 0, nullptr, &value);
    return value;
  };
  // Set in the process's own state before any model state exists; checked unchanged at the end.
  ASSERT_EQ(setFlow(3000), 0);
  // The positions of the vehicles after two simulated minutes in the thread's own state.
  auto run = [&](float ownFlow, std::vector<float>& positions) {
    UdovModelState* state = calls.NewModel();
    // UseModel returns the state that was active, so it can be restored before the new one is
    // deleted.
    UdovModelState* before = calls.UseModel(state);
    setFlow(ownFlow);
    calls.PrepareSimulation();
    calls.ResetSimulation();
    int32_t one = 1;
    for (int step = 0; step < 240; ++step) calls.SimulateStep(&one);
    for (int32_t v = calls.NextVehicle(0); v >= 1; v = calls.NextVehicle(v)) {
      const int32_t at[1] = {v};
      float x = 0;
      calls.GetParamValue(9, 3, 1, at, &x);
      positions.push_back(x);
    }
    calls.UseModel(before);
    calls.DeleteModel(state);
  };
  std::vector<float> alone, first, second;
  // The lone run is the reference; the two threads then run at the same time and must match it
  // exactly.
  run(2000, alone);
  std::thread a([&] { run(2000, first); });
  std::thread b([&] { run(2000, second); });
  a.join();
  b.join();
  EXPECT_FALSE(alone.empty());
  EXPECT_EQ(first, alone);
  EXPECT_EQ(second, alone);
  EXPECT_EQ(flow(), 3000.0f);
}

}  // namespace

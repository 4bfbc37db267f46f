// A stop that no test captures fails the test that made it: otherwise an assertion deep in a
// run is only printed, the test passes, and the stop's terminate request is left for the
// tests after it.

#include <gtest/gtest.h>

#include <cstdio>

#include "config/ProgramError.h"

namespace {

class UncapturedStops : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest&) override {
    SetReportHook([](const Report& report) {
      if (report.stop) {
        ADD_FAILURE() << "uncaptured stop: " << report.caption << ": " << report.text;
        ClearTerminateRequest();
      } else {
        std::fprintf(stderr, "%s: %s\n", report.caption.c_str(), report.text.c_str());
      }
    });
  }
};

const bool kInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new UncapturedStops);
  return true;
}();

}  // namespace

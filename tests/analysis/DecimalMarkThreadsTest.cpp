// A study and a comparison keep the decimal mark they started with: their worker threads read
// and write numbers under it while the thread that started them sets other marks. Under
// ThreadSanitizer (scripts/test-threads) these tests also show that no thread reads a mark
// another one writes.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "analysis/Comparison.h"
#include "analysis/Study.h"
#include "tests/support/DecimalMarkScope.h"
#include "tests/support/SameBits.h"

namespace tebus::analysis {
namespace {

using V = TVehicleParameters;

// Runs `work` on a thread of its own that starts under `mark`, as the window starts its study,
// while this thread sets a full stop and a comma in turn until the work is done.
template <class Work>
auto WhileTheMarkChanges(const std::string& mark, const Work& work) {
  std::atomic<bool> done{false};
  decltype(work()) result;
  std::thread worker([&] {
    SetDecimalMark(mark);
    result = work();
    done.store(true);
  });
  while (!done.load()) {
    SetDecimalMark(".");
    std::this_thread::yield();
    SetDecimalMark(",");
    std::this_thread::yield();
  }
  worker.join();
  return result;
}

class UnderAChangingMark : public ::testing::Test {
 protected:
  DecimalMarkScope comma_{","};
  FieldTable vehicle_;  // stock texts with a decimal comma ("3,8"): a full stop cannot read them
};

TEST_F(UnderAChangingMark, StudyOnTwoThreadsGivesTheSamplesOfItsStartingMark) {
  const Study study(vehicle_,
                    {ParseVariation("MaxCylinderPressure=normal:100%:2%"),
                     ParseVariation("Mass=uniform:60,5:90,5")},
                    3);
  const std::vector<TSample> expected = study.Run(12, 1);
  const std::vector<TSample> got = WhileTheMarkChanges(",", [&] { return study.Run(12, 2); });
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].texts, expected[i].texts) << "sample " << i;
    EXPECT_EQ(got[i].error, "") << "sample " << i;
    EXPECT_TRUE(SameBits(got[i].result, expected[i].result)) << "sample " << i;
  }
  EXPECT_EQ(expected[0].texts[0].find('.'), std::string::npos);
}

TEST_F(UnderAChangingMark, ComparisonGivesTheResultsOfItsStartingMark) {
  FieldTable heavier = vehicle_;
  heavier.WriteText(V::Mass, "95,5");
  const std::vector<FieldTable> vehicles = {vehicle_, heavier, vehicle_};
  const std::vector<std::string> names = {"stock", "Mass=95,5", "stock again"};
  const std::vector<TComparedVehicle> expected = BrakeVehicles(vehicles, names);
  const std::vector<TComparedVehicle> got =
      WhileTheMarkChanges(",", [&] { return BrakeVehicles(vehicles, names); });
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].error, std::nullopt) << names[i];
    ASSERT_EQ(got[i].tests.size(), 1u) << names[i];
    EXPECT_TRUE(SameBits(got[i].tests[0].Result, expected[i].tests[0].Result)) << names[i];
  }
}

}  // namespace
}  // namespace tebus::analysis

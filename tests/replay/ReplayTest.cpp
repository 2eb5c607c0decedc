// A replay of a recorded full device build, run against a fresh host without the
// component, makes exactly the host calls the component made, with the same arguments and
// the same objects; a host that leaves the recorded order is stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuiltFiles.hpp"
#include "host/ReferenceHost.hpp"
#include "hostmodel/ItemKind.hpp"
#include "replay/DeviceBuild.hpp"

namespace dd::replay {
namespace {

class Replay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto host = host::openReferenceHost(dd::built::kComponentFile);
    host->initialize();
    order_ = new std::vector<std::string>(buildOrder(*host));
    program_ = new std::shared_ptr<const ReplayProgram>(
        recordDeviceBuild(dd::built::kComponentFile, *order_));
  }
  static void TearDownTestSuite() {
    delete order_;
    delete program_;
  }

  static std::vector<std::string>* order_;
  static std::shared_ptr<const ReplayProgram>* program_;
};

std::vector<std::string>* Replay::order_ = nullptr;
std::shared_ptr<const ReplayProgram>* Replay::program_ = nullptr;

std::vector<std::string> traceOf(host::ReferenceHost& host, const std::vector<std::string>& order) {
  host.recorder().setEnabled(true);
  buildDevice(host, order);
  std::vector<std::string> lines;
  for (const auto& call : host.recorder().calls()) lines.push_back(host::format(call));
  return lines;
}

TEST_F(Replay, BuildsEveryItemOnceWithLookupsFirst) {
  EXPECT_EQ(order_->size(), 217u);
  ASSERT_GE(order_->size(), 5u);
  // Collections and item arrays first: other builders look them up.
  auto host = host::openReferenceHost(dd::built::kComponentFile);
  host->initialize();
  auto first = host->registry().names(ItemKind::kCollection);
  for (auto& name : host->registry().names(ItemKind::kItemArray)) first.push_back(name);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), order_->begin())) << (*order_)[0];
  const auto& program = **program_;
  EXPECT_EQ(program.segments.size(), 8u + order_->size());
  EXPECT_GT(program.stepCount, 10'000u);
}

TEST_F(Replay, MakesTheComponentsHostCallsWithoutIt) {
  auto component = host::openReferenceHost(dd::built::kComponentFile);
  const auto expected = traceOf(*component, *order_);
  auto replay = openReplayHost(*program_);
  const auto replayed = traceOf(*replay, *order_);

  ASSERT_FALSE(expected.empty());
  const std::size_t common = std::min(expected.size(), replayed.size());
  for (std::size_t i = 0; i < common; ++i) {
    ASSERT_EQ(replayed[i], expected[i]) << "first difference at call " << i + 1;
  }
  EXPECT_EQ(replayed.size(), expected.size());
  // The replayed host ends with the same registrations and built attributes.
  EXPECT_EQ(replay->registry().entries().size(), component->registry().entries().size());
  EXPECT_EQ(replay->variable("tag")->label(), component->variable("tag")->label());
}

TEST_F(Replay, StopsAHostThatLeavesTheRecordedOrder) {
  auto replay = openReplayHost(*program_);
  replay->initialize();
  EXPECT_THROW(replay->buildAny((*order_)[1]), std::logic_error);
}

}  // namespace
}  // namespace dd::replay

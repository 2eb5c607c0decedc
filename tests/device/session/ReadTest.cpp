// Reading through the session: every readable variable in one call, equal to what the
// device holds, in the transactions the plan chose; sets read in the fewest transactions,
// counted on the session; names that no read command carries refused before sending.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "SessionSupport.hpp"
#include "device/ReadPlan.hpp"

namespace dd::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

// Fixture that identifies before each read, so reads use the device's unique address and its full
// command set.
class ReadTest : public SessionTest {
 protected:
  void SetUp() override { session().identify(); }
};

TEST_P(ReadTest, EveryReadableVariableInOneCallEqualsTheDevice) {
  // All variables that some read command carries; more than 100 of them make the plan's grouping
  // worth checking.
  const std::vector<std::string> names = device::readableVariables(session().layouts());
  ASSERT_GT(names.size(), 100u);
  // The plan is made separately here, to know how many transactions the session's read should
  // cost.
  const std::size_t planned = device::planReads(session().layouts(), names).reads.size();
  const std::size_t before = session().transactions();

  const auto steps = session().read(names);

  EXPECT_EQ(steps.size(), planned);
  EXPECT_EQ(session().transactions() - before, planned);
  // Fewer transactions than names: most reads carry several variables.
  EXPECT_LT(planned, names.size());
  std::set<std::string> carried;
  for (const auto& step : steps) {
    EXPECT_EQ(step.reply.status.responseCode, 0) << step.read.command;
    EXPECT_FALSE(step.reply.statusOnly) << step.read.command;
    carried.insert(step.read.carries.begin(), step.read.carries.end());
  }
  // Together the reads carry exactly the requested names, with none missing and none extra.
  EXPECT_EQ(carried, std::set<std::string>(names.begin(), names.end()));
  for (const auto& name : names) {
    const Value held = host().values().get(name);
    const Value device = onDevice(name);
    EXPECT_TRUE(sameWireValue(held, device))
        << name << ": the host holds " << shown(held) << ", the device " << shown(device);
  }
}

// A read the plan chose: command, transaction and the element index when it has one.
using Chosen = std::tuple<int, int, std::optional<int>>;

// One case: a label, the names asked for, and the reads expected in any order as (command,
// transaction, index).
struct FewestReads {
  std::string what;
  std::vector<std::string> names;
  std::vector<Chosen> reads;
};

TEST_P(ReadTest, SetsAreReadInTheFewestTransactions) {
  // Duplicates count once: {"tag", "tag"} costs one command 13. Array members go through command
  // 144, transaction 1, one transaction per index, so "version" and "manualhold" take indices 34
  // and 33.
  const std::vector<FewestReads> cases = {
      {"the dynamic variables, one reply",
       {"sensor_value", "sensor2_value", "analog_value"},
       {{3, 0, std::nullopt}}},
      {"value and unit: the shorter of commands 1 and 3",
       {"sensor_value", "prime_unit"},
       {{1, 0, std::nullopt}}},
      {"current and percent of range",
       {"analog_value", "input_percent_range"},
       {{2, 0, std::nullopt}}},
      {"tag, descriptor and date", {"tag", "descriptor", "date"}, {{13, 0, std::nullopt}}},
      {"a name twice counts once", {"tag", "tag"}, {{13, 0, std::nullopt}}},
      {"range and damping",
       {"input_upper_value", "sensor_damping_value", "write_protect"},
       {{15, 0, std::nullopt}}},
      {"identity", {"manufacturer_id", "device_id"}, {{0, 0, std::nullopt}}},
      {"a status byte", {"xmtr_specific_status_3"}, {{48, 0, std::nullopt}}},
      {"the set point: a fixed-code transaction", {"setpoint"}, {{144, 2, std::nullopt}}},
      {"threshold and its unit in one reply",
       {"lc3OffThreshold", "unitLC3"},
       {{144, 10, std::nullopt}}},
      {"a member of the array: transaction 1 with its index", {"hold_status"}, {{144, 1, 2}}},
      {"a member reached through the sensor's collection", {"sensor_upper_limit"}, {{144, 1, 146}}},
      {"two members: one transaction each",
       {"version", "manualhold"},
       {{144, 1, 34}, {144, 1, 33}}},
      {"three commands",
       {"tag", "sensor_value", "message"},
       {{13, 0, std::nullopt}, {1, 0, std::nullopt}, {12, 0, std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = session().transactions();
    const auto steps = session().read(c.names);
    // Any read sent beyond the expected ones makes the transaction count differ.
    EXPECT_EQ(session().transactions() - before, c.reads.size());
    std::vector<Chosen> chosen;
    for (const auto& step : steps) {
      std::optional<int> index;
      // The index is held as a Value and turned into an int; reads without an index leave it
      // empty.
      if (step.read.index) index = static_cast<int>(*step.read.index->number());
      chosen.emplace_back(step.read.number, step.read.transaction, index);
      EXPECT_EQ(step.reply.status.responseCode, 0);
    }
    // The plan may order its reads in any way, so only the set of reads is compared.
    EXPECT_THAT(chosen, UnorderedElementsAreArray(c.reads));
    for (const auto& name : c.names) {
      EXPECT_TRUE(sameWireValue(host().values().get(name), onDevice(name))) << name;
    }
  }
}

TEST_P(ReadTest, NamesNoReadCommandCarriesAreRefusedBeforeSending) {
  struct Unreadable {
    std::string what;
    std::vector<std::string> names;
    std::vector<std::string> named;
  };
  const std::vector<Unreadable> cases = {
      {"a variable the host keeps for itself",
       {"header_state"},
       {"no read command carries header_state"}},
      {"two of them among readable ones",
       {"tag", "header_state", "header_status"},
       {"header_state", "header_status"}},
      {"no variable at all", {"sensor_value", "no_such_variable"}, {"no_such_variable"}},
      {"a method's name", {"StopSimulation"}, {"StopSimulation"}},
  };
  // Taken once for all cases: no refused read may send anything.
  const std::size_t before = session().transactions();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      session().read(c.names);
      ADD_FAILURE() << "was read";
    } catch (const device::RequestRefused& e) {
      for (const auto& name : c.named) EXPECT_THAT(e.what(), HasSubstr(name));
      // "tag" is readable, so a message that named it would be listing names it should not.
      EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("tag")));
    }
  }
  EXPECT_EQ(session().transactions(), before);
}

TEST_P(ReadTest, APlanIsUsedAgainWhileTheValuesItWasMadeUnderStay) {
  const std::vector<std::string> names{"tag", "lc1AlarmThreshold", "lc2AlarmThreshold",
                                       "sensor_damping_value"};
  auto& store = host().values();
  // The plan is first made under index 0.
  store.set("variable_array_index", Value::Integer(0));
  // The first read brings values the making of its plan looked for (the thresholds' units),
  // so the second is planned under them.
  session().read(names);
  const auto first = session().read(names);
  // Reading array members moves the index; the session must put it back to the 0 it found.
  EXPECT_EQ(store.get("variable_array_index"), Value::Integer(0))
      << "the reads left the index on the last element they read";
  // plansMade counts the plans built. An unchanged count after the next read means the plan was
  // reused.
  const std::size_t made = session().plansMade();
  const auto again = session().read(names);
  EXPECT_EQ(session().plansMade(), made);
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(again[i].read.command, first[i].read.command);
    EXPECT_EQ(again[i].read.index, first[i].read.index);
  }
  // The index the plan was made under changed: the plan is made anew.
  store.set("variable_array_index", Value::Integer(1));
  // A changed index invalidates the plan, so a new one is made.
  session().read(names);
  EXPECT_EQ(session().plansMade(), made + 1);
  // Other names, another plan.
  session().read({"tag"});
  // Another set of names needs its own plan.
  EXPECT_EQ(session().plansMade(), made + 2);
}

// In a secure session the reads go several to a Direct PDU: the same values, the same
// transactions counted.
INSTANTIATE_TEST_SUITE_P(Transports, ReadTest,
                         ::testing::Values(Transport::Tcp, Transport::Udp, Transport::Serial,
                                           Transport::SecureTcp, Transport::SecureUdp),
                         transportParamName);

}  // namespace
}  // namespace dd::testing

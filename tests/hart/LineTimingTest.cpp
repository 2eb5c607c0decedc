// The time on a modem line: characters at a bit rate, and when a paced device's reply
// starts and each of its characters arrives, with the request's own time and the
// turnaround counted. Times are given, never measured.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "hart/LineTiming.hpp"

namespace dd::hart::test::timing {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using TimePoint = PacedLine::TimePoint;

struct LineTimeCase {
  std::size_t characters;
  unsigned bitRate;
  nanoseconds expected;
};

TEST(LineTimeTest, ElevenBitsACharacterAtTheBitRate) {
  // clang-format off
  const LineTimeCase cases[] = {
      {0, 1200, 0ns},
      {1, 1200, 9'166'666ns},       // 11/1200 s, rounded down
      {12, 1200, 110ms},            // 132 bits
      {120, 1200, 1100ms},
      {287, 1200, 2'630'833'333ns},  // the longest telegram
      {1, 9600, 1'145'833ns},
      {10, 115200, 954'861ns},
      {3, 1, 33s},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.characters) + " characters at " + std::to_string(c.bitRate));
    EXPECT_EQ(lineTime(c.characters, c.bitRate), c.expected);
  }
}

// A point on the test's line, `offset` after a start of its own.
TimePoint at(nanoseconds offset) {
  return TimePoint{} + 1h + offset;
}

struct ReplyStartCase {
  const char* name;
  // Characters the device heard, and when each lot came in.
  std::vector<std::pair<std::size_t, nanoseconds>> heard;
  // When the reply is made.
  nanoseconds made;
  nanoseconds expectedStart;
};

TEST(PacedLineTest, AReplyStartsTheTurnaroundAfterTheRequestEndedOnTheLine) {
  // 12 characters take 110 ms at 1200 bit/s; the turnaround is 20 ms.
  const ReplyStartCase cases[] = {
      {"request whole at once", {{12, 0ms}}, 0ms, 130ms},
      {"request in two lots, the second while the first is still on the line",
       {{12, 0ms}, {12, 1ms}},
       2ms,
       240ms},
      {"request in two lots, the second after the first ended",
       {{12, 0ms}, {12, 200ms}},
       200ms,
       330ms},
      {"reply made after the turnaround has passed starts when made", {{12, 0ms}}, 500ms, 500ms},
      {"nothing heard: at once", {}, 0ms, 0ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PacedLine line({1200, 20ms});
    for (const auto& [characters, when] : c.heard) line.heard(characters, at(when));
    EXPECT_EQ(line.reply(30, at(c.made)), at(c.expectedStart));
  }
}

TEST(PacedLineTest, EachCharacterArrivesItsOwnTimeAfterTheOneBefore) {
  PacedLine line({1200, 20ms});
  line.heard(12, at(0ms));
  const TimePoint start = line.reply(24, at(0ms));
  ASSERT_EQ(start, at(130ms));
  EXPECT_EQ(line.arrival(start, 0), at(130ms + 9'166'666ns));
  EXPECT_EQ(line.arrival(start, 11), at(240ms));
  EXPECT_EQ(line.arrival(start, 23), at(350ms));  // the last, 24 characters after the start

  // Another reply to the same request waits for the end of the first, without a second
  // turnaround; a reply to a later request waits the turnaround after that request.
  EXPECT_EQ(line.reply(6, at(1ms)), at(350ms));
  line.heard(12, at(1000ms));
  EXPECT_EQ(line.reply(6, at(1000ms)), at(1130ms));
}

TEST(PacedLineTest, TheBitRateAndTurnaroundAreThePacingsOwn) {
  PacedLine line({9600, 5ms});
  line.heard(96, at(0ms));  // 1056 bits: 110 ms
  const TimePoint start = line.reply(10, at(0ms));
  EXPECT_EQ(start, at(115ms));
  EXPECT_EQ(line.arrival(start, 9), at(115ms + lineTime(10, 9600)));
}

}  // namespace
}  // namespace dd::hart::test::timing

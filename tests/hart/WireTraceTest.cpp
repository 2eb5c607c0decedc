// The lines of a wire trace: a telegram's hex and a comment with its way and line; a HART-IP
// message that carries no telegram as a comment line of its own.

#include <gtest/gtest.h>

#include "HexBytes.hpp"
#include "hart/WireTrace.hpp"

namespace dd::hart::test {
namespace {

// Each case traces one message and checks only the start of the line. A message that carries a
// telegram gives its hex followed by "  # " and the direction, and for HART-IP only the telegram
// after the 8-byte header shows ("01 00 03 00 00 02 00 0D" is dropped). A HART-IP message without
// a telegram becomes a comment line naming its kind, with all its bytes.
TEST(WireTraceTest, EachTelegramIsALineDecodeReadsBack) {
  // The side picks the wording. As host, a send is "sent to" and a receipt "received from". As
  // device, both read "on" the line.
  const struct {
    const char* label;
    Direction direction;
    TraceFraming framing;
    TraceSide side;
    const char* bytes;
    const char* line;
  } cases[] = {
      {"a serial request with its preambles", Direction::Sent, TraceFraming::Serial,
       TraceSide::Host, "FF FF 02 80 00 00 82", "FF FF 02 80 00 00 82  # sent to LINE"},
      {"a serial reply the device received", Direction::Received, TraceFraming::Serial,
       TraceSide::Device, "02 80 00 00 82", "02 80 00 00 82  # received on LINE"},
      {"the telegram of a HART-IP request", Direction::Sent, TraceFraming::HartIp, TraceSide::Host,
       "01 00 03 00 00 02 00 0D 02 80 00 00 82", "02 80 00 00 82  # sent to LINE"},
      {"the telegram of a HART-IP response", Direction::Received, TraceFraming::HartIp,
       TraceSide::Host, "01 01 03 00 00 02 00 0D 06 80 00 00 86",
       "06 80 00 00 86  # received from LINE"},
      {"a session initiate", Direction::Sent, TraceFraming::HartIp, TraceSide::Host,
       "01 00 00 00 00 01 00 0D 01 00 00 EA 60",
       "# sent to LINE: HART-IP session initiate request: 01 00 00 00 00 01 00 0D 01 00 00 EA 60"},
      {"a keep-alive the device answered", Direction::Sent, TraceFraming::HartIp, TraceSide::Device,
       "01 01 02 00 00 07 00 08",
       "# sent on LINE: HART-IP keep-alive response: 01 01 02 00 00 07 00 08"},
      {"a refused session initiate", Direction::Sent, TraceFraming::HartIp, TraceSide::Device,
       "01 03 00 0F 00 01 00 08", "# sent on LINE: HART-IP session initiate error, "},
      {"bytes that are no message", Direction::Received, TraceFraming::HartIp, TraceSide::Host,
       "01 00 03", "# received from LINE: HART-IP bytes: 01 00 03"},
  };
  // "LINE" is the line's name. The expected lines show it copied verbatim into the comment.
  for (const auto& c : cases) {
    const std::string line = traceLine(c.direction, hexBytes(c.bytes), c.framing, c.side, "LINE");
    // Only the prefix is compared. For the refused session initiate, whatever follows "error, " is
    // left unchecked.
    EXPECT_TRUE(line.starts_with(c.line)) << c.label << ": " << line;
  }
}

// The tap calls the sink once per message, in order, with no trailing newline. The line name
// "serial /dev/pts/4" appears exactly as given.
TEST(WireTraceTest, ATapWritesOneLineForEachMessage) {
  std::vector<std::string> lines;
  const Tap tap = traceTap(TraceFraming::Serial, TraceSide::Host, "serial /dev/pts/4",
                           [&lines](const std::string& line) { lines.push_back(line); });
  tap(Direction::Sent, hexBytes("02 80 00 00 82"));
  tap(Direction::Received, hexBytes("06 80 00 00 86"));
  EXPECT_EQ(lines, (std::vector<std::string>{"02 80 00 00 82  # sent to serial /dev/pts/4",
                                             "06 80 00 00 86  # received from serial /dev/pts/4"}));
}

}  // namespace
}  // namespace dd::hart::test

// Token-passing frames: known telegrams, round trips of every form, every kind of malformed
// frame, addresses, the scanner on a noisy serial stream, and the reply status bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "HexBytes.hpp"
#include "hart/Frame.hpp"

namespace dd::hart {
namespace {

using test::Bytes;
using test::hexBytes;
using test::hexText;

// Addresses are compared by form and by their bytes, so the master and burst bits carried in those
// bytes must survive a round trip too.
void expectSameFrame(const Frame& actual, const Frame& expected) {
  EXPECT_EQ(actual.type, expected.type);
  EXPECT_EQ(actual.address.isUnique(), expected.address.isUnique());
  EXPECT_EQ(actual.address.bytes(), expected.address.bytes());
  EXPECT_EQ(actual.command, expected.command);
  EXPECT_EQ(actual.expansion, expected.expansion);
  EXPECT_EQ(actual.data, expected.data);
}

Frame frameOf(FrameType type, const Address& address, std::uint8_t command, Bytes data = {},
              Bytes expansion = {}) {
  Frame frame;
  frame.type = type;
  frame.address = address;
  frame.command = command;
  frame.expansion = std::move(expansion);
  frame.data = std::move(data);
  return frame;
}

// A failed encode is recorded without stopping the test; empty bytes are returned so the caller
// goes on and fails at its own checks.
Bytes encoded(const Frame& frame, std::size_t preambles = 0) {
  auto bytes = encodeFrame(frame, preambles);
  EXPECT_TRUE(bytes) << bytes.error().message;
  return bytes ? *bytes : Bytes{};
}

// Only the low six bits of 0xD1 travel, giving 0x11; the primary master bit makes the first byte
// 0x91, and burst mode adds 0x40 for the 0xD1 in the burst row.
const Address kDevice = Address::unique(0xD1, 0x98, 0x00A1B2);

/// A reply of command 1: status bytes, units code, FLOAT 1.0.
Frame primaryVariableReply() {
  return frameOf(FrameType::Reply, kDevice, 1, {0x00, 0x40, 0x07, 0x3F, 0x80, 0x00, 0x00});
}

// One telegram checked both ways: the frame must encode to exactly these bytes, and the bytes must
// decode back to the frame.
struct KnownFrame {
  const char* what;
  Frame frame;
  std::size_t preambles;
  const char* bytes;
};

// clang-format off
const KnownFrame kKnownFrames[] = {
    {"command 0 to polling address 0", frameOf(FrameType::Request, Address::polling(0), 0), 0, "02 80 00 00 82"},
    {"the same behind preambles", frameOf(FrameType::Request, Address::polling(0), 0), 5, "FF FF FF FF FF 02 80 00 00 82"},
    {"from the secondary master", frameOf(FrameType::Request, Address::polling(0, false), 0), 0, "02 00 00 00 02"},
    {"to polling address 5", frameOf(FrameType::Request, Address::polling(5), 0), 0, "02 85 00 00 87"},
    {"command 13 to a unique address", frameOf(FrameType::Request, kDevice, 13), 0, "82 91 98 00 A1 B2 0D 00 95"},
    {"a short reply", frameOf(FrameType::Reply, Address::polling(0), 1, {0x00, 0x40, 0x07, 0x3F, 0x80, 0x00, 0x00}), 0, "06 80 01 07 00 40 07 3F 80 00 00 78"},
    {"a long reply", primaryVariableReply(), 0, "86 91 98 00 A1 B2 01 07 00 40 07 3F 80 00 00 62"},
    {"a burst frame", frameOf(FrameType::Burst, kDevice.withBurstMode(true), 1, {0x00, 0x00}), 0, "81 D1 98 00 A1 B2 01 02 00 00 D8"},
    {"one expansion byte", frameOf(FrameType::Request, Address::polling(0), 0, {}, {0x05}), 0, "22 80 05 00 00 A7"},
};
// clang-format on

TEST(FrameWire, KnownTelegrams) {
  for (const KnownFrame& c : kKnownFrames) {
    SCOPED_TRACE(c.what);
    // The hex text is compared as a string, so the helper's spacing and upper-case digits must
    // match the table.
    EXPECT_EQ(hexText(encoded(c.frame, c.preambles)), c.bytes);
    const auto decoded = decodeFrame(hexBytes(c.bytes));
    ASSERT_TRUE(decoded) << decoded.error().message;
    expectSameFrame(*decoded, c.frame);
  }
}

// Sweeps 3 types, 3 addresses, 3 expansion lengths, 3 data sizes and 3 preamble counts, 243 frames
// in all, so every length field meets its smallest and largest value.
TEST(FrameWire, EveryFormRoundTrips) {
  // The first address is the one-byte polling form with both flag bits flipped from the default;
  // the other two are the five-byte form with and without the primary master bit.
  const Address addresses[] = {Address::polling(63, false).withBurstMode(true), kDevice,
                               kDevice.withPrimaryMaster(false)};
  // 255 bytes is the most a byte count can say; 256 is refused below.
  Bytes fullData(255);
  for (std::size_t i = 0; i < fullData.size(); ++i) fullData[i] = static_cast<std::uint8_t>(i);

  for (const FrameType type : {FrameType::Burst, FrameType::Request, FrameType::Reply}) {
    for (const Address& address : addresses) {
      for (const std::size_t expansion : {0u, 1u, 3u}) {
        for (const Bytes& data : {Bytes{}, Bytes{0xFF}, fullData}) {
          for (const std::size_t preambles : {0u, 2u, 20u}) {
            SCOPED_TRACE(address.describe() + " type " + std::to_string(static_cast<int>(type)) +
                         " expansion " + std::to_string(expansion) + " data " +
                         std::to_string(data.size()) + " preambles " + std::to_string(preambles));
            const Frame frame = frameOf(type, address, 0xFE, data, Bytes(expansion, 0xE0));
            const Bytes bytes = encoded(frame, preambles);
            // Preambles, delimiter, address, expansion, command and byte count, data, check byte;
            // e.g. polling form, 3 expansion bytes, 255 data bytes, 20 preambles: 20+1+1+3+2+255+1
            // = 283.
            EXPECT_EQ(bytes.size(),
                      preambles + 1 + address.wireBytes().size() + expansion + 2 + data.size() + 1);
            const auto decoded = decodeFrame(bytes);
            ASSERT_TRUE(decoded) << decoded.error().message;
            expectSameFrame(*decoded, frame);
          }
        }
      }
    }
  }
}

// Each limit is one past the largest accepted value, and a frame type with no delimiter is refused
// as a bad delimiter before anything is written.
TEST(FrameWire, EncodingRefusesWhatAFrameCannotCarry) {
  const Address to = Address::polling(0);
  struct Case {
    const char* what;
    Frame frame;
    std::size_t preambles;
    Errc code;
  };
  // clang-format off
  const Case cases[] = {
      {"256 data bytes", frameOf(FrameType::Request, to, 0, Bytes(256)), 0, Errc::kValueOutOfRange},
      {"4 expansion bytes", frameOf(FrameType::Request, to, 0, {}, Bytes(4)), 0, Errc::kValueOutOfRange},
      {"256 preambles", frameOf(FrameType::Request, to, 0), 256, Errc::kValueOutOfRange},
      {"an unknown frame type", frameOf(static_cast<FrameType>(3), to, 0), 0, Errc::kBadDelimiter},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = encodeFrame(c.frame, c.preambles);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().code, c.code) << bytes.error().message;
  }
  // The largest frame there is.
  const Bytes largest = encoded(frameOf(FrameType::Request, to, 0, Bytes(255), Bytes(3)), 255);
  // 255 preambles, delimiter, one polling byte, 3 expansion bytes, command and count, 255 data
  // bytes and the check byte: 518 bytes.
  EXPECT_EQ(largest.size(), 255u + 1u + 1u + 3u + 2u + 255u + 1u);
}

// Every proper prefix, from empty through preambles only to one byte short of the check byte, must
// be reported as truncated and never as a bad count or check byte.
TEST(FrameWire, EveryTruncationIsAnError) {
  for (const std::size_t preambles : {0u, 3u}) {
    const Bytes whole = encoded(primaryVariableReply(), preambles);
    for (std::size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE("preambles " + std::to_string(preambles) + ", first " + std::to_string(length));
      // A copy of exactly this length, so that reading beyond it trips the address sanitizer.
      const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      const auto decoded = decodeFrame(part);
      ASSERT_FALSE(decoded);
      EXPECT_EQ(decoded.error().code, Errc::kTruncated) << decoded.error().message;
    }
  }
}

// Flips the lowest bit of each byte in turn of a reply sent without preambles.
TEST(FrameWire, EveryCorruptedByteIsAnError) {
  const Bytes whole = encoded(primaryVariableReply());
  // Delimiter at 0, five address bytes at 1 to 5, command at 6, so the byte count sits at 7.
  constexpr std::size_t kByteCountAt = 7;
  for (std::size_t at = 0; at < whole.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    Bytes corrupted = whole;
    corrupted[at] ^= 0x01;
    const auto decoded = decodeFrame(corrupted);
    ASSERT_FALSE(decoded);
    // Delimiter 0x86 becomes type 7; byte count 7 becomes 6, one byte fewer than present.
    const Errc expected = at == 0              ? Errc::kBadDelimiter
                          : at == kByteCountAt ? Errc::kBadByteCount
                                               : Errc::kBadCheckByte;
    EXPECT_EQ(decoded.error().code, expected) << decoded.error().message;
  }
}

// Rows whose names end in a count mismatch show the order of checks: a count that needs more bytes
// than exist is truncation, one that leaves bytes over is a bad byte count, and only a frame of
// the right length reaches the check byte.
TEST(FrameWire, MalformedFrames) {
  struct Case {
    const char* what;
    const char* bytes;
    Errc code;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing", "", Errc::kTruncated},
      {"preambles only", "FF FF FF", Errc::kTruncated},
      {"delimiter 0x00", "00 80 00 00 80", Errc::kBadDelimiter},
      {"frame type 3", "03 80 00 00 83", Errc::kBadDelimiter},
      {"frame type 4", "04 80 00 00 84", Errc::kBadDelimiter},
      {"frame type 5", "05 80 00 00 85", Errc::kBadDelimiter},
      {"frame type 7", "07 80 00 00 87", Errc::kBadDelimiter},
      {"delimiter bit 3", "0A 80 00 00 8A", Errc::kBadDelimiter},
      {"delimiter bit 4", "12 80 00 00 92", Errc::kBadDelimiter},
      {"byte count beyond the bytes", "02 80 00 05 00 87", Errc::kTruncated},
      {"byte count 255 with one byte", "02 80 00 FF 00 7D", Errc::kTruncated},
      {"byte count short of the bytes", "02 80 00 00 00 82", Errc::kBadByteCount},
      {"bytes after the check byte", "02 80 00 00 82 FF", Errc::kBadByteCount},
      {"bad check byte", "02 80 00 00 83", Errc::kBadCheckByte},
      {"check byte counting the preamble", "FF 02 80 00 00 7D", Errc::kBadCheckByte},
      {"long address cut short", "82 91 98", Errc::kTruncated},
      {"expansion bytes cut short", "62 80 01 02", Errc::kTruncated},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = decodeFrame(hexBytes(c.bytes));
    // The row 'check byte counting the preamble' uses 0x82 XOR 0xFF = 0x7D, so a preamble must not
    // enter the check byte; the row 'expansion bytes cut short' relies on 0x22 carrying one
    // expansion byte, so 0x62 announces three and only two follow.
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().code, c.code) << decoded.error().message;
  }
}

// XOR of all bytes before the check byte: 0x02 ^ 0x80 ^ 0x00 ^ 0x00 = 0x82; nothing XORs to 0x00.
TEST(FrameWire, CheckByteIsTheXorOfAll) {
  EXPECT_EQ(checkByte(hexBytes("02 80 00 00")), 0x82);
  EXPECT_EQ(checkByte(hexBytes("86 91 98 00 A1 B2 01 07 00 40 07 3F 80 00 00")), 0x62);
  EXPECT_EQ(checkByte(Bytes{}), 0x00);
}

TEST(FrameAddress, UniqueAddressFromTheIdentity) {
  // Only the low six bits of the manufacturer id travel; the device id has 24 bits.
  const Address primary = Address::unique(0xD1, 0x98, 0xFFA1B2C3);
  EXPECT_EQ(hexText({primary.bytes().begin(), primary.bytes().end()}), "91 98 A1 B2 C3");
  EXPECT_TRUE(primary.primaryMaster());
  EXPECT_FALSE(primary.burstMode());
  // Without the primary master bit the first byte is 0x11; the text form shows the manufacturer as
  // 11 either way.
  const Address secondary = Address::unique(0xD1, 0x98, 0xA1B2C3, false);
  EXPECT_EQ(secondary.bytes()[0], 0x11);
  EXPECT_FALSE(secondary.primaryMaster());
  EXPECT_EQ(secondary.wireBytes().size(), 5u);
  EXPECT_EQ(secondary.describe(), "unique 11:98:a1b2c3");
  EXPECT_EQ(kDevice.describe(), "unique 11:98:00a1b2");
  EXPECT_EQ(kDevice.uniqueText(), "11:98:00a1b2");

  // A first byte of 0xD1 on the wire has both the master bit and the burst bit set, which
  // sameDevice ignores.
  const Address fromWire = Address::fromUniqueBytes({0xD1, 0x98, 0x00, 0xA1, 0xB2});
  EXPECT_TRUE(fromWire.primaryMaster());
  EXPECT_TRUE(fromWire.burstMode());
  EXPECT_TRUE(fromWire.sameDevice(kDevice));
}

TEST(FrameAddress, PollingAddress) {
  // The polling byte is 0x80 | 63 = 0xBF for the primary master and the bare number, 0x05, for the
  // secondary.
  const Address address = Address::polling(63);
  EXPECT_FALSE(address.isUnique());
  EXPECT_EQ(address.pollingAddress(), 63);
  EXPECT_EQ(address.wireBytes().size(), 1u);
  EXPECT_EQ(address.wireBytes()[0], 0xBF);
  EXPECT_EQ(address.describe(), "polling 63");
  EXPECT_EQ(address.uniqueText(), "");
  EXPECT_EQ(Address::polling(5, false).wireBytes()[0], 0x05);
}

TEST(FrameAddress, MasterAndBurstBitsChangeAloneAndDoNotNameTheDevice) {
  const Address burst = kDevice.withBurstMode(true).withPrimaryMaster(false);
  // 0x11 | 0x40 = 0x51: burst set and master cleared, while kDevice itself keeps 0x91.
  EXPECT_EQ(hexText({burst.bytes().begin(), burst.bytes().end()}), "51 98 00 A1 B2");
  EXPECT_EQ(hexText({kDevice.bytes().begin(), kDevice.bytes().end()}), "91 98 00 A1 B2");
  EXPECT_TRUE(burst.sameDevice(kDevice));
  EXPECT_EQ(burst.withBurstMode(false).withPrimaryMaster(true).bytes(), kDevice.bytes());

  // Polling addresses match on the number alone, whatever their flag bits.
  EXPECT_TRUE(Address::polling(1).sameDevice(Address::polling(1, false).withBurstMode(true)));
  EXPECT_FALSE(Address::polling(1).sameDevice(Address::polling(2)));
  EXPECT_FALSE(kDevice.sameDevice(Address::unique(0xD1, 0x98, 0x00A1B3)));
  EXPECT_FALSE(kDevice.sameDevice(Address::unique(0xD1, 0x99, 0x00A1B2)));
  EXPECT_FALSE(kDevice.sameDevice(Address::unique(0xD2, 0x98, 0x00A1B2)));
  // The same first byte in the other form is another device.
  EXPECT_FALSE(Address::polling(0x11).sameDevice(Address::fromUniqueBytes({0x91, 0, 0, 0, 0})));
}

// The scanner.

/// Everything the scanner has for now.
std::vector<Result<Frame>> drain(FrameScanner& scanner) {
  std::vector<Result<Frame>> results;
  while (auto result = scanner.next()) results.push_back(std::move(*result));
  return results;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Split 0 feeds nothing first; no split may yield a frame early, and the second feed must yield
// exactly one with nothing left pending.
TEST(FrameScanner, FindsAFrameHoweverItIsSplit) {
  const Frame frame = primaryVariableReply();
  const Bytes stream = encoded(frame, 5);
  for (std::size_t split = 0; split < stream.size(); ++split) {
    SCOPED_TRACE("split at " + std::to_string(split));
    FrameScanner scanner;
    scanner.feed(std::span(stream).first(split));
    auto results = drain(scanner);
    EXPECT_TRUE(results.empty());
    scanner.feed(std::span(stream).subspan(split));
    results = drain(scanner);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]) << results[0].error().message;
    expectSameFrame(*results[0], frame);
    EXPECT_EQ(scanner.pending(), 0u);
  }

  // Draining after every single byte must still give one frame in total.
  FrameScanner byteByByte;
  std::vector<Result<Frame>> results;
  for (const std::uint8_t byte : stream) {
    byteByByte.feed(std::span(&byte, 1));
    for (auto& result : drain(byteByByte)) results.push_back(std::move(result));
  }
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]);
  expectSameFrame(*results[0], frame);
}

// The scanner takes a frame only after at least two preambles, so the whole request behind one
// preamble in the noise must not be reported.
TEST(FrameScanner, SkipsNoiseAndNeedsTwoPreambles) {
  const Frame frame = primaryVariableReply();
  // Noise that looks like the start of frames: lone preambles before delimiters, a delimiter
  // after one preamble, a whole frame behind a single preamble.
  const Bytes noise = concat({hexBytes("00 86 02 FF 06 80 13 FF 82 FF FF 00 17 06"),
                              encoded(frameOf(FrameType::Request, Address::polling(0), 0), 1)});
  FrameScanner scanner;
  scanner.feed(concat({noise, encoded(frame, 2)}));
  const auto results = drain(scanner);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]) << results[0].error().message;
  expectSameFrame(*results[0], frame);
  EXPECT_EQ(scanner.pending(), 0u);
}

TEST(FrameScanner, TwoFramesInOneFeed) {
  const Frame request = frameOf(FrameType::Request, kDevice, 1);
  const Frame reply = primaryVariableReply();
  FrameScanner scanner;
  // Frames come out in the order they were fed, one result each.
  scanner.feed(concat({encoded(request, 5), encoded(reply, 3)}));
  const auto results = drain(scanner);
  ASSERT_EQ(results.size(), 2u);
  ASSERT_TRUE(results[0]);
  ASSERT_TRUE(results[1]);
  expectSameFrame(*results[0], request);
  expectSameFrame(*results[1], reply);
}

TEST(FrameScanner, ReportsAWrongFrameOnceAndGoesOn) {
  const Frame good = primaryVariableReply();
  const Bytes goodBytes = encoded(good, 5);
  // Five preambles shift the byte count from index 7 to 12; a good frame is 5 + 16 = 21 bytes.
  constexpr std::size_t kByteCountAt = 5 + 7;
  Bytes badCheck = goodBytes;
  badCheck.back() ^= 0x5A;
  Bytes countIntoNext = goodBytes;
  // A count of 40 instead of 7 makes the bad frame end inside the good frames after it, so the
  // scanner must look again at bytes it had taken for the bad frame to still find both.
  countIntoNext[kByteCountAt] = 40;
  Bytes countBeyondAll = goodBytes;
  countBeyondAll[kByteCountAt] = 200;
  Bytes lostByte = goodBytes;
  // Index 10 is the last address byte, so everything after it moves forward by one.
  lostByte.erase(lostByte.begin() + 10);

  struct Case {
    const char* what;
    Bytes bad;
    Errc code;
  };
  const Case cases[] = {
      {"bad check byte", badCheck, Errc::kBadCheckByte},
      // Its frame ends inside the good frames after it: its check byte is wrong.
      {"byte count into the next frames", countIntoNext, Errc::kBadCheckByte},
      // It would end after everything that came; the whole frames after it end the wait.
      {"byte count beyond all that follows", countBeyondAll, Errc::kTruncated},
      // The frame ends with the first preamble of the next.
      {"a byte lost on the line", lostByte, Errc::kBadCheckByte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameScanner scanner;
    scanner.feed(c.bad);
    scanner.feed(goodBytes);
    scanner.feed(goodBytes);
    const auto results = drain(scanner);
    // The error once, then every frame after it.
    ASSERT_EQ(results.size(), 3u);
    ASSERT_FALSE(results[0]);
    EXPECT_EQ(results[0].error().code, c.code) << results[0].error().message;
    for (std::size_t i = 1; i < results.size(); ++i) {
      ASSERT_TRUE(results[i]) << results[i].error().message;
      expectSameFrame(*results[i], good);
    }
    EXPECT_EQ(scanner.pending(), 0u);
  }
}

TEST(FrameScanner, EndlessGarbageDoesNotGrowIt) {
  // A fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 random(20261213);
  // Bytes of every value, with preambles and delimiters far more often than on a line.
  const Bytes likely = hexBytes("FF FF FF 02 06 82 86 01 81");
  std::uniform_int_distribution<int> anyByte(0, 255);
  // With 9 likely bytes, picks 0 to 8 take a likely byte and 9 to 17 a uniform one, so half the
  // bytes come from the list.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(likely.size()) * 2 - 1);
  const auto garbage = [&](std::size_t count) {
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) {
      const auto which = static_cast<std::size_t>(pick(random));
      byte = which < likely.size() ? likely[which] : static_cast<std::uint8_t>(anyByte(random));
    }
    return bytes;
  };

  FrameScanner scanner;
  std::size_t most = 0;
  for (int round = 0; round < 5000; ++round) {
    scanner.feed(garbage(64));
    // Results are dropped: only the scanner's size is under test.
    drain(scanner);  // now and then random bytes form a frame, or a frame with errors
    most = std::max(most, scanner.pending());
  }
  // At most one frame (2 preambles and 267 bytes) waits, plus the last feed.
  EXPECT_LE(most, 2u + 267u + 64u);

  // An endless run of preambles is no frame either.
  for (int round = 0; round < 100; ++round) {
    scanner.feed(Bytes(1000, 0xFF));
    drain(scanner);
  }
  // 100,000 preambles in a row must not pile up; only a short run of them is kept.
  EXPECT_LE(scanner.pending(), 20u);

  // It still finds a frame after all that.
  const Frame frame = primaryVariableReply();
  scanner.feed(encoded(frame, 5));
  auto results = drain(scanner);
  ASSERT_FALSE(results.empty());
  ASSERT_TRUE(results.back()) << results.back().error().message;
  expectSameFrame(*results.back(), frame);

  // Fed without ever being read, it keeps a bounded tail only.
  FrameScanner unread;
  // About a megabyte fed without a single next() call; reset drops everything held.
  for (int round = 0; round < 1000; ++round) unread.feed(garbage(1024));
  EXPECT_LE(unread.pending(), 64u * 1024u);
  unread.reset();
  EXPECT_EQ(unread.pending(), 0u);
}

// Reply status.

TEST(ReplyStatus, TheTwoBytesThatBeginAReply) {
  struct Case {
    const char* bytes;
    bool communicationError;
    std::uint8_t code;
    std::uint8_t deviceStatus;
  };
  // The top bit of the first byte marks a communication error, yet the response code keeps the
  // whole byte, as in 0x88; bytes past the second are ignored.
  const Case cases[] = {
      {"00 00", false, response_code::kSuccess, 0x00},
      {"40 50", false, response_code::kCommandNotImplemented, 0x50},
      {"7F FF 01 02", false, 0x7F, 0xFF},
      {"88 00", true, 0x88, 0x00},
      {"C2 00 17", true, 0xC2, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto status = replyStatus(hexBytes(c.bytes));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->communicationError, c.communicationError);
    EXPECT_EQ(status->responseCode, c.code);
    EXPECT_EQ(status->deviceStatus, c.deviceStatus);
  }
  // Fewer than two bytes cannot hold both status bytes.
  for (const Bytes& tooShort : {Bytes{}, Bytes{0x00}}) {
    const auto status = replyStatus(tooShort);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, Errc::kReplyTooShort);
  }
}

TEST(ReplyStatus, CommunicationErrorsInWords) {
  struct Case {
    std::uint8_t summary;
    const char* text;
  };
  // Bits are named from 0x40 down to 0x01 and joined with commas; 0xD8 is 0x80 | 0x40 | 0x10 |
  // 0x08. Bits 0x04 and 0x01 have no name, and 0x80 alone names nothing.
  const Case cases[] = {
      {0xC0, "vertical parity"},
      {0xA0, "overrun"},
      {0x90, "framing"},
      {0x88, "longitudinal parity"},
      {0x82, "buffer overflow"},
      {0xD8, "vertical parity, framing, longitudinal parity"},
      {0xFF,
       "vertical parity, overrun, framing, longitudinal parity, reserved bit 0x04, "
       "buffer overflow, reserved bit 0x01"},
      {0x80, "no error bit set"},
  };
  for (const Case& c : cases) EXPECT_EQ(communicationErrorText(c.summary), c.text);
}

}  // namespace
}  // namespace dd::hart

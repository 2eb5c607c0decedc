// HART-IP messages: the header's bytes, every malformed header, messages split and joined in
// a TCP stream, and the session initiate body.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HexBytes.hpp"
#include "hart/HartIp.hpp"

namespace dd::hart::ip {
namespace {

using test::Bytes;
using test::hexBytes;
using test::hexText;

// Sets the header's type, id, status and sequence and leaves version and byteCount at the Message
// defaults. The byte count need not be right here, because encodeMessage computes it from the
// body, as EncodingFillsInTheByteCount checks.
Message messageOf(MessageType type, MessageId id, std::uint16_t sequence, Bytes body = {},
                  std::uint8_t status = status::kSuccess) {
  Message message;
  message.header.type = type;
  message.header.id = id;
  message.header.status = status;
  message.header.sequence = sequence;
  message.body = std::move(body);
  return message;
}

// A failed encode records a non-fatal failure and yields empty bytes. The calling test then goes
// on to its own assertions instead of dereferencing an error.
Bytes encoded(const Message& message) {
  auto bytes = encodeMessage(message);
  EXPECT_TRUE(bytes) << bytes.error().message;
  return bytes ? *bytes : Bytes{};
}

// The byte count is checked against kHeaderSize plus the body size rather than
// expected.header.byteCount, since messageOf never sets the expected count.
void expectSameMessage(const Message& actual, const Message& expected) {
  EXPECT_EQ(actual.header.version, expected.header.version);
  EXPECT_EQ(actual.header.type, expected.header.type);
  EXPECT_EQ(actual.header.id, expected.header.id);
  EXPECT_EQ(actual.header.status, expected.header.status);
  EXPECT_EQ(actual.header.sequence, expected.header.sequence);
  EXPECT_EQ(actual.header.byteCount, kHeaderSize + expected.body.size());
  EXPECT_EQ(actual.body, expected.body);
}

// Each case is checked both ways, encode then decode. The header is version, type, id, status, a
// two-byte big-endian sequence and a two-byte big-endian byte count that covers header and body.
// For example, the session initiate has 8 + 5 = 13 = 0x0D, and 0xBEEF appears as "BE EF".
TEST(HartIpMessage, KnownBytes) {
  struct Case {
    const char* what;
    Message message;
    const char* bytes;
  };
  // clang-format off
  const Case cases[] = {
      {"session initiate", messageOf(MessageType::Request, MessageId::SessionInitiate, 1, {0x01, 0x00, 0x00, 0xEA, 0x60}), "01 00 00 00 00 01 00 0D 01 00 00 EA 60"},
      {"keep-alive answered", messageOf(MessageType::Response, MessageId::KeepAlive, 0xBEEF), "01 01 02 00 BE EF 00 08"},
      {"all sessions in use", messageOf(MessageType::Error, MessageId::SessionInitiate, 7, {}, status::kAllSessionsInUse), "01 03 00 0F 00 07 00 08"},
      {"a frame", messageOf(MessageType::Request, MessageId::TokenPassingPdu, 0x0102, {0x02, 0x80, 0x00, 0x00, 0x82}), "01 00 03 00 01 02 00 0D 02 80 00 00 82"},
      {"a NAK", messageOf(MessageType::Nak, MessageId::SessionClose, 65535), "01 0F 01 00 FF FF 00 08"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hexText(encoded(c.message)), c.bytes);
    const auto decoded = decodeMessage(hexBytes(c.bytes));
    ASSERT_TRUE(decoded) << decoded.error().message;
    expectSameMessage(*decoded, c.message);
  }
}

// Whatever byteCount the caller left (999 here) is replaced. A 300-byte body gives 300 + 8 = 308 =
// 0x0134, so bytes 6 and 7 are 0x01 and 0x34.
TEST(HartIpMessage, EncodingFillsInTheByteCount) {
  Message message =
      messageOf(MessageType::Request, MessageId::TokenPassingPdu, 1, Bytes(300, 0x55));
  message.header.byteCount = 999;
  const Bytes bytes = encoded(message);
  ASSERT_EQ(bytes.size(), 308u);
  EXPECT_EQ(bytes[6], 0x01);
  EXPECT_EQ(bytes[7], 0x34);

  // 65535 is the most the two-byte count can hold. A body filling it exactly encodes, and one more
  // byte is refused with kBadMessage instead of wrapping the count.
  message.body.resize(65535 - kHeaderSize);
  EXPECT_EQ(encoded(message).size(), 65535u);
  message.body.push_back(0);
  const auto tooLong = encodeMessage(message);
  ASSERT_FALSE(tooLong);
  EXPECT_EQ(tooLong.error().code, Errc::kBadMessage);
}

// Version must be 1, and the type and id must be known; otherwise decodeHeader gives kBadMessage.
// A byte count below the header's own 8 bytes gives kBadByteCount instead.
TEST(HartIpMessage, MalformedHeaders) {
  struct Case {
    const char* what;
    const char* bytes;
    Errc code;
  };
  // clang-format off
  const Case cases[] = {
      {"version 0", "00 00 03 00 00 01 00 08", Errc::kBadMessage},
      {"version 2", "02 00 03 00 00 01 00 08", Errc::kBadMessage},
      {"message type 4", "01 04 03 00 00 01 00 08", Errc::kBadMessage},
      {"message type 14", "01 0E 03 00 00 01 00 08", Errc::kBadMessage},
      {"message type 255", "01 FF 03 00 00 01 00 08", Errc::kBadMessage},
      {"message id 4", "01 00 04 00 00 01 00 08", Errc::kBadMessage},
      {"message id 255", "01 00 FF 00 00 01 00 08", Errc::kBadMessage},
      {"byte count 0", "01 00 03 00 00 01 00 00", Errc::kBadByteCount},
      {"byte count 7", "01 00 03 00 00 01 00 07", Errc::kBadByteCount},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto header = decodeHeader(hexBytes(c.bytes));
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error().code, c.code) << header.error().message;
    // decodeMessage must refuse the same bytes; only its failure is checked, not its code.
    EXPECT_FALSE(decodeMessage(hexBytes(c.bytes)));
  }

  const Bytes whole = hexBytes("01 00 03 00 00 01 00 08");
  // Every prefix of a valid header, from 0 to 7 bytes and including empty input, fails as
  // kTruncated before any field is judged.
  for (std::size_t length = 0; length < kHeaderSize; ++length) {
    SCOPED_TRACE("first " + std::to_string(length) + " bytes");
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    const auto header = decodeHeader(part);
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error().code, Errc::kTruncated);
  }
}

// decodeMessage takes its input as exactly one message. The byte count says 13: 12 bytes give
// kTruncated, and 14 bytes give kBadByteCount instead of the extra byte being ignored.
TEST(HartIpMessage, ADatagramIsOneWholeMessage) {
  const Bytes message = hexBytes("01 00 03 00 00 01 00 0D 02 80 00 00 82");
  Bytes shortOne(message.begin(), message.end() - 1);
  const auto cut = decodeMessage(shortOne);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().code, Errc::kTruncated);

  Bytes longer = message;
  longer.push_back(0x00);
  const auto extra = decodeMessage(longer);
  ASSERT_FALSE(extra);
  EXPECT_EQ(extra.error().code, Errc::kBadByteCount);
}

// next() gives an empty result while it needs more bytes, and each result it does give may itself
// hold an error. The loop stops at the first empty one, so a reader left in error would keep this
// looping.
std::vector<Result<Message>> drain(MessageReader& reader) {
  std::vector<Result<Message>> results;
  while (auto result = reader.next()) results.push_back(std::move(*result));
  return results;
}

TEST(HartIpReader, SplitsAndJoinsMessagesOfAStream) {
  const Message first =
      messageOf(MessageType::Request, MessageId::SessionInitiate, 1, {0x01, 0, 0, 0xEA, 0x60});
  const Message second = messageOf(MessageType::Request, MessageId::KeepAlive, 2);
  const Message third =
      messageOf(MessageType::Request, MessageId::TokenPassingPdu, 3, Bytes(200, 0x42));
  // The stream is the three messages back to back: 13 + 8 + 208 = 229 bytes.
  Bytes stream = encoded(first);
  for (const Message* message : {&second, &third}) {
    const Bytes bytes = encoded(*message);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }

  // Chunks of 1 and 3 bytes cut headers and bodies at every point, and 13 ends the first chunk
  // exactly at the first message's end. The whole stream in one feed checks that several messages
  // come out of a single feed.
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{13}, stream.size()}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk));
    MessageReader reader;
    std::vector<Result<Message>> results;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      // The last chunk is shortened by min so that subspan stays inside the stream.
      reader.feed(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
      for (auto& result : drain(reader)) results.push_back(std::move(result));
    }
    ASSERT_EQ(results.size(), 3u);
    for (const auto& result : results) ASSERT_TRUE(result) << result.error().message;
    expectSameMessage(*results[0], first);
    expectSameMessage(*results[1], second);
    expectSameMessage(*results[2], third);
    EXPECT_EQ(reader.pending(), 0u);
  }
}

// After the unknown id, next() reports kBadMessage and keeps reporting it. The valid message fed
// after the bad header is never framed, because the reader does not resynchronise.
TEST(HartIpReader, ABadHeaderLosesTheStream) {
  MessageReader reader;
  reader.feed(encoded(messageOf(MessageType::Request, MessageId::KeepAlive, 1)));
  reader.feed(hexBytes("01 00 09 00 00 02 00 08"));  // message id 9
  reader.feed(encoded(messageOf(MessageType::Request, MessageId::KeepAlive, 1)));

  auto result = reader.next();
  ASSERT_TRUE(result && *result);
  for (int again = 0; again < 2; ++again) {
    result = reader.next();
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().code, Errc::kBadMessage);
  }
  // What comes after it is not kept: the stream is to be closed.
  reader.feed(Bytes(100000, 0x01));
  // Once failed, the reader keeps at most a header's worth of bytes however much is fed, so the
  // buffer cannot grow without bound.
  EXPECT_LE(reader.pending(), kHeaderSize);
}

// A server frames what it cannot serve by the byte count, so that it can answer it and read
// on; only a byte count below the header loses the stream.
TEST(HartIpReader, AServerFramesHeadersItDoesNotKnow) {
  // In kFrameOnly mode, a header with an unknown version, type or id still yields a message framed
  // by its byte count, and headerFault names what was odd. The id-9 message has a count of 9, so
  // its one body byte FF is consumed and the next header is found.
  MessageReader reader(HeaderCheck::kFrameOnly);
  reader.feed(hexBytes("02 00 00 00 00 01 00 0D 01 00 00 EA 60"));  // version 2
  reader.feed(hexBytes("01 07 03 00 00 02 00 08"));                 // message type 7
  reader.feed(hexBytes("01 00 09 00 00 03 00 09 FF"));              // message id 9
  reader.feed(encoded(messageOf(MessageType::Request, MessageId::KeepAlive, 4)));
  reader.feed(hexBytes("01 00 02 00 00 05 00 04"));  // byte count 4

  const HeaderFault faults[] = {HeaderFault::kOtherVersion, HeaderFault::kUnknownType,
                                HeaderFault::kUnknownId, HeaderFault::kNone};
  // The messages carry sequences 1 to 4 in the order they were fed, so the sequence shows which
  // one came out and indexes the expected fault.
  for (std::uint16_t sequence = 1; sequence <= 4; ++sequence) {
    SCOPED_TRACE("message " + std::to_string(sequence));
    auto result = reader.next();
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->header.sequence, sequence);
    EXPECT_EQ(headerFault((*result)->header), faults[sequence - 1]);
  }
  // A byte count of 4 is below the header size, so no framing is possible and the stream is lost
  // with kBadByteCount.
  auto lost = reader.next();
  ASSERT_TRUE(lost);
  ASSERT_FALSE(*lost);
  EXPECT_EQ(lost->error().code, Errc::kBadByteCount);
}

TEST(HartIpReader, WaitsForTheWholeMessage) {
  MessageReader reader;
  const Bytes bytes =
      encoded(messageOf(MessageType::Request, MessageId::TokenPassingPdu, 9, Bytes(1000, 0x33)));
  // The message is 1008 bytes. Fed with its last byte missing, next() gives nothing and all 1007
  // bytes stay pending; the final byte completes it.
  reader.feed(std::span(bytes).first(bytes.size() - 1));
  EXPECT_FALSE(reader.next());
  EXPECT_EQ(reader.pending(), bytes.size() - 1);
  reader.feed(std::span(bytes).last(1));
  const auto result = reader.next();
  ASSERT_TRUE(result && *result);
  EXPECT_EQ((*result)->header.sequence, 9);
  EXPECT_EQ((*result)->body.size(), 1000u);
}

TEST(HartIpSession, InitiateBody) {
  // The body is the master type as one byte followed by the timer as four big-endian bytes: master
  // type 0 and 0x01020304 give "00 01 02 03 04". A default SessionInitiate encodes as master type
  // 1 and timer 0xEA60.
  const Bytes bytes = encodeSessionInitiate(SessionInitiate{0, 0x01020304});
  EXPECT_EQ(hexText(bytes), "00 01 02 03 04");
  const auto decoded = decodeSessionInitiate(hexBytes("01 FF FF FF FE"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->masterType, 1);
  EXPECT_EQ(decoded->inactivityTimerMs, 0xFFFFFFFEu);
  EXPECT_EQ(hexText(encodeSessionInitiate(SessionInitiate{})), "01 00 00 EA 60");

  const Bytes whole = hexBytes("01 00 00 EA 60");
  // Every prefix of the 5-byte body, from 0 to 4 bytes, is refused.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(decodeSessionInitiate(part)) << length << " bytes";
  }
}

TEST(HartIpStatus, InWords) {
  EXPECT_EQ(statusText(status::kSuccess), "success");
  EXPECT_EQ(statusText(status::kSetToNearest), "set to nearest possible value");
  EXPECT_EQ(statusText(status::kAllSessionsInUse), "all sessions in use");
  EXPECT_EQ(statusText(status::kSessionAlreadyExists), "session already exists");
  EXPECT_EQ(statusText(status::kVersionNotSupported), "version not supported");
  // A code with no text of its own falls back to "status" and its number.
  EXPECT_EQ(statusText(99), "status 99");
}

}  // namespace
}  // namespace dd::hart::ip

// Transaction layouts: the data of a request from a host's values, the data of a request or
// reply back to values, and a reply's status, short and long forms.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HexBytes.hpp"
#include "hart/Layout.hpp"
#include "hart/Reply.hpp"

namespace dd::hart {
namespace {

using test::Bytes;
using test::hexBytes;
using test::hexText;
using Values = std::map<std::string, WireValue>;

// Adapts a map to a ValueSource that answers by item name and returns nullopt for an absent name,
// which encodeItems reports as kMissingValue. The lambda holds the map by reference, so the map
// must outlive every call; each use here passes a map that lives through the encodeItems call.
ValueSource from(const Values& values) {
  return [&values](const LayoutItem& item) -> std::optional<WireValue> {
    const auto found = values.find(item.name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

// Both take one byte, and each reply layout below starts with them in this order.
const LayoutItem kResponseCode = LayoutItem::variable("response_code", DataType::Enumerated, 1);
const LayoutItem kDeviceStatus = LayoutItem::variable("device_status", DataType::BitEnumerated, 1);

/// A write with constants around its variables, as some commands of this device have.
const std::vector<LayoutItem> kWriteRange = {
    LayoutItem::constantItem(97),
    LayoutItem::variable("pv_unit", DataType::Enumerated, 1),
    LayoutItem::variable("pv_upper", DataType::Float),
    LayoutItem::constantItem(251),
};
// Seven bytes: constant 97 (0x61), one unit byte, four float bytes, then constant 251 (0xFB).
constexpr const char* kWriteRangeBytes = "61 07 41 60 00 00 FB";  // unit 7, 14.0

// Packed text takes three quarters of its character count on the wire: 8 characters take 6 bytes
// and 16 take 12. The date adds 3, for 21 in all, as WireSizeIsTheSumOfTheItems checks.
const std::vector<LayoutItem> kWriteTag = {
    LayoutItem::variable("tag", DataType::PackedAscii, 8),
    LayoutItem::variable("descriptor", DataType::PackedAscii, 16),
    LayoutItem::variable("date", DataType::Date),
};

// wireSize adds each item's size: each constant counts one byte, and an empty layout is 0.
TEST(LayoutItems, WireSizeIsTheSumOfTheItems) {
  const auto withConstants = wireSize(kWriteRange);
  ASSERT_TRUE(withConstants);
  EXPECT_EQ(*withConstants, 7u);
  const auto texts = wireSize(kWriteTag);
  ASSERT_TRUE(texts);
  EXPECT_EQ(*texts, 6u + 12u + 3u);
  const auto none = wireSize(std::span<const LayoutItem>{});
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, 0u);

  // An Integer of 5 bytes is refused as kBadLayout. The message names the item and its zero-based
  // index in the layout, here 1.
  const std::vector<LayoutItem> bad = {kResponseCode,
                                       LayoutItem::variable("wide", DataType::Integer, 5)};
  const auto refused = wireSize(bad);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, Errc::kBadLayout);
  EXPECT_NE(refused.error().message.find("wide at position 1"), std::string::npos)
      << refused.error().message;
}

// Items are written in layout order. Constants go out as their own byte without asking the source,
// so only variables are looked up. A value no item names, like "unused", is ignored.
TEST(LayoutItems, EncodesConstantsAndValuesInWireOrder) {
  const Values values = {{"pv_unit", std::int64_t{7}}, {"pv_upper", 14.0}, {"unused", 1.0}};
  const auto data = encodeItems(kWriteRange, from(values));
  ASSERT_TRUE(data) << data.error().message;
  EXPECT_EQ(hexText(*data), kWriteRangeBytes);

  // The empty descriptor still fills all 12 of its bytes, so the date's three bytes stay at the
  // end of the data.
  const Values tag = {{"tag", std::string("ph-4711")},
                      {"descriptor", std::string("")},
                      {"date", Date{13, 12, 2026}}};
  const auto tagData = encodeItems(kWriteTag, from(tag));
  ASSERT_TRUE(tagData) << tagData.error().message;
  EXPECT_EQ(hexText(*tagData), "40 8B 74 DF 1C 60 82 08 20 82 08 20 82 08 20 82 08 20 0D 0C 7E");
}

// Only variables come back, each with its index in the layout. Constants at indexes 0 and 3 are
// checked but not reported. Bytes beyond the layout's 7, here 0 or 3 of 0xEE, are accepted.
TEST(LayoutItems, DecodesValuesByPositionAndLeavesConstantsOut) {
  Bytes data = hexBytes(kWriteRangeBytes);
  for (const std::size_t extra : {0u, 3u}) {
    SCOPED_TRACE(std::to_string(extra) + " bytes beyond the items");
    data.resize(7 + extra, 0xEE);
    const auto items = decodeItems(kWriteRange, data);
    ASSERT_TRUE(items) << items.error().message;
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].position, 1u);
    EXPECT_EQ((*items)[0].name, "pv_unit");
    EXPECT_TRUE((*items)[0].value == WireValue{std::int64_t{7}}) << describe((*items)[0].value);
    EXPECT_EQ((*items)[1].position, 2u);
    EXPECT_EQ((*items)[1].name, "pv_upper");
    EXPECT_TRUE((*items)[1].value == WireValue{14.0}) << describe((*items)[1].value);
  }
}

// Each refusal carries a code and a message naming the item and its layout index. Constants must
// fit one byte (0 to 255), so 300 and -1 are layout errors. "TOO-LONG-TAG" has 12 characters for
// an 8-character item, and 2023 had no 29 February.
TEST(LayoutItems, EncodingRefusesNamingTheItem) {
  struct Case {
    const char* what;
    std::vector<LayoutItem> items;
    Values values;
    Errc code;
    const char* says;
  };
  const Values good = {{"pv_unit", std::int64_t{7}}, {"pv_upper", 14.0}};
  // clang-format off
  const Case cases[] = {
      {"a missing value", kWriteRange, {{"pv_unit", std::int64_t{7}}}, Errc::kMissingValue, "pv_upper at position 2"},
      {"a value out of range", kWriteRange, {{"pv_unit", std::int64_t{300}}, {"pv_upper", 1.0}}, Errc::kValueOutOfRange, "pv_unit at position 1: 300 does not fit ENUMERATED of 1 byte (0..255)"},
      {"a text for a number", kWriteRange, {{"pv_unit", std::int64_t{7}}, {"pv_upper", std::string("14")}}, Errc::kWrongValueKind, "pv_upper at position 2: FLOAT takes a number"},
      {"a text too long", kWriteTag, {{"tag", std::string("TOO-LONG-TAG")}, {"descriptor", std::string("")}, {"date", Date{}}}, Errc::kTextTooLong, "tag at position 0"},
      {"a bad date", kWriteTag, {{"tag", std::string("")}, {"descriptor", std::string("")}, {"date", Date{29, 2, 2023}}}, Errc::kBadDate, "date at position 2: 2023-02-29"},
      {"a constant beyond a byte", {LayoutItem::constantItem(300)}, good, Errc::kBadLayout, "constant 300 at position 0"},
      {"a negative constant", {kResponseCode, LayoutItem::constantItem(-1)}, {{"response_code", std::int64_t{0}}}, Errc::kBadLayout, "constant -1 at position 1"},
      {"an item of no size", {LayoutItem::variable("pv_unit", DataType::Unsigned, 0)}, good, Errc::kBadLayout, "pv_unit at position 0"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto data = encodeItems(c.items, from(c.values));
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().code, c.code);
    EXPECT_NE(data.error().message.find(c.says), std::string::npos) << data.error().message;
  }

  // An empty ValueSource fails as kMissingValue as soon as a variable needs a value.
  const auto noSource = encodeItems(kWriteRange, ValueSource{});
  ASSERT_FALSE(noSource);
  EXPECT_EQ(noSource.error().code, Errc::kMissingValue);
  // Constants alone need no values.
  const auto constants = encodeItems(std::vector{LayoutItem::constantItem(128)}, ValueSource{});
  ASSERT_TRUE(constants);
  EXPECT_EQ(hexText(*constants), "80");
}

// Every prefix shorter than the 7 bytes fails. The default code is kTooFewDataBytes, and the third
// argument replaces it, so reply decoding can report kReplyTooShort with the same routine.
TEST(LayoutItems, ShortDataFailsWithTheCodeAsked) {
  const Bytes whole = hexBytes(kWriteRangeBytes);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE("first " + std::to_string(length) + " bytes");
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    const auto request = decodeItems(kWriteRange, part);
    ASSERT_FALSE(request);
    EXPECT_EQ(request.error().code, Errc::kTooFewDataBytes) << request.error().message;
    const auto reply = decodeItems(kWriteRange, part, Errc::kReplyTooShort);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().code, Errc::kReplyTooShort);
  }
}

// Decoding compares each constant with its received byte and names both, for example 97 expected
// and 0x62 = 98 received. Layout faults are refused even when the data is long enough: three bytes
// for a zero-size item, one for constant 256.
TEST(LayoutItems, DecodingChecksConstantsAndSizes) {
  struct Case {
    const char* what;
    std::vector<LayoutItem> items;
    const char* bytes;
    Errc code;
    const char* says;
  };
  // clang-format off
  const Case cases[] = {
      {"first constant", kWriteRange, "62 07 41 60 00 00 FB", Errc::kConstantMismatch, "constant 97 at position 0: 98 received"},
      {"last constant", kWriteRange, "61 07 41 60 00 00 FC", Errc::kConstantMismatch, "constant 251 at position 3: 252 received"},
      {"an item of no size", {LayoutItem::variable("tag", DataType::PackedAscii, 0)}, "00 00 00", Errc::kBadLayout, "tag at position 0"},
      {"a constant beyond a byte", {LayoutItem::constantItem(256)}, "00", Errc::kBadLayout, "constant 256 at position 0"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto items = decodeItems(c.items, hexBytes(c.bytes));
    ASSERT_FALSE(items);
    EXPECT_EQ(items.error().code, c.code);
    EXPECT_NE(items.error().message.find(c.says), std::string::npos) << items.error().message;
  }
}

TEST(LayoutItems, HostValuesComeBackAsTheDeviceReadsThem) {
  const Values values = {{"tag", std::string("ph-4711")},
                         {"descriptor", std::string("Line 3 inlet  ")},
                         {"date", Date{29, 2, 2024}}};
  const auto data = encodeItems(kWriteTag, from(values));
  ASSERT_TRUE(data) << data.error().message;
  const auto items = decodeItems(kWriteTag, *data);
  ASSERT_TRUE(items) << items.error().message;
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ(std::get<std::string>((*items)[0].value), "PH-4711");
  EXPECT_EQ(std::get<std::string>((*items)[1].value), "LINE 3 INLET");
  EXPECT_EQ(std::get<Date>((*items)[2].value), (Date{29, 2, 2024}));
}

// Replies.

/// Command 1: the primary variable's unit and value.
const TransactionLayout kReadPrimary = {
    .command = 1,
    .transaction = 0,
    .request = {},
    .reply = {kResponseCode, kDeviceStatus,
              LayoutItem::variable("pv_unit", DataType::Enumerated, 1),
              LayoutItem::variable("pv", DataType::Float)},
};

// One expected decode of kReadPrimary's reply. The first two data bytes are also the expected
// response code and device status.
struct ReplyCase {
  const char* what;
  const char* bytes;
  bool communicationError;
  bool statusOnly;
  /// The values decoded, in order.
  std::vector<WireValue> values;
  // Bytes beyond the 7 the layout needs: 9 bytes give 2.
  std::size_t extraBytes;
};

// clang-format off
const ReplyCase kReplies[] = {
    {"the whole reply", "00 40 07 3F 80 00 00", false, false, {std::int64_t{0}, std::int64_t{0x40}, std::int64_t{7}, 1.0}, 0},
    {"a newer revision's reply", "00 40 07 3F 80 00 00 AA BB", false, false, {std::int64_t{0}, std::int64_t{0x40}, std::int64_t{7}, 1.0}, 2},
    {"a warning with data", "08 00 07 3F 80 00 00", false, false, {std::int64_t{8}, std::int64_t{0}, std::int64_t{7}, 1.0}, 0},
    {"an error code alone", "40 10", false, true, {std::int64_t{64}, std::int64_t{0x10}}, 0},
    {"a communication error", "88 00", true, false, {}, 0},
    {"a communication error with bytes after", "C2 00 07 3F 80 00 00", true, false, {}, 0},
};
// clang-format on

TEST(ReplyDecoding, StatusAndItemsByTheLayout) {
  // In the cases flagged as communication errors (0x88, 0xC2), the response code has its top bit
  // set. No items are decoded for them, even when the item bytes follow, yet the two status bytes
  // are still reported.
  for (const ReplyCase& c : kReplies) {
    SCOPED_TRACE(c.what);
    const Bytes data = hexBytes(c.bytes);
    const auto reply = decodeReply(kReadPrimary, data);
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->status.communicationError, c.communicationError);
    EXPECT_EQ(reply->status.responseCode, data[0]);
    EXPECT_EQ(reply->status.deviceStatus, data[1]);
    EXPECT_EQ(reply->statusOnly, c.statusOnly);
    EXPECT_EQ(reply->extraBytes, c.extraBytes);
    ASSERT_EQ(reply->items.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // The position equals the index because kReadPrimary has no constants;
      // ConstantsAndLayoutsAreChecked shows the shift a constant causes.
      EXPECT_EQ(reply->items[i].position, i);
      EXPECT_EQ(reply->items[i].name, kReadPrimary.reply[i].name);
      EXPECT_TRUE(reply->items[i].value == c.values[i]) << describe(reply->items[i].value);
    }
  }
}

TEST(ReplyDecoding, ShortRepliesFail) {
  const Bytes whole = hexBytes("00 40 07 3F 80 00 00");
  for (std::size_t length = 0; length < whole.size(); ++length) {
    // Two bytes are accepted as a status-only reply, so only lengths 0, 1 and 3 to 6 must fail.
    if (length == 2) continue;  // the status alone
    SCOPED_TRACE("first " + std::to_string(length) + " bytes");
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    const auto reply = decodeReply(kReadPrimary, part);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().code, Errc::kReplyTooShort);
    EXPECT_NE(reply.error().message.find("command 1"), std::string::npos) << reply.error().message;
    // Past the status, the message gives both counts, for example "5 data bytes, its layout needs
    // 7".
    if (length > 2) {
      const std::string counts = std::to_string(length) + " data bytes, its layout needs 7";
      EXPECT_NE(reply.error().message.find(counts), std::string::npos) << reply.error().message;
    }
  }
}

TEST(ReplyDecoding, ConstantsAndLayoutsAreChecked) {
  TransactionLayout withConstant = kReadPrimary;
  withConstant.command = 48;
  // The constant at index 2 makes the wire 8 bytes and moves pv_unit to position 3. Only four
  // items come back, because the constant is not reported.
  withConstant.reply.insert(withConstant.reply.begin() + 2, LayoutItem::constantItem(97));
  const auto good = decodeReply(withConstant, hexBytes("00 00 61 07 3F 80 00 00"));
  ASSERT_TRUE(good) << good.error().message;
  EXPECT_EQ(good->items.size(), 4u);
  EXPECT_EQ(good->items[2].position, 3u);

  // 0x62 is not 97, so decoding fails as kConstantMismatch with the command number in the message.
  const auto mismatch = decodeReply(withConstant, hexBytes("00 00 62 07 3F 80 00 00"));
  ASSERT_FALSE(mismatch);
  EXPECT_EQ(mismatch.error().code, Errc::kConstantMismatch);
  EXPECT_NE(mismatch.error().message.find("command 48"), std::string::npos);

  // A layout of the status alone: two bytes are the whole reply, not a status-only answer.
  TransactionLayout statusLayout;
  statusLayout.command = 38;
  statusLayout.reply = {kResponseCode, kDeviceStatus};
  const auto whole = decodeReply(statusLayout, hexBytes("00 20"));
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->statusOnly);
  EXPECT_EQ(whole->items.size(), 2u);

  // The appended 8-byte Unsigned makes the layout invalid. The reply is refused as kBadLayout
  // although its seven bytes match every valid item.
  TransactionLayout badLayout = kReadPrimary;
  badLayout.reply.push_back(LayoutItem::variable("wide", DataType::Unsigned, 8));
  const auto refused = decodeReply(badLayout, hexBytes("00 00 07 3F 80 00 00"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, Errc::kBadLayout);
}

}  // namespace
}  // namespace dd::hart

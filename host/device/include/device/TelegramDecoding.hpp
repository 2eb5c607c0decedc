#pragma once
// A captured telegram read against the description, as a bus monitor shows it: the frame's
// parts, the command it names, the transaction its bytes select, and every data item in
// wire order with the variable it carries, its bytes and its value. What does not fit the
// layout (bytes beyond it, bytes missing, a constant that differs, a command the
// description does not know) is decoded as far as it goes and said in words; only bytes
// that are no frame at all fail.
//
// How the transaction of a command with several (144, 145) is chosen:
//  - request: the transaction whose leading constant is the first data byte; else the
//    transaction with the INDEX item, whose index is decoded first (requestUpToIndex) and
//    set in the host's value store before the whole layout is asked for, so items that
//    select an element by the index resolve;
//  - reply: the transaction, among those laid out without an index, whose reply constants
//    all equal the bytes at their places; else the transaction with the INDEX item, the
//    index read from its place in the reply (replyUpToIndex); a reply of status alone does
//    not tell, unless the caller knows the request it answers.
// The host's value of the index variable is as before when decoding returns.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/CommandLayouts.hpp"
#include "hart/Frame.hpp"
#include "hart/Layout.hpp"
#include "hart/Result.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

/// Bytes from a person's text: pairs of hex digits, upper or lower case, with or without a
/// "0x" in front of each group, groups apart by blanks, colons, commas or dashes, or none
/// ("82 91 98", "829198", "0x82 0x91", "82:91:98"). Fails (hart::Errc::kBadMessage), naming
/// the group, for anything else and for an odd number of digits in a group; fails for text
/// with no byte.
hart::Result<std::vector<std::uint8_t>> parseHexBytes(std::string_view text);

/// "82 91 98": the bytes as two upper-case hex digits each, one blank between.
std::string hexBytesText(std::span<const std::uint8_t> bytes);

/// How a telegram's transaction was chosen.
enum class TransactionChoice : std::uint8_t {
  Only,             ///< the command has one transaction
  LeadingConstant,  ///< request: its first data byte is the transaction's leading constant
  ReplyConstants,   ///< reply: the transaction's constants equal the bytes at their places
  Index,            ///< the transaction with the INDEX item (else the one without a leading
                    ///< constant): no other's constants matched
  Request,          ///< reply: the transaction of the request it answers, as the caller said
  Undetermined,     ///< nothing tells (a reply of status alone; no matching transaction)
};

/// "only", "leading constant", "reply constants", "index", "request", "undetermined".
std::string_view choiceName(TransactionChoice choice) noexcept;

/// One item of the layout and what the data hold of it.
struct TelegramItem {
  /// Position in the request or reply list, from 0.
  std::size_t position = 0;
  /// The first data byte of the item (counted from the byte after the byte count).
  std::size_t offset = 0;
  hart::LayoutItem item;
  /// The bytes the item takes on the wire.
  std::size_t wireSize = 0;
  /// The bytes present: wireSize of them, fewer when the data end inside the item, none
  /// when they end before it.
  std::vector<std::uint8_t> bytes;
  /// The data end before the item is complete.
  bool missing = false;
  /// The decoded value (a constant's byte as a number); nothing when missing or not
  /// decodable.
  std::optional<hart::WireValue> wire;
  /// The host's value of a variable item (fromWire); nothing for constants and when
  /// missing or not decodable.
  std::optional<Value> value;
  /// What is wrong with the item, in words: a constant that differs, bytes that do not
  /// decode by the type. Empty when nothing is.
  std::string problem;
};

/// A telegram's frame, read from its bytes before the description is asked: what a caller
/// needs to pair a reply with the request before it.
struct TelegramFrame {
  /// The bytes as given, preambles included.
  std::vector<std::uint8_t> bytes;
  std::size_t preambles = 0;
  std::uint8_t delimiter = 0;
  hart::Frame frame;
  /// The check byte (it matched: a frame with a wrong one does not decode).
  std::uint8_t checkByte = 0;

  /// A reply or a burst: data from the device, beginning with the two status bytes.
  bool fromDevice() const noexcept { return frame.type != hart::FrameType::Request; }
};

/// The frame's parts, then what the description makes of them.
struct DecodedTelegram : TelegramFrame {
  // ---- the command ----
  /// The command of the frame's number; nothing when the description has none.
  std::optional<CommandSummary> command;
  /// The transaction whose layout the data were read by; nothing when none was chosen.
  std::optional<int> transaction;
  TransactionChoice choice = TransactionChoice::Undetermined;
  /// Why the transaction was chosen, or why none was ("the first data byte 118 is the
  /// leading constant of transaction 4").
  std::string choiceText;
  /// The INDEX variable and its value in the telegram, for a transaction that has one and
  /// data that hold it.
  std::string indexVariable;
  std::optional<Value> index;

  // ---- a reply's status ----
  /// The two status bytes of a reply or burst; nothing for a request and for reply data of
  /// fewer than two bytes.
  std::optional<hart::ReplyStatus> status;
  /// The response code's entry in the command's list; nothing for a code it does not list
  /// and for a communication error.
  std::optional<ResponseCodeEntry> responseCode;
  /// The device answered with the two status bytes alone, where the layout has more.
  bool statusOnly = false;

  // ---- the data ----
  /// The items of the chosen layout in wire order, missing ones included. For a reply of
  /// status alone, the two status items; none for a communication error.
  std::vector<TelegramItem> items;
  /// Data bytes no item took, from `extraOffset` on: bytes beyond the layout (a newer
  /// revision's fields), or all bytes after the status when no layout was found.
  std::vector<std::uint8_t> extra;
  std::size_t extraOffset = 0;
  /// Why those bytes were not decoded ("beyond the layout", "no layout: ...").
  std::string extraReason;
  /// What does not fit the description, in words, in the order found; empty for a
  /// telegram that decodes whole.
  std::vector<std::string> problems;

  /// The items of the layout that the data do not hold (entirely or in part).
  std::size_t missingItems() const noexcept;
};

/// Decodes one telegram (leading 0xFF preambles allowed) against the commands `layouts`
/// builds. `requestTransaction` is the transaction of the request that a reply answers,
/// when the caller knows it (a capture pairs them): it is used when the reply alone does
/// not tell. Fails only for bytes that are no frame (delimiter, byte count, check byte).
/// `layouts`' host must have run its Init operations and prepareLookups().
hart::Result<DecodedTelegram> decodeTelegram(CommandLayouts& layouts,
                                             std::span<const std::uint8_t> bytes,
                                             std::optional<int> requestTransaction = std::nullopt);

/// The frame of one telegram alone (leading 0xFF preambles allowed), for a caller that
/// looks at the frame before it decodes the rest: it fails as decodeTelegram does for bytes
/// that are no frame, and the decoding below does not read the frame again.
hart::Result<TelegramFrame> readTelegramFrame(std::span<const std::uint8_t> bytes);

/// As decodeTelegram above, from a frame readTelegramFrame read; it does not fail.
DecodedTelegram decodeTelegram(CommandLayouts& layouts, TelegramFrame telegram,
                               std::optional<int> requestTransaction = std::nullopt);

}  // namespace dd::device

// A captured telegram read against the description: see TelegramDecoding.hpp.

#include "device/TelegramDecoding.hpp"

#include <cctype>
#include <utility>

#include "device/CommandTransactions.hpp"
#include "device/WireValues.hpp"
#include "hostmodel/Error.hpp"

namespace dd::device {
namespace {

// The data of a device reply start with two status bytes. statusPart, statusAlone and
// decodeTelegram cut the data at this count, and a reply of exactly this length is treated as
// status alone.
constexpr std::size_t kStatusBytes = 2;
// Leading bytes of this value are counted as preambles in readTelegramFrame; the byte after the
// last of them is taken as the delimiter.
constexpr std::uint8_t kPreamble = 0xFF;

// Separators between hex groups in parseHexBytes are any whitespace, a colon, a comma or a hyphen,
// so "82:91-98" and "82, 91 98" read alike.
bool isSeparator(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0 || c == ':' || c == ',' || c == '-';
}

// Answers the value of one hex digit in either case, or -1 for any other character. parseHexBytes
// checks every digit with this before combining pairs.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

hart::Error badHex(std::string_view group, std::string_view why) {
  return hart::makeError(hart::Errc::kBadMessage,
                         "\"" + std::string(group) + "\" " + std::string(why) +
                             ": write bytes as pairs of hex digits (82 91 98, 829198 or "
                             "0x82 0x91)");
}

std::string bytesText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// "simulation_value" or "constant 251".
std::string itemName(const hart::LayoutItem& item) {
  return item.isConstant() ? "constant " + std::to_string(item.constant) : item.name;
}

// Reads `items` from `data` as far as the data go: every item is listed, those the data
// end in or before marked missing. Answers the offset after the last byte read.
std::size_t readItems(const std::vector<hart::LayoutItem>& items,
                      std::span<const std::uint8_t> data, std::vector<TelegramItem>& out,
                      std::vector<std::string>& problems) {
  // The offset advances by the bytes actually present, not by the wire size. Items of 2 and 4
  // bytes over 3 data bytes give offsets 0 and 2; the second item holds 1 byte, is marked missing,
  // and the function answers 3.
  std::size_t offset = 0;
  for (std::size_t position = 0; position < items.size(); ++position) {
    TelegramItem entry;
    entry.position = position;
    entry.offset = offset;
    entry.item = items[position];
    // When the library cannot size an item, the loop stops. Items already pushed stay in `out`,
    // and the items after it are not listed at all, so callers compare `out.size()` with the
    // layout.
    const auto size = hart::wireSize(entry.item.type, entry.item.size);
    if (!size) {
      // A layout the library cannot read: say so and read no further.
      problems.push_back(itemName(entry.item) + ": " + size.error().message);
      return offset;
    }
    entry.wireSize = *size;
    // `present` counts the bytes of this item that the data still hold, and is zero once the
    // offset reaches the end. The subspan start is clamped so it never passes the end of the data.
    const std::size_t present = offset < data.size() ? std::min(*size, data.size() - offset) : 0;
    const auto bytes = data.subspan(std::min(offset, data.size()), present);
    entry.bytes.assign(bytes.begin(), bytes.end());
    offset += present;
    // A partly present item keeps its partial bytes for display, but it gets no value and no
    // constant check.
    if (present < *size) {
      entry.missing = true;
      out.push_back(std::move(entry));
      continue;
    }
    // A constant is compared with its first byte only. A mismatch is recorded on the item and in
    // problems, but reading goes on.
    if (entry.item.isConstant()) {
      entry.wire = static_cast<std::int64_t>(bytes[0]);
      if (bytes[0] != entry.item.constant) {
        entry.problem = "constant " + std::to_string(entry.item.constant) + " expected, " +
                        std::to_string(bytes[0]) + " received";
        problems.push_back(entry.problem + " (data byte " + std::to_string(entry.offset) + ")");
      }
    } else if (auto value = hart::decodeValue(entry.item.type, entry.item.size, bytes)) {
      // `fromWire` reads `*value` before it is moved into `wire` on the next line, so these two
      // lines must keep this order.
      entry.value = fromWire(*value, entry.item.type);
      entry.wire = std::move(*value);
    } else {
      entry.problem = value.error().message;
      problems.push_back(entry.item.name + ": " + entry.problem);
    }
    out.push_back(std::move(entry));
  }
  return offset;
}

// The items of `layout` that the two status bytes hold.
std::vector<hart::LayoutItem> statusPart(const std::vector<hart::LayoutItem>& layout) {
  // Takes items from the front while their sizes still fit in the two status bytes. It stops at
  // the first item that would cross that boundary or cannot be sized. Items of 1 and 1 byte are
  // both taken, while a leading 3-byte item gives an empty list.
  std::vector<hart::LayoutItem> part;
  std::size_t covered = 0;
  for (const auto& item : layout) {
    const auto size = hart::wireSize(item.type, item.size);
    if (!size || covered + *size > kStatusBytes) break;
    covered += *size;
    part.push_back(item);
  }
  return part;
}

// Answers 0 when the library cannot size the items. readAll uses this total both for the "needs"
// text and for the status-alone test.
std::size_t totalSize(const std::vector<hart::LayoutItem>& items) {
  const auto size = hart::wireSize(items);
  return size ? *size : 0;
}

// Chooses the transaction a telegram belongs to and fills the DecodedTelegram in place: the items
// read, the choice and its reason, the index, problems and the undecoded tail. One Decoder is
// built per telegram and run once.
class Decoder {
 public:
  // `summary_` dereferences `telegram.command`, so a Decoder may only be built once the command
  // has been found; `data_` views the frame held in that same telegram.
  Decoder(CommandLayouts& layouts, DecodedTelegram& telegram, std::optional<int> requestTransaction)
      : layouts_(layouts),
        t_(telegram),
        summary_(*telegram.command),
        data_(telegram.frame.data),
        hint_(requestTransaction),
        index_(layouts.host().values()) {}

  // A command without transactions leaves all data undecoded from byte 0. Otherwise the frame's
  // direction picks the reply path or the request path.
  void run() {
    if (summary_.transactions.empty()) {
      t_.problems.push_back(summary_.name + " has no transaction");
      leaveUndecoded(0, "the command has no transaction");
      return;
    }
    if (t_.fromDevice()) {
      reply();
    } else {
      request();
    }
  }

 private:
  // ---- requests ----

  void request() {
    // `why` is built before the check because the failure text and the open case both use it; it
    // reads `data_.front()` only when data are present.
    const auto [chosen, selection] = summary_.requestTransaction(data_);
    const std::string why = data_.empty()
                                ? "the request has no data byte to tell a leading constant"
                                : "the first data byte " + std::to_string(data_.front()) +
                                      " is no transaction's leading constant";
    if (!chosen) {
      t_.choiceText = why;
      t_.problems.push_back("no transaction of " + summary_.name + " fits: " + why);
      leaveUndecoded(0, "no transaction of the command fits");
      return;
    }
    switch (selection) {
      case CommandSummary::Selection::kOnly:
        choose(TransactionChoice::Only, *chosen, "the command's only transaction");
        break;
      case CommandSummary::Selection::kLeadingConstant:
        choose(TransactionChoice::LeadingConstant, *chosen,
               "the first data byte " + std::to_string(data_.front()) + " is its leading constant");
        break;
      case CommandSummary::Selection::kOpen:
        choose(TransactionChoice::Index, *chosen,
               (chosen->indexPosition
                    ? "the transaction with the INDEX item " + chosen->indexVariable + ": "
                    : "the transaction without a leading constant: ") +
                   why);
        break;
    }
    // For an indexed transaction, the items up to the index are read first so that the index is
    // set in the host before the full layout is asked for. When selectIndex answers false, it has
    // already recorded the items read and the undecoded tail.
    if (chosen->indexPosition) {
      const auto leading = layouts_.requestUpToIndex(summary_.name, chosen->number);
      if (!leading.empty() && !selectIndex(*chosen, leading, leading.size() - 1)) return;
    }
    auto layout = fullLayout(*chosen);
    if (!layout) return;
    readAll(layout->request);
  }

  // ---- replies and bursts ----

  void reply() {
    // With one transaction the choice is fixed; what varies is only how much of the reply can be
    // read.
    if (summary_.transactions.size() == 1) {
      const auto& only = summary_.transactions.front();
      choose(TransactionChoice::Only, only, "the command's only transaction");
      // An index that a reply of status alone does not carry cannot lay the reply out.
      if (data_.size() == kStatusBytes && only.indexPosition) return statusAlone(&only);
      if (only.indexPosition) {
        const auto leading = layouts_.replyUpToIndex(summary_.name, only.number);
        if (!leading.empty() && !selectIndex(only, leading, leading.size() - 1)) return;
      }
      if (auto layout = fullLayout(only)) readAll(layout->reply);
      return;
    }
    // With several transactions, a reply of status alone can only be tied to a transaction through
    // the request's transaction number. Without that number, the status items are read against the
    // first transaction whose reply can be laid out.
    if (data_.size() == kStatusBytes) {
      if (const auto* asked = hinted()) {
        choose(TransactionChoice::Request, *asked,
               "the transaction of the request it answers: a reply of status alone does not "
               "tell");
        return statusAlone(asked);
      }
      t_.choice = TransactionChoice::Undetermined;
      t_.choiceText = "a reply of status alone does not tell which transaction it answers";
      return statusAlone(nullptr);
    }
    // A transaction laid out without an index whose constants are the reply's bytes.
    for (const auto& transaction : summary_.transactions) {
      if (transaction.indexPosition) continue;
      std::optional<hart::TransactionLayout> layout;
      // A layout that needs an index not set throws, and that transaction is passed over.
      try {
        layout = layouts_.layout(summary_.name, transaction.number);
      } catch (const Error&) {
        continue;
      }
      // The first transaction in list order whose constants match wins; later transactions are not
      // tried.
      if (const auto matched = constantsMatch(layout->reply)) {
        choose(TransactionChoice::ReplyConstants, transaction,
               "its reply constants match: " + *matched);
        readAll(layout->reply);
        return;
      }
    }
    // Only the first transaction with an index is tried here. If its reply up to the index is
    // empty, decoding falls through to the request's transaction.
    if (const auto* indexed = indexTransaction()) {
      const auto leading = layouts_.replyUpToIndex(summary_.name, indexed->number);
      if (!leading.empty()) {
        choose(TransactionChoice::Index, *indexed,
               "the transaction with the INDEX item " + indexed->indexVariable +
                   ": no other transaction's reply constants match");
        if (!selectIndex(*indexed, leading, leading.size() - 1)) return;
        if (auto layout = fullLayout(*indexed)) readAll(layout->reply);
        return;
      }
    }
    if (const auto* asked = hinted()) {
      choose(TransactionChoice::Request, *asked,
             "the transaction of the request it answers: no transaction's reply constants "
             "match");
      if (auto layout = fullLayout(*asked)) readAll(layout->reply);
      return;
    }
    // As a last resort, the status items of the first transaction that lays out are read, and
    // everything after the two status bytes is left undecoded.
    t_.choice = TransactionChoice::Undetermined;
    t_.choiceText = "no transaction's reply constants match the data";
    t_.problems.push_back("no transaction of " + summary_.name +
                          " fits the reply: " + t_.choiceText);
    readStatusItems(nullptr);
    leaveUndecoded(kStatusBytes, "no transaction of the command fits");
  }

  // The two status items of a reply that holds nothing else: status alone where the
  // transaction's reply has more (or where no transaction is known).
  void statusAlone(const TransactionSummary* transaction) {
    // `statusOnly` is set when no transaction is known or when its reply needs more than two
    // bytes. A reply layout of 2 status bytes plus a 4-byte float totals 6, so a 2-byte reply is
    // marked status only.
    const auto items = replyItemsOf(transaction);
    readItems(statusPart(items), data_.first(kStatusBytes), t_.items, t_.problems);
    t_.statusOnly = !transaction || totalSize(items) > kStatusBytes;
  }

  // Reads the same status items as statusAlone but leaves `statusOnly` unchanged.
  void readStatusItems(const TransactionSummary* transaction) {
    readItems(statusPart(replyItemsOf(transaction)), data_.first(kStatusBytes), t_.items,
              t_.problems);
  }

  // The reply items a host can lay out for `transaction` (or for any transaction of the
  // command): the whole reply, or what comes up to its index.
  std::vector<hart::LayoutItem> replyItemsOf(const TransactionSummary* transaction) {
    // Candidates are tried in list order. For an indexed transaction, the part up to the index is
    // preferred when it covers at least the status bytes; otherwise the full layout is tried,
    // which may throw.
    std::vector<const TransactionSummary*> candidates;
    if (transaction) {
      candidates.push_back(transaction);
    } else {
      for (const auto& entry : summary_.transactions) candidates.push_back(&entry);
    }
    for (const auto* candidate : candidates) {
      try {
        if (candidate->indexPosition) {
          auto leading = layouts_.replyUpToIndex(summary_.name, candidate->number);
          if (leading.size() >= kStatusBytes) return leading;
        }
        return layouts_.layout(summary_.name, candidate->number).reply;
      } catch (const Error&) {
        // An item that selects an element by an index not set: try the next.
      }
    }
    return {};
  }

  // "118 at data byte 2" when every constant of `items` within the data equals its byte
  // (and there is at least one); nothing otherwise.
  std::optional<std::string> constantsMatch(const std::vector<hart::LayoutItem>& items) const {
    // The offset advances by the wire size of every item, constant or not. Constants beyond the
    // data are ignored, and any item that cannot be sized rejects the match. A constant 118 as the
    // third byte gives "118 at data byte 2".
    std::size_t offset = 0;
    std::string matched;
    for (const auto& item : items) {
      const auto size = hart::wireSize(item.type, item.size);
      if (!size) return std::nullopt;
      if (item.isConstant() && offset < data_.size()) {
        if (data_[offset] != item.constant) return std::nullopt;
        matched += (matched.empty() ? "" : ", ") + std::to_string(item.constant) +
                   " at data byte " + std::to_string(offset);
      }
      offset += *size;
    }
    // A layout with no constant inside the data gives no match, so a reply without constants never
    // selects its transaction here.
    if (matched.empty()) return std::nullopt;
    return matched;
  }

  // ---- the index ----

  // Reads the items up to the index and sets the index in the host. Answers false when the
  // rest cannot be laid out (the data end before the index, or it does not decode).
  bool selectIndex(const TransactionSummary& transaction,
                   const std::vector<hart::LayoutItem>& leading, std::size_t indexAt) {
    // `indexAt` is the position of the index within `leading`; both callers pass its last
    // position.
    t_.indexVariable = transaction.indexVariable;
    std::vector<TelegramItem> read;
    const std::size_t end = readItems(leading, data_, read, t_.problems);
    // Reading is possible only if every leading item was listed and the index item is fully
    // present with a decoded value; readItems can stop early on an item it cannot size.
    const bool readable =
        read.size() == leading.size() && !read[indexAt].missing && read[indexAt].value.has_value();
    if (!readable) {
      t_.items = std::move(read);
      // The size check keeps `indexAt` inside a list that readItems cut short.
      if (t_.items.size() == leading.size() && t_.items[indexAt].missing) {
        t_.problems.push_back("the data end before the index " + transaction.indexVariable +
                              " (data byte " + std::to_string(t_.items[indexAt].offset) +
                              "): the items after it cannot be laid out");
      }
      leaveUndecoded(end, "the index could not be read");
      return false;
    }
    // The index is kept on the telegram and set in the host, so the next layout call sees it. The
    // items read stay in `pending_` until readAll replaces them or fullLayout publishes them.
    t_.index = *read[indexAt].value;
    index_.set(transaction.indexVariable, *t_.index);
    pending_ = std::move(read);
    pendingEnd_ = end;
    return true;
  }

  // The layout of `transaction` under the host's values (the index set). On failure the
  // items read so far stay, the rest is left undecoded with the reason.
  std::optional<hart::TransactionLayout> fullLayout(const TransactionSummary& transaction) {
    try {
      return layouts_.layout(summary_.name, transaction.number);
    } catch (const Error& e) {
      std::string why = e.description();
      if (t_.index) {
        why = "the index " + t_.indexVariable + " = " + describeValue(*t_.index) +
              " selects no element the layout can use (" + why + ")";
      }
      t_.problems.push_back(why);
      t_.items = std::move(pending_);
      leaveUndecoded(pendingEnd_, "the layout could not be made");
      return std::nullopt;
    }
  }

  static std::string describeValue(const Value& value) {
    // Numbers are cast to whole numbers before they are described.
    if (const auto number = value.number())
      return hart::describe(static_cast<std::int64_t>(*number));
    if (value.text()) return *value.text();
    return "(no value)";
  }

  // ---- reading the data ----

  void readAll(const std::vector<hart::LayoutItem>& items) {
    // The full layout reads from offset 0 again, so the index items kept in `pending_` are dropped
    // along with any earlier items.
    t_.items.clear();
    pending_.clear();
    const std::size_t needed = totalSize(items);
    // A device reply of exactly two bytes whose layout needs more is read only for its status
    // items and marked status only, without a missing-items problem.
    if (t_.fromDevice() && data_.size() == kStatusBytes && needed > kStatusBytes) {
      readItems(statusPart(items), data_, t_.items, t_.problems);
      t_.statusOnly = true;
      return;
    }
    const std::size_t end = readItems(items, data_, t_.items, t_.problems);
    // All missing items are named in one problem, for example "reply data of 3 bytes, the layout
    // needs 6: missing …".
    if (t_.missingItems() > 0) {
      std::string names;
      for (const auto& item : t_.items) {
        if (!item.missing) continue;
        names += (names.empty() ? "" : ", ") + itemName(item.item);
      }
      t_.problems.push_back(std::string(t_.fromDevice() ? "reply" : "request") + " data of " +
                            bytesText(data_.size()) + ", the layout needs " +
                            std::to_string(needed) + ": missing " + names);
    }
    // `end` never exceeds the data size; any bytes past the layout are kept as undecoded.
    if (end < data_.size()) leaveUndecoded(end, "beyond the layout");
  }

  void leaveUndecoded(std::size_t from, std::string reason) {
    // Nothing is recorded when `from` is at or past the end. A later call overwrites the tail set
    // by an earlier one.
    if (from >= data_.size()) return;
    t_.extraOffset = from;
    t_.extra.assign(data_.begin() + static_cast<std::ptrdiff_t>(from), data_.end());
    t_.extraReason = std::move(reason);
  }

  // ---- choosing ----

  void choose(TransactionChoice choice, const TransactionSummary& transaction, std::string why) {
    t_.choice = choice;
    t_.transaction = transaction.number;
    t_.choiceText = std::move(why);
  }

  // Answers the first transaction in list order that has an index, or null.
  const TransactionSummary* indexTransaction() const {
    for (const auto& transaction : summary_.transactions) {
      if (transaction.indexPosition) return &transaction;
    }
    return nullptr;
  }

  const TransactionSummary* hinted() const {
    // Answers null without a request transaction; otherwise whatever the summary answers for that
    // number.
    return hint_ ? summary_.transaction(*hint_) : nullptr;
  }

  CommandLayouts& layouts_;
  DecodedTelegram& t_;
  const CommandSummary& summary_;
  std::span<const std::uint8_t> data_;
  std::optional<int> hint_;
  ValueGuard index_;
  // The items read up to the index, until the whole layout is read.
  std::vector<TelegramItem> pending_;
  // The data offset after the items in `pending_`; it stays 0 until an index is read.
  std::size_t pendingEnd_ = 0;
};

}  // namespace

// Splits the text into groups at separators. Each group may carry one 0x prefix and must hold an
// even number of hex digits. "829198" and "0x82 0x91" both read as whole bytes. One bad group
// fails the whole text, and so does text with no bytes.
hart::Result<std::vector<std::uint8_t>> parseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  while (at < text.size()) {
    if (isSeparator(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    const std::string_view group = text.substr(at, end - at);
    std::string_view digits = group;
    // A bare "0x" is left with no digits and is refused as such.
    if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
    if (digits.empty()) return badHex(group, "has no digits");
    for (const char c : digits) {
      if (hexDigit(c) < 0) return badHex(group, "is no hex");
    }
    if (digits.size() % 2 != 0) return badHex(group, "has an odd number of hex digits");
    // Each pair is read high digit first: "9A" gives 9 × 16 + 10 = 154.
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      bytes.push_back(
          static_cast<std::uint8_t>(hexDigit(digits[i]) * 16 + hexDigit(digits[i + 1])));
    }
    at = end;
  }
  if (bytes.empty()) {
    return hart::makeError(hart::Errc::kBadMessage,
                           "no bytes: write a telegram as pairs of hex digits (82 91 98 ...)");
  }
  return bytes;
}

// Writes uppercase digit pairs separated by single spaces, a form parseHexBytes reads back.
std::string hexBytesText(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

std::string_view choiceName(TransactionChoice choice) noexcept {
  switch (choice) {
    case TransactionChoice::Only:
      return "only";
    case TransactionChoice::LeadingConstant:
      return "leading constant";
    case TransactionChoice::ReplyConstants:
      return "reply constants";
    case TransactionChoice::Index:
      return "index";
    case TransactionChoice::Request:
      return "request";
    case TransactionChoice::Undetermined:
      return "undetermined";
  }
  // Reached only for a value outside the listed enumerators.
  return "undetermined";
}

std::size_t DecodedTelegram::missingItems() const noexcept {
  std::size_t count = 0;
  for (const auto& item : items) count += item.missing ? 1 : 0;
  return count;
}

// The library validates the frame first. Only then are the raw bytes kept, the leading preambles
// counted, the delimiter taken after them and the check byte taken last.
hart::Result<TelegramFrame> readTelegramFrame(std::span<const std::uint8_t> bytes) {
  auto frame = hart::decodeFrame(bytes);
  if (!frame) return frame.error();
  TelegramFrame t;
  t.bytes.assign(bytes.begin(), bytes.end());
  while (t.preambles < bytes.size() && bytes[t.preambles] == kPreamble) ++t.preambles;
  t.delimiter = bytes[t.preambles];
  t.checkByte = bytes.back();
  t.frame = std::move(*frame);
  return t;
}

hart::Result<DecodedTelegram> decodeTelegram(CommandLayouts& layouts,
                                             std::span<const std::uint8_t> bytes,
                                             std::optional<int> requestTransaction) {
  auto telegram = readTelegramFrame(bytes);
  if (!telegram) return telegram.error();
  return decodeTelegram(layouts, std::move(*telegram), requestTransaction);
}

DecodedTelegram decodeTelegram(CommandLayouts& layouts, TelegramFrame telegram,
                               std::optional<int> requestTransaction) {
  DecodedTelegram t;
  // The frame fills the TelegramFrame base of the result; the fields below are decoding results.
  static_cast<TelegramFrame&>(t) = std::move(telegram);
  const std::span<const std::uint8_t> data = t.frame.data;

  // An unknown command leaves `t.command` empty. That case is handled only after the status steps,
  // so a reply's status is still decoded.
  if (const CommandSummary* summary = layouts.command(t.frame.command)) t.command = *summary;

  if (t.fromDevice()) {
    const auto status = hart::replyStatus(data);
    // Without a readable status, all data are kept as undecoded from offset 0.
    if (!status) {
      t.problems.push_back(status.error().message);
      t.extra = t.frame.data;
      t.extraReason = "no status";
      return t;
    }
    t.status = *status;
    // After a communication error the data are not laid out. A transaction is named only when the
    // command has just one.
    if (status->communicationError) {
      if (t.command && t.command->transactions.size() == 1) {
        t.transaction = t.command->transactions.front().number;
        t.choice = TransactionChoice::Only;
        t.choiceText = "the command's only transaction";
      } else {
        t.choiceText = "a communication error tells no transaction";
      }
      if (data.size() > kStatusBytes) {
        t.extra.assign(data.begin() + kStatusBytes, data.end());
        t.extraOffset = kStatusBytes;
        t.extraReason = "after a communication error";
        t.problems.push_back("data after a communication error: " + bytesText(t.extra.size()));
      }
      return t;
    }
    if (t.command) {
      // The response code is looked up in the command's table; a code it lacks leaves
      // `responseCode` unset.
      if (const auto* entry = t.command->responseCode(status->responseCode)) {
        t.responseCode = *entry;
      }
    }
  }

  if (!t.command) {
    t.choiceText = "the command is not in the description";
    t.problems.push_back("command " + std::to_string(t.frame.command) +
                         " is not in the description");
    // For an unknown command, a reply keeps its status and leaves the rest undecoded, while a
    // request leaves all its data undecoded.
    const std::size_t from = t.fromDevice() ? kStatusBytes : 0;
    if (from < data.size()) {
      t.extra.assign(data.begin() + static_cast<std::ptrdiff_t>(from), data.end());
      t.extraOffset = from;
      t.extraReason = "the command is not in the description";
    }
    return t;
  }

  Decoder(layouts, t, requestTransaction).run();
  return t;
}

}  // namespace dd::device

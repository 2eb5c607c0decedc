// Replies read against the description: the data of a reply decoded by every transaction
// layout of every command, and whole telegrams read as ddinspect decode reads them.
//
// Input: one byte that picks a layout, then the reply data for it. The whole input is also
// read as a captured telegram.
//
// Properties: the library and the host decode the same replies; every value decoded
// encodes again to bytes that decode to the same value, also after the trip through the
// host's value type; a telegram that is a frame decodes, its items lie inside its data, and
// the host's index is as decoding found it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BuiltFiles.hpp"
#include "Check.hpp"
#include "WireValues.hpp"
#include "device/CommandExchange.hpp"
#include "device/CommandLayouts.hpp"
#include "device/TelegramDecoding.hpp"
#include "device/WireValues.hpp"
#include "hart/Reply.hpp"
#include "host/ReferenceHost.hpp"
#include "hostmodel/Error.hpp"

namespace {

using dd::fuzz::expect;
using Bytes = std::span<const std::uint8_t>;

constexpr std::string_view kIndexVariable = "variable_array_index";
// The commands whose transaction 1 lays out the element the index selects.
constexpr int kReadMember = 144;
constexpr int kWriteMember = 145;

struct Target {
  dd::device::CommandSummary command;
  dd::hart::TransactionLayout layout;
};

struct Description {
  std::unique_ptr<dd::host::ReferenceHost> host;
  std::unique_ptr<dd::device::CommandLayouts> layouts;
  std::vector<Target> targets;
};

// Made once and kept to the end: the host holds the loaded component.
Description* description = nullptr;

std::vector<std::int32_t> elementIndexes(dd::host::ReferenceHost& host) {
  std::vector<std::int32_t> indexes;
  for (const auto& element : host.buildArray("variable_array")->elements()->entries()) {
    if (element->index()) indexes.push_back(*element->index());
  }
  return indexes;
}

void addTargets(Description& d) {
  const auto indexes = elementIndexes(*d.host);
  auto& values = d.host->values();
  const std::optional<dd::Value> before =
      values.contains(kIndexVariable) ? std::optional(values.get(kIndexVariable)) : std::nullopt;
  for (const auto& command : d.layouts->commands()) {
    for (const auto& transaction : command.transactions) {
      const bool indexed = (command.number == kReadMember || command.number == kWriteMember) &&
                           transaction.number == 1;
      if (!indexed) {
        d.targets.push_back({command, d.layouts->layout(command.name, transaction.number)});
        continue;
      }
      for (const std::int32_t index : indexes) {
        values.set(kIndexVariable, dd::Value::Integer(static_cast<std::int16_t>(index)));
        d.targets.push_back({command, d.layouts->layout(command.name, transaction.number)});
      }
      if (before) {
        values.set(kIndexVariable, *before);
      } else {
        values.erase(kIndexVariable);
      }
    }
  }
  // The first byte of an input picks one.
  expect(!d.targets.empty() && d.targets.size() <= 256, "layouts that one byte cannot pick");
}

// A decoded value encodes to bytes that decode to it, and so does the host's value made
// from it.
void checkValue(const dd::hart::LayoutItem& item, const dd::hart::WireValue& value) {
  const auto* date = std::get_if<dd::hart::Date>(&value);
  if (date && !date->valid()) return;  // kept as the device sent it; not for sending
  std::vector<std::uint8_t> bytes;
  const auto encoded = dd::hart::encodeValue(item.type, item.size, value, bytes);
  if (!encoded)
    dd::fuzz::fail(item.name + ": a decoded value does not encode: " + encoded.error().message);
  const auto again = dd::hart::decodeValue(item.type, item.size, bytes);
  expect(again && dd::fuzz::sameWire(*again, value), "a value encoded decodes to another value");
  const auto wire = dd::device::toWire(dd::device::fromWire(value, item.type), item.type);
  expect(wire && dd::fuzz::sameWire(*wire, value), "a value through the host's type changes");
}

void checkReply(const Target& target, Bytes data) {
  const auto decoded = dd::hart::decodeReply(target.layout, data);
  const auto read = dd::device::decodeCommandReply(target.command, target.layout, data);
  expect(decoded.ok() == read.ok(), "the library and the host disagree on a reply");
  if (!decoded) return;
  expect(decoded->status.responseCode == data[0] && decoded->status.deviceStatus == data[1],
         "the status bytes decode to other values");
  if (decoded->status.communicationError) {
    expect(decoded->items.empty() && read->values.empty(), "values after a communication error");
    return;
  }
  expect(read->values.size() == decoded->items.size(), "the host keeps other items");
  for (const auto& item : decoded->items) {
    expect(item.position < target.layout.reply.size(), "an item beyond the layout");
    const auto& layoutItem = target.layout.reply[item.position];
    expect(!layoutItem.isConstant(), "a constant decoded as a value");
    checkValue(layoutItem, item.value);
  }
}

void checkTelegram(Bytes bytes, std::optional<int> requestTransaction) {
  auto& values = description->host->values();
  const bool hadIndex = values.contains(kIndexVariable);
  const dd::Value index = values.get(kIndexVariable);
  const auto telegram =
      dd::device::decodeTelegram(*description->layouts, bytes, requestTransaction);
  expect(values.contains(kIndexVariable) == hadIndex && values.get(kIndexVariable) == index,
         "decoding a telegram changed the host's index");
  expect(telegram.ok() == dd::hart::decodeFrame(bytes).ok(),
         "a telegram decodes where its frame does not, or the reverse");
  if (!telegram) return;
  const auto& data = telegram->frame.data;
  for (const auto& item : telegram->items) {
    expect(item.bytes.size() <= item.wireSize, "an item holds more bytes than it takes");
    expect(item.missing == (item.bytes.size() < item.wireSize), "an item missing or not");
    expect(item.bytes.empty() || item.offset + item.bytes.size() <= data.size(),
           "an item beyond the data");
  }
  expect(telegram->extra.empty() || telegram->extraOffset + telegram->extra.size() == data.size(),
         "undecoded bytes that are not the end of the data");
  // A reply that does not tell its transaction is read by the one the caller names.
  if (!requestTransaction && telegram->fromDevice() && telegram->command &&
      telegram->command->transactions.size() > 1) {
    const auto& transactions = telegram->command->transactions;
    checkTelegram(bytes, transactions[bytes.size() % transactions.size()].number);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  try {
    auto d = std::make_unique<Description>();
    d->host = dd::host::openReferenceHost(dd::built::kComponentFile);
    d->host->initialize();
    d->host->prepareLookups();
    d->layouts = std::make_unique<dd::device::CommandLayouts>(*d->host);
    addTargets(*d);
    std::fprintf(stderr, "reply fuzzer: %zu transaction layouts\n", d->targets.size());
    description = d.release();
  } catch (const dd::Error& e) {
    std::fprintf(stderr, "reply fuzzer: cannot load %s: %s\n", dd::built::kComponentFile, e.what());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Bytes input(data, size);
  const auto& targets = description->targets;
  checkReply(targets[input[0] % targets.size()], input.subspan(1));
  checkTelegram(input, std::nullopt);
  return 0;
}

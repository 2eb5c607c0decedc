/*
 * Turns a decoded HART telegram into JSON. telegramJson builds the document from the helpers above
 * it: the frame and address, the command, the transaction, a reply's status, each data item, the
 * extra bytes and the command 0 fields. While it runs, a TelegramValues guard loads the telegram's
 * non-constant values into the host's value store and puts the earlier entries back on return.
 * That way ValueDisplay shows each item in a unit carried by the same telegram. Labels, the
 * described device and the reply status all come from the host through the shared ViewContext.
 */
#include "TelegramJson.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "DeviceViews.hpp"
#include "ValueDisplay.hpp"
#include "device/DeviceSession.hpp"

namespace ddinspect {
namespace {

using dd::device::DecodedTelegram;
using dd::device::TelegramItem;

// Falls back to "frame" for any value outside the three enumerators the switch names.
std::string frameTypeWord(dd::hart::FrameType type) {
  switch (type) {
    case dd::hart::FrameType::Request:
      return "request";
    case dd::hart::FrameType::Reply:
      return "reply";
    case dd::hart::FrameType::Burst:
      return "burst";
  }
  return "frame";
}

// Gives the delimiter name of each frame type: STX for a request, ACK for a reply, BACK for a
// burst, and "?" for anything else.
std::string frameTypeName(dd::hart::FrameType type) {
  switch (type) {
    case dd::hart::FrameType::Request:
      return "STX";
    case dd::hart::FrameType::Reply:
      return "ACK";
    case dd::hart::FrameType::Burst:
      return "BACK";
  }
  return "?";
}

// The host's values of the telegram's variables while it is shown, so that a unit the
// telegram carries is the unit its values are shown in; the values before come back after.
class TelegramValues {
 public:
  // The entries are copied before anything is set, so the destructor can restore them. Constants
  // are skipped because they name no variable. Items without a decoded value leave the store's
  // entry as it was.
  TelegramValues(dd::host::ValueStore& store, const DecodedTelegram& telegram)
      : store_(store), before_(store.entries()) {
    for (const auto& item : telegram.items) {
      if (item.value && !item.item.isConstant()) store_.set(item.item.name, *item.value);
    }
  }
  // Copying is deleted so that only one guard ever restores the store.
  TelegramValues(const TelegramValues&) = delete;
  TelegramValues& operator=(const TelegramValues&) = delete;
  // The store is cleared before restoring, not just overwritten. This also drops values the
  // telegram added for variables the host did not hold before.
  ~TelegramValues() {
    store_.clear();
    for (const auto& [name, value] : before_) store_.set(name, value);
  }

 private:
  dd::host::ValueStore& store_;
  dd::host::ValueStore::Entries before_;
};

// A polling address stops after pollingAddress. Only a unique address is split into manufacturer,
// device type and device id.
Json addressJson(ViewContext& context, const dd::hart::Address& address) {
  Json out{{"form", address.isUnique() ? "unique" : "polling"},
           {"text", address.describe()},
           {"bytes", dd::device::hexBytesText(address.wireBytes())},
           {"primaryMaster", address.primaryMaster()},
           {"burstMode", address.burstMode()}};
  if (!address.isUnique()) {
    out["pollingAddress"] = address.pollingAddress();
    return out;
  }
  const auto& bytes = address.bytes();
  // The manufacturer keeps only the low six bits of byte 0. The device id joins bytes 2 to 4
  // big-endian: bytes 12 34 56 give 0x123456.
  const int manufacturer = bytes[0] & 0x3F;
  const int deviceType = bytes[1];
  const std::uint32_t deviceId =
      (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 8) | bytes[4];
  const auto described = dd::device::describedDevice(context.host);
  out["manufacturer"] = manufacturer;
  out["deviceType"] = deviceType;
  out["deviceId"] = deviceId;
  // The described device's manufacturer goes through the same six-bit mask, so the two sides
  // compare the same bits.
  out["describedDevice"] =
      (described.manufacturer & 0x3F) == manufacturer && described.deviceType == deviceType;
  return out;
}

Json commandJson(const DecodedTelegram& telegram) {
  // The number is always present. For a command not in the description, name is null and operation
  // and transactions are left out.
  Json out{{"number", telegram.frame.command}, {"inDescription", telegram.command.has_value()}};
  if (!telegram.command) {
    out["name"] = nullptr;
    return out;
  }
  const auto& command = *telegram.command;
  out["name"] = command.name;
  out["operation"] = dd::hart::operationName(command.operation);
  out["transactions"] = command.transactions.size();
  return out;
}

// The response code and device status as the device commands show them.
Json statusJson(ViewContext& context, const DecodedTelegram& telegram) {
  // A telegram without a status, such as a request, gets null.
  if (!telegram.status) return nullptr;
  // Builds a CommandReply so the device commands' replyJson can be reused. responseCode points
  // into the telegram, which outlives this call.
  dd::device::CommandReply reply;
  reply.layout.command = telegram.frame.command;
  reply.layout.transaction = telegram.transaction.value_or(0);
  reply.status = *telegram.status;
  reply.responseCode = telegram.responseCode ? &*telegram.responseCode : nullptr;
  reply.statusOnly = telegram.statusOnly;
  Json out = replyJson(context, telegram.command ? telegram.command->name : std::string(), reply);
  // The command and transaction are the telegram's own fields.
  out.erase("command");
  out.erase("number");
  out.erase("transaction");
  // With a communication error, the summary becomes the status's responseCode value.
  if (telegram.status->communicationError) {
    out["summary"] = telegram.status->responseCode;
  } else if (!telegram.command) {
    out["responseCode"]["typeName"] =
        telegram.status->responseCode == 0 ? "success" : "not in the description";
  }
  return out;
}

// position is 1-based. Exactly one of name and constant is non-null, depending on whether the
// layout item is a constant.
Json itemJson(ViewContext& context, ValueDisplay& display, const TelegramItem& item) {
  const auto& layoutItem = item.item;
  Json out{{"position", item.position + 1},
           {"offset", item.offset},
           {"name", layoutItem.isConstant() ? Json(nullptr) : Json(layoutItem.name)},
           {"constant", layoutItem.isConstant() ? Json(layoutItem.constant) : Json(nullptr)},
           {"type", std::string(dd::hart::typeName(layoutItem.type))},
           {"size", layoutItem.size},
           {"wireSize", item.wireSize},
           {"bytes", dd::device::hexBytesText(item.bytes)},
           {"missing", item.missing},
           {"info", layoutItem.info},
           {"index", layoutItem.index}};
  if (!layoutItem.isConstant()) {
    const auto variable = context.host.variable(layoutItem.name);
    out["label"] = variable ? optionalJson(variable->label()) : Json(nullptr);
  }
  // A decoded value goes through ValueDisplay. A constant with received wire data shows that
  // integer as both value and text. Otherwise all four keys are null, so every item carries the
  // same keys.
  if (item.value) {
    out.update(display.show(layoutItem.name, *item.value).json(*item.value));
  } else if (layoutItem.isConstant() && item.wire) {
    const auto received = std::get<std::int64_t>(*item.wire);
    out.update(Json{{"value", received},
                    {"text", std::to_string(received)},
                    {"meaning", nullptr},
                    {"unit", nullptr}});
  } else {
    out.update(
        Json{{"value", nullptr}, {"text", nullptr}, {"meaning", nullptr}, {"unit", nullptr}});
  }
  out["problem"] = item.problem.empty() ? Json(nullptr) : Json(item.problem);
  return out;
}

// Byte 7 and the HART 7 fields of a reply to command 0 or 11, read as HART defines them;
// null for any other telegram.
Json command0FieldsJson(ViewContext& context, const DecodedTelegram& telegram) {
  constexpr int kReadUniqueIdentifier = 0;
  constexpr int kReadUniqueIdentifierWithTag = 11;
  const int command = telegram.frame.command;
  // Returns null for requests, for commands other than 0 and 11, and for replies without a status
  // or with a communication error.
  if (telegram.frame.type == dd::hart::FrameType::Request ||
      (command != kReadUniqueIdentifier && command != kReadUniqueIdentifierWithTag) ||
      !telegram.status || telegram.status->communicationError) {
    return nullptr;
  }
  std::optional<int> hardware;
  int universal = 0;
  for (const auto& item : telegram.items) {
    if (!item.value) continue;
    // If several items share a name, the last one wins. A missing hardware_revision makes the
    // result null, while a missing universal_revision counts as 0.
    if (item.item.name == "hardware_revision")
      hardware = static_cast<int>(item.value->number().value_or(0));
    if (item.item.name == "universal_revision")
      universal = static_cast<int>(item.value->number().value_or(0));
  }
  if (!hardware) return nullptr;
  return command0Json(context, dd::device::command0Fields(*hardware, universal, telegram.extra));
}

}  // namespace

Json telegramJson(ViewContext& context, const DecodedTelegram& telegram) {
  // The guard is declared first so it lives across all item rendering and restores the host's
  // values as the function returns.
  const TelegramValues values(context.host.values(), telegram);
  ValueDisplay display(context);
  const auto& frame = telegram.frame;
  Json out{
      {"bytes", dd::device::hexBytesText(telegram.bytes)},
      {"preambles", telegram.preambles},
      {"frame",
       {{"type", frameTypeWord(frame.type)},
        {"typeName", frameTypeName(frame.type)},
        {"delimiter", telegram.delimiter},
        {"address", addressJson(context, frame.address)},
        {"expansion", dd::device::hexBytesText(frame.expansion)},
        {"command", frame.command},
        {"byteCount", frame.data.size()},
        {"checkByte", telegram.checkByte},
        {"checkByteOk", true}}},
      {"command", commandJson(telegram)},
      {"transaction",
       {{"number", optionalJson(telegram.transaction)},
        {"chosenBy", std::string(dd::device::choiceName(telegram.choice))},
        {"why", telegram.choiceText}}},
      {"index", telegram.index ? Json{{"variable", telegram.indexVariable},
                                      {"value", plainValueJson(*telegram.index)}}
                               : Json(nullptr)},
      {"status", statusJson(context, telegram)},
      {"statusOnly", telegram.statusOnly},
  };
  Json items = Json::array();
  for (const auto& item : telegram.items) items.push_back(itemJson(context, display, item));
  out["items"] = items;
  // Null when the telegram has no bytes beyond its items. Otherwise it gives their offset, count,
  // hex and the decoder's reason.
  out["extraBytes"] = telegram.extra.empty()
                          ? Json(nullptr)
                          : Json{{"offset", telegram.extraOffset},
                                 {"count", telegram.extra.size()},
                                 {"bytes", dd::device::hexBytesText(telegram.extra)},
                                 {"reason", telegram.extraReason}};
  // Null for every telegram except a reply to command 0 or 11 that has a hardware_revision.
  out["command0"] = command0FieldsJson(context, telegram);
  out["problems"] = telegram.problems;
  return out;
}

}  // namespace ddinspect

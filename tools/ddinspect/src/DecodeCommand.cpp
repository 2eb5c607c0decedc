// ddinspect decode HEX...: a captured request or reply telegram read against the
// description, as a bus monitor shows it but with the variables' names, types, units and
// texts. No device is involved: the bytes come from the command line or, one telegram a
// line, from standard input. The decoding is the host's (device/TelegramDecoding.hpp);
// this is its presentation.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "BuildOptions.hpp"
#include "Commands.hpp"
#include "DeviceViews.hpp"
#include "TextTable.hpp"
#include "ValueDisplay.hpp"
#include "device/DeviceSession.hpp"
#include "device/TelegramDecoding.hpp"

namespace ddinspect {
namespace {

using dd::device::DecodedTelegram;
using dd::device::TelegramItem;

struct DecodeOptions {
  std::vector<std::string> hex;
  bool fromStdin = false;
  BuildOptions build;
};

constexpr const char* kOperationNames[] = {"read", "write", "command"};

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

// The telegram's bytes as one text: every argument, blanks between.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string trimmedLine(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = line.find_last_not_of(" \t\r\n");
  return line.substr(first, last - first + 1);
}

// The host's values of the telegram's variables while it is shown, so that a unit the
// telegram carries is the unit its values are shown in; the values before come back after.
class TelegramValues {
 public:
  TelegramValues(dd::host::ValueStore& store, const DecodedTelegram& telegram)
      : store_(store), before_(store.entries()) {
    for (const auto& item : telegram.items) {
      if (item.value && !item.item.isConstant()) store_.set(item.item.name, *item.value);
    }
  }
  TelegramValues(const TelegramValues&) = delete;
  TelegramValues& operator=(const TelegramValues&) = delete;
  ~TelegramValues() {
    store_.clear();
    for (const auto& [name, value] : before_) store_.set(name, value);
  }

 private:
  dd::host::ValueStore& store_;
  dd::host::ValueStore::Entries before_;
};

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
  const int manufacturer = bytes[0] & 0x3F;
  const int deviceType = bytes[1];
  const std::uint32_t deviceId =
      (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 8) | bytes[4];
  const auto described = dd::device::describedDevice(context.host);
  out["manufacturer"] = manufacturer;
  out["deviceType"] = deviceType;
  out["deviceId"] = deviceId;
  out["describedDevice"] =
      (described.manufacturer & 0x3F) == manufacturer && described.deviceType == deviceType;
  return out;
}

Json commandJson(const DecodedTelegram& telegram) {
  Json out{{"number", telegram.frame.command}, {"inDescription", telegram.command.has_value()}};
  if (!telegram.command) {
    out["name"] = nullptr;
    return out;
  }
  const auto& command = *telegram.command;
  out["name"] = command.name;
  out["operation"] = command.operation >= 0 && command.operation < 3
                         ? Json(kOperationNames[command.operation])
                         : Json(command.operation);
  out["transactions"] = command.transactions.size();
  return out;
}

// The response code and device status as the device commands show them.
Json statusJson(ViewContext& context, const DecodedTelegram& telegram) {
  if (!telegram.status) return nullptr;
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
  if (telegram.status->communicationError) {
    out["summary"] = telegram.status->responseCode;
  } else if (!telegram.command) {
    out["responseCode"]["typeName"] =
        telegram.status->responseCode == 0 ? "success" : "not in the description";
  }
  return out;
}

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

Json telegramJson(ViewContext& context, const DecodedTelegram& telegram) {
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
  out["extraBytes"] = telegram.extra.empty()
                          ? Json(nullptr)
                          : Json{{"offset", telegram.extraOffset},
                                 {"count", telegram.extra.size()},
                                 {"bytes", dd::device::hexBytesText(telegram.extra)},
                                 {"reason", telegram.extraReason}};
  out["problems"] = telegram.problems;
  return out;
}

// ---- for people ----

std::string addressText(const Json& address) {
  std::string text;
  if (address["form"] == "polling") {
    text = "polling address " + std::to_string(address["pollingAddress"].get<int>());
  } else {
    text = fmt::format(
        "unique: manufacturer 0x{:02X}, device type 0x{:02X}, device id {} (0x{:06X})",
        address["manufacturer"].get<int>(), address["deviceType"].get<int>(),
        address["deviceId"].get<std::uint32_t>(), address["deviceId"].get<std::uint32_t>());
    if (address["describedDevice"].get<bool>()) text += ", the described device type";
  }
  text += address["primaryMaster"].get<bool>() ? "; primary master" : "; secondary master";
  if (address["burstMode"].get<bool>()) text += "; burst mode";
  return address["bytes"].get<std::string>() + "  " + text;
}

std::string typeText(const Json& item) {
  if (!item["constant"].is_null()) return "constant";
  const std::string type = item["type"].get<std::string>();
  const int size = item["size"].get<int>();
  return size > 0 ? type + " " + std::to_string(size) : type;
}

std::string valueCell(const Json& item) {
  if (item["missing"].get<bool>()) {
    const auto present = item["bytes"].get<std::string>().empty()
                             ? 0
                             : (item["bytes"].get<std::string>().size() + 1) / 3;
    if (present == 0) return "(missing)";
    return fmt::format("(missing: {} of {} bytes present)", present,
                       item["wireSize"].get<std::size_t>());
  }
  std::string text;
  if (!item["text"].is_null()) {
    text = item["text"].get<std::string>();
    if (!item["meaning"].is_null()) text += " (" + item["meaning"].get<std::string>() + ")";
    if (!item["unit"].is_null()) text += " " + item["unit"].get<std::string>();
  }
  if (!item["problem"].is_null()) {
    text += (text.empty() ? "" : "  ") + ("! " + item["problem"].get<std::string>());
  }
  return text;
}

std::string flagsText(const Json& item) {
  std::string flags;
  if (item["info"].get<bool>()) flags += "info";
  if (item["index"].get<bool>()) flags += std::string(flags.empty() ? "" : ", ") + "index";
  return flags.empty() ? std::string() : "[" + flags + "]";
}

void printTelegram(const Json& d, std::ostream& out) {
  const auto& frame = d["frame"];
  const auto& command = d["command"];
  const std::string name = command["inDescription"].get<bool>()
                               ? command["name"].get<std::string>()
                               : std::string("not in the description");
  out << frame["type"].get<std::string>() << " (" << frame["typeName"].get<std::string>()
      << "), command " << frame["command"].get<int>() << ' ' << name << '\n';

  std::vector<std::pair<std::string, std::string>> rows;
  rows.emplace_back("bytes", d["bytes"].get<std::string>());
  if (d["preambles"].get<int>() > 0)
    rows.emplace_back("preambles", std::to_string(d["preambles"].get<int>()));
  rows.emplace_back("delimiter", hexMask(frame["delimiter"].get<std::uint32_t>()) + "  " +
                                     frame["type"].get<std::string>() + " (" +
                                     frame["typeName"].get<std::string>() + "), " +
                                     (frame["address"]["form"] == "unique" ? "unique" : "polling") +
                                     " address");
  rows.emplace_back("address", addressText(frame["address"]));
  if (!frame["expansion"].get<std::string>().empty()) {
    rows.emplace_back("expansion", frame["expansion"].get<std::string>());
  }
  rows.emplace_back("command", std::to_string(frame["command"].get<int>()) + "  " + name);
  rows.emplace_back("byte count", std::to_string(frame["byteCount"].get<int>()));
  rows.emplace_back("check byte", hexMask(frame["checkByte"].get<std::uint32_t>()) + "  OK");
  const auto& transaction = d["transaction"];
  if (command["inDescription"].get<bool>()) {
    std::string text = transaction["number"].is_null()
                           ? std::string("not determined")
                           : std::to_string(transaction["number"].get<int>());
    if (!transaction["why"].get<std::string>().empty())
      text += "  (" + transaction["why"].get<std::string>() + ")";
    rows.emplace_back("transaction", text);
  }
  if (!d["index"].is_null()) {
    rows.emplace_back(
        "index", d["index"]["variable"].get<std::string>() + " = " + d["index"]["value"].dump());
  }
  if (const auto& status = d["status"]; !status.is_null()) {
    if (status["communicationError"].get<bool>()) {
      rows.emplace_back("communication error",
                        hexMask(status["summary"].get<std::uint32_t>()) + "  " +
                            status["communicationErrors"].get<std::string>());
    } else {
      const auto& code = status["responseCode"];
      std::string text = std::to_string(code["value"].get<int>());
      if (!code["text"].is_null()) text += "  " + code["text"].get<std::string>();
      text += " (" + code["typeName"].get<std::string>() + ")";
      rows.emplace_back("response code", text);
      rows.emplace_back("device status", statusLine(status["deviceStatus"]));
    }
  }
  printFields(out, rows, "  ");

  if (d["statusOnly"].get<bool>()) out << "  the device answered with the two status bytes alone\n";
  if (!d["items"].empty()) {
    out << "  data items:\n";
    std::vector<TextRow> table = {{"#", "byte", "item", "type", "bytes", "value", ""}};
    for (const auto& item : d["items"]) {
      table.push_back(
          {std::to_string(item["position"].get<int>()), std::to_string(item["offset"].get<int>()),
           item["name"].is_null() ? "constant " + item["constant"].dump()
                                  : item["name"].get<std::string>(),
           typeText(item), item["bytes"].get<std::string>(), valueCell(item), flagsText(item)});
    }
    printTable(out, table, "    ");
  }
  if (const auto& extra = d["extraBytes"]; !extra.is_null()) {
    const auto count = extra["count"].get<std::size_t>();
    out << fmt::format("  {} from data byte {} not decoded ({}): {}\n",
                       count == 1 ? "1 byte" : std::to_string(count) + " bytes",
                       extra["offset"].get<std::size_t>(), extra["reason"].get<std::string>(),
                       extra["bytes"].get<std::string>());
  }
  if (!d["problems"].empty()) {
    out << "  problems:\n";
    for (const auto& problem : d["problems"]) out << "    " << problem.get<std::string>() << '\n';
  }
}

// ---- reading the telegrams ----

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  auto bytes = dd::device::parseHexBytes(text);
  if (!bytes) throw UsageError(bytes.error().message);
  return std::move(*bytes);
}

// A frame's bytes, checked before the component is loaded.
std::vector<std::uint8_t> frameBytes(const std::string& text) {
  auto bytes = bytesOf(text);
  if (auto frame = dd::hart::decodeFrame(bytes); !frame) {
    throw UsageError("the bytes are no HART frame: " + frame.error().message);
  }
  return bytes;
}

DecodedTelegram decoded(dd::device::CommandLayouts& layouts, const std::vector<std::uint8_t>& bytes,
                        std::optional<int> requestTransaction = std::nullopt) {
  auto telegram = dd::device::decodeTelegram(layouts, bytes, requestTransaction);
  if (!telegram) throw UsageError("the bytes are no HART frame: " + telegram.error().message);
  return std::move(*telegram);
}

// The request a following reply may answer: a reply of status alone does not tell its
// transaction, the request before it does.
struct LastRequest {
  dd::hart::Address address;
  int command = -1;
  std::optional<int> transaction;
};

void decodeStdin(Session& session, ViewContext& context, dd::device::CommandLayouts& layouts) {
  Json telegrams = Json::array();
  std::optional<LastRequest> last;
  int lineNumber = 0;
  int failed = 0;
  int shown = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    ++lineNumber;
    const std::string text = trimmedLine(line);
    if (text.empty() || text.starts_with('#')) continue;
    try {
      const auto bytes = frameBytes(text);
      auto frame = dd::hart::decodeFrame(bytes);
      std::optional<int> hint;
      if (last && frame->type == dd::hart::FrameType::Reply && frame->command == last->command &&
          frame->address.sameDevice(last->address)) {
        hint = last->transaction;
      }
      const DecodedTelegram telegram = decoded(layouts, bytes, hint);
      if (telegram.frame.type == dd::hart::FrameType::Request) {
        last = LastRequest{telegram.frame.address, telegram.frame.command, telegram.transaction};
      } else {
        last.reset();
      }
      Json entry{{"line", lineNumber}};
      entry.update(telegramJson(context, telegram));
      if (session.options.json) {
        telegrams.push_back(std::move(entry));
      } else {
        if (shown > 0) std::cout << '\n';
        std::cout << "line " << lineNumber << ": ";
        printTelegram(entry, std::cout);
      }
      ++shown;
    } catch (const UsageError& e) {
      ++failed;
      if (session.options.json) {
        telegrams.push_back(Json{{"line", lineNumber}, {"error", e.what()}});
      }
      std::cerr << "ddinspect: line " << lineNumber << ": " << e.what() << '\n';
    }
  }
  if (shown + failed == 0) throw UsageError("no telegram on standard input");
  if (session.options.json) printJson(Json{{"telegrams", telegrams}});
  if (failed > 0) {
    throw UsageError(std::to_string(failed) + " of " + std::to_string(shown + failed) +
                     " telegrams could not be decoded");
  }
}

}  // namespace

void addDecodeCommand(CLI::App& app, Session& session) {
  auto options = std::make_shared<DecodeOptions>();
  auto* command = app.add_subcommand(
      "decode",
      "Decode a captured request or reply telegram against the description, without a "
      "device: frame type, address, command, byte count and check byte; a reply's response "
      "code and device status; then every data item in wire order with its variable, type, "
      "bytes and value (with its text and unit). The transaction of a command with several "
      "is chosen by the telegram's constants or index. Bytes that are no hex or no frame exit "
      "with 2");
  command
      ->add_option("HEX", options->hex,
                   "The telegram as hex, leading FF preambles allowed: \"82 91 98 12 d6 87 01 00 "
                   "c9\", 829198..., 0x82 0x91 ... or 82:91:98:...; several words are one "
                   "telegram")
      ->expected(0, -1)
      ->default_str("");
  command->add_flag("--stdin", options->fromStdin,
                    "Read telegrams from standard input instead, one a line (blank lines and "
                    "lines beginning with # are skipped); a reply of status alone takes the "
                    "transaction of the request before it");
  addBuildOptions(*command, options->build);
  command->footer(
      "Example: ddinspect decode 82 91 98 12 d6 87 01 00 c9\n"
      "A telegram that is a frame but does not fit its layout (too short, a constant that "
      "differs, a command not in the description) is shown as far as it decodes, with what is "
      "wrong under \"problems\".");
  command->callback([&session, options] {
    // Mistakes on the command line are found before the component is loaded.
    const Language language = chosenLanguage(options->build);
    if (options->fromStdin && !options->hex.empty()) {
      throw UsageError("give the telegram as HEX or --stdin, not both");
    }
    if (!options->fromStdin && options->hex.empty()) {
      throw UsageError("give the telegram as hex (decode 82 91 98 12 d6 87 01 00 c9) or --stdin");
    }
    std::vector<std::uint8_t> bytes;
    if (!options->fromStdin) bytes = frameBytes(joined(options->hex));
    auto& host = preparedHost(session, options->build);
    ViewContext context{host, language};
    dd::device::CommandLayouts layouts(host);
    if (options->fromStdin) {
      decodeStdin(session, context, layouts);
      return;
    }
    const Json document = telegramJson(context, decoded(layouts, bytes));
    if (session.options.json) {
      printJson(document);
    } else {
      printTelegram(document, std::cout);
    }
  });
}

}  // namespace ddinspect

/*
 * Prints a decoded telegram's JSON document as text for a person. printTelegram writes a title
 * line, then gathers the frame's parts as label/value pairs in print order and hands them to
 * printFields. The data items become a table through printTable, with one row per item built by
 * the small helpers above. After the table come the undecoded bytes, the command 0 fields and the
 * problems. Every value it prints is read from the document with get<>, so each field it reads
 * must be present and of the type it asks for.
 */
#include "TelegramText.hpp"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "DeviceViews.hpp"
#include "TextTable.hpp"

namespace ddinspect {
namespace {

// Builds one line: the address bytes, two blanks, then the address in words. A polling address
// reads like "polling address 3"; a unique one gives the device id both in decimal and as six hex
// digits. Each form ends with the master and, when set, burst mode.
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

// A constant item shows "constant" in place of its type. A size of 0 or less leaves the type name
// alone, so type "T" with size 4 reads "T 4" and with size 0 reads "T".
std::string typeText(const Json& item) {
  if (!item["constant"].is_null()) return "constant";
  const std::string type = item["type"].get<std::string>();
  const int size = item["size"].get<int>();
  return size > 0 ? type + " " + std::to_string(size) : type;
}

std::string valueCell(const Json& item) {
  if (item["missing"].get<bool>()) {
    // The item's bytes are two hex digits per byte with one separator between them, so "01 02 03"
    // is 8 characters and (8+1)/3 gives 3 bytes present.
    const auto present = item["bytes"].get<std::string>().empty()
                             ? 0
                             : (item["bytes"].get<std::string>().size() + 1) / 3;
    if (present == 0) return "(missing)";
    return fmt::format("(missing: {} of {} bytes present)", present,
                       item["wireSize"].get<std::size_t>());
  }
  std::string text;
  // The cell is the text, then the meaning in parentheses, then the unit. A problem follows after
  // two blanks with "! ", or stands alone when there is no text.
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

// Returns "[info, index]", "[info]", "[index]", or an empty string when neither flag is set.
std::string flagsText(const Json& item) {
  std::string flags;
  if (item["info"].get<bool>()) flags += "info";
  if (item["index"].get<bool>()) flags += std::string(flags.empty() ? "" : ", ") + "index";
  return flags.empty() ? std::string() : "[" + flags + "]";
}

}  // namespace

void printTelegram(const Json& telegram, std::ostream& out) {
  const auto& frame = telegram["frame"];
  const auto& command = telegram["command"];
  // The same name is used in the title line and in the command row.
  const std::string name = command["inDescription"].get<bool>()
                               ? command["name"].get<std::string>()
                               : std::string("not in the description");
  out << frame["type"].get<std::string>() << " (" << frame["typeName"].get<std::string>()
      << "), command " << frame["command"].get<int>() << ' ' << name << '\n';

  std::vector<std::pair<std::string, std::string>> rows;
  rows.emplace_back("bytes", telegram["bytes"].get<std::string>());
  // The preambles row appears only for a count above zero.
  if (telegram["preambles"].get<int>() > 0)
    rows.emplace_back("preambles", std::to_string(telegram["preambles"].get<int>()));
  // The delimiter row repeats the frame type and names the address form; any form other than
  // "unique" is printed as polling.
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
  // The check byte is always labelled OK here; the document read by this function holds no check
  // result.
  rows.emplace_back("check byte", hexMask(frame["checkByte"].get<std::uint32_t>()) + "  OK");
  const auto& transaction = telegram["transaction"];
  // The transaction row appears only for commands in the description. A null number reads "not
  // determined", and a non-empty "why" is added in parentheses.
  if (command["inDescription"].get<bool>()) {
    std::string text = transaction["number"].is_null()
                           ? std::string("not determined")
                           : std::to_string(transaction["number"].get<int>());
    if (!transaction["why"].get<std::string>().empty())
      text += "  (" + transaction["why"].get<std::string>() + ")";
    rows.emplace_back("transaction", text);
  }
  if (!telegram["index"].is_null()) {
    // The value is dumped as JSON, so a text value keeps its quotes.
    rows.emplace_back("index", telegram["index"]["variable"].get<std::string>() + " = " +
                                   telegram["index"]["value"].dump());
  }
  if (const auto& status = telegram["status"]; !status.is_null()) {
    // A communication error takes the place of both the response code row and the device status
    // row.
    if (status["communicationError"].get<bool>()) {
      rows.emplace_back("communication error",
                        hexMask(status["summary"].get<std::uint32_t>()) + "  " +
                            status["communicationErrors"].get<std::string>());
    } else {
      const auto& code = status["responseCode"];
      std::string text = std::to_string(code["value"].get<int>());
      // The response code row reads "value  text (typeName)", or "value (typeName)" when there is
      // no text.
      if (!code["text"].is_null()) text += "  " + code["text"].get<std::string>();
      text += " (" + code["typeName"].get<std::string>() + ")";
      rows.emplace_back("response code", text);
      rows.emplace_back("device status", statusLine(status["deviceStatus"]));
    }
  }
  printFields(out, rows, "  ");

  if (telegram["statusOnly"].get<bool>())
    out << "  the device answered with the two status bytes alone\n";
  if (!telegram["items"].empty()) {
    out << "  data items:\n";
    // The last header cell is empty; that column holds the flags from flagsText.
    std::vector<TextRow> table = {{"#", "byte", "item", "type", "bytes", "value", ""}};
    for (const auto& item : telegram["items"]) {
      table.push_back(
          {std::to_string(item["position"].get<int>()), std::to_string(item["offset"].get<int>()),
           item["name"].is_null() ? "constant " + item["constant"].dump()
                                  : item["name"].get<std::string>(),
           typeText(item), item["bytes"].get<std::string>(), valueCell(item), flagsText(item)});
    }
    printTable(out, table, "    ");
  }
  if (const auto& extra = telegram["extraBytes"]; !extra.is_null()) {
    const auto count = extra["count"].get<std::size_t>();
    // The count is spelled "1 byte" or "N bytes", so one byte reads "1 byte from data byte 5 not
    // decoded (...)".
    out << fmt::format("  {} from data byte {} not decoded ({}): {}\n",
                       count == 1 ? "1 byte" : std::to_string(count) + " bytes",
                       extra["offset"].get<std::size_t>(), extra["reason"].get<std::string>(),
                       extra["bytes"].get<std::string>());
  }
  // The command 0 fields are printed only when the document holds them as an object.
  if (const auto& fields = telegram["command0"]; fields.is_object()) {
    out << "  command 0 as HART reads it:\n";
    printFields(out, command0Rows(fields), "    ");
  }
  if (!telegram["problems"].empty()) {
    out << "  problems:\n";
    for (const auto& problem : telegram["problems"])
      out << "    " << problem.get<std::string>() << '\n';
  }
}

}  // namespace ddinspect

// The view of a variable: every attribute the host holds after the component built it, and
// the variable's validity as the component answers it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "HostCodes.hpp"
#include "ItemViews.hpp"
#include "ValueText.hpp"
#include "host/Grouping.hpp"
#include "host/Variable.hpp"

namespace ddinspect {
namespace {

// These are the flag indices passed to handling() to ask for read and write handling.
constexpr std::size_t kWriteFlag = dd::host::Variable::kWrite;
constexpr std::size_t kReadFlag = dd::host::Variable::kRead;

// ---- describe: what the host holds, texts whole ----

// A host value with its kind: {"type": "Integer", "value": 253}; Empty and Null have no value.
Json valueJson(const dd::Value& value) {
  using K = dd::Value::Kind;
  Json out{{"type", dd::Value::kindName(value.kind())}};
  switch (value.kind()) {
    case K::Empty:
    case K::Null:
      break;
    case K::Byte:
      out["value"] = value.byteValue();
      break;
    case K::Integer:
      out["value"] = value.integerValue();
      break;
    case K::Long:
      out["value"] = value.longValue();
      break;
    case K::Single:
      out["value"] = value.singleValue();
      break;
    case K::Double:
      out["value"] = value.doubleValue();
      break;
    case K::String:
      out["value"] = *value.text();
      break;
    case K::Bool:
      out["value"] = dd::isTrue(value.booleanValue());
      break;
  }
  return out;
}

// An absent optional becomes null, which differs from Empty: Empty is an object that holds only
// its type.
Json valueJson(const std::optional<dd::Value>& value) {
  return value ? valueJson(*value) : Json(nullptr);
}

// A missing list gives null and an empty one gives [], so idListText can print "(none)" or
// "empty".
Json actionsJson(const std::shared_ptr<dd::host::ItemIdList>& actions) {
  if (!actions) return Json(nullptr);
  Json items = Json::array();
  for (const auto& id : actions->entries()) items.push_back(itemIdJson(id));
  return items;
}

Json rangesJson(const dd::host::VarType& type) {
  // Min and max bounds are joined by pair number in a map, so pairs come out sorted. A pair with
  // one bound gets null for the other: a min alone for pair 1 gives {"pair": 1, "min": {...},
  // "max": null}.
  std::map<std::int32_t, Json> pairs;
  for (const auto& [pair, bound] : type.minValues()) pairs[pair]["min"] = valueJson(bound);
  for (const auto& [pair, bound] : type.maxValues()) pairs[pair]["max"] = valueJson(bound);
  Json ranges = Json::array();
  for (auto& [pair, bounds] : pairs) {
    ranges.push_back(Json{{"pair", pair},
                          {"min", bounds.contains("min") ? bounds["min"] : Json(nullptr)},
                          {"max", bounds.contains("max") ? bounds["max"] : Json(nullptr)}});
  }
  return ranges;
}

Json enumerationsJson(const dd::host::VarType& type) {
  Json entries = Json::array();
  for (const auto& [value, entry] : type.enumerations()) {
    entries.push_back(Json{{"value", value},
                           {"description", optionalJson(entry->description())},
                           {"help", optionalJson(entry->help())}});
  }
  return entries;
}

Json bitsJson(const dd::host::VarType& type) {
  Json bits = Json::array();
  for (const auto& [mask, entry] : type.bitEnumerations()) {
    bits.push_back(Json{
        {"mask", mask},
        {"description", optionalJson(entry->description())},
        {"help", optionalJson(entry->help())},
        {"actions", actionsJson(entry->actions())},
        {"class", entry->varClass() ? flagsJson(entry->varClass()->flags().on(), &classFlagName)
                                    : Json(nullptr)},
        {"statusClass", statusClassJson(entry->statusClass())}});
  }
  return bits;
}

// The array is named only when it is a registered item with an id; any other object gets the fixed
// text.
Json indexedArrayJson(const dd::ObjectPtr& array) {
  if (!array) return Json(nullptr);
  const auto item = std::dynamic_pointer_cast<dd::host::RegisteredItem>(array);
  if (!item || !item->id()) return Json("(an object without item id)");
  return Json(item->id()->name());
}

Json indexValuesJson(const std::shared_ptr<dd::host::IndexValueList>& list) {
  if (!list) return Json(nullptr);
  Json values = Json::array();
  for (const auto& value : list->entries()) values.push_back(valueJson(value));
  return values;
}

// A missing type gives null; each unset attribute of a type gives null.
Json typeJson(const std::shared_ptr<dd::host::VarType>& typePtr) {
  if (!typePtr) return Json(nullptr);
  const auto& type = *typePtr;
  return Json{
      {"code", optionalJson(type.code())},
      {"codeName", type.code() ? Json(typeCodeName(*type.code())) : Json(nullptr)},
      {"size", optionalJson(type.size())},
      {"scalingFactor", valueJson(type.scalingFactor())},
      {"displayFormat", optionalJson(type.displayFormat())},
      {"editFormat", optionalJson(type.editFormat())},
      {"rangeCount", optionalJson(type.rangeCount())},
      {"ranges", rangesJson(type)},
      {"enumBound", optionalJson(type.enumBound())},
      {"enumerations", enumerationsJson(type)},
      {"bitEnumBound", optionalJson(type.bitEnumBound())},
      {"bits", bitsJson(type)},
      {"indexedArray", indexedArrayJson(type.indexedArray())},
      {"indexValues", indexValuesJson(type.indexValues())},
  };
}

Json describeVariable(ViewContext& context, const std::string& name) {
  // The variable is built before its validity and value are read.
  const auto variable = context.host.buildVariable(name);
  const bool valid = context.host.variableValidity(name);
  const auto& varClass = variable->varClass();
  const dd::Value value = variable->value();
  // A not-read reason is looked up only for an Empty value.
  const std::string* notRead = value.isEmpty() ? context.notReadReason(name) : nullptr;
  return Json{
      {"name", name},
      {"kind", "variable"},
      {"label", optionalJson(variable->label())},
      {"help", optionalJson(variable->help())},
      {"class", varClass ? flagsJson(varClass->flags().on(), &classFlagName) : Json(nullptr)},
      {"handling", Json{{"read", optionalJson(variable->handling(kReadFlag))},
                        {"write", optionalJson(variable->handling(kWriteFlag))}}},
      {"type", typeJson(variable->type())},
      {"constantUnit", optionalJson(variable->constantUnit())},
      {"actions", actionsJson(variable->actions())},
      {"valid", valid},
      {"value", valueJson(value)},
      {"notRead", notRead ? Json(*notRead) : Json(nullptr)},
  };
}

// ---- print: for a person, in the chosen language ----

// A JSON value as a person reads it: {"type":"Double","value":0.05} as 0.05.
std::string valueOf(const Json& value) {
  // A null field reads "(not set)", and Empty and Null read as their type name. Every number,
  // whole or not, is made a Double and shown through valueText.
  if (value.is_null()) return "(not set)";
  if (!value.contains("value")) return value["type"].get<std::string>();  // Empty, Null
  const auto& v = value["value"];
  if (v.is_string()) return quote(v.get<std::string>());
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return valueText(dd::Value::Double(v.get<double>()));
}

// A null class reads "(none)" and an empty one reads "none". Each flag reads "name (index)", and
// the flags are joined by commas.
std::string flagNames(const Json& flags) {
  if (flags.is_null()) return "(none)";
  if (flags.empty()) return "none";
  std::string out;
  for (const auto& flag : flags) {
    if (!out.empty()) out += ", ";
    out += flag["name"].get<std::string>() + " (" + std::to_string(flag["index"].get<int>()) + ")";
  }
  return out;
}

std::string handlingText(const Json& handling) {
  const auto& read = handling["read"];
  const auto& write = handling["write"];
  // With neither read nor write set, the handling is "untouched". If either is set but neither is
  // true, it is "neither read nor write"; both true give "read/write".
  if (read.is_null() && write.is_null()) return "untouched";
  std::string out;
  if (read.is_boolean() && read.get<bool>()) out = "read";
  if (write.is_boolean() && write.get<bool>()) out += out.empty() ? "write" : "/write";
  return out.empty() ? "neither read nor write" : out;
}

// Multi-line texts (help with line breaks) continue under their first line.
std::string indented(std::string text, std::string_view indent) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A \r before a \n is dropped, and the indent follows every \n, so "a\r\nb" with indent "  "
    // becomes "a\n  b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
    if (text[i] == '\n') out += indent;
  }
  return out;
}

std::string idListText(const Json& ids) {
  if (ids.is_null()) return "(none)";
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += ", ";
    out += itemIdText(id);
    // An id object that has a kind is followed by that kind in parentheses.
    if (id.is_object() && id.contains("kind")) out += " (" + id["kind"].get<std::string>() + ")";
  }
  // An empty list reads "empty", unlike a null one.
  return out.empty() ? "empty" : out;
}

// Enumeration values are right-aligned in a column this wide.
constexpr std::size_t kValueWidth = 4;

void printEntries(ViewContext& context, const Json& entries, std::ostream& out) {
  out << "  entries (" << entries.size() << ")\n";
  for (const auto& e : entries) {
    const std::string value = std::to_string(e["value"].get<int>());
    // The value is padded on the left to four columns, so 7 gets three blanks. The min keeps a
    // value longer than four digits from making the padding negative; such a value gets none.
    out << "    " << std::string(kValueWidth - std::min(kValueWidth, value.size()), ' ') << value
        << "  " << textIn(context, e["description"]) << '\n';
    const std::string help = textIn(context, e["help"], "");
    // The continuation indent is 16 blanks, which lines up with the text after "          help: ".
    if (!help.empty()) out << "          help: " << indented(help, "                ") << '\n';
  }
}

void printBits(ViewContext& context, const Json& bits, std::ostream& out) {
  out << "  bits (" << bits.size() << ")\n";
  for (const auto& b : bits) {
    out << "    " << hexMask(b["mask"].get<std::uint32_t>()) << "  "
        << textIn(context, b["description"]) << '\n';
    const std::string help = textIn(context, b["help"], "");
    if (!help.empty()) out << "          help: " << help << '\n';
    if (!b["actions"].is_null()) out << "          actions: " << idListText(b["actions"]) << '\n';
    if (!b["class"].is_null()) out << "          class: " << flagNames(b["class"]) << '\n';
    const auto& status = b["statusClass"];
    // A bit without a status class prints "none" and skips the output status lines.
    if (status.is_null()) {
      out << "          status class: none\n";
      continue;
    }
    out << "          status class: " << flagNames(status["flags"]) << '\n';
    // A null output status list is read as an empty one.
    for (const auto& r :
         status["outputStatus"].is_null() ? Json::array() : status["outputStatus"]) {
      const auto onOff = [](const Json& f) {
        // Each flag has three states: null reads "unset", true reads "on" and false reads "off".
        return f.is_null()     ? std::string("unset")
               : f.get<bool>() ? std::string("on")
                               : std::string("off");
      };
      out << "          output status: "
          << (r["kindName"].is_null() ? std::string("(no kind)") : r["kindName"].get<std::string>())
          << ", manual " << onOff(r["manual"]) << ", bad " << onOff(r["bad"]) << '\n';
    }
  }
}

void printVariable(ViewContext& context, const Json& d, std::ostream& out) {
  out << "variable " << d["name"].get<std::string>() << '\n';
  std::vector<std::pair<std::string, std::string>> rows;
  rows.emplace_back("label", textIn(context, d["label"]));
  rows.emplace_back("class", flagNames(d["class"]));
  rows.emplace_back("handling", handlingText(d["handling"]));
  if (!d["constantUnit"].is_null())
    rows.emplace_back("constant unit", textIn(context, d["constantUnit"]));
  const auto& t = d["type"];
  if (!t.is_null()) {
    std::string type = t["codeName"].is_null() ? "(no code)" : t["codeName"].get<std::string>();
    type += t["size"].is_null() ? ", no size" : ", size " + std::to_string(t["size"].get<int>());
    rows.emplace_back("type", type);
    if (!t["scalingFactor"].is_null())
      rows.emplace_back("scaling factor", valueOf(t["scalingFactor"]));
    if (!t["displayFormat"].is_null())
      rows.emplace_back("display format", t["displayFormat"].get<std::string>());
    if (!t["editFormat"].is_null())
      rows.emplace_back("edit format", t["editFormat"].get<std::string>());
    if (!t["rangeCount"].is_null())
      rows.emplace_back("range count", std::to_string(t["rangeCount"].get<int>()));
    // Each range pair gets its own row, with "-" for a bound it lacks.
    for (const auto& r : t["ranges"]) {
      rows.emplace_back("range pair " + std::to_string(r["pair"].get<int>()),
                        "min " + (r["min"].is_null() ? std::string("-") : valueOf(r["min"])) +
                            ", max " + (r["max"].is_null() ? std::string("-") : valueOf(r["max"])));
    }
    if (!t["enumBound"].is_null())
      rows.emplace_back("enum bound", std::to_string(t["enumBound"].get<int>()));
    if (!t["bitEnumBound"].is_null())
      rows.emplace_back("bit bound", hexMask(t["bitEnumBound"].get<std::uint32_t>()));
    if (!t["indexedArray"].is_null())
      rows.emplace_back("indexed array", t["indexedArray"].get<std::string>());
    if (!t["indexValues"].is_null()) {
      std::string values;
      for (const auto& v : t["indexValues"]) values += (values.empty() ? "" : ", ") + valueOf(v);
      // An empty index value list reads "none".
      rows.emplace_back("index values", values.empty() ? "none" : values);
    }
  }
  if (!d["actions"].is_null()) rows.emplace_back("actions", idListText(d["actions"]));
  rows.emplace_back("valid", d["valid"].get<bool>() ? "yes" : "no");
  // A not-read reason takes the place of the current value.
  rows.emplace_back("current value", d.contains("notRead") && !d["notRead"].is_null()
                                         ? "(not read: " + d["notRead"].get<std::string>() + ")"
                                         : valueOf(d["value"]));
  printFields(out, rows, "  ");
  // Help is printed after the field table, then the entries and bits when the type has any.
  if (!d["help"].is_null())
    out << "  help\n    " << indented(textIn(context, d["help"]), "    ") << '\n';
  if (!t.is_null() && !t["enumerations"].empty()) printEntries(context, t["enumerations"], out);
  if (!t.is_null() && !t["bits"].empty()) printBits(context, t["bits"], out);
}

}  // namespace

// Declaring it extern first gives the constexpr definition below external linkage, so other files
// can name kVariableView.
extern const ItemView kVariableView;
// This pairs the JSON builder with the printer that reads its document.
constexpr ItemView kVariableView{&describeVariable, &printVariable};

}  // namespace ddinspect

// The view of a command: number, operation, each transaction with its request and reply in
// wire order (each item with what it reaches, that variable's type, mask and flags), and
// the response codes.

#include <array>
#include <iostream>
#include <string_view>
#include <vector>

#include "ItemViews.hpp"
#include "ReachedVariables.hpp"
#include "TextTable.hpp"
#include "ValueText.hpp"

namespace ddinspect {
namespace {

// Indexed by operation code: 0 is read, 1 is write and 2 is command. codeJson names any other code
// by its number.
constexpr std::array<std::string_view, 3> kOperations = {"read", "write", "command"};
// Indexed by response type code, 0 to 6.
constexpr std::array<std::string_view, 7> kResponseTypes = {
    "success",    "data-entry warning", "misc warning", "data-entry error",
    "mode error", "not used",           "misc error",
};
// DataItemKind codes.
constexpr std::array<std::string_view, 2> kItemKinds = {"constant", "reference"};
// Matches index 1 of kItemKinds. A reference item gets item and type keys even when it has no item
// id.
constexpr std::int32_t kReferenceItem = 1;

// An absent code becomes null. Any other code becomes {code, name}, named from `names` when 0 <=
// code < N and otherwise "code N". So -1 or 9 in kOperations read "code -1" and "code 9".
template <std::size_t N>
Json codeJson(const std::optional<std::int32_t>& code,
              const std::array<std::string_view, N>& names) {
  if (!code) return nullptr;
  const bool known = *code >= 0 && static_cast<std::size_t>(*code) < N;
  return Json{{"code", *code},
              {"name", known ? std::string(names[static_cast<std::size_t>(*code)])
                             : "code " + std::to_string(*code)}};
}

std::string codeText(const Json& code) {
  return code.is_null() ? std::string("(not set)") : code["name"].get<std::string>();
}

// A number right-aligned in `width` characters, "?" for null.
std::string rightAligned(const Json& number, std::size_t width) {
  // Longer text is never cut: 7 in width 3 gives "  7", while 1234 stays "1234".
  std::string text = number.is_null() ? "?" : std::to_string(number.get<std::int32_t>());
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// "misc warning (2)"
std::string typeWithCode(const Json& code) {
  if (code.is_null()) return "(not set)";
  return code["name"].get<std::string>() + " (" + std::to_string(code["code"].get<int>()) + ")";
}

Json constantJson(const std::optional<dd::Value>& constant) {
  if (!constant) return nullptr;
  // Integers stay JSON numbers and every other kind becomes its text. itemRow tells the two forms
  // apart with is_number.
  if (constant->kind() == dd::Value::Kind::Integer) return constant->integerValue();
  return valueText(*constant);
}

Json dataItemJson(ReachedVariables& reached, const dd::host::DataItem& item) {
  Json d{{"kind", codeJson(item.kind(), kItemKinds)}};
  // The constant key appears only when a constant is set. itemRow checks it before the item key,
  // so an item with both shows its constant.
  if (item.constant()) d["constant"] = constantJson(item.constant());
  if (item.itemId() || item.kind() == kReferenceItem) {
    d["item"] = itemIdJson(item.itemId());
    d["type"] = item.itemId() ? reached.typeOf(*item.itemId()) : Json(nullptr);
  }
  d["mask"] = optionalJson(item.mask());
  d["info"] = item.infoFlag();
  d["index"] = item.indexFlag();
  return d;
}

Json dataItemsJson(ReachedVariables& reached, const std::shared_ptr<dd::host::DataItemList>& list) {
  // A missing list is null, printed as "(no list)", which differs from an empty list, printed as
  // "empty".
  if (!list) return nullptr;
  Json items = Json::array();
  for (const auto& item : list->entries()) items.push_back(dataItemJson(reached, *item));
  return items;
}

Json describeCommand(ViewContext& context, const std::string& name) {
  auto& host = context.host;
  const auto command = host.buildCommand(name);
  // The command's own lines, before its variables are built for their types.
  const auto diagnostics = host.log().lines();

  // One ReachedVariables serves every transaction and item of this command.
  ReachedVariables reached(host);
  Json transactions = Json::array();
  for (const auto& t : command->transactions()->entries()) {
    transactions.push_back(Json{{"number", optionalJson(t->number())},
                                {"request", dataItemsJson(reached, t->request())},
                                {"reply", dataItemsJson(reached, t->reply())}});
  }
  Json codes = Json::array();
  // Without a response code list the array is simply left empty, unlike the request and reply
  // lists, which become null.
  if (const auto& list = command->responseCodes()) {
    for (const auto& code : list->entries()) {
      codes.push_back(Json{{"value", optionalJson(code->value())},
                           {"type", codeJson(code->type(), kResponseTypes)},
                           {"description", optionalJson(code->description())},
                           {"help", optionalJson(code->help())}});
    }
  }
  return Json{{"name", name},
              {"kind", "command"},
              {"number", optionalJson(command->number())},
              {"operation", codeJson(command->operation(), kOperations)},
              {"transactions", transactions},
              {"responseCodes", codes},
              {"diagnostics", diagnostics}};
}

TextRow itemRow(std::size_t position, const Json& item) {
  // Every branch adds exactly two cells, so each row has five: position, kind, constant or reached
  // item, type, and the mask and flag tail.
  TextRow row{std::to_string(position), codeText(item["kind"])};
  if (item.contains("constant")) {
    row.push_back(item["constant"].is_number() ? std::to_string(item["constant"].get<int>())
                                               : item["constant"].get<std::string>());
    row.emplace_back();
  } else if (item.contains("item")) {
    row.push_back(reachedText(item["item"]));
    row.push_back(typeText(item["type"]));
  } else {
    row.emplace_back("(nothing set)");
    row.emplace_back();
  }
  // The tail joins an optional mask and bracketed flags. For example, mask 255 with both flags
  // gives "mask 255  [info, index]", and flags alone give "[info]".
  std::string tail;
  if (!item["mask"].is_null()) tail = "mask " + std::to_string(item["mask"].get<std::int32_t>());
  std::vector<std::string> flags;
  if (item["info"].get<bool>()) flags.emplace_back("info");
  if (item["index"].get<bool>()) flags.emplace_back("index");
  if (!flags.empty()) {
    tail += tail.empty() ? "[" : "  [";
    for (std::size_t i = 0; i < flags.size(); ++i) tail += (i ? ", " : "") + flags[i];
    tail += ']';
  }
  row.push_back(tail);
  return row;
}

void printItems(std::ostream& out, std::string_view title, const Json& items) {
  if (items.is_null()) {
    out << "  " << title << ": (no list)\n";
    return;
  }
  if (items.empty()) {
    out << "  " << title << ": empty\n";
    return;
  }
  out << "  " << title << ":\n";
  std::vector<TextRow> rows;
  // Positions are counted from 1 in wire order.
  for (std::size_t i = 0; i < items.size(); ++i) rows.push_back(itemRow(i + 1, items[i]));
  printTable(out, rows, "    ");
}

void printCommand(ViewContext& context, const Json& d, std::ostream& out) {
  // A missing command number prints "(not set)", and a missing transaction number prints "(no
  // number)".
  out << "command " << d["name"].get<std::string>() << "  number "
      << (d["number"].is_null() ? std::string("(not set)") : std::to_string(d["number"].get<int>()))
      << "  operation " << codeText(d["operation"]) << '\n';
  for (const auto& t : d["transactions"]) {
    out << "transaction "
        << (t["number"].is_null() ? std::string("(no number)")
                                  : std::to_string(t["number"].get<int>()))
        << '\n';
    printItems(out, "request", t["request"]);
    printItems(out, "reply", t["reply"]);
  }
  out << "response codes:\n";
  std::vector<TextRow> rows;
  for (const auto& code : d["responseCodes"]) {
    // Response values are right-aligned to three characters so they line up. The description goes
    // through textIn with the view context.
    rows.push_back({rightAligned(code["value"], 3), typeWithCode(code["type"]),
                    textIn(context, code["description"])});
  }
  printTable(out, rows, "  ");
}

}  // namespace

// The extern declaration gives this namespace-scope const external linkage, which it would
// otherwise lack, so other files can refer to it.
extern const ItemView kCommandView;
constexpr ItemView kCommandView{&describeCommand, &printCommand};

}  // namespace ddinspect

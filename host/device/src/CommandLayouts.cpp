/*
 * Reads the command descriptions from the reference host into compact summaries and, on demand,
 * into hart layouts for one transaction. commands() builds every summary once and caches it in
 * commands_, and the lookups by number or name scan that cache. layout and the two UpToIndex
 * functions rebuild the command through the host on each call, find the transaction by number and
 * convert its data items with items(), which gets each variable's wire type and size from
 * variableType and its cache types_. Faults in the description are thrown as Error with
 * kInvalidData, unknown commands or transactions with kInvalidArgument.
 */
#include "device/CommandLayouts.hpp"

#include <algorithm>
#include <limits>

#include "host/DisplayText.hpp"
#include "hostmodel/Error.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::device {
namespace {

constexpr std::string_view kSource = "CommandLayouts";
// isConstant reads an item with no kind as 1, so only an explicit kind of 0 marks a constant.
constexpr std::int32_t kConstantItem = 0;

// The host's variable type codes and the library's types, one row per code.
struct TypeRow {
  std::int32_t code;
  hart::DataType type;
};
// Codes 9 and 10 have no row, so dataTypeOf gives nullopt for them and variableType refuses such a
// variable.
constexpr TypeRow kTypeRows[] = {
    {0, hart::DataType::Float},       {1, hart::DataType::Double},
    {2, hart::DataType::Integer},     {3, hart::DataType::Unsigned},
    {4, hart::DataType::Enumerated},  {5, hart::DataType::BitEnumerated},
    {6, hart::DataType::Index},       {7, hart::DataType::Ascii},
    {8, hart::DataType::PackedAscii}, {11, hart::DataType::Date},
};

[[noreturn]] void invalidData(std::string description) {
  throw Error(errc::kInvalidData, std::string(kSource), std::move(description));
}

[[noreturn]] void invalidArgument(std::string description) {
  throw Error(errc::kInvalidArgument, std::string(kSource), std::move(description));
}

std::string itemPlace(const CommandSummary& command, int transaction, std::string_view list,
                      std::size_t position) {
  // Positions are shown counting from 1: position 0 of a request reads "request item 1 of
  // <command> transaction <n>".
  return std::string(list) + " item " + std::to_string(position + 1) + " of " + command.name +
         " transaction " + std::to_string(transaction);
}

bool isConstant(const host::DataItem& item) {
  return item.kind().value_or(1) == kConstantItem;
}

// A constant with no number gives nullopt, which items() reports as invalid data.
std::optional<std::int64_t> constantOf(const host::DataItem& item) {
  const auto number = item.constant().value_or(Value()).number();
  if (!number) return std::nullopt;
  return static_cast<std::int64_t>(*number);
}

// Only the first request entry is checked for a constant, which requestTransaction later matches
// against the first data byte. The first entry with the INDEX flag sets indexPosition; its
// variable name is taken only when the item id resolves, so indexPosition can be set while
// indexVariable stays empty.
TransactionSummary summarise(const host::Transaction& transaction) {
  TransactionSummary summary;
  summary.number = transaction.number().value_or(0);
  const auto& request = transaction.request();
  if (!request) return summary;
  const auto& entries = request->entries();
  if (!entries.empty() && isConstant(*entries.front())) {
    summary.requestConstant = constantOf(*entries.front());
  }
  for (std::size_t position = 0; position < entries.size(); ++position) {
    const auto& item = *entries[position];
    if (!item.indexFlag()) continue;
    summary.indexPosition = position;
    if (const auto& id = item.itemId(); id && *id) summary.indexVariable = (*id)->name();
    break;
  }
  return summary;
}

}  // namespace

std::optional<hart::DataType> dataTypeOf(std::int32_t typeCode) noexcept {
  for (const TypeRow& row : kTypeRows) {
    if (row.code == typeCode) return row.type;
  }
  return std::nullopt;
}

// Response code types 1 and 2 are warnings and 3 or above errors; 0 is neither.
bool isWarning(int responseCodeType) noexcept {
  return responseCodeType == 1 || responseCodeType == 2;
}

bool isError(int responseCodeType) noexcept {
  return responseCodeType >= 3;
}

const ResponseCodeEntry* CommandSummary::responseCode(int value) const noexcept {
  for (const auto& entry : responseCodes) {
    if (entry.value == value) return &entry;
  }
  return nullptr;
}

const TransactionSummary* CommandSummary::transaction(int wanted) const noexcept {
  for (const auto& entry : transactions) {
    if (entry.number == wanted) return &entry;
  }
  return nullptr;
}

// Choices in order: the only transaction; one whose leading constant equals the first data byte;
// the first with an index; the first without a leading constant; else nullptr. With transactions 0
// (constant 1) and 1 (constant 2), data starting with 2 picks 1 as kLeadingConstant, while empty
// data finds no index and no unconstrained transaction and gives nullptr.
CommandSummary::RequestTransaction CommandSummary::requestTransaction(
    std::span<const std::uint8_t> data) const noexcept {
  if (transactions.size() == 1) return {&transactions.front(), Selection::kOnly};
  if (!data.empty()) {
    for (const auto& entry : transactions) {
      if (entry.requestConstant && *entry.requestConstant == data.front()) {
        return {&entry, Selection::kLeadingConstant};
      }
    }
  }
  for (const auto& entry : transactions) {
    if (entry.indexPosition) return {&entry, Selection::kOpen};
  }
  for (const auto& entry : transactions) {
    if (!entry.requestConstant) return {&entry, Selection::kOpen};
  }
  return {nullptr, Selection::kOpen};
}

CommandLayouts::CommandLayouts(host::ReferenceHost& host) : host_(host) {}

const std::vector<CommandSummary>& CommandLayouts::commands() {
  // After the first call the cache is returned unchanged, so the pointers command() hands out stay
  // valid: commands_ is never appended to again.
  if (summarised_) return commands_;
  for (const auto& id : host_.commandList().entries()) {
    const auto built = host_.buildCommand(id->name());
    CommandSummary summary;
    summary.name = id->name();
    // A missing number becomes -1, and an operation outside 0 to 2 becomes kUnknown.
    summary.number = built->number().value_or(-1);
    const auto operation = built->operation().value_or(-1);
    summary.operation = operation >= 0 && operation <= 2 ? static_cast<hart::Operation>(operation)
                                                         : hart::Operation::kUnknown;
    for (const auto& transaction : built->transactions()->entries()) {
      summary.transactions.push_back(summarise(*transaction));
    }
    if (const auto& codes = built->responseCodes()) {
      for (const auto& code : codes->entries()) {
        // Missing fields become value 0, type 0 (neither warning nor error) and an empty
        // description.
        summary.responseCodes.push_back({code->value().value_or(0), code->type().value_or(0),
                                         code->description().value_or("")});
      }
    }
    commands_.push_back(std::move(summary));
  }
  summarised_ = true;
  return commands_;
}

const CommandSummary* CommandLayouts::command(int number) {
  for (const auto& summary : commands()) {
    if (summary.number == number) return &summary;
  }
  return nullptr;
}

const CommandSummary* CommandLayouts::command(std::string_view name) {
  for (const auto& summary : commands()) {
    if (summary.name == name) return &summary;
  }
  return nullptr;
}

// Only successful lookups are cached: both checks throw before emplace, so a failing variable is
// checked again on each call. A missing size becomes 0.
std::pair<hart::DataType, int> CommandLayouts::variableType(std::string_view name) {
  if (const auto found = types_.find(name); found != types_.end()) return found->second;
  if (!host_.variable(name)) invalidData("there is no variable " + host::quotedText(name));
  const auto variable = host_.buildVariableType(name);
  const auto& type = variable->type();
  const auto code = type ? type->code() : std::nullopt;
  const auto wireType = code ? dataTypeOf(*code) : std::nullopt;
  if (!wireType) {
    invalidData("the variable " + host::quotedText(name) + " has no type that can be sent");
  }
  const auto entry = std::make_pair(*wireType, type->size().value_or(0));
  types_.emplace(std::string(name), entry);
  return entry;
}

// The summary is checked first, so an unknown number is an invalid argument; the command is then
// rebuilt, and if the rebuilt list no longer holds that number it is reported as invalid data.
std::shared_ptr<host::Transaction> CommandLayouts::builtTransaction(const CommandSummary& command,
                                                                    int transaction) {
  if (!command.transaction(transaction)) {
    invalidArgument(command.name + " has no transaction " + std::to_string(transaction));
  }
  const auto built = host_.buildCommand(command.name);
  for (const auto& entry : built->transactions()->entries()) {
    if (entry->number().value_or(0) == transaction) return entry;
  }
  invalidData(command.name + " lost its transaction " + std::to_string(transaction) +
              " when it was built again");
}

// limit caps how many entries are converted; the UpToIndex functions pass one past a position so
// the list ends at that item. Every non-constant entry must refer to an initialized variable, or
// the whole call throws.
std::vector<hart::LayoutItem> CommandLayouts::items(const CommandSummary& command, int transaction,
                                                    const std::shared_ptr<host::DataItemList>& list,
                                                    std::string_view which, std::size_t limit) {
  std::vector<hart::LayoutItem> result;
  if (!list) return result;
  const auto& entries = list->entries();
  for (std::size_t position = 0; position < entries.size() && position < limit; ++position) {
    const auto& item = *entries[position];
    if (isConstant(item)) {
      const auto constant = constantOf(item);
      if (!constant) {
        invalidData(itemPlace(command, transaction, which, position) +
                    " is a constant without a number");
      }
      result.push_back(hart::LayoutItem::constantItem(*constant));
      continue;
    }
    const auto& id = item.itemId();
    if (!id || !*id || !(*id)->initialized()) {
      invalidData(itemPlace(command, transaction, which, position) +
                  " refers to no variable (a reference that did not resolve)");
    }
    if ((*id)->kind() != ItemKind::kVariable) {
      invalidData(itemPlace(command, transaction, which, position) + " refers to the " +
                  std::string(itemKindName((*id)->kind())) + " " + host::quotedText((*id)->name()) +
                  ", not to a variable");
    }
    const auto [type, size] = variableType((*id)->name());
    auto layoutItem = hart::LayoutItem::variable((*id)->name(), type, size);
    layoutItem.info = item.infoFlag();
    layoutItem.index = item.indexFlag();
    result.push_back(std::move(layoutItem));
  }
  return result;
}

hart::TransactionLayout CommandLayouts::layout(std::string_view commandName, int transaction) {
  const CommandSummary* summary = command(commandName);
  if (!summary) invalidArgument("there is no command " + host::quotedText(commandName));
  const auto built = builtTransaction(*summary, transaction);
  // No limit: every request and reply entry is laid out.
  constexpr auto kAll = std::numeric_limits<std::size_t>::max();
  hart::TransactionLayout result;
  result.command = summary->number;
  result.transaction = transaction;
  result.request = items(*summary, transaction, built->request(), "request", kAll);
  result.reply = items(*summary, transaction, built->reply(), "reply", kAll);
  return result;
}

// Empty when the transaction has no index; otherwise the request entries up to and including the
// index item, so indexPosition 2 gives three items.
std::vector<hart::LayoutItem> CommandLayouts::requestUpToIndex(std::string_view commandName,
                                                               int transaction) {
  const CommandSummary* summary = command(commandName);
  if (!summary) invalidArgument("there is no command " + host::quotedText(commandName));
  const TransactionSummary* entry = summary->transaction(transaction);
  if (!entry) {
    invalidArgument(summary->name + " has no transaction " + std::to_string(transaction));
  }
  if (!entry->indexPosition) return {};
  const auto built = builtTransaction(*summary, transaction);
  return items(*summary, transaction, built->request(), "request", *entry->indexPosition + 1);
}

std::vector<hart::LayoutItem> CommandLayouts::replyUpToIndex(std::string_view commandName,
                                                             int transaction) {
  const CommandSummary* summary = command(commandName);
  if (!summary) invalidArgument("there is no command " + host::quotedText(commandName));
  const TransactionSummary* entry = summary->transaction(transaction);
  if (!entry) {
    invalidArgument(summary->name + " has no transaction " + std::to_string(transaction));
  }
  // Returns the reply items up to the first one that refers to the request's index variable, or
  // nothing when the reply does not carry it.
  if (!entry->indexPosition || entry->indexVariable.empty()) return {};
  const auto built = builtTransaction(*summary, transaction);
  const auto& reply = built->reply();
  if (!reply) return {};
  const auto& entries = reply->entries();
  for (std::size_t position = 0; position < entries.size(); ++position) {
    const auto& id = entries[position]->itemId();
    if (id && *id && (*id)->initialized() && (*id)->name() == entry->indexVariable) {
      return items(*summary, transaction, reply, "reply", position + 1);
    }
  }
  return {};
}

}  // namespace dd::device

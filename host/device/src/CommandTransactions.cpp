#include "device/CommandTransactions.hpp"

#include <vector>

#include "hostmodel/Error.hpp"

namespace dd::device {

ValueGuard::~ValueGuard() {
  if (name_.empty()) return;
  if (before_) {
    store_.set(name_, *before_);
  } else {
    store_.erase(name_);
  }
}

void ValueGuard::set(const std::string& name, const Value& value) {
  if (name_.empty()) {
    name_ = name;
    if (store_.contains(name)) before_ = store_.get(name);
  }
  store_.set(name, value);
}

namespace {

void visitLaidOut(CommandLayouts& layouts, const CommandSummary& command, int transaction,
                  const std::string& indexVariable, const std::optional<Value>& index,
                  const std::function<void(const LaidOutTransaction&)>& visit) {
  hart::TransactionLayout layout;
  try {
    layout = layouts.layout(command.name, transaction);
  } catch (const Error&) {
    return;  // an item the current values do not resolve: it carries nothing now
  }
  visit(LaidOutTransaction{command, transaction, indexVariable, index, layout});
}

}  // namespace

void forEachTransaction(CommandLayouts& layouts, hart::Operation operation,
                        const std::function<bool(const CommandSummary&)>& filter,
                        const std::function<void(const LaidOutTransaction&)>& visit) {
  auto& host = layouts.host();
  for (const auto& command : layouts.commands()) {
    if (command.operation != operation || (filter && !filter(command))) continue;
    for (const auto& transaction : command.transactions) {
      if (!transaction.indexPosition) {
        visitLaidOut(layouts, command, transaction.number, {}, std::nullopt, visit);
        continue;
      }
      // The built variable owns its type: it is kept while the type is read.
      const auto indexVariable = host.buildVariableType(transaction.indexVariable);
      const auto& type = indexVariable->type();
      if (!type || !type->indexValues()) continue;
      // A copy: laying out builds the index variable again, which replaces its list.
      const std::vector<Value> indexes = type->indexValues()->entries();
      ValueGuard selected(host.values());
      for (const auto& index : indexes) {
        selected.set(transaction.indexVariable, index);
        visitLaidOut(layouts, command, transaction.number, transaction.indexVariable, index, visit);
      }
    }
  }
}

}  // namespace dd::device

#include "commands/CommandEngine.hpp"

#include <utility>

#include "frame/CheckedCasts.hpp"
#include "frame/HostLookups.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::plugin::commands {
namespace {

// DataItemKind codes.
constexpr std::int32_t kConstantItem = 0;
constexpr std::int32_t kReferenceItem = 1;
// Position 1 puts an item ahead of every item already in the list.
constexpr std::int32_t kFront = 1;

class ItemBuilder {
 public:
  ItemBuilder(const KernelPtr& kernel, const ComponentModelPtr& componentModel)
      : kernel_(kernel), componentModel_(componentModel) {}

  std::shared_ptr<IDDDataItem> operator()(const Const& c) {
    auto item = newHostObject<IDDDataItem>();
    item->Kind(kConstantItem);
    item->Constant(Value::Integer(c.value));
    return item;
  }

  std::shared_ptr<IDDDataItem> operator()(const Ref& r) {
    return referenceItem(r.flags, [&] { return newItemId(r.variable, ItemKind::kVariable); });
  }

  std::shared_ptr<IDDDataItem> operator()(const Chain& c) {
    return referenceItem(c.flags, [&] {
      return chainedVariableId(kernel_, componentModel_, c.reference, diagnostic::kMustBeVariable);
    });
  }

  std::shared_ptr<IDDDataItem> operator()(const Indexed& x) {
    return referenceItem(x.flags,
                         [&] { return indexedElementId(kernel_, componentModel_, x.reference); });
  }

 private:
  // A reference item: its kind, then the id `resolveId` finds (its lookups and diagnostic
  // lines come after the kind), mask 0, then the flags that are on: info before index.
  template <class ResolveId>
  static std::shared_ptr<IDDDataItem> referenceItem(ItemFlags flags, ResolveId resolveId) {
    auto item = newHostObject<IDDDataItem>();
    item->Kind(kReferenceItem);
    item->SetItemId(resolveId());
    item->Mask(0);
    if (flags.info) item->InfoFlag(kTrue);
    if (flags.index) item->IndexFlag(kTrue);
    return item;
  }

  const KernelPtr& kernel_;
  const ComponentModelPtr& componentModel_;
};

// Builds the items last to first and puts each at the front of the transaction's list as
// soon as it is made, so the list ends in wire order. The list is asked for at every add,
// as the host hands it out then.
using ListOf = std::shared_ptr<IDDDataItemList> (IDDTransaction::*)();

void fillList(ItemBuilder& build, IDDTransaction& transaction, ListOf list,
              std::span<const DataItem> items) {
  // Last item first: each goes in front of the ones already in the list.
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    auto built = std::visit(build, *item);
    deref((transaction.*list)()).Add(std::move(built), kFront, 0);
  }
}

}  // namespace

std::shared_ptr<IDDHartCommand> buildCommand(const KernelPtr& kernel,
                                             const ComponentModelPtr& componentModel,
                                             std::shared_ptr<IDDHartCommand>& command,
                                             const CommandDescription& description) {
  IDDHartCommand& target = deref(command);
  target.Number(description.number);
  target.Operation(static_cast<std::int32_t>(description.operation));

  ItemBuilder build(kernel, componentModel);
  for (const Transaction& t : description.transactions) {
    auto transaction = newHostObject<IDDTransaction>();
    transaction->Number(t.number);
    transaction->SetRequest(newHostObject<IDDDataItemList>());
    fillList(build, *transaction, &IDDTransaction::Request, t.request);
    transaction->SetReply(newHostObject<IDDDataItemList>());
    fillList(build, *transaction, &IDDTransaction::Reply, t.reply);
    deref(target.Transactions()).Add(transaction);
  }

  target.SetResponseCodes(newHostObject<IDDResponseCodeList>());
  for (const ResponseCode& r : description.responseCodes) {
    auto code = newHostObject<IDDResponseCode>();
    code->Value(r.value);
    code->Type(static_cast<std::int32_t>(r.type));
    code->Description(r.description);
    code->Help({});
    deref(target.ResponseCodes()).Add(code);
  }
  return command;
}

}  // namespace dd::plugin::commands

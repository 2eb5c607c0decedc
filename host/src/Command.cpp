// The command object, its transactions, data items and response codes.

#include "host/Command.hpp"

#include <utility>

namespace dd::host {

DataItem::DataItem(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDDataItem", IDDDataItem::kInterfaceName) {}

void DataItem::Kind(std::int32_t kind) {
  // Each setter runs its assignment inside call, passing the operation name and its arguments;
  // calling the same setter again overwrites the earlier value.
  call(
      "Kind", [&] { kind_ = kind; }, kind);
}

void DataItem::Constant(const Value& constant) {
  call(
      "Constant", [&] { constant_ = constant; }, constant);
}

void DataItem::SetItemId(std::shared_ptr<IDDItemId> id) {
  // asHost turns the interface pointer into the host's ItemId class, given this operation's source
  // and a name for the argument.
  call(
      "SetItemId", [&] { itemId_ = asHost<ItemId>(id, source("SetItemId"), "the item id"); }, id);
}

void DataItem::Mask(std::int32_t mask) {
  call(
      "Mask", [&] { mask_ = mask; }, mask);
}

void DataItem::InfoFlag(Boolean on) {
  // The flag is stored as a plain bool, while the argument is handed on wrapped in AsBoolean.
  call(
      "InfoFlag", [&] { info_ = isTrue(on); }, AsBoolean{on});
}

void DataItem::IndexFlag(Boolean on) {
  call(
      "IndexFlag", [&] { index_ = isTrue(on); }, AsBoolean{on});
}

DataItemList::DataItemList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDDataItemList", IDDDataItemList::kInterfaceName) {}

void DataItemList::Add(std::shared_ptr<IDDDataItem> item, std::int32_t position,
                       std::int32_t reserved) {
  call(
      "Add",
      [&] {
        // The source is built once, so the conversion and the insertion at position get the same
        // one.
        const Source where = source("Add");
        insertAtPosition(entries_, requireHost<DataItem>(item, where, "the data item"), position,
                         where);
      },
      item, position, reserved);
}

Transaction::Transaction(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDTransaction", IDDTransaction::kInterfaceName) {}

void Transaction::Number(std::int32_t number) {
  call(
      "Number", [&] { number_ = number; }, number);
}

void Transaction::SetRequest(std::shared_ptr<IDDDataItemList> list) {
  call(
      "SetRequest",
      [&] { request_ = asHost<DataItemList>(list, source("SetRequest"), "the request list"); },
      list);
}

std::shared_ptr<IDDDataItemList> Transaction::Request() {
  // Upcasts the stored list; before SetRequest this is a null pointer.
  return call("Request", [&] { return std::shared_ptr<IDDDataItemList>(request_); });
}

void Transaction::SetReply(std::shared_ptr<IDDDataItemList> list) {
  call(
      "SetReply",
      [&] { reply_ = asHost<DataItemList>(list, source("SetReply"), "the reply list"); }, list);
}

std::shared_ptr<IDDDataItemList> Transaction::Reply() {
  return call("Reply", [&] { return std::shared_ptr<IDDDataItemList>(reply_); });
}

TransactionList::TransactionList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDTransactionList", IDDTransactionList::kInterfaceName) {}

void TransactionList::Add(std::shared_ptr<IDDTransaction> transaction) {
  call(
      "Add",
      [&] {
        // A transaction added twice is kept twice, in the order of adding.
        entries_.push_back(requireHost<Transaction>(transaction, source("Add"), "the transaction"));
      },
      transaction);
}

ResponseCode::ResponseCode(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDResponseCode", IDDResponseCode::kInterfaceName) {}

void ResponseCode::Value(std::int32_t value) {
  call(
      "Value", [&] { value_ = value; }, value);
}

void ResponseCode::Type(std::int32_t type) {
  call(
      "Type", [&] { type_ = type; }, type);
}

void ResponseCode::Description(std::string_view text) {
  // The text is copied because the string_view need not outlive the call.
  call(
      "Description", [&] { description_ = std::string(text); }, text);
}

void ResponseCode::Help(std::string_view text) {
  call(
      "Help", [&] { help_ = std::string(text); }, text);
}

ResponseCodeList::ResponseCodeList(std::shared_ptr<CallRecorder> recorder)
    : HostObject(std::move(recorder), "DDResponseCodeList", IDDResponseCodeList::kInterfaceName) {}

void ResponseCodeList::Add(std::shared_ptr<IDDResponseCode> code) {
  call(
      "Add",
      [&] {
        entries_.push_back(requireHost<ResponseCode>(code, source("Add"), "the response code"));
      },
      code);
}

HartCommand::HartCommand(std::shared_ptr<CallRecorder> recorder)
    : Item(std::move(recorder), "DDHartCommand"),
      transactions_(std::make_shared<TransactionList>(this->recorder())) {}

void HartCommand::Number(std::int32_t number) {
  call(
      "Number", [&] { number_ = number; }, number);
}

void HartCommand::Operation(std::int32_t operation) {
  call(
      "Operation", [&] { operation_ = operation; }, operation);
}

std::shared_ptr<IDDTransactionList> HartCommand::Transactions() {
  // Every call returns the same list made in the constructor; with no setter, callers fill it by
  // adding to it.
  return call("Transactions", [&] { return std::shared_ptr<IDDTransactionList>(transactions_); });
}

void HartCommand::SetResponseCodes(std::shared_ptr<IDDResponseCodeList> list) {
  call(
      "SetResponseCodes",
      [&] {
        // Replaces any earlier list; ResponseCodes returns null until this runs.
        responseCodes_ =
            asHost<ResponseCodeList>(list, source("SetResponseCodes"), "the response code list");
      },
      list);
}

std::shared_ptr<IDDResponseCodeList> HartCommand::ResponseCodes() {
  return call("ResponseCodes",
              [&] { return std::shared_ptr<IDDResponseCodeList>(responseCodes_); });
}

}  // namespace dd::host

#pragma once
// The command object of the reference host, with its transactions, data items and
// response codes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostObject.hpp"
#include "host/ItemId.hpp"
#include "host/Reference.hpp"
#include "hostmodel/Command.hpp"

namespace dd::host {

/// A request or reply data item. Its flags are off until switched.
class DataItem final : public HostObject, public IDDDataItem {
 public:
  explicit DataItem(std::shared_ptr<CallRecorder> recorder);

  void Kind(std::int32_t kind) override;
  void Constant(const Value& constant) override;
  /// Nothing is accepted: the reference did not resolve.
  void SetItemId(std::shared_ptr<IDDItemId> id) override;
  void Mask(std::int32_t mask) override;
  void InfoFlag(Boolean on) override;
  void IndexFlag(Boolean on) override;

  const std::optional<std::int32_t>& kind() const noexcept { return kind_; }
  const std::optional<Value>& constant() const noexcept { return constant_; }
  /// Nothing when SetItemId was never called; a null id when it was called with Nothing.
  const std::optional<std::shared_ptr<ItemId>>& itemId() const noexcept { return itemId_; }
  const std::optional<std::int32_t>& mask() const noexcept { return mask_; }
  bool infoFlag() const noexcept { return info_; }
  bool indexFlag() const noexcept { return index_; }

 private:
  std::optional<std::int32_t> kind_;
  std::optional<Value> constant_;
  std::optional<std::shared_ptr<ItemId>> itemId_;
  std::optional<std::int32_t> mask_;
  bool info_ = false;
  bool index_ = false;
};

/// The data items of a request or reply, in wire order.
class DataItemList final : public HostObject, public IDDDataItemList {
 public:
  explicit DataItemList(std::shared_ptr<CallRecorder> recorder);

  /// Position 1 puts the item in front; 0 or a position beyond the end appends; n inserts
  /// before the n-th item. `reserved` is recorded and otherwise ignored.
  void Add(std::shared_ptr<IDDDataItem> item, std::int32_t position,
           std::int32_t reserved) override;

  const std::vector<std::shared_ptr<DataItem>>& entries() const noexcept { return entries_; }

 private:
  std::vector<std::shared_ptr<DataItem>> entries_;
};

class Transaction final : public HostObject, public IDDTransaction {
 public:
  explicit Transaction(std::shared_ptr<CallRecorder> recorder);

  void Number(std::int32_t number) override;
  void SetRequest(std::shared_ptr<IDDDataItemList> list) override;
  /// The list given last to SetRequest; Nothing before.
  std::shared_ptr<IDDDataItemList> Request() override;
  void SetReply(std::shared_ptr<IDDDataItemList> list) override;
  /// The list given last to SetReply; Nothing before.
  std::shared_ptr<IDDDataItemList> Reply() override;

  const std::optional<std::int32_t>& number() const noexcept { return number_; }
  const std::shared_ptr<DataItemList>& request() const noexcept { return request_; }
  const std::shared_ptr<DataItemList>& reply() const noexcept { return reply_; }

 private:
  std::optional<std::int32_t> number_;
  std::shared_ptr<DataItemList> request_;
  std::shared_ptr<DataItemList> reply_;
};

/// A command's transactions; Add appends.
class TransactionList final : public HostObject, public IDDTransactionList {
 public:
  explicit TransactionList(std::shared_ptr<CallRecorder> recorder);

  /// Nothing raises errc::kNothing.
  void Add(std::shared_ptr<IDDTransaction> transaction) override;

  const std::vector<std::shared_ptr<Transaction>>& entries() const noexcept { return entries_; }
  /// Empties the list (host side, not recorded).
  void clear() noexcept { entries_.clear(); }

 private:
  std::vector<std::shared_ptr<Transaction>> entries_;
};

class ResponseCode final : public HostObject, public IDDResponseCode {
 public:
  explicit ResponseCode(std::shared_ptr<CallRecorder> recorder);

  void Value(std::int32_t value) override;
  void Type(std::int32_t type) override;
  void Description(std::string_view text) override;
  void Help(std::string_view text) override;

  const std::optional<std::int32_t>& value() const noexcept { return value_; }
  const std::optional<std::int32_t>& type() const noexcept { return type_; }
  const std::optional<std::string>& description() const noexcept { return description_; }
  const std::optional<std::string>& help() const noexcept { return help_; }

 private:
  std::optional<std::int32_t> value_;
  std::optional<std::int32_t> type_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

/// A command's response codes; Add appends.
class ResponseCodeList final : public HostObject, public IDDResponseCodeList {
 public:
  explicit ResponseCodeList(std::shared_ptr<CallRecorder> recorder);

  /// Nothing raises errc::kNothing.
  void Add(std::shared_ptr<IDDResponseCode> code) override;

  const std::vector<std::shared_ptr<ResponseCode>>& entries() const noexcept { return entries_; }

 private:
  std::vector<std::shared_ptr<ResponseCode>> entries_;
};

/// A command. It comes with its own transaction list, which it keeps for its lifetime.
class HartCommand final : public Item<IDDHartCommand> {
 public:
  explicit HartCommand(std::shared_ptr<CallRecorder> recorder);

  void Number(std::int32_t number) override;
  void Operation(std::int32_t operation) override;
  std::shared_ptr<IDDTransactionList> Transactions() override;
  /// Replaces the response code list.
  void SetResponseCodes(std::shared_ptr<IDDResponseCodeList> list) override;
  /// The list given last to SetResponseCodes; Nothing before.
  std::shared_ptr<IDDResponseCodeList> ResponseCodes() override;

  const std::optional<std::int32_t>& number() const noexcept { return number_; }
  const std::optional<std::int32_t>& operation() const noexcept { return operation_; }
  const std::shared_ptr<TransactionList>& transactions() const noexcept { return transactions_; }
  const std::shared_ptr<ResponseCodeList>& responseCodes() const noexcept { return responseCodes_; }

 private:
  std::optional<std::int32_t> number_;
  std::optional<std::int32_t> operation_;
  std::shared_ptr<TransactionList> transactions_;
  std::shared_ptr<ResponseCodeList> responseCodes_;
};

}  // namespace dd::host

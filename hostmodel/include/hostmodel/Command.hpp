#pragma once
// The host's COMMAND item object: number, operation, transactions with request and reply
// data items in wire order, and response codes.

#include <cstdint>
#include <memory>
#include <string_view>

#include "hostmodel/Boolean.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/Object.hpp"
#include "hostmodel/Value.hpp"

namespace dd {

/// A request or reply data item: a constant (kind 0) or a reference (kind 1).
class IDDDataItem : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDDataItem";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDDataItem";

  /// DataItemKind: 0 constant, 1 reference.
  virtual void Kind(std::int32_t Kind) = 0;
  /// The constant of a kind-0 item (a 16-bit Integer value).
  virtual void Constant(const Value& Constant) = 0;
  /// The variable a kind-1 item refers to; Nothing when the reference did not resolve.
  virtual void SetItemId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual void Mask(std::int32_t Mask) = 0;
  /// The INFO flag.
  virtual void InfoFlag(Boolean On) = 0;
  /// The INDEX flag.
  virtual void IndexFlag(Boolean On) = 0;
};

/// The data items of a request or reply, in wire order.
class IDDDataItemList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDDataItemList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDDataItemList";

  /// Adds an item. `Position` 1 puts it ahead of every item already in the list; 0 or a
  /// position beyond the end appends; n inserts before the n-th item (1-based).
  /// `Reserved` is always 0 from this plug-in.
  virtual void Add(std::shared_ptr<IDDDataItem> Item, std::int32_t Position, std::int32_t Reserved) = 0;
};

/// One transaction: number, request list and reply list.
class IDDTransaction : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDTransaction";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDTransaction";

  virtual void Number(std::int32_t Number) = 0;
  virtual void SetRequest(std::shared_ptr<IDDDataItemList> List) = 0;
  virtual std::shared_ptr<IDDDataItemList> Request() = 0;
  virtual void SetReply(std::shared_ptr<IDDDataItemList> List) = 0;
  virtual std::shared_ptr<IDDDataItemList> Reply() = 0;
};

/// A command's transactions; Add appends.
class IDDTransactionList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDTransactionList";

  virtual void Add(std::shared_ptr<IDDTransaction> Transaction) = 0;
};

/// One response code: value, ResponseCodeType, description and help.
class IDDResponseCode : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDResponseCode";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDResponseCode";

  virtual void Value(std::int32_t Value) = 0;
  /// ResponseCodeType: 0 success, 1 data-entry warning, 2 misc warning, 3 data-entry
  /// error, 4 mode error, 5 not used, 6 misc error.
  virtual void Type(std::int32_t Type) = 0;
  virtual void Description(std::string_view Text) = 0;
  virtual void Help(std::string_view Text) = 0;
};

/// A command's response codes; Add appends.
class IDDResponseCodeList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDResponseCodeList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDResponseCodeList";

  virtual void Add(std::shared_ptr<IDDResponseCode> Code) = 0;
};

/// The host's COMMAND item object (class "ZELHartTypes.DDHartCommand").
class IDDHartCommand : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDHartCommand";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDHartCommand";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;

  /// The HART command number.
  virtual void Number(std::int32_t Number) = 0;
  /// CommandOperation: 0 read, 1 write, 2 command.
  virtual void Operation(std::int32_t Operation) = 0;
  /// The command's transaction list, which the host keeps and never replaces.
  virtual std::shared_ptr<IDDTransactionList> Transactions() = 0;
  virtual void SetResponseCodes(std::shared_ptr<IDDResponseCodeList> List) = 0;
  virtual std::shared_ptr<IDDResponseCodeList> ResponseCodes() = 0;
};

}  // namespace dd

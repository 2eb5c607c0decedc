#pragma once
// Transaction layouts from the command descriptions: the host builds a command through the
// component, reads its transactions' data items and the types of the variables they refer
// to, and hands the HART library typed items in wire order. Nothing of the wire format is
// written here; it all comes from the command objects.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hart/Layout.hpp"
#include "host/ReferenceHost.hpp"

namespace dd::device {

/// The library's data type for a variable type code of the host (0 FLOAT, 1 DOUBLE,
/// 2 INTEGER, 3 UNSIGNED_INTEGER, 4 ENUMERATED, 5 BIT_ENUMERATED, 6 INDEX, 7 ASCII,
/// 8 PACKED_ASCII, 11 DATE); nothing for a code that has no wire form.
std::optional<hart::DataType> dataTypeOf(std::int32_t typeCode) noexcept;

/// One response code of a command, as its description lists it.
struct ResponseCodeEntry {
  int value = 0;
  /// 0 success, 1 data-entry warning, 2 miscellaneous warning, 3 data-entry error, 4 mode
  /// error, 5 not used, 6 miscellaneous error.
  int type = 0;
  std::string description;
};

/// Warnings leave the written value stored; errors store nothing.
bool isWarning(int responseCodeType) noexcept;
bool isError(int responseCodeType) noexcept;

/// What selects a transaction and what its request needs first.
struct TransactionSummary {
  int number = 0;
  /// The constant that begins the request, when one does: a device tells the transactions
  /// of one command apart by it.
  std::optional<std::int64_t> requestConstant;
  /// The request item that carries the INDEX flag, when there is one: its value selects
  /// the element that later items refer to, so it is read before the rest.
  std::optional<std::size_t> indexPosition;
  std::string indexVariable;
};

/// What a host knows of a command once it is built.
struct CommandSummary {
  std::string name;
  int number = 0;
  hart::Operation operation = hart::Operation::kUnknown;
  /// The transactions in the order the command lists them.
  std::vector<TransactionSummary> transactions;
  /// In ascending value.
  std::vector<ResponseCodeEntry> responseCodes;

  /// The entry of `value`, or nullptr when the command does not list it.
  const ResponseCodeEntry* responseCode(int value) const noexcept;
  /// The transaction of that number, or nullptr.
  const TransactionSummary* transaction(int wanted) const noexcept;

  /// How a request's data select its transaction.
  enum class Selection : std::uint8_t {
    kOnly,             ///< the command has one transaction
    kLeadingConstant,  ///< the first data byte is the transaction's leading constant
    kOpen,             ///< no leading constant matches: the transaction with an INDEX item,
                       ///< else the first without a leading constant
  };
  struct RequestTransaction {
    const TransactionSummary* transaction = nullptr;
    Selection selection = Selection::kOnly;
  };
  /// The transaction a request with `data` belongs to; a null transaction when none fits.
  /// The device, the decoder and the fuzzers all choose by this.
  RequestTransaction requestTransaction(std::span<const std::uint8_t> data) const noexcept;
};

/// Builds layouts over one reference host (used on that host's thread). The host must have
/// run the Init operations and prepareLookups(). Variable types are read once per variable
/// (type code and size do not depend on current values); command summaries once per
/// command; layouts are made anew on each call, since an item that selects an array element
/// by a variable's value follows that value.
class CommandLayouts {
 public:
  explicit CommandLayouts(host::ReferenceHost& host);

  /// Every command of the description, in the host's CommandList order.
  const std::vector<CommandSummary>& commands();
  /// The command of that number or name, or nullptr.
  const CommandSummary* command(int number);
  const CommandSummary* command(std::string_view name);

  /// Builds the command again with the host's current values and answers the layout of its
  /// transaction `transaction`. Raises dd::Error (errc::kInvalidData) for an item that
  /// refers to no variable (an element that the current index does not select, say) or to
  /// a variable whose type has no wire form, and errc::kInvalidArgument for an unknown
  /// command or transaction.
  hart::TransactionLayout layout(std::string_view commandName, int transaction);

  /// The request items of a transaction up to and including its INDEX item (empty when it
  /// has none). These resolve whatever the index variable holds, so a device reads them
  /// first, sets the index, and then asks for the whole layout.
  std::vector<hart::LayoutItem> requestUpToIndex(std::string_view commandName, int transaction);

  /// The reply items of a transaction up to and including the item that carries its INDEX
  /// variable (empty when the transaction has no INDEX item or its reply does not carry the
  /// variable): what a host reads of a reply before it knows which element the rest holds.
  std::vector<hart::LayoutItem> replyUpToIndex(std::string_view commandName, int transaction);

  /// The wire type and size of a variable, built once.
  std::pair<hart::DataType, int> variableType(std::string_view name);

  host::ReferenceHost& host() noexcept { return host_; }

 private:
  std::vector<hart::LayoutItem> items(const CommandSummary& command, int transaction,
                                      const std::shared_ptr<host::DataItemList>& list,
                                      std::string_view which, std::size_t limit);
  std::shared_ptr<host::Transaction> builtTransaction(const CommandSummary& command,
                                                      int transaction);

  host::ReferenceHost& host_;
  std::vector<CommandSummary> commands_;
  bool summarised_ = false;
  std::map<std::string, std::pair<hart::DataType, int>, std::less<>> types_;
};

}  // namespace dd::device

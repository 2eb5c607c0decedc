#pragma once
// One command sent to a device and its reply decoded into variable values: the request is
// laid out from the command description with the host's values, the reply is decoded by the
// same layout, its response code and device status split out and a communication error
// recognised.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/CommandLayouts.hpp"
#include "hart/Frame.hpp"
#include "hart/Link.hpp"
#include "hart/Reply.hpp"
#include "hart/Result.hpp"
#include "hostmodel/Value.hpp"

namespace dd::device {

/// One variable of a reply with the host's value.
struct ReplyValue {
  std::string name;
  Value value;
  /// The item carries the INFO flag: informational, a host does not store it.
  bool info = false;
};

/// A reply as a host reads it.
struct CommandReply {
  hart::TransactionLayout layout;
  hart::ReplyStatus status;
  /// The response code's entry in the command's list; nullptr for a code it does not list
  /// (and for a communication error).
  const ResponseCodeEntry* responseCode = nullptr;
  /// The reply's variable items in wire order, with the host's values (constants left out).
  /// Empty for a communication error or a reply of status alone.
  std::vector<ReplyValue> values;
  bool statusOnly = false;
  std::size_t extraBytes = 0;
  /// The bytes after the layout's items: fields a later revision appended.
  std::vector<std::uint8_t> extra;
};

/// Where the request's values come from; nullopt for a variable without one.
using RequestValues = std::function<std::optional<Value>(std::string_view name)>;

/// A request laid out, with what decoding its reply needs.
struct PreparedRequest {
  const CommandSummary* command = nullptr;
  hart::TransactionLayout layout;
  hart::Frame frame;
};

/// Lays out the request of `command` transaction `transaction` to `address` (the host's
/// current values select array elements). A value that does not fit its item fails.
hart::Result<PreparedRequest> prepareRequest(CommandLayouts& layouts, const hart::Address& address,
                                             std::string_view command, int transaction,
                                             const RequestValues& values);

/// Lays out the request of `command` transaction `transaction` (the host's current values
/// select array elements), sends it over `link` to `address`, and decodes the reply. A value
/// that does not fit its item fails before anything is sent.
hart::Result<CommandReply> exchange(CommandLayouts& layouts, hart::Link& link,
                                    const hart::Address& address, std::string_view command,
                                    int transaction, const RequestValues& values);

/// Decodes the data of a reply frame to `command` transaction `transaction`.
hart::Result<CommandReply> decodeCommandReply(const CommandSummary& command,
                                              hart::TransactionLayout layout,
                                              std::span<const std::uint8_t> data);

}  // namespace dd::device

#pragma once
// The host talking to one transmitter through the description: who it is (command 0), the
// commands that read a set of variables in the fewest transactions, writes checked before
// anything is sent, and every reply decoded into the host's value store. It sits beside
// the in-memory host and uses it; it is used on that host's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/CommandExchange.hpp"
#include "device/CommandLayouts.hpp"
#include "device/ReadPlan.hpp"
#include "device/ReadPlanCache.hpp"
#include "hart/Link.hpp"
#include "host/ReferenceHost.hpp"

namespace dd::device {

/// The link failed or the device answered what cannot be read: the message says which.
class DeviceError : public std::runtime_error {
 public:
  DeviceError(hart::Errc code, const std::string& message)
      : std::runtime_error(message), code_(code) {}
  hart::Errc code() const noexcept { return code_; }

 private:
  hart::Errc code_;
};

/// The device answered command 0 as another maker, model or revision than the one the
/// description describes.
class WrongDevice : public DeviceError {
 public:
  explicit WrongDevice(const std::string& message) : DeviceError(hart::Errc::kRefused, message) {}
};

/// A request the host refuses before sending anything: a value the variable does not
/// take, a variable no command writes or reads. The message says why, with the limits.
class RequestRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a HART 7 command 0 reply appends to the fields of HART 5 (its bytes 12 to 21).
struct Hart7Identity {
  int responsePreambles = 0;
  int maxDeviceVariables = 0;
  int configurationChangeCounter = 0;
  int extendedStatus = 0;
  /// The 16-bit manufacturer identification and private label distributor codes.
  int manufacturerCode = 0;
  int privateLabelCode = 0;
  int deviceProfile = 0;
};

/// What HART makes of command 0's byte 7 (hardware revision and physical signaling code)
/// and of the bytes HART 7 appends after the device id.
struct Command0Fields {
  int hardwareRevision = 0;
  int physicalSignaling = 0;
  std::optional<Hart7Identity> hart7;
};
/// Reads them from byte 7 and the bytes after the description's layout; the HART 7 fields
/// for universal revision 7 or later with all ten bytes present.
Command0Fields command0Fields(int hardwareByte, int universalRevision,
                              std::span<const std::uint8_t> appended);

/// Who a device says it is in its command 0 reply.
struct DeviceIdentity {
  /// Bytes 1 and 2: manufacturer and device type (HART 5), the expanded device type
  /// (HART 7); with the device id they make the unique address.
  int manufacturer = 0;
  int deviceType = 0;
  int deviceRevision = 0;
  int universalRevision = 0;
  int softwareRevision = 0;
  /// Byte 7 holds both: the hardware revision in its upper five bits, the physical
  /// signaling code in its lower three.
  int hardwareRevision = 0;
  int physicalSignaling = 0;
  int requestPreambles = 0;
  int flags = 0;
  std::uint32_t deviceId = 0;
  int pollingAddress = 0;
  /// Its unique address, as the host addresses it from now on.
  hart::Address address;
  /// A device of universal revision 7 or later whose reply carries the HART 7 fields.
  std::optional<Hart7Identity> hart7;
};

/// Who the description describes: manufacturer and device type from its variables, the
/// device revision from the component's name (V, manufacturer and type in hex, device
/// revision, description revision: "ZELQRN_V11980101" is revision 1).
struct DescribedDevice {
  int manufacturer = 0;
  int deviceType = 0;
  std::optional<int> deviceRevision;
  std::optional<int> descriptionRevision;
  /// The component's name without its extension ("ZELQRN_V11980101").
  std::string component;
};
DescribedDevice describedDevice(host::ReferenceHost& host);

/// The name a code table of the description gives `code` (all its languages), or "" for
/// none: `codeTableName(host, "physical_signaling_codes", 0)`.
std::string codeTableName(host::ReferenceHost& host, std::string_view table, int code);

/// The name the description gives a manufacturer code ("Quell + Mark"), or "" for none.
std::string manufacturerName(host::ReferenceHost& host, int code);

/// The identity in a command 0 reply; nothing for a communication error or an error code.
std::optional<DeviceIdentity> identityFrom(const CommandReply& reply, int pollingAddress);

/// Asks each polling address from `first` to `last` for command 0 and answers who answered.
/// `progress` hears of each address before it is asked. Silence is no error; a link that
/// fails otherwise raises DeviceError.
std::vector<DeviceIdentity> scanAddresses(CommandLayouts& layouts, hart::Link& link, int first,
                                          int last, const std::function<void(int)>& progress = {});

/// One transaction of a read and its reply.
struct ReadStep {
  PlannedRead read;
  CommandReply reply;
};

/// What a write sent and what the device answered.
struct WriteOutcome {
  std::string command;
  int transaction = 0;
  /// Reads made first to fill the other request items.
  std::vector<ReadStep> readsFirst;
  CommandReply reply;
  /// The value the device answered for the variable (its reply echoes the request), when
  /// the reply carried one.
  std::optional<Value> answered;
};

class DeviceSession {
 public:
  /// Talks over `link` to the device at `pollingAddress`. `host` must have run its Init
  /// operations and prepareLookups().
  DeviceSession(host::ReferenceHost& host, std::unique_ptr<hart::Link> link,
                std::uint8_t pollingAddress = 0);

  /// Sends command 0 to the polling address, and addresses the device by its unique address
  /// from then on. Raises DeviceError when nothing answers, and WrongDevice when the device
  /// is not the one the description describes, naming both, unless `universalOnly`: then
  /// only the universal commands (0 to 30) are used with it. The described device is used
  /// with all its commands either way.
  const DeviceIdentity& identify(bool universalOnly = false);
  const std::optional<DeviceIdentity>& identity() const noexcept { return identity_; }
  bool universalOnly() const noexcept { return universalOnly_; }

  /// Sends one transaction laid out from the host's current values and stores the reply's
  /// variables (its INFO items excepted) with the response code and device status. Raises
  /// DeviceError when the link fails or the reply cannot be decoded, RequestRefused when
  /// the request cannot be laid out from the host's values.
  CommandReply send(std::string_view command, int transaction);

  /// Sends the command of that number as a method does: its first transaction whose request
  /// the host's values fill.
  CommandReply sendNumber(int number);

  /// Reads `names` in the fewest transactions; the values land in the host's store.
  /// RequestRefused names a variable that is no variable, or that no read command carries.
  std::vector<ReadStep> read(const std::vector<std::string>& names);

  /// What a read of several variables did: the transactions, and the variables no read
  /// command this session may send carries (none of the universal set, for a device taken
  /// on for its universal commands alone).
  struct PartialRead {
    std::vector<ReadStep> steps;
    std::vector<std::string> unreadable;
  };
  /// Reads those of `names` that a command carries, as read() does, and names the others
  /// instead of refusing them all.
  PartialRead readWhatCanBeRead(const std::vector<std::string>& names);

  /// Checks `value` against the variable, chooses the write command that carries it, fills
  /// the other request items from current values (reading them first when the host has
  /// none), sends, and stores what the device answered. RequestRefused before anything is
  /// sent for a value the variable does not take (with the limits) or that does not fit its
  /// item, a variable no write command carries, and one the device's own commands carry but
  /// its handling does not let a host write.
  WriteOutcome write(std::string_view name, const Value& value);

  /// Transactions sent so far.
  std::size_t transactions() const noexcept { return transactions_; }
  /// Read plans made so far; a read of the same variables under the same values uses its
  /// plan again.
  std::size_t plansMade() const noexcept { return plans_.made(); }

  host::ReferenceHost& host() noexcept { return host_; }
  CommandLayouts& layouts() noexcept { return layouts_; }
  hart::Link& link() noexcept { return *link_; }
  const hart::Address& address() const noexcept { return address_; }

 /// Whether this session may send `command`: every command of the described device, the
  /// universal ones only to a device taken on for them alone.
  bool allowed(const CommandSummary& command) const;

 private:
  // Reads what a command carries; with `all`, refuses the lot if any is carried by none.
  PartialRead readPlanned(const std::vector<std::string>& names, bool all);
  CommandReply exchangeNow(const CommandSummary& command, int transaction);
  /// The request laid out with the store's values; a request that cannot be is refused.
  PreparedRequest prepare(const CommandSummary& command, int transaction);
  /// The reply to a prepared request decoded into the store, or the failure thrown.
  CommandReply takeReply(PreparedRequest& prepared, const hart::Result<hart::Frame>& frame);
  [[noreturn]] void fail(const CommandSummary& command, const hart::Error& error);

  host::ReferenceHost& host_;
  CommandLayouts layouts_;
  std::unique_ptr<hart::Link> link_;
  hart::Address address_;
  std::optional<DeviceIdentity> identity_;
  bool universalOnly_ = false;
  std::size_t transactions_ = 0;
  ReadPlanCache plans_;
};

}  // namespace dd::device

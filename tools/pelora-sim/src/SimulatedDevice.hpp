#pragma once
// The simulated Pelora S PH: a transmitter that answers the commands of its description.
// It loads the component as any host does, keeps its variables in the host's value store,
// and decodes requests and lays out replies by the same transaction layouts a host uses,
// so its wire format is the description's and no other.
//
// What it does beyond storing values: the process values move slowly; writes are checked
// against the description and the device's own limits and answered with the response codes
// the command lists; a change is the device's only once its state file holds it (one that
// cannot be saved changes nothing and is answered with a code the command lists for it);
// the field device status follows HART (configuration changed after an accepted write
// until command 38 resets it, for each master; cold start after power-up until the first
// reply to each master; more status available while a status byte of command 48 has a bit
// set; loop current fixed while a current is simulated or the polling address is not 0,
// saturated beyond 3.8..20.5 mA; primary variable out of limits); command 42 answers, then
// starts again as after power-up, configuration kept.
//
// Use it on the thread that made it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LayoutCache.hpp"
#include "ProcessModel.hpp"
#include "StateFile.hpp"
#include "device/CommandLayouts.hpp"
#include "hart/Frame.hpp"
#include "host/ReferenceHost.hpp"

namespace pelora_sim {

/// A command-line option the device cannot take (a status byte it does not have, a start
/// value out of range); the message names the option.
class OptionError : public StateError {
 public:
  using StateError::StateError;
};

/// A value the device starts with over its state file's, as set at the device itself: kept
/// in the state file as an accepted write is.
struct StartValue {
  /// The option that asked for it, for messages ("--polling-address 5").
  std::string option;
  std::string variable;
  dd::Value value;
};

struct DeviceOptions {
  /// The 24-bit device id; else the state file's, else 1234567.
  std::optional<std::uint32_t> deviceId;
  /// Process values stand still (7.00 pH, 25.0 degC).
  bool steady = false;
  /// Where the configuration is kept; empty keeps nothing. A missing file is made.
  std::filesystem::path stateFile;
  /// Status bytes of command 48 set from the start, by variable name, added to the state
  /// file's. OptionError for a name that is no such byte.
  std::map<std::string, std::uint8_t> faults;
  /// Configuration values set at start (write protect, device revision, polling address).
  /// OptionError for a variable that is no configuration or a value the device refuses.
  std::vector<StartValue> startValues;
  /// Start from the factory settings: the state file's configuration, faults and change
  /// flags are dropped and the file written anew (its device id is kept when it can be read).
  bool factoryReset = false;
  /// Answer command 0 as another model (manufacturer, device type), to see how a host
  /// takes a device its description does not describe.
  std::optional<std::pair<std::uint8_t, std::uint8_t>> otherModel;
};

/// One request the device answered, for a log.
struct Exchange {
  int command = 0;
  int transaction = 0;
  int responseCode = 0;
  std::string commandName;
};

class SimulatedDevice {
 public:
  /// Loads the component and the state. Raises StateError for a state file the device
  /// cannot take, OptionError for an option it cannot take, dd::Error when the component
  /// cannot be loaded or described.
  SimulatedDevice(const std::filesystem::path& componentFile, DeviceOptions options);
  ~SimulatedDevice();
  SimulatedDevice(const SimulatedDevice&) = delete;
  SimulatedDevice& operator=(const SimulatedDevice&) = delete;

  /// The reply to a request frame, or nothing for a frame that is not a request to this
  /// device (another address, a command 11 with another tag).
  std::optional<dd::hart::Frame> handle(const dd::hart::Frame& request);

  /// As after power-up: volatile values anew, cold start set, configuration kept.
  void powerUp();

  /// The unique address of command 0 (primary master bit set).
  dd::hart::Address uniqueAddress() const;
  std::uint8_t pollingAddress() const;
  std::size_t responsePreambles() const;
  /// Writes that changed the configuration since the program started (wrapping at 16 bits),
  /// for the audit log of sessions.
  std::uint16_t configurationChanges() const noexcept { return configurationChanges_; }

  /// The device's current value of a variable, as its value store holds it.
  dd::Value value(std::string_view name) const;
  /// Sets a value as if the device had changed it (for tests and the command line).
  void setValue(std::string_view name, dd::Value value);
  /// What went wrong inside the device while it answered the last request (a change it
  /// could not save, say); empty when nothing did.
  const std::string& lastError() const noexcept { return lastError_; }
  /// The last request answered.
  const std::optional<Exchange>& lastExchange() const noexcept { return last_; }

  dd::device::CommandLayouts& layouts() noexcept { return *layouts_; }

 private:
  struct Answer;
  Answer execute(const dd::hart::Frame& request, bool primary);
  int write(const dd::device::CommandSummary& command, const dd::hart::TransactionLayout& layout,
            const std::vector<dd::hart::DecodedItem>& items);
  bool addressedToMe(const dd::hart::Frame& request) const;
  void refreshDynamics();
  /// Whether a status byte of command 48 has a bit set.
  bool anyStatusBitSet() const;
  std::uint8_t deviceStatus(bool primary) const;
  void loadState(const DeviceOptions& options);
  void applyStartValues(const std::vector<StartValue>& values);
  StoredState storedState() const;
  bool save(const StoredState& next, const dd::device::CommandSummary& command);
  dd::Value fitted(std::string_view name, const dd::Value& value) const;
  void storeDefault(std::string_view name, const dd::Value& value);
  double number(std::string_view name) const;

  std::unique_ptr<dd::host::ReferenceHost> host_;
  std::unique_ptr<dd::device::CommandLayouts> layouts_;
  LayoutCache layoutCache_;
  ProcessModel process_;
  std::filesystem::path stateFile_;
  std::map<std::string, std::uint8_t> keptFaults_;
  std::vector<std::string> statusBytes_;
  // The same, in the order of their names.
  std::vector<std::string> statusByName_;
  // Per master: [0] secondary, [1] primary.
  std::array<bool, 2> configurationChanged_{};
  std::uint16_t configurationChanges_ = 0;
  std::array<bool, 2> coldStart_{};
  bool fixed_ = false;
  bool saturated_ = false;
  bool outOfLimits_ = false;
  std::uint32_t deviceId_ = 0;
  std::string lastError_;
  std::uint8_t manufacturerId_ = 0;
  std::uint8_t deviceType_ = 0;
  std::optional<Exchange> last_;
};

}  // namespace pelora_sim

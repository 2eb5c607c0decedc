/*
 * Runs the simulated transmitter on top of a reference host. The constructor loads the component,
 * reads the identity and command 48's status bytes, stores the defaults, loads the state file and
 * powers up. handle() filters frames by address and lets execute() pick the transaction, decode
 * the request and apply writes through write(). It then refreshes the process values and lays out
 * the reply from the host's value store by the cached transaction layout. Every variable lives in
 * that store, so defaults, writes, faults and computed values all meet there, and configuration
 * changes reach it only after the state file holds them.
 */
#include "SimulatedDevice.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "DeviceDefaults.hpp"
#include "WriteRules.hpp"
#include "device/ValueChecks.hpp"
#include "device/WireValues.hpp"
#include "hart/Layout.hpp"
#include "hostmodel/Error.hpp"

namespace pelora_sim {
namespace {

namespace hart = dd::hart;
using dd::Value;

constexpr std::uint32_t kDefaultDeviceId = 1234567;
constexpr std::uint32_t kLargestDeviceId = 0xFFFFFF;
constexpr int kReadUniqueIdentifierWithTag = 11;
constexpr int kResetConfigurationChanged = 38;
constexpr int kDeviceReset = 42;
constexpr int kReadAdditionalStatus = 48;
// HART keeps 128..253 for a device's own commands; what they may write is the description's
// handling of each variable.
constexpr int kFirstDeviceSpecificCommand = 128;
using hart::response_code::kCommandNotImplemented;
using hart::response_code::kTooFewDataBytes;
using hart::response_code::kWriteProtected;
// Compared with write_protect's number; any other value, 0 included, lets writes through.
constexpr double kWriteProtectOn = 1;
// The loop current while a device at a polling address other than 0 sits on a multidrop
// line.
constexpr double kMultidropCurrentMa = 4.0;

// A change the state file could not take: the device's own error where the command lists
// it, else "in write protect mode" (the device can keep nothing now), which is all
// write_member_of_variable_array lists for it.
int notSaved(const dd::device::CommandSummary& command) {
  return listedCode(command, {answer::kDeviceSpecificError, kWriteProtected});
}

bool isConfiguration(std::string_view name) {
  const DefaultRow* row = defaultRow(name);
  return row && row->keep == Keep::Configuration;
}

// Whole defaults become 32-bit Longs, reals become Doubles, and a Text becomes its string.
Value valueOf(const DefaultValue& value) {
  if (const auto* whole = std::get_if<long long>(&value)) {
    return Value::Long(static_cast<std::int32_t>(*whole));
  }
  if (const auto* real = std::get_if<double>(&value)) return Value::Double(*real);
  return Value::String(std::string(std::get<Text>(value).text));
}

}  // namespace

// What execute() decided for one request, read by handle(); while layout stays null, the reply
// carries only the response code and device status.
struct SimulatedDevice::Answer {
  static Answer withCode(int responseCode) {
    Answer answer;
    answer.code = responseCode;
    return answer;
  }

  int code = 0;
  int transaction = 0;
  /// The layout of the reply, the device's layout cache's until the next request.
  const hart::TransactionLayout* layout = nullptr;
  /// No reply at all (command 11 with another tag).
  bool silent = false;
  /// Start again as after power-up once the reply is out.
  bool reset = false;
};

SimulatedDevice::SimulatedDevice(const std::filesystem::path& componentFile, DeviceOptions options)
    : process_(options.steady), stateFile_(options.stateFile) {
  // The host is opened, initialized and given its lookups before CommandLayouts is built over it.
  host_ = dd::host::openReferenceHost(componentFile);
  host_->initialize();
  host_->prepareLookups();
  layouts_ = std::make_unique<dd::device::CommandLayouts>(*host_);

  // Takes the first enumeration entry of a variable's type as its fixed identity byte; a variable
  // with no type or no entries fails construction with kInvalidData.
  const auto identity = [&](std::string_view name) -> std::uint8_t {
    const auto variable = host_->buildVariable(name);
    const auto& entries = variable->type() ? variable->type()->enumerations()
                                           : std::vector<dd::host::VarType::EnumEntry>{};
    if (entries.empty()) {
      throw dd::Error(dd::errc::kInvalidData, "pelora-sim",
                      "the description gives no value of " + std::string(name));
    }
    return static_cast<std::uint8_t>(entries.front().value);
  };
  manufacturerId_ = identity("manufacturer_id");
  deviceType_ = identity("device_type");
  // The other model replaces both identity bytes before they are stored, so the store and
  // uniqueAddress() both carry it.
  if (options.otherModel) std::tie(manufacturerId_, deviceType_) = *options.otherModel;
  host_->values().set("manufacturer_id", Value::Long(manufacturerId_));
  host_->values().set("device_type", Value::Long(deviceType_));

  // The status bytes are the bit-enumerated items of the first transaction's reply, from the third
  // item on; without a command 48 the list stays empty.
  if (const auto* status = layouts_->command(kReadAdditionalStatus)) {
    const auto layout = layouts_->layout(status->name, status->transactions.front().number);
    for (std::size_t i = 2; i < layout.reply.size(); ++i) {
      if (layout.reply[i].type == hart::DataType::BitEnumerated) {
        statusBytes_.push_back(layout.reply[i].name);
      }
    }
  }
  // Order matters: defaults go in first and status bytes are cleared, then loadState() overlays
  // stored configuration and faults (it needs statusBytes_ to check fault names), and powerUp()
  // comes last to reset volatiles and compute the dynamic values.
  for (const DefaultRow& row : deviceDefaults()) storeDefault(row.name, valueOf(row.value));
  for (const auto& name : statusBytes_) host_->values().set(name, Value::Long(0));
  statusByName_ = statusBytes_;
  std::sort(statusByName_.begin(), statusByName_.end());
  loadState(options);
  powerUp();
}

SimulatedDevice::~SimulatedDevice() = default;

// Returns the value as the variable's wire type carries it. It is converted to wire form, encoded
// into a scratch buffer only to prove it fits, then read back, so a stored value never holds more
// than the wire can send. Either failure becomes a StateError naming the variable.
Value SimulatedDevice::fitted(std::string_view name, const Value& value) const {
  const auto type = layouts_->variableType(name).first;
  auto wire = dd::device::toWire(value, type);
  if (!wire) {
    throw StateError("the value of " + std::string(name) + ": " + wire.error().message);
  }
  std::vector<std::uint8_t> scratch;
  if (auto fits = hart::encodeValue(type, layouts_->variableType(name).second, *wire, scratch);
      !fits) {
    throw StateError("the value of " + std::string(name) + ": " + fits.error().message);
  }
  return dd::device::fromWire(*wire, type);
}

void SimulatedDevice::storeDefault(std::string_view name, const Value& value) {
  host_->values().set(name, fitted(name, value));
}

void SimulatedDevice::loadState(const DeviceOptions& options) {
  StoredState stored;
  if (!stateFile_.empty()) {
    checkStateFileWritable(stateFile_);
    removeInterruptedSaves(stateFile_);
  }
  // A factory reset keeps only the stored device id and ignores a file that fails to read;
  // otherwise the whole file is taken and any read error propagates.
  const bool exists = !stateFile_.empty() && std::filesystem::exists(stateFile_);
  if (exists && options.factoryReset) {
    // Only the device id outlives a factory reset; a file the device cannot take is what a
    // reset gets rid of.
    try {
      stored.deviceId = readStateFile(stateFile_).deviceId;
    } catch (const StateError&) {
    }
  } else if (exists) {
    stored = readStateFile(stateFile_);
  }
  const auto where = [&](std::string_view what) {
    return (exists ? "state file " + stateFile_.string() : std::string("configuration")) + ": " +
           std::string(what);
  };

  // The option wins over the file, and the file over 1234567; 0xFFFFFF is the largest 24-bit id.
  const std::uint32_t id = options.deviceId.value_or(stored.deviceId.value_or(kDefaultDeviceId));
  if (id > kLargestDeviceId) throw StateError("the device id must be from 0 to 16777215");
  host_->values().set("device_id", Value::Long(static_cast<std::int32_t>(id)));
  deviceId_ = id;

  for (const auto& [name, value] : stored.configuration) {
    const DefaultRow* row = defaultRow(name);
    if (!row || row->keep != Keep::Configuration) {
      throw StateError(where("\"" + name + "\" is no configuration variable of this device"));
    }
    try {
      storeDefault(name, value);
    } catch (const StateError& e) {
      throw StateError(where(e.what()));
    }
  }
  // Checked once everything is in place: some ranges depend on a unit stored with them.
  for (const DefaultRow& row : deviceDefaults()) {
    if (row.keep != Keep::Configuration) continue;
    const Value current = host_->values().get(row.name);
    if (const auto check = dd::device::checkValue(*host_, row.name, current, true);
        !check.accepted()) {
      throw StateError(where(std::string(row.name) + ": " + check.reason));
    }
  }

  // Each fault is ORed into the byte's current bits, so stored and option faults on one byte
  // combine: stored 0x01 and --fault 0x04 give 0x05, while keptFaults_, which is what gets saved,
  // holds only 0x01.
  const auto addFaults = [&](const std::map<std::string, std::uint8_t>& faults, bool keep) {
    for (const auto& [name, bits] : faults) {
      if (std::find(statusBytes_.begin(), statusBytes_.end(), name) == statusBytes_.end()) {
        throw StateError("there is no status byte " + name + " (command 48 returns " +
                         statusBytes_.front() + " to " + statusBytes_.back() + ")");
      }
      if (keep) keptFaults_[name] = bits;
      host_->values().set(name, Value::Long(bits | static_cast<std::uint8_t>(number(name))));
    }
  };
  try {
    addFaults(stored.faults, true);
  } catch (const StateError& e) {
    throw StateError(where(e.what()));
  }
  try {
    addFaults(options.faults, false);
  } catch (const StateError& e) {
    throw OptionError(std::string("--fault: ") + e.what());
  }
  applyStartValues(options.startValues);
  configurationChanged_ = {stored.changedForSecondary, stored.changedForPrimary};
  // The file is rewritten only when it is new, after a factory reset, or when start values changed
  // it; an unchanged load leaves it as it was.
  const bool changed = !exists || options.factoryReset || !options.startValues.empty();
  if (!stateFile_.empty() && changed) writeStateFile(stateFile_, storedState());
}

// Start values are fitted before the check, so the value checked is the one stored; each is set as
// soon as it passes, so a later failure leaves the earlier ones in the store.
void SimulatedDevice::applyStartValues(const std::vector<StartValue>& values) {
  for (const auto& start : values) {
    if (!isConfiguration(start.variable)) {
      throw OptionError(start.option + ": " + start.variable +
                        " is no configuration variable of this device");
    }
    try {
      const Value value = fitted(start.variable, start.value);
      if (const auto check = dd::device::checkValue(*host_, start.variable, value, true);
          !check.accepted()) {
        throw OptionError(start.option + ": " + check.reason);
      }
      host_->values().set(start.variable, value);
    } catch (const OptionError&) {
      // OptionError derives from StateError, so it is caught first and passes through without a
      // second option prefix.
      throw;
    } catch (const StateError& e) {
      throw OptionError(start.option + ": " + e.what());
    }
  }
}

// A snapshot of what the state file holds: the device id, every configuration row's current value,
// the faults loaded from the file (not those from options) and both change flags.
StoredState SimulatedDevice::storedState() const {
  StoredState state;
  state.deviceId = deviceId_;
  for (const DefaultRow& row : deviceDefaults()) {
    if (row.keep == Keep::Configuration)
      state.configuration[std::string(row.name)] = value(row.name);
  }
  state.faults = keptFaults_;
  state.changedForSecondary = configurationChanged_[0];
  state.changedForPrimary = configurationChanged_[1];
  return state;
}

bool SimulatedDevice::save(const StoredState& next, const dd::device::CommandSummary& command) {
  // Without a state file every change is taken; a failed write leaves lastError_ describing it and
  // returns false instead of throwing.
  if (stateFile_.empty()) return true;
  try {
    writeStateFile(stateFile_, next);
    return true;
  } catch (const StateError& e) {
    lastError_ = "command " + std::to_string(command.number) + " (" + command.name +
                 ") changed nothing: " + e.what();
    return false;
  }
}

void SimulatedDevice::powerUp() {
  for (const DefaultRow& row : deviceDefaults()) {
    // Only volatile rows go back to their defaults; configuration rows keep their current values.
    if (row.keep == Keep::Volatile) storeDefault(row.name, valueOf(row.value));
  }
  process_.restart();
  coldStart_ = {true, true};
  refreshDynamics();
}

double SimulatedDevice::number(std::string_view name) const {
  // A value with no number, such as a string, reads as 0.
  return host_->values().get(name).number().value_or(0.0);
}

Value SimulatedDevice::value(std::string_view name) const {
  return host_->values().get(name);
}

void SimulatedDevice::setValue(std::string_view name, Value newValue) {
  host_->values().set(name, std::move(newValue));
}

std::uint8_t SimulatedDevice::pollingAddress() const {
  return static_cast<std::uint8_t>(number("polling_address"));
}

std::size_t SimulatedDevice::responsePreambles() const {
  return static_cast<std::size_t>(number("response_preambles"));
}

hart::Address SimulatedDevice::uniqueAddress() const {
  return hart::Address::unique(manufacturerId_, deviceType_, deviceId_);
}

void SimulatedDevice::refreshDynamics() {
  const ProcessReading reading = process_.now();
  const double lower = number("input_lower_value");
  const double upper = number("input_upper_value");
  const auto unit = [&](std::string_view name) { return static_cast<int>(number(name)); };

  host_->values().set(
      "sensor_value",
      Value::Single(static_cast<float>(inUnit(unit("prime_unit"), reading, lower, upper))));
  host_->values().set("sensor2_value", Value::Single(static_cast<float>(inUnit(
                                           unit("sensor2_digital_units"), reading, lower, upper))));
  // Percent of range uses the reading in input_units against input_lower_value..input_upper_value:
  // with input_units read as pH, range 4..10 and pH 7, (7 - 4) / 6 gives 50 %, hence 12 mA; an
  // empty range gives 0 %.
  const double inRangeUnit = inUnit(unit("input_units"), reading, lower, upper);
  const double percent = upper == lower ? 0.0 : 100.0 * (inRangeUnit - lower) / (upper - lower);
  host_->values().set("input_percent_range", Value::Single(static_cast<float>(percent)));

  const double simulated = number("simulation_value");
  const bool multidrop = pollingAddress() != 0;
  double current = 0;
  fixed_ = simulated != 0 || multidrop;
  saturated_ = false;
  // A nonzero simulated current takes precedence over the 4 mA multidrop current; both count as
  // fixed, and neither is flagged saturated, which only the computed current can be.
  if (simulated != 0) {
    current = simulated;
  } else if (multidrop) {
    current = kMultidropCurrentMa;
  } else {
    const LoopCurrent loop = loopCurrent(percent);
    current = loop.milliamperes;
    saturated_ = loop.saturated;
  }
  host_->values().set("analog_value", Value::Single(static_cast<float>(current)));
  host_->values().set("hold_status", Value::Long(number("manualhold") != 0 ? 1 : 0));
  // The limits are compared with the pH itself, whatever unit the primary value is shown in.
  outOfLimits_ =
      reading.ph < number("sensor_lower_limit") || reading.ph > number("sensor_upper_limit");
}

std::uint8_t SimulatedDevice::deviceStatus(bool primary) const {
  namespace bit = hart::device_status;
  std::uint8_t status = 0;
  // The arrays are indexed by the bool, so false picks [0], the secondary master's flag.
  if (configurationChanged_[primary]) status |= bit::kConfigurationChanged;
  if (coldStart_[primary]) status |= bit::kColdStart;
  if (anyStatusBitSet()) status |= bit::kMoreStatusAvailable;
  if (fixed_) status |= bit::kLoopCurrentFixed;
  if (saturated_) status |= bit::kLoopCurrentSaturated;
  if (outOfLimits_) status |= bit::kPrimaryOutOfLimits;
  return status;
}

bool SimulatedDevice::anyStatusBitSet() const {
  // The store keeps its names in order: where nothing sorts between two status bytes, the
  // entry after one is the next, and only a gap costs a lookup (which compares their long
  // common prefix again at every step of the tree).
  const auto& entries = host_->values().entries();
  auto at = entries.end();
  for (const auto& name : statusByName_) {
    if (at == entries.end() || at->first != name) at = entries.find(name);
    // A name missing from the store leaves at at end, so the next name is looked up afresh; a
    // missing byte counts as clear.
    if (at == entries.end()) continue;
    if (at->second.number().value_or(0.0) != 0) return true;
    ++at;
  }
  return false;
}

bool SimulatedDevice::addressedToMe(const hart::Frame& request) const {
  // A polling-address frame is this device's when the polling addresses match. A unique one is
  // this device's when it names the device, or, for command 11 only, when it is the broadcast
  // address, whose five bytes are zero apart from the top two bits of the first.
  if (!request.address.isUnique()) return request.address.pollingAddress() == pollingAddress();
  if (request.address.sameDevice(uniqueAddress())) return true;
  // Command 11 may go to the broadcast address: every device with that tag answers.
  const auto& bytes = request.address.bytes();
  const bool broadcast =
      (bytes[0] & 0x3F) == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0 && bytes[4] == 0;
  return broadcast && request.command == kReadUniqueIdentifierWithTag;
}

// Each early return leaves layout null, so the reply carries only the code; layout is set last,
// once every check and change has passed.
SimulatedDevice::Answer SimulatedDevice::execute(const hart::Frame& request, bool primary) {
  const auto* command = layouts_->command(request.command);
  if (!command) return Answer::withCode(kCommandNotImplemented);
  Answer answer;
  const auto chosen = command->requestTransaction(request.data).transaction;
  answer.transaction = chosen ? chosen->number : -1;
  if (answer.transaction < 0) {
    answer.code = listedCode(*command, {kTooFewDataBytes});
    return answer;
  }
  const auto* transaction = command->transaction(answer.transaction);

  // For an indexed transaction the index is decoded from the leading items and stored first,
  // because the layout of the rest follows the element it selects; LayoutCache then sees the
  // changed index value and lays the transaction out anew.
  if (transaction->indexPosition) {
    const auto leading = layouts_->requestUpToIndex(command->name, answer.transaction);
    auto decoded = hart::decodeItems(leading, request.data);
    if (!decoded) {
      answer.code = listedCode(*command, {decoded.error().code == hart::Errc::kTooFewDataBytes
                                              ? kTooFewDataBytes
                                              : answer::kInvalidSelection});
      return answer;
    }
    const auto& index = decoded->back();
    const Value selected = dd::device::fromWire(index.value, leading.back().type);
    // An index the description would refuse is answered as an invalid selection, and the stored
    // index stays as it was.
    if (!dd::device::checkValue(*host_, transaction->indexVariable, selected).accepted()) {
      answer.code = listedCode(*command, {answer::kInvalidSelection});
      return answer;
    }
    host_->values().set(transaction->indexVariable, selected);
  }

  const auto& layout = layoutCache_.layout(*layouts_, *command, answer.transaction);
  auto items = hart::decodeItems(layout.request, request.data);
  if (!items) {
    answer.code = listedCode(
        *command, {items.error().code == hart::Errc::kTooFewDataBytes ? kTooFewDataBytes
                                                                      : answer::kInvalidSelection});
    return answer;
  }

  const bool changesSomething = command->operation == hart::Operation::kWrite ||
                                command->number == kResetConfigurationChanged;
  // Write protect applies only to writes and command 38, and only where the command lists the
  // write-protected code; other commands go ahead even when protected.
  if (changesSomething && number("write_protect") == kWriteProtectOn &&
      command->responseCode(kWriteProtected)) {
    answer.code = kWriteProtected;
    return answer;
  }

  // Command 11 gets no reply at all when a tag item in the request differs from the device's tag.
  if (command->number == kReadUniqueIdentifierWithTag) {
    for (const auto& item : *items) {
      const auto& layoutItem = layout.request[item.position];
      if (layoutItem.name == "tag" &&
          !dd::device::sameValue(dd::device::fromWire(item.value, layoutItem.type), value("tag"))) {
        answer.silent = true;
        return answer;
      }
    }
  }

  if (command->operation == hart::Operation::kWrite) {
    answer.code = write(*command, layout, *items);
    // A write code the command does not list, or one listed as an error, ends here without data; a
    // listed warning goes on to a reply with data.
    if (answer.code != 0 && !command->responseCode(answer.code)) return answer;
    if (const auto* entry = command->responseCode(answer.code);
        entry && dd::device::isError(entry->type)) {
      return answer;
    }
  }
  if (command->number == kResetConfigurationChanged) {
    // Command 38 clears only the requesting master's flag, and only once the state file holds
    // that; a failed save keeps the flag set.
    StoredState next = storedState();
    (primary ? next.changedForPrimary : next.changedForSecondary) = false;
    if (!save(next, *command)) {
      answer.code = notSaved(*command);
      return answer;
    }
    configurationChanged_[primary] = false;
  }
  // The reset happens in handle() after the reply is built, so command 42 still answers from the
  // values before power-up.
  if (command->number == kDeviceReset) answer.reset = true;
  answer.layout = &layout;
  return answer;
}

// Checks every changeable item, then the device's own rules, and saves before applying, so a
// refused or unsaved write leaves the store untouched; it returns 0 or a listed warning code for a
// write that took effect.
int SimulatedDevice::write(const dd::device::CommandSummary& command,
                           const hart::TransactionLayout& layout,
                           const std::vector<hart::DecodedItem>& items) {
  std::vector<Change> changes;
  for (const auto& item : items) {
    const auto& layoutItem = layout.request[item.position];
    // Constant items and the index item carry nothing to store here.
    if (layoutItem.isConstant() || layoutItem.index) continue;
    const Value asked = dd::device::fromWire(item.value, layoutItem.type);
    // Informational items, and what the description does not let a host write through the
    // device's own commands, must say what the device holds; they change nothing.
    const bool keepsItsValue = layoutItem.info || (command.number >= kFirstDeviceSpecificCommand &&
                                                   !host_->buildVariable(layoutItem.name)
                                                        ->handling(dd::host::Variable::kWrite)
                                                        .value_or(true));
    // An info item, or in a device-specific command a variable whose write handling is false, must
    // repeat the held value, or the write is an invalid selection; a variable with no stated
    // handling counts as writable.
    if (keepsItsValue) {
      if (!dd::device::sameValue(asked, value(layoutItem.name))) {
        return listedCode(command, {answer::kInvalidSelection});
      }
      continue;
    }
    if (const int code = dd::device::checkValue(*host_, layoutItem.name, asked).code; code != 0) {
      return listedCode(command, {code, answer::kInvalidSelection});
    }
    changes.push_back({layoutItem.name, asked});
  }
  // applyDeviceRules sees the proposed changes and reads current values through value(). A code
  // the command does not list goes through listedCode, an error code ends the write, and a warning
  // lets it go on and is returned.
  const int rule = applyDeviceRules(command.number, changes,
                                    [this](std::string_view name) { return value(name); });
  if (rule != 0) {
    const auto* entry = command.responseCode(rule);
    if (!entry) return listedCode(command, {rule});
    if (dd::device::isError(entry->type)) return rule;
  }
  // The values are the device's only once the state file holds them: a write that cannot
  // be saved changes nothing.
  StoredState next = storedState();
  for (auto& change : changes) {
    change.value = fitted(change.name, change.value);
    // Only configuration variables enter the state file; other changed variables are set in memory
    // only.
    if (isConfiguration(change.name)) next.configuration[change.name] = change.value;
  }
  next.changedForPrimary = true;
  next.changedForSecondary = true;
  if (!save(next, command)) return notSaved(command);
  for (const auto& change : changes) host_->values().set(change.name, change.value);
  // Any accepted write raises the flag for both masters, even when only non-configuration values
  // changed; the counter is 16 bits and wraps.
  configurationChanged_ = {true, true};
  ++configurationChanges_;
  return rule;
}

std::optional<hart::Frame> SimulatedDevice::handle(const hart::Frame& request) {
  // Cleared first, so it only ever describes this request.
  lastError_.clear();
  if (request.type != hart::FrameType::Request || !addressedToMe(request)) return std::nullopt;
  const bool primary = request.address.primaryMaster();
  const auto* command = layouts_->command(request.command);

  Answer answer;
  try {
    // Any exception from execute() or the description becomes the device-specific-error code, with
    // its message in lastError_; the reply still goes out.
    answer = execute(request, primary);
  } catch (const std::exception& e) {
    // The description failed the device: say so as HART does.
    lastError_ = e.what();
    answer = Answer::withCode(answer::kDeviceSpecificError);
  }
  // Nobody reads the diagnostics of the device's builds; kept, they would grow with every
  // request (a command whose element index holds no value yet writes lines at each build).
  host_->log().clear();
  // A silent answer still has the log cleared, but it sends nothing and leaves cold start and
  // last_ as they were.
  if (answer.silent) return std::nullopt;

  // Dynamic values are refreshed before the status byte and the reply are made, so both show the
  // process as of this reply. response_code and device_status are stored because the reply layout
  // encodes its items by name from the store.
  refreshDynamics();
  const std::uint8_t status = deviceStatus(primary);
  host_->values().set("response_code", Value::Long(answer.code));
  host_->values().set("device_status", Value::Long(status));

  hart::Frame reply;
  reply.type = hart::FrameType::Reply;
  reply.address = request.address.withBurstMode(false);
  reply.command = request.command;
  const auto* entry = command ? command->responseCode(answer.code) : nullptr;
  const bool withData =
      answer.layout && (answer.code == 0 || (entry && !dd::device::isError(entry->type)));
  // Data follows only with a layout and code 0 or a listed non-error code; a variable that cannot
  // be put on the wire turns the answer into a device-specific error without data.
  if (withData) {
    auto data = hart::encodeItems(answer.layout->reply, [this](const hart::LayoutItem& item) {
      auto wire = dd::device::toWire(value(item.name), item.type);
      return wire ? std::optional<hart::WireValue>(std::move(*wire)) : std::nullopt;
    });
    if (data) {
      reply.data = std::move(*data);
    } else {
      lastError_ = data.error().message;
      answer.code = answer::kDeviceSpecificError;
    }
  }
  if (reply.data.empty()) {
    // Without data, the reply is the two bytes response code and device status.
    reply.data = {static_cast<std::uint8_t>(answer.code), status};
  }
  // Cold start clears for this master only after it has been reported in a reply to it.
  coldStart_[primary] = false;
  last_ = Exchange{request.command, answer.transaction, answer.code,
                   command ? command->name : std::string()};
  // powerUp() runs after the reply has been built from the values before it.
  if (answer.reset) powerUp();
  return reply;
}

}  // namespace pelora_sim

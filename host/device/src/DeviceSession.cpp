/*
 * Talks to one device over a hart::Link, using the command layouts of the loaded description. The
 * device is found and checked with command 0 (identify, scanAddresses), and then commands are sent
 * and variables read and written. Every exchange lays out its request from the host's value store
 * (prepare), sends it, and decodes the reply (takeReply), which stores each non-INFO reply value.
 * Any failure goes through fail: layout errors become RequestRefused and are not counted, while
 * link and device errors become DeviceError, are counted, and set the last-communication status to
 * 1. identify sets universalOnly_, which allowed() uses to limit every later send, read plan and
 * write plan, and it switches address_ from the polling to the unique address.
 */
#include "device/DeviceSession.hpp"

#include <algorithm>
#include <charconv>
#include <deque>
#include <optional>

#include "device/CommandTransactions.hpp"
#include "device/ValueChecks.hpp"
#include "device/WireValues.hpp"
#include "device/WritePlan.hpp"
#include "hart/DataType.hpp"
#include "host/DisplayText.hpp"
#include "hostmodel/Error.hpp"

namespace dd::device {
namespace {

// The host's own record of whether its last exchange with the device went through.
constexpr std::string_view kLastCommunication = "__ZEL__LASTCOMMUNICATIONSTATUS";
// Commands numbered up to this one count as universal; allowed() admits only these while
// universalOnly_ is set.
constexpr int kLastUniversalCommand = 30;
constexpr int kReadUniqueIdentifier = 0;

// Returns the first reply value with this name, truncated to int. A missing name or a value with
// no number reads as 0, so an absent field never fails the caller.
int wholeIn(const CommandReply& reply, std::string_view name) {
  for (const auto& item : reply.values) {
    if (item.name == name) return static_cast<int>(item.value.number().value_or(0));
  }
  return 0;
}

// The errors of laying out a request: found before anything is sent.
bool isRequestError(hart::Errc code) {
  // fail() uses this split: these codes throw RequestRefused without counting a transaction or
  // touching the last-communication status.
  switch (code) {
    case hart::Errc::kValueOutOfRange:
    case hart::Errc::kWrongValueKind:
    case hart::Errc::kBadCharacter:
    case hart::Errc::kTextTooLong:
    case hart::Errc::kBadDate:
    case hart::Errc::kMissingValue:
    case hart::Errc::kBadLayout:
      return true;
    default:
      return false;
  }
}

// Takes the first enumeration entry of the variable's type as the described value. It returns -1
// when there is no type or no entries, and -1 then never equals an identity read from a device.
int firstEntry(host::ReferenceHost& host, std::string_view name) {
  const auto variable = host.buildVariable(name);
  const auto& type = variable->type();
  if (!type || type->enumerations().empty()) return -1;
  return type->enumerations().front().value;
}

// The whole text must parse as hex: "1A" gives 26, while "1G" and an empty text give nullopt.
std::optional<int> hexPair(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Builds text such as "manufacturer 26 (name), device type 5, device revision 3". The name is cut
// at its first '|' and left out when the table has none; the revision part appears only when one
// is given.
std::string identityText(host::ReferenceHost& host, int manufacturer, int deviceType,
                         std::optional<int> revision) {
  std::string text = "manufacturer " + std::to_string(manufacturer);
  if (const std::string name = manufacturerName(host, manufacturer); !name.empty()) {
    text += " (" + name.substr(0, name.find('|')) + ")";
  }
  text += ", device type " + std::to_string(deviceType);
  if (revision) text += ", device revision " + std::to_string(*revision);
  return text;
}

}  // namespace

// The hardware byte holds the revision in its upper five bits and the signalling code in its lower
// three: 0x2A (42) gives revision 5 and signalling 2.
Command0Fields command0Fields(int hardwareByte, int universalRevision,
                              std::span<const std::uint8_t> appended) {
  Command0Fields fields{.hardwareRevision = hardwareByte >> 3,
                        .physicalSignaling = hardwareByte & 0x07,
                        .hart7 = std::nullopt};
  // HART 7 appends ten bytes; a host that knows them reads them, another ignores them.
  constexpr std::size_t kHart7Fields = 10;
  // Fewer than ten appended bytes, or a revision below 7, leaves hart7 empty; bytes past the tenth
  // are ignored.
  if (universalRevision >= 7 && appended.size() >= kHart7Fields) {
    const auto& e = appended;
    fields.hart7 = Hart7Identity{
        .responsePreambles = e[0],
        .maxDeviceVariables = e[1],
        .configurationChangeCounter = (e[2] << 8) | e[3],
        .extendedStatus = e[4],
        .manufacturerCode = (e[5] << 8) | e[6],
        .privateLabelCode = (e[7] << 8) | e[8],
        .deviceProfile = e[9],
    };
  }
  return fields;
}

// Gives nullopt for a communication error, a status-only reply or an error-type response code;
// after that, any field the reply lacks reads as 0.
std::optional<DeviceIdentity> identityFrom(const CommandReply& reply, int pollingAddress) {
  if (reply.status.communicationError || reply.statusOnly ||
      (reply.responseCode && isError(reply.responseCode->type))) {
    return std::nullopt;
  }
  DeviceIdentity identity;
  identity.manufacturer = wholeIn(reply, "manufacturer_id");
  identity.deviceType = wholeIn(reply, "device_type");
  identity.deviceRevision = wholeIn(reply, "transmitter_revision");
  identity.universalRevision = wholeIn(reply, "universal_revision");
  identity.softwareRevision = wholeIn(reply, "software_revision");
  const auto fields =
      command0Fields(wholeIn(reply, "hardware_revision"), identity.universalRevision, reply.extra);
  identity.hardwareRevision = fields.hardwareRevision;
  identity.physicalSignaling = fields.physicalSignaling;
  identity.hart7 = fields.hart7;
  identity.requestPreambles = wholeIn(reply, "request_preambles");
  identity.flags = wholeIn(reply, "device_flags");
  identity.deviceId = static_cast<std::uint32_t>(wholeIn(reply, "device_id"));
  identity.pollingAddress = pollingAddress;
  // The casts keep only the low eight bits of the manufacturer and device type.
  identity.address =
      hart::Address::unique(static_cast<std::uint8_t>(identity.manufacturer),
                            static_cast<std::uint8_t>(identity.deviceType), identity.deviceId);
  return identity;
}

// Polls each address from first to last inclusive, giving no stored values to the request. A
// timeout means no device and moves on; any other link error throws. A reply that is not an
// identity is skipped. progress is called before each address, and first > last gives an empty
// list.
std::vector<DeviceIdentity> scanAddresses(CommandLayouts& layouts, hart::Link& link, int first,
                                          int last, const std::function<void(int)>& progress) {
  const auto* command = layouts.command(kReadUniqueIdentifier);
  if (!command) throw RequestRefused("the description has no command 0");
  std::vector<DeviceIdentity> found;
  for (int address = first; address <= last; ++address) {
    if (progress) progress(address);
    auto reply = exchange(layouts, link, hart::Address::polling(static_cast<std::uint8_t>(address)),
                          command->name, command->transactions.front().number,
                          [](std::string_view) { return std::nullopt; });
    if (!reply) {
      if (reply.error().code == hart::Errc::kTimeout) continue;
      throw DeviceError(reply.error().code, "polling address " + std::to_string(address) + ": " +
                                                reply.error().message);
    }
    if (auto identity = identityFrom(*reply, address)) found.push_back(*identity);
  }
  return found;
}

// When the two leading hex pairs do not match the described manufacturer and device type, both
// revisions stay empty. identify then compares no device revision.
DescribedDevice describedDevice(host::ReferenceHost& host) {
  DescribedDevice described;
  described.manufacturer = firstEntry(host, "manufacturer_id");
  described.deviceType = firstEntry(host, "device_type");
  // "ZELQRN_V11980101.dll": V, then manufacturer, device type, device revision and
  // description revision, two hex digits each.
  if (const auto& information = host.kernelInformation()) {
    const std::string server = information->ServerName();
    // Needs eight characters after "_V". A server name without them leaves component empty as well
    // as the revisions.
    if (const auto at = server.find("_V"); at != std::string::npos && server.size() >= at + 10) {
      const std::string_view code = std::string_view(server).substr(at + 2, 8);
      if (hexPair(code.substr(0, 2)) == described.manufacturer &&
          hexPair(code.substr(2, 2)) == described.deviceType) {
        described.deviceRevision = hexPair(code.substr(4, 2));
        described.descriptionRevision = hexPair(code.substr(6, 2));
      }
      const auto slash = server.find_last_of("/\\");
      const std::string file = slash == std::string::npos ? server : server.substr(slash + 1);
      // The component is the file name without its directory, cut at its first '.'.
      described.component = file.substr(0, file.find('.'));
    }
  }
  return described;
}

// Returns an empty string when the table variable, its type, the entry for code or that entry's
// description is missing.
std::string codeTableName(host::ReferenceHost& host, std::string_view table, int code) {
  const auto variable = host.variable(std::string(table));
  if (!variable || !variable->type()) return {};
  const auto entry = variable->type()->enumeration(code);
  return entry && entry->description() ? *entry->description() : std::string();
}

std::string manufacturerName(host::ReferenceHost& host, int code) {
  return codeTableName(host, "company_identification_code", code);
}

// The session starts at the polling address; identify later moves it to the device's unique
// address.
DeviceSession::DeviceSession(host::ReferenceHost& host, std::unique_ptr<hart::Link> link,
                             std::uint8_t pollingAddress)
    : host_(host),
      layouts_(host),
      link_(std::move(link)),
      address_(hart::Address::polling(pollingAddress)) {}

// Admits every command until identify has found a device that differs from the description while
// universalOnly was asked.
bool DeviceSession::allowed(const CommandSummary& command) const {
  return !universalOnly_ || command.number <= kLastUniversalCommand;
}

// Does not check allowed(); send() checks it, and identify and write use commands already checked
// or planned under it.
CommandReply DeviceSession::exchangeNow(const CommandSummary& command, int transaction) {
  auto prepared = prepare(command, transaction);
  return takeReply(prepared, link_->transact(prepared.frame));
}

// Names absent from the store are given to the layout as nullopt. fail() always throws, so the
// dereference is reached only on success.
PreparedRequest DeviceSession::prepare(const CommandSummary& command, int transaction) {
  auto& store = host_.values();
  auto prepared = prepareRequest(layouts_, address_, command.name, transaction,
                                 [&store](std::string_view name) -> std::optional<Value> {
                                   if (!store.contains(name)) return std::nullopt;
                                   return store.get(name);
                                 });
  if (!prepared) fail(command, prepared.error());
  return std::move(*prepared);
}

// A link or decode failure goes to fail(). On success, the transaction is counted, the status is
// set to 0, and every non-INFO reply value overwrites the store.
CommandReply DeviceSession::takeReply(PreparedRequest& prepared,
                                      const hart::Result<hart::Frame>& frame) {
  if (!frame) fail(*prepared.command, frame.error());
  auto reply = decodeCommandReply(*prepared.command, std::move(prepared.layout), frame->data);
  if (!reply) fail(*prepared.command, reply.error());
  auto& store = host_.values();
  ++transactions_;
  store.set(kLastCommunication, Value::Integer(0));
  for (const auto& item : reply->values) {
    if (!item.info) store.set(item.name, item.value);
  }
  return std::move(*reply);
}

// Always throws.
void DeviceSession::fail(const CommandSummary& command, const hart::Error& error) {
  if (isRequestError(error.code)) throw RequestRefused(command.name + ": " + error.message);
  ++transactions_;
  host_.values().set(kLastCommunication, Value::Integer(1));
  throw DeviceError(error.code, command.name + ": " + error.message);
}

// Sends command 0 at a polling address, checks the reply, and compares the identity with the
// described device. A mismatch throws WrongDevice unless universalOnly is asked, in which case
// later commands are limited to universal ones. A match lifts that limit even when it is asked.
const DeviceIdentity& DeviceSession::identify(bool universalOnly) {
  const auto* command = layouts_.command(kReadUniqueIdentifier);
  if (!command) throw RequestRefused("the description has no command 0");
  // A session already at a unique address goes back to the polling address it was identified at;
  // otherwise the current polling address is used.
  const std::uint8_t polling = address_.isUnique() && identity_
                                   ? static_cast<std::uint8_t>(identity_->pollingAddress)
                                   : address_.pollingAddress();
  // Set before sending, so a failed command 0 leaves the session at its polling address.
  address_ = hart::Address::polling(polling);
  const std::string nobody = "no device answered at polling address " + std::to_string(polling);
  std::optional<CommandReply> answered;
  try {
    answered = exchangeNow(*command, command->transactions.front().number);
  } catch (const DeviceError& e) {
    // Command 0 at a polling address is how a host finds a device: silence there means
    // that none is at that address, whatever the link says about its waiting.
    if (e.code() == hart::Errc::kTimeout)
      throw DeviceError(e.code(), nobody + " (" + e.what() + ")");
    throw;
  }
  const CommandReply& reply = *answered;
  if (reply.status.communicationError) {
    // A device reports errors of the line it heard; a summary with no such error in it
    // (reserved bits only) comes from a gateway that found no device to pass the request to.
    constexpr std::uint8_t kLineErrors = 0x40 | 0x20 | 0x10 | 0x08 | 0x02;
    if ((reply.status.responseCode & kLineErrors) == 0) {
      throw DeviceError(hart::Errc::kRefused,
                        nobody + " (the answer held the communication error summary " +
                            hart::communicationErrorText(reply.status.responseCode) + ")");
    }
    throw DeviceError(hart::Errc::kRefused,
                      "the device did not understand command 0 (" +
                          hart::communicationErrorText(reply.status.responseCode) + ")");
  }
  // A device that answers with status only, or with an error response code, is refused.
  if (reply.statusOnly || (reply.responseCode && isError(reply.responseCode->type))) {
    throw DeviceError(hart::Errc::kRefused, "the device answered command 0 with response code " +
                                                std::to_string(reply.status.responseCode));
  }
  // Cannot be empty: identityFrom refuses only the three cases already thrown above.
  DeviceIdentity identity = *identityFrom(reply, polling);
  const DescribedDevice described = describedDevice(host_);
  // The device revision is compared only when describedDevice found one in the server name.
  const bool same =
      identity.manufacturer == described.manufacturer &&
      identity.deviceType == described.deviceType &&
      (!described.deviceRevision || identity.deviceRevision == *described.deviceRevision);
  if (!same && !universalOnly) {
    throw WrongDevice(
        "the device is " +
        identityText(host_, identity.manufacturer, identity.deviceType, identity.deviceRevision) +
        ", not the " +
        identityText(host_, described.manufacturer, described.deviceType,
                     described.deviceRevision) +
        " of this description");
  }
  // Set before address_ and identity_ so that a later identify and every allowed() check see the
  // new limit.
  universalOnly_ = universalOnly && !same;
  address_ = identity.address;
  identity_ = identity;
  return *identity_;
}

CommandReply DeviceSession::send(std::string_view command, int transaction) {
  const CommandSummary* summary = layouts_.command(command);
  if (!summary) throw RequestRefused("there is no command " + host::quotedText(command));
  if (!allowed(*summary)) {
    throw RequestRefused(summary->name +
                         " is not a universal command, and the device is not the "
                         "one this description describes");
  }
  return exchangeNow(*summary, transaction);
}

// Tries the command's transactions in order and sends the first whose non-constant request items
// all have values in the store. An Error thrown inside the try moves on to the next transaction.
CommandReply DeviceSession::sendNumber(int number) {
  const CommandSummary* summary = layouts_.command(number);
  if (!summary) throw RequestRefused("the description has no command " + std::to_string(number));
  const auto& store = host_.values();
  for (const auto& transaction : summary->transactions) {
    try {
      const auto layout = layouts_.layout(summary->name, transaction.number);
      const bool filled = std::all_of(layout.request.begin(), layout.request.end(),
                                      [&](const hart::LayoutItem& item) {
                                        return item.isConstant() || store.contains(item.name);
                                      });
      if (filled) return send(summary->name, transaction.number);
    } catch (const Error&) {
      continue;  // an element the host's index does not select
    }
  }
  throw RequestRefused("the host holds no values for a request of " + summary->name);
}

std::vector<ReadStep> DeviceSession::read(const std::vector<std::string>& names) {
  auto partial = readPlanned(names, true);
  return std::move(partial.steps);
}

DeviceSession::PartialRead DeviceSession::readWhatCanBeRead(const std::vector<std::string>& names) {
  return readPlanned(names, false);
}

// Unknown names are refused before any planning. The plan cache is keyed by 1 or 0 for
// universalOnly_, so a plan made under one filter is never reused under the other.
DeviceSession::PartialRead DeviceSession::readPlanned(const std::vector<std::string>& names,
                                                      bool all) {
  for (const auto& name : names) {
    if (!host_.variable(name))
      throw RequestRefused("there is no variable " + host::quotedText(name));
  }
  const auto plan = plans_.plan(layouts_, names, universalOnly_ ? 1 : 0,
                                [this](const CommandSummary& command) { return allowed(command); });
  if (all && !plan.unreadable.empty()) {
    std::string list;
    // Joins the names with ", ".
    for (const auto& name : plan.unreadable) list += (list.empty() ? "" : ", ") + name;
    throw RequestRefused("no read command " +
                         std::string(universalOnly_ ? "of the universal set " : "") + "carries " +
                         list);
  }
  PartialRead done{{}, plan.unreadable};
  // The index that selects each element is put back after the reads, so that the plan,
  // made under it, holds for the next read of the same variables.
  std::deque<ValueGuard> indexes;
  std::vector<std::string> guarded;
  // Batching needs a link that carries several commands per message, more than one read, and every
  // planned command present and allowed; otherwise each read goes out alone through send().
  const bool batched = link_->commandsPerMessage() > 1 && plan.reads.size() > 1 &&
                       std::all_of(plan.reads.begin(), plan.reads.end(),
                                   [this](const PlannedRead& read) {
                                     const auto* summary = layouts_.command(read.command);
                                     return summary != nullptr && allowed(*summary);
                                   });
  std::vector<PreparedRequest> prepared;
  for (const auto& read : plan.reads) {
    // The index is set before the request is laid out, so each batched frame carries its own
    // read's index even when two reads share one index variable.
    if (read.index) {
      // One guard per distinct index variable: guarded and indexes stay in step, so the position
      // of a name in guarded is the position of its guard.
      if (std::find(guarded.begin(), guarded.end(), read.indexVariable) == guarded.end()) {
        guarded.push_back(read.indexVariable);
        indexes.emplace_back(host_.values());
      }
      const auto at = std::find(guarded.begin(), guarded.end(), read.indexVariable);
      indexes[static_cast<std::size_t>(at - guarded.begin())].set(read.indexVariable, *read.index);
    }
    if (!batched) {
      // A failing send throws here, and the steps already done are lost with the return value.
      done.steps.push_back({read, send(read.command, read.transaction)});
      continue;
    }
    // `batched` holds only where every read's command is there and allowed.
    prepared.push_back(prepare(*layouts_.command(read.command), read.transaction));
  }
  if (batched) {
    // The requests were laid out under the same values as one by one; a link that carries
    // several commands in a message sends them in fewer round trips, and the replies are
    // taken in order, so that a failure ends the read where it would have.
    std::vector<hart::Frame> frames;
    frames.reserve(prepared.size());
    for (const auto& request : prepared) frames.push_back(request.frame);
    // replies[i] is taken with prepared[i] and plan.reads[i], in plan order.
    const auto replies = link_->transactAll(frames);
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      // takeReply throws at the first failed reply, so the replies after it are not stored.
      done.steps.push_back({plan.reads[i], takeReply(prepared[i], replies[i])});
    }
  }
  return done;
}

// Refuses unknown names and unchecked values, plans a write under allowed(), then reads the
// request's other items the store lacks. It then sets the plan's index and sends. The store keeps
// the written value only when the reply carries it back.
WriteOutcome DeviceSession::write(std::string_view name, const Value& value) {
  if (!host_.variable(name)) throw RequestRefused("there is no variable " + host::quotedText(name));
  if (const auto check = checkValue(host_, name, value); !check.accepted()) {
    throw RequestRefused(std::string(name) + ": " + check.reason);
  }

  const auto plan =
      planWrite(layouts_, name, [this](const CommandSummary& command) { return allowed(command); });
  // readOnly tells apart a variable that a command carries but may not write from one that no
  // allowed command carries.
  if (!plan.write && plan.readOnly) {
    throw RequestRefused(std::string(name) +
                         " is read-only: the device's own commands carry it, "
                         "but its handling does not allow writing it");
  }
  if (!plan.write) {
    throw RequestRefused("no write command " +
                         std::string(universalOnly_ ? "of the universal set " : "") + "carries " +
                         std::string(name));
  }
  const PlannedWrite& best = *plan.write;
  auto& store = host_.values();
  std::vector<std::string> unknown;
  // Collects the other request items that the store has no value for; these are read from the
  // device first.
  for (const auto& other : best.others) {
    if (!store.contains(other)) unknown.push_back(other);
  }
  // A value that does not fit its item is refused before the reads that fill the other
  // items, so that nothing is sent; without such reads, laying out the request refuses it.
  if (!unknown.empty()) {
    if (const auto why = wireMisfit(layouts_, name, value)) {
      throw RequestRefused(std::string(name) + ": " + *why);
    }
  }

  WriteOutcome outcome;
  outcome.command = best.command->name;
  outcome.transaction = best.transaction;
  // read() throws if any of them has no read command, before anything is written.
  if (!unknown.empty()) outcome.readsFirst = read(unknown);
  // Set directly rather than through a guard, so the index stays after the write.
  if (best.index) store.set(best.indexVariable, *best.index);

  // The value goes out in the request; the store takes what the device answers.
  const bool had = store.contains(name);
  const Value before = store.get(name);
  store.set(name, value);
  try {
    outcome.reply = exchangeNow(*best.command, best.transaction);
  } catch (...) {
    // On any failure the store goes back to what it held, so the unsent or refused value is not
    // kept.
    had ? store.set(name, before) : store.erase(name);
    throw;
  }
  outcome.answered.reset();
  for (const auto& item : outcome.reply.values) {
    // takeReply has already stored the device's value over the one sent; the last matching
    // non-INFO item wins.
    if (item.name == name && !item.info) outcome.answered = item.value;
  }
  // A reply that does not carry the variable restores the store, so it never keeps a value the
  // device did not confirm.
  if (!outcome.answered) had ? store.set(name, before) : store.erase(name);
  return outcome;
}

}  // namespace dd::device

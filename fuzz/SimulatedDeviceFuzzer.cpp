// Requests to the simulated transmitter: what any host on the line or the network sends.
//
// Input: a request built from its bytes (a selector that mostly picks one of the
// description's commands, else takes the next byte as the command number; a byte for the
// address; the rest the data), and, when the whole input is a frame, that frame too. The
// commands are those the device reads from the description at start, in ascending number,
// so a command added to the description is fuzzed as it is.
//
// Before each input the device's memory is put back as it was after power-up and the
// configuration-changed flags are cleared, so that an input fails the same way on its own.
//
// Properties: the device answers every request addressed to it (but command 11 with
// another tag) and no other; a reply is a reply to that command and address, re-encodes
// with its preambles, decodes to itself, and a host decodes its data by the layout of the
// transaction it answers; nothing inside the device fails while answering, and what it keeps
// does not grow with each request.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuiltFiles.hpp"
#include "Check.hpp"
#include "Frames.hpp"
#include "SimulatedDevice.hpp"
#include "hart/Frame.hpp"
#include "hart/Reply.hpp"
#include "hostmodel/Error.hpp"

namespace {

namespace hart = dd::hart;
using dd::fuzz::expect;
using dd::fuzz::fail;
using Bytes = std::span<const std::uint8_t>;

// Selectors below this pick one of the description's commands; the others take the next
// byte as the number.
constexpr std::uint8_t kDescribedSelectors = 230;
constexpr std::uint8_t kReadUniqueIdentifierWithTag = 11;
constexpr std::uint8_t kResetConfigurationChanged = 38;
constexpr std::size_t kMaxData = 255;

struct Device {
  std::unique_ptr<pelora_sim::SimulatedDevice> device;
  /// The numbers of the description's commands, ascending.
  std::vector<std::uint8_t> commands;
  dd::host::ValueStore::Entries afterPowerUp;
  bool configurationChanged = false;
};

// Made once and kept to the end: the device holds the loaded component.
Device* sim = nullptr;

dd::host::ValueStore& memory() {
  return sim->device->layouts().host().values();
}

// Only what differs is touched: the device changes a few values a request.
void putBack() {
  auto& store = memory();
  std::vector<std::string> added;
  for (const auto& [name, value] : store.entries()) {
    if (!sim->afterPowerUp.contains(name)) added.push_back(name);
  }
  for (const auto& name : added) store.erase(name);
  for (const auto& [name, value] : sim->afterPowerUp) {
    const auto& entries = store.entries();
    if (const auto it = entries.find(name); it == entries.end() || !(it->second == value)) {
      store.set(name, value);
    }
  }
}

hart::Frame frameTo(const hart::Address& address, std::uint8_t command) {
  hart::Frame request;
  request.address = address;
  request.command = command;
  return request;
}

// The device as it was after power-up: memory, cold start and configuration flags.
void restart() {
  putBack();
  if (sim->configurationChanged) {
    for (const bool primary : {true, false}) {
      sim->device->handle(frameTo(hart::Address::polling(0, primary), kResetConfigurationChanged));
    }
    sim->configurationChanged = false;
    putBack();
  }
  sim->device->powerUp();
}

bool addressedToDevice(const hart::Frame& request) {
  if (request.type != hart::FrameType::Request) return false;
  const auto& address = request.address;
  if (!address.isUnique()) return address.pollingAddress() == sim->device->pollingAddress();
  return address.sameDevice(sim->device->uniqueAddress());
}

void answer(const hart::Frame& request) {
  auto& device = *sim->device;
  const std::string errorBefore = device.lastError();
  const auto& log = device.layouts().host().log();
  const std::size_t linesBefore = log.lines().size();
  const auto reply = device.handle(request);
  if (device.lastError() != errorBefore) fail("the device failed inside: " + device.lastError());
  expect(log.lines().size() <= linesBefore, "the device keeps diagnostics of every request");
  if (!reply) {
    expect(!addressedToDevice(request) || request.command == kReadUniqueIdentifierWithTag,
           "the device did not answer a request to it");
    return;
  }
  expect(request.type == hart::FrameType::Request, "the device answered a frame not a request");
  expect(reply->type == hart::FrameType::Reply && reply->command == request.command &&
             reply->address.sameDevice(request.address) &&
             reply->address.primaryMaster() == request.address.primaryMaster(),
         "a reply to another command or address");
  expect(reply->data.size() >= 2, "a reply without its status bytes");
  const auto preambles = device.responsePreambles();
  const auto bytes = hart::encodeFrame(*reply, preambles);
  if (!bytes) fail("a reply does not encode: " + bytes.error().message);
  const auto again = hart::decodeFrame(*bytes);
  expect(again && dd::fuzz::sameFrame(*again, *reply), "a reply decodes to another frame");
  if ((reply->data[1] & hart::device_status::kConfigurationChanged) != 0) {
    sim->configurationChanged = true;
  }

  // A host reads the data by the layout of the transaction the device answered.
  const auto& exchange = device.lastExchange();
  if (reply->data.size() > 2 && exchange && !exchange->commandName.empty()) {
    const auto layout = device.layouts().layout(exchange->commandName, exchange->transaction);
    const auto decoded = hart::decodeReply(layout, reply->data);
    if (!decoded) fail("a host cannot read the device's reply: " + decoded.error().message);
    expect(decoded->extraBytes == 0 && !decoded->statusOnly, "a reply that is not its layout");
  }
}

hart::Address addressFrom(std::uint8_t form) {
  const bool primary = (form & 0x01) != 0;
  const auto parameter = static_cast<std::uint8_t>(form >> 3);
  const auto& device = *sim->device;
  switch ((form >> 1) & 0x03) {
    case 0:
      return hart::Address::polling(0, primary);
    case 1:
      return device.uniqueAddress().withPrimaryMaster(primary).withBurstMode(parameter & 1);
    case 2:
      return hart::Address::polling(parameter, primary);
    default: {
      // The broadcast address, or a device that differs in its id.
      if ((parameter & 1) == 0) return hart::Address::unique(0, 0, 0, primary);
      auto bytes = device.uniqueAddress().bytes();
      bytes[4] = static_cast<std::uint8_t>(bytes[4] ^ parameter);
      return hart::Address::fromUniqueBytes(bytes).withPrimaryMaster(primary);
    }
  }
}

std::optional<hart::Frame> requestFrom(Bytes input) {
  std::size_t at = 0;
  if (at >= input.size()) return std::nullopt;
  const std::uint8_t selector = input[at++];
  std::uint8_t command = 0;
  if (selector < kDescribedSelectors) {
    command = sim->commands[selector % sim->commands.size()];
  } else {
    if (at >= input.size()) return std::nullopt;
    command = input[at++];
  }
  if (at >= input.size()) return std::nullopt;
  hart::Frame request = frameTo(addressFrom(input[at++]), command);
  const auto data = input.subspan(at, std::min(kMaxData, input.size() - at));
  request.data.assign(data.begin(), data.end());
  return request;
}

// The numbers of the commands the device reads from its description, ascending, so that an
// input picks the same command whatever order the description lists them in. A request
// carries its command in one byte; a command numbered beyond it is left out, and said so.
std::vector<std::uint8_t> describedCommands(pelora_sim::SimulatedDevice& device) {
  std::vector<std::uint8_t> numbers;
  for (const auto& command : device.layouts().commands()) {
    if (command.number < 0 || command.number > 255) {
      std::fprintf(stderr, "simulated device fuzzer: command %d (%s) left out: beyond one byte\n",
                   command.number, command.name.c_str());
      continue;
    }
    numbers.push_back(static_cast<std::uint8_t>(command.number));
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  if (numbers.empty()) throw std::runtime_error("the description has no command to send");
  return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  try {
    pelora_sim::DeviceOptions options;
    options.steady = true;
    auto device = std::make_unique<Device>();
    device->device =
        std::make_unique<pelora_sim::SimulatedDevice>(dd::built::kComponentFile, options);
    device->commands = describedCommands(*device->device);
    std::fprintf(stderr, "simulated device fuzzer: %zu commands of the description\n",
                 device->commands.size());
    device->afterPowerUp = device->device->layouts().host().values().entries();
    sim = device.release();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "simulated device fuzzer: cannot start the device: %s\n", e.what());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes input(data, size);
  restart();
  if (const auto frame = hart::decodeFrame(input)) answer(*frame);
  if (const auto request = requestFrom(input)) answer(*request);
  return 0;
}

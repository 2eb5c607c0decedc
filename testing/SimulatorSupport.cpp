/*
 * Runs a simulated device on a background thread and serves it over HART-IP on TCP and UDP and
 * over a pseudo-terminal, for tests to talk to. RunningSimulator's constructor builds the device
 * and both servers on that thread and waits until they are up or setup has failed. Its destructor
 * stops them from inside the thread's io context and joins. openLink connects a hart::Link to one
 * endpoint, and DeviceClient pairs a link with a reference host whose command layouts encode
 * requests and decode replies. identify moves the client from polling address 0 to the device's
 * unique address.
 */
#include "SimulatorSupport.hpp"

#include <cmath>

#include "device/WireValues.hpp"

namespace dd::testing {

// All setup happens on the thread, and the constructor blocks on `ready`, so ports and the pty
// path are set when it returns; `ready` is captured by reference and is not touched after
// set_value or set_exception.
RunningSimulator::RunningSimulator(pelora_sim::DeviceOptions options, hart::HartIpServerOptions ip,
                                   hart::SerialServerOptions serial) {
  std::promise<void> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, options, ip, serial, &ready]() mutable {
    try {
      device_ = std::make_unique<pelora_sim::SimulatedDevice>(componentFile(), options);
      // One handler serves both servers, so every request reaches the same device.
      const auto handler = [this](const hart::Frame& request) { return device_->handle(request); };
      // As pelora-sim: Direct PDU goes to the device, the audit log counts its changes.
      if (!ip.deviceAddress) ip.deviceAddress = [this] { return device_->uniqueAddress(); };
      if (!ip.configurationChanges)
        ip.configurationChanges = [this] { return device_->configurationChanges(); };
      auto server = hart::HartIpServer::open(io_, ip, handler);
      if (!server) throw std::runtime_error(server.error().message);
      ipServer_ = std::move(*server);
      tcpPort_ = ipServer_->tcpPort();
      udpPort_ = ipServer_->udpPort();
      // The serial server's response preambles always come from the device, replacing any the
      // caller set.
      serial.responsePreambles = [this] { return device_->responsePreambles(); };
      auto pty = hart::SerialServer::openPseudoTerminal(io_, serial, handler);
      if (!pty) throw std::runtime_error(pty.error().message);
      serialServer_ = std::move(*pty);
      ptyPath_ = serialServer_->path();
    } catch (...) {
      ready.set_exception(std::current_exception());
      ipServer_.reset();
      serialServer_.reset();
      device_.reset();
      return;
    }
    ready.set_value();
    // The work guard keeps io_.run() from returning while idle, until the destructor's io_.stop().
    auto work = asio::make_work_guard(io_);
    io_.run();
    // The device's host belongs to this thread: it goes with it.
    ipServer_.reset();
    serialServer_.reset();
    device_.reset();
  });
  try {
    // A setup failure ends the thread at once, so the join is short before the exception goes on
    // to the caller.
    started.get();
  } catch (...) {
    thread_.join();
    throw;
  }
}

RunningSimulator::~RunningSimulator() {
  // Posted into io_ so the stops run on the server thread and not alongside a handler; io_.stop
  // then lets run return, and the thread destroys everything.
  asio::post(io_, [this] {
    if (ipServer_) ipServer_->stop();
    if (serialServer_) serialServer_->stop();
    io_.stop();
  });
  thread_.join();
}

std::string transportName(Transport transport) {
  switch (transport) {
    case Transport::Tcp:
      return "Tcp";
    case Transport::Udp:
      return "Udp";
    case Transport::Serial:
      return "Serial";
    case Transport::SecureTcp:
      return "SecureTcp";
    case Transport::SecureUdp:
      return "SecureUdp";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

// A one-second reply timeout and one retry.
hart::LinkOptions quickLink() {
  hart::LinkOptions options;
  options.replyTimeout = std::chrono::milliseconds(1000);
  options.retries = 1;
  return options;
}

std::unique_ptr<hart::Link> openLink(const RunningSimulator& simulator, Transport transport,
                                     hart::LinkOptions options) {
  const bool tcp = transport == Transport::Tcp || transport == Transport::SecureTcp;
  // The secure transports get a session with the simulator's key, unless the caller already set
  // options.secure.
  if ((transport == Transport::SecureTcp || transport == Transport::SecureUdp) && !options.secure)
    options.secure = hart::SecureSessionOptions{RunningSimulator::simulatorKey()};
  // Every link goes to the loopback address or the simulator's pseudo-terminal.
  auto link = transport == Transport::Serial
                  ? hart::openSerialLink(simulator.ptyPath(), options)
                  : hart::openHartIpLink("127.0.0.1", tcp ? simulator.tcpPort() : simulator.udpPort(),
                                         tcp ? hart::IpTransport::Tcp : hart::IpTransport::Udp,
                                         options);
  if (!link) throw std::runtime_error(link.error().message);
  return std::move(*link);
}

// Each client opens its own reference host on the component; initialize and then prepareLookups
// must run before the command layouts are built from it.
DeviceClient::DeviceClient(std::unique_ptr<hart::Link> link)
    : host_(host::openReferenceHost(componentFile())), link_(std::move(link)) {
  host_->initialize();
  host_->prepareLookups();
  layouts_ = std::make_unique<device::CommandLayouts>(*host_);
}

hart::Result<device::CommandReply> DeviceClient::send(std::string_view command, int transaction,
                                                      const std::map<std::string, Value>& values) {
  // The given values go into the host's value store first and stay there for later sends; the
  // lookup then sees them along with anything set before.
  for (const auto& [name, value] : values) host_->values().set(name, value);
  return device::exchange(*layouts_, *link_, address, command, transaction,
                          [this](std::string_view name) -> std::optional<Value> {
                            if (!host_->values().contains(name)) return std::nullopt;
                            return host_->values().get(name);
                          });
}

void DeviceClient::identify() {
  address = hart::Address::polling(0);
  auto reply = send("read_unique_identifier");
  if (!reply) throw std::runtime_error(reply.error().message);
  const auto number = [&](std::string_view name) {
    // A missing or non-numeric field counts as 0, so an incomplete reply gives a unique address
    // built from zeros.
    return replyValue(*reply, name).value_or(Value()).number().value_or(0);
  };
  address = hart::Address::unique(static_cast<std::uint8_t>(number("manufacturer_id")),
                                  static_cast<std::uint8_t>(number("device_type")),
                                  static_cast<std::uint32_t>(number("device_id")));
}

// If a name appears more than once, the last value wins.
std::optional<Value> replyValue(const device::CommandReply& reply, std::string_view name) {
  std::optional<Value> found;
  for (const auto& item : reply.values) {
    if (item.name == name) found = item.value;
  }
  return found;
}

// Numbers are compared after rounding to float, so 0.1 and 0.1f match, and two NaNs count as
// equal.
bool sameWireValue(const Value& a, const Value& b) {
  const auto x = a.number();
  const auto y = b.number();
  if (x && y) {
    if (std::isnan(*x) || std::isnan(*y)) return std::isnan(*x) && std::isnan(*y);
    return static_cast<float>(*x) == static_cast<float>(*y);
  }
  // A number against a non-number, or two non-numbers, falls back to ==.
  return a == b;
}

}  // namespace dd::testing

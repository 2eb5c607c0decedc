#pragma once
// A simulated transmitter for the tests and benchmarks, and a host that talks to it.
//
// RunningSimulator runs the device and its servers on a thread of its own, as pelora-sim
// does on its main thread: HART-IP on 127.0.0.1 at a free port, and a pseudo-terminal.
// DeviceClient is a second host on the test's thread, with its own reference host on the
// loaded component, laying out requests and decoding replies from the description.

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include "BuiltFiles.hpp"
#include "SimulatedDevice.hpp"
#include "device/CommandExchange.hpp"
#include "device/CommandLayouts.hpp"
#include "hart/Link.hpp"
#include "hart/Servers.hpp"
#include "host/ReferenceHost.hpp"

namespace dd::testing {

inline std::filesystem::path componentFile() {
  return dd::built::kComponentFile;
}

class RunningSimulator {
 public:
  /// `serial`: the pseudo-terminal's pacing and tap; its replies' preambles are the
  /// device's own.
  explicit RunningSimulator(pelora_sim::DeviceOptions options = {steady()},
                            hart::HartIpServerOptions ip = loopback(),
                            hart::SerialServerOptions serial = {});
  ~RunningSimulator();
  RunningSimulator(const RunningSimulator&) = delete;
  RunningSimulator& operator=(const RunningSimulator&) = delete;

  static pelora_sim::DeviceOptions steady() {
    pelora_sim::DeviceOptions options;
    options.steady = true;
    return options;
  }
  static hart::HartIpServerOptions loopback() {
    hart::HartIpServerOptions options;
    options.port = 0;
    return options;
  }
  /// The same serving secure sessions too, with simulatorKey().
  static hart::HartIpServerOptions secureLoopback() {
    auto options = loopback();
    options.keys.push_back(simulatorKey());
    return options;
  }
  /// The key of the simulator's secure sessions in the tests.
  static hart::PreSharedKey simulatorKey() {
    return hart::PreSharedKey("pelora-test-01", std::vector<std::uint8_t>(16, 0xa5));
  }

  std::uint16_t tcpPort() const { return tcpPort_; }
  std::uint16_t udpPort() const { return udpPort_; }
  const std::string& ptyPath() const { return ptyPath_; }

  /// Runs `work` on the device's thread and answers its result.
  template <class Work>
  auto onDevice(Work work) -> decltype(work(std::declval<pelora_sim::SimulatedDevice&>())) {
    using Result = decltype(work(std::declval<pelora_sim::SimulatedDevice&>()));
    std::packaged_task<Result()> task([&] { return work(*device_); });
    auto result = task.get_future();
    asio::post(io_, [&task] { task(); });
    return result.get();
  }

 private:
  asio::io_context io_;
  std::thread thread_;
  std::unique_ptr<pelora_sim::SimulatedDevice> device_;
  std::unique_ptr<hart::HartIpServer> ipServer_;
  std::unique_ptr<hart::SerialServer> serialServer_;
  std::uint16_t tcpPort_ = 0;
  std::uint16_t udpPort_ = 0;
  std::string ptyPath_;
};

/// How a test reaches the simulator: HART-IP version 1 over TCP or UDP, a serial line, or a
/// secure session (version 2, simulatorKey()) over TCP or UDP.
enum class Transport { Tcp, Udp, Serial, SecureTcp, SecureUdp };
std::string transportName(Transport transport);

/// Short timeouts: a simulated device on loopback answers at once.
hart::LinkOptions quickLink();

/// A link to the simulator over `transport`.
std::unique_ptr<hart::Link> openLink(const RunningSimulator& simulator, Transport transport,
                                     hart::LinkOptions options = quickLink());

class DeviceClient {
 public:
  explicit DeviceClient(std::unique_ptr<hart::Link> link);

  /// Sends `command` transaction `transaction`. `values` are given to the host first (so
  /// variable_array_index selects the element before the request is laid out); request items
  /// take the host's values.
  hart::Result<device::CommandReply> send(std::string_view command, int transaction = 0,
                                          const std::map<std::string, Value>& values = {});
  /// Sends command 0 to polling address 0 and addresses the device by its unique address
  /// from then on.
  void identify();

  host::ReferenceHost& host() { return *host_; }
  device::CommandLayouts& layouts() { return *layouts_; }
  hart::Link& link() { return *link_; }
  hart::Address address = hart::Address::polling(0);

 private:
  std::unique_ptr<host::ReferenceHost> host_;
  std::unique_ptr<device::CommandLayouts> layouts_;
  std::unique_ptr<hart::Link> link_;
};

/// The value of `name` in a reply (the last one when it occurs more than once).
std::optional<Value> replyValue(const device::CommandReply& reply, std::string_view name);

/// Whether two values are the same as the wire carries them (NaN equals NaN).
bool sameWireValue(const Value& a, const Value& b);

}  // namespace dd::testing

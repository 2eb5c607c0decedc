/*
 * Sets up the simulated transmitters and hosts that the session tests run against. HostWithSession
 * opens the reference host on componentFile(), initializes it and prepares its lookups, then
 * builds the session over the given link; its destructor drops the session before the host.
 * SessionTest starts the simulator before the client, so the link opened for the transport
 * parameter has a device to reach. Device values are read and set through the simulator's onDevice
 * callback.
 */
#include "SessionSupport.hpp"

#include "host/DisplayText.hpp"

namespace dd::testing {

HostWithSession::HostWithSession(std::unique_ptr<hart::Link> link)
    : host_(host::openReferenceHost(componentFile())) {
  host_->initialize();
  host_->prepareLookups();
  // The session is built only after initialize and prepareLookups, so it gets a host that is ready
  // for lookups.
  session_ = std::make_unique<device::DeviceSession>(*host_, std::move(link));
}

// The session refers to the host: it goes first.
HostWithSession::~HostWithSession() {
  session_.reset();
}

SessionTest::SessionTest(pelora_sim::DeviceOptions options)
    : simulator_(
          std::make_unique<RunningSimulator>(std::move(options), RunningSimulator::secureLoopback())),
      client_(std::make_unique<HostWithSession>(openLink(*simulator_, GetParam()))) {}

Value SessionTest::onDevice(std::string_view name) {
  return deviceValue(*simulator_, name);
}

void SessionTest::setOnDevice(std::string_view name, Value value) {
  simulator_->onDevice(
      [&](pelora_sim::SimulatedDevice& device) { device.setValue(name, std::move(value)); });
}

hart::LinkOptions impatientLink() {
  hart::LinkOptions options;
  options.replyTimeout = std::chrono::milliseconds(200);
  // No retries, so a missing device costs a single reply timeout.
  options.retries = 0;
  return options;
}

Value deviceValue(RunningSimulator& simulator, std::string_view name) {
  return simulator.onDevice(
      [&](pelora_sim::SimulatedDevice& device) { return device.value(name); });
}

void PrintTo(Transport transport, std::ostream* out) {
  *out << transportName(transport);
}

std::string transportParamName(const ::testing::TestParamInfo<Transport>& info) {
  return transportName(info.param);
}

std::string shown(const Value& value) {
  return host::displayText(value);
}

}  // namespace dd::testing

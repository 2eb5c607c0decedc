#pragma once
// A host with a device session to the simulated transmitter, for the session's tests: the
// host is the test's own reference host on the loaded component, the session talks to the
// device over one link.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "SimulatorSupport.hpp"
#include "device/DeviceSession.hpp"
#include "host/ReferenceHost.hpp"

namespace dd::testing {

class HostWithSession {
 public:
  explicit HostWithSession(std::unique_ptr<hart::Link> link);
  ~HostWithSession();
  HostWithSession(const HostWithSession&) = delete;
  HostWithSession& operator=(const HostWithSession&) = delete;

  host::ReferenceHost& host() { return *host_; }
  device::DeviceSession& session() { return *session_; }

 private:
  std::unique_ptr<host::ReferenceHost> host_;
  std::unique_ptr<device::DeviceSession> session_;
};

/// A simulated transmitter, and a host whose session reaches it over the parameter's
/// transport. The session is not identified yet.
class SessionTest : public ::testing::TestWithParam<Transport> {
 protected:
  SessionTest() : SessionTest(RunningSimulator::steady()) {}
  explicit SessionTest(pelora_sim::DeviceOptions options);

  RunningSimulator& simulator() { return *simulator_; }
  host::ReferenceHost& host() { return client_->host(); }
  device::DeviceSession& session() { return client_->session(); }
  /// The device's value of `name` now.
  Value onDevice(std::string_view name);
  void setOnDevice(std::string_view name, Value value);
  /// Stops the device and its servers: the session's link finds nobody there.
  void stopSimulator() { simulator_.reset(); }

 private:
  std::unique_ptr<RunningSimulator> simulator_;
  std::unique_ptr<HostWithSession> client_;
};

/// Short enough that a try to reach a device that is not there ends soon.
hart::LinkOptions impatientLink();

/// The device's value of `name` now.
Value deviceValue(RunningSimulator& simulator, std::string_view name);

/// gtest shows a transport parameter by its name.
void PrintTo(Transport transport, std::ostream* out);
std::string transportParamName(const ::testing::TestParamInfo<Transport>& info);

/// "Single 7.5", "String \"PH-4711\"": a value for a failure message.
std::string shown(const Value& value);

}  // namespace dd::testing

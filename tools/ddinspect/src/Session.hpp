#pragma once
// What every ddinspect command shares: the global options, the component to inspect and
// the reference host that loads it.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "device/DeviceSession.hpp"
#include "device/DeviceUrl.hpp"
#include "host/ReferenceHost.hpp"
#include "runtime/Component.hpp"

namespace ddinspect {

/// A mistake on the command line: reported with exit code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Ends a command that has printed its result with this exit code and no message: compare
/// exits 1 when the configurations differ, as diff does.
struct ExitStatus {
  int code = 0;
};

/// An error a command reports with an exit code of its own (compare: 2 for trouble).
class CommandFailure : public std::runtime_error {
 public:
  CommandFailure(int exitCode, const std::string& message)
      : std::runtime_error(message), exitCode_(exitCode) {}
  int exitCode() const noexcept { return exitCode_; }

 private:
  int exitCode_;
};

struct GlobalOptions {
  std::string component;       ///< --component PATH; empty: the registered or the built one
  bool json = false;           ///< --json
  std::string device;          ///< --device URL; empty: no device, values come from --set
  bool universalOnly = false;  ///< --universal-only: go on with a device of another type
  bool traceWire = false;      ///< --trace-wire: every telegram to and from the device on stderr
};

class Session {
 public:
  GlobalOptions options;

  /// The component file to inspect: --component, else the registered one, else the one
  /// built beside this program. Raises UsageError when there is none.
  std::filesystem::path componentPath();
  /// How componentPath() was chosen: "--component", "registry" or "build".
  std::string componentOrigin();
  /// The loaded component.
  std::shared_ptr<dd::rt::Component> component();
  /// A reference host around the component's data model (made on first use, not yet
  /// initialised).
  dd::host::ReferenceHost& host();
  /// The host after the eight Init operations.
  dd::host::ReferenceHost& initializedHost();

  /// Whether --device names a device.
  bool hasDevice() const noexcept { return !options.device.empty(); }
  /// The device --device names, talked to through the initialised host with its lookups
  /// prepared: the link opened and the device identified on first use. UsageError for a
  /// malformed URL; dd::device::DeviceError when the link fails or the device is not the
  /// described one (and --universal-only was not given).
  dd::device::DeviceSession& device();
  /// Reads from the device those of `names` that a read command carries and that this run
  /// has not asked the device for yet: each variable once per run. Answers whether the host
  /// now holds any of them (identifying the device brings some). Nothing without a device.
  bool readOnDemand(const std::set<std::string, std::less<>>& names);
  /// The variables this run wanted from the device and could not ask it for, with why.
  const std::map<std::string, std::string, std::less<>>& notRead() const noexcept {
    return notRead_;
  }
  /// What sees the bytes of a link to `url`: with --trace-wire, a trace on stderr.
  dd::hart::Tap wireTap(const dd::device::DeviceUrl& url) const;

  /// Runs `build` (work that builds items under the host's values). With a device, the
  /// values the build wanted and the host did not hold are then read from the device and
  /// the build runs again, until it wants none the device has not been asked for.
  template <class Build>
  auto withDeviceValues(Build build) -> decltype(build()) {
    for (;;) {
      host().values().forgetMissed();
      auto result = build();
      if (!hasDevice() || !readOnDemand(host().values().missed())) return result;
    }
  }

 private:
  void resolve();

  std::filesystem::path path_;
  std::string origin_;
  std::shared_ptr<dd::rt::Component> component_;
  std::unique_ptr<dd::host::ReferenceHost> host_;
  bool initialized_ = false;
  std::unique_ptr<dd::device::DeviceSession> device_;
  std::set<std::string, std::less<>> askedDevice_;
  std::set<std::string, std::less<>> deviceReadable_;
  std::map<std::string, std::string, std::less<>> notRead_;
};

/// UsageError when no --device is given: `command` talks to a device.
void requireDevice(const Session& session, const std::string& command);

}  // namespace ddinspect

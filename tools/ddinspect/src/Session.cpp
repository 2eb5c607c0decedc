/*
 * Opens each thing the commands need on first use and keeps it for later calls: the component's
 * path and origin, the loaded component, the reference host (initialized on first request) and the
 * device session. device() needs the initialized host and prepares its lookups before opening the
 * link, then records which variables the device can read. readOnDemand uses that set, and
 * askedDevice_, so each variable is requested from the device at most once, and it notes why any
 * variable stays unread.
 */
#include "Session.hpp"

#include <iostream>

#include "device/DeviceUrl.hpp"
#include "hart/WireTrace.hpp"
#include "host/ComponentLocation.hpp"

namespace ddinspect {

void Session::resolve() {
  // A non-empty origin_ means the component was already located, so the search runs only until it
  // succeeds once.
  if (!origin_.empty()) return;
  if (auto location = dd::host::locateComponent(options.component)) {
    path_ = location->file;
    origin_ = location->origin;
    return;
  }
  throw UsageError("no component to inspect: " + std::string(dd::host::kComponentTypeLibrary) +
                   " is not registered and none was built beside ddinspect; pass --component PATH");
}

std::filesystem::path Session::componentPath() {
  resolve();
  return path_;
}

std::string Session::componentOrigin() {
  resolve();
  return origin_;
}

std::shared_ptr<dd::rt::Component> Session::component() {
  if (!component_) component_ = dd::rt::Component::load(componentPath());
  return component_;
}

dd::host::ReferenceHost& Session::host() {
  if (!host_) host_ = dd::host::openReferenceHost(componentPath());
  return *host_;
}

dd::host::ReferenceHost& Session::initializedHost() {
  auto& h = host();
  // initialize runs only on the first call; later calls return the same host without initializing
  // it again.
  if (!initialized_) {
    h.initialize();
    initialized_ = true;
  }
  return h;
}

dd::device::DeviceSession& Session::device() {
  if (device_) return *device_;
  auto url = dd::device::parseDeviceUrl(options.device);
  if (!url) throw UsageError("--device " + url.error().message);
  auto& host = initializedHost();
  // The host's lookups are prepared before the link opens, because the DeviceSession built below
  // works with this host.
  host.prepareLookups();
  auto link = dd::device::openLink(*url, wireTap(*url));
  if (!link)
    throw dd::device::DeviceError(link.error().code, url->text + ": " + link.error().message);
  auto session =
      std::make_unique<dd::device::DeviceSession>(host, std::move(*link), url->pollingAddress);
  try {
    // On WrongDevice the error is rethrown with a hint about --universal-only. device_ stays
    // unset, so a later call tries again from the start.
    session->identify(options.universalOnly);
  } catch (const dd::device::WrongDevice& e) {
    throw dd::device::WrongDevice(std::string(e.what()) +
                                  "; --universal-only goes on with the universal commands only");
  }
  device_ = std::move(session);
  // Only names that the device's layouts can read enter deviceReadable_. readOnDemand asks the
  // device for nothing else.
  for (const auto& name : dd::device::readableVariables(device_->layouts())) {
    deviceReadable_.insert(name);
  }
  return *device_;
}

dd::hart::Tap Session::wireTap(const dd::device::DeviceUrl& url) const {
  if (!options.traceWire) return {};
  const auto framing = url.kind == dd::device::DeviceUrl::Kind::Serial
                           ? dd::hart::TraceFraming::Serial
                           : dd::hart::TraceFraming::HartIp;
  return dd::hart::traceTap(
      framing, dd::hart::TraceSide::Host, url.text,
      [](const std::string& line) { std::cerr << (line + '\n') << std::flush; });
}

bool Session::readOnDemand(const std::set<std::string, std::less<>>& names) {
  if (!hasDevice()) return false;
  auto& session = device();
  std::vector<std::string> wanted;
  bool brought = false;
  for (const auto& name : names) {
    // Identifying the device may just have brought the value (command 0 carries several).
    if (host().values().contains(name)) {
      brought = true;
      continue;
    }
    // insert().second is true only the first time a name is asked. A name the device left unread
    // is therefore not requested again on later calls.
    if (deviceReadable_.contains(name) && askedDevice_.insert(name).second) wanted.push_back(name);
  }
  // Returns true when some value was already present or a read was attempted. It is false only
  // when no asked name was present and none could be requested.
  if (wanted.empty()) return brought;
  // A device taken on for its universal commands is asked only those: what no universal
  // command carries stays unread, and the views say so instead of showing a blank.
  const auto done = session.readWhatCanBeRead(wanted);
  for (const auto& name : done.unreadable) {
    notRead_[name] = session.universalOnly()
                         ? "no universal command reads it, and the device is not the one "
                           "this description describes"
                         : "no read command carries it";
  }
  return true;
}

void requireDevice(const Session& session, const std::string& command) {
  if (!session.hasDevice()) {
    throw UsageError(command + " talks to a device: give --device URL (" +
                     std::string(dd::device::kDeviceUrlForms) + ")");
  }
}

}  // namespace ddinspect

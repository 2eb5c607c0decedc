#pragma once
// A full device build, as a host makes one when it opens the device: the eight Init
// operations, then every registered item built once. Collections, item arrays and the code
// tables come first, since other builders look them up.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/ReferenceHost.hpp"
#include "replay/ReplayLog.hpp"

namespace dd::replay {

/// The names of the registered items in the order a full build builds them. The host must
/// have run Init.
std::vector<std::string> buildOrder(host::ReferenceHost& host);

/// Runs Init on `host` and builds the items of `order`.
void buildDevice(host::ReferenceHost& host, const std::vector<std::string>& order);

/// A full build of the component file in `order`, recorded and compiled for replay.
std::shared_ptr<const ReplayProgram> recordDeviceBuild(const std::filesystem::path& componentFile,
                                                       const std::vector<std::string>& order);

/// A host around a ReplayDataModel of `program`: the same host, without the component.
std::unique_ptr<host::ReferenceHost> openReplayHost(std::shared_ptr<const ReplayProgram> program);

}  // namespace dd::replay

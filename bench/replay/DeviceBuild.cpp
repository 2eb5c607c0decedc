// A full device build, recorded and replayed.

#include "replay/DeviceBuild.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "hostmodel/ItemKind.hpp"
#include "replay/ReplayDataModel.hpp"

namespace dd::replay {

// Collections, item arrays and the code tables the host resolves as variables come first; every
// other kind follows, with any name already in that first part skipped.
std::vector<std::string> buildOrder(host::ReferenceHost& host) {
  const auto& registry = host.registry();
  std::vector<std::string> order = registry.names(ItemKind::kCollection);
  for (auto& name : registry.names(ItemKind::kItemArray)) order.push_back(std::move(name));
  for (const auto name : host::ReferenceHost::kCodeTables) {
    if (host.variable(name)) order.emplace_back(name);
  }
  // The first part is copied so its names can be searched while `order` grows.
  const auto first = order;
  for (const std::int32_t kind :
       {ItemKind::kVariable, ItemKind::kCommand, ItemKind::kMenu, ItemKind::kEditDisplay,
        ItemKind::kMethod, ItemKind::kUnitRelation}) {
    for (auto& name : registry.names(kind)) {
      if (std::find(first.begin(), first.end(), name) == first.end())
        order.push_back(std::move(name));
    }
  }
  return order;
}

// Init runs here on every call, so a host can be handed in freshly opened.
void buildDevice(host::ReferenceHost& host, const std::vector<std::string>& order) {
  host.initialize();
  for (const auto& name : order) host.buildAny(name);
}

std::shared_ptr<const ReplayProgram> recordDeviceBuild(const std::filesystem::path& componentFile,
                                                       const std::vector<std::string>& order) {
  auto host = host::openReferenceHost(componentFile);
  ReplayLog log;
  // Capture is cleared on the error path as on the normal one, so the recorder never keeps a
  // pointer to `log` once it goes out of scope.
  host->recorder().setCapture(&log);
  try {
    buildDevice(*host, order);
  } catch (...) {
    host->recorder().setCapture(nullptr);
    throw;
  }
  host->recorder().setCapture(nullptr);
  return log.compile();
}

// The program is shared, so several replay hosts can be opened on one recording.
std::unique_ptr<host::ReferenceHost> openReplayHost(std::shared_ptr<const ReplayProgram> program) {
  return std::make_unique<host::ReferenceHost>(
      std::make_shared<ReplayDataModel>(std::move(program)));
}

}  // namespace dd::replay

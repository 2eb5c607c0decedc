#pragma once
// A device's frame handler as the servers call it: whatever it raises ends that request
// without an answer, as a device that fails stays silent on its wire, and the server goes
// on serving the others.

#include <optional>
#include <utility>

#include "hart/Servers.hpp"

namespace dd::hart::detail {

inline FrameHandler guarded(FrameHandler handler) {
  return [handler = std::move(handler)](const Frame& request) -> std::optional<Frame> {
    try {
      return handler(request);
    } catch (...) {
      return std::nullopt;
    }
  };
}

}  // namespace dd::hart::detail

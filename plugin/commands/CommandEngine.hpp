#pragma once
// The command engine: fills a host command from its description.

#include <memory>

#include "commands/CommandDescription.hpp"
#include "frame/BuilderTable.hpp"
#include "hostmodel/Command.hpp"

namespace dd::plugin::commands {

/// Sets number and operation, appends every transaction with its request and reply lists
/// (each item added at position 1, created last to first, so the lists read in wire order),
/// then replaces the response code list. Returns `command`.
std::shared_ptr<IDDHartCommand> buildCommand(const KernelPtr& kernel,
                                             const ComponentModelPtr& componentModel,
                                             std::shared_ptr<IDDHartCommand>& command,
                                             const CommandDescription& description);

/// The attribute builder of the command described by `Description`.
template <const CommandDescription& Description>
std::shared_ptr<IDDHartCommand> buildFromDescription(const KernelPtr& kernel,
                                                     const ComponentModelPtr& componentModel,
                                                     std::shared_ptr<IDDHartCommand>& command) {
  return buildCommand(kernel, componentModel, command, Description);
}

}  // namespace dd::plugin::commands

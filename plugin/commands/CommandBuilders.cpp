// The builder of every command, by item name.

#include "frame/ItemBuilders.hpp"

namespace dd::plugin {

constinit const CommandBuilderTable kCommandBuilders{kCommandNames};

}  // namespace dd::plugin

// The builder of every variable, by item name.

#include "frame/ItemBuilders.hpp"

namespace dd::plugin {

constinit const VariableBuilderTable kVariableBuilders{kVariableNames};

}  // namespace dd::plugin

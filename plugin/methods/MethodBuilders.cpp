// The builder of every method, by item name.

#include "frame/ItemBuilders.hpp"

namespace dd::plugin {

constinit const MethodBuilderTable kMethodBuilders{kMethodNames};

}  // namespace dd::plugin

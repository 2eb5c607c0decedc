// The builder of every menu, by item name.

#include "frame/ItemBuilders.hpp"

namespace dd::plugin {

constinit const MenuBuilderTable kMenuBuilders{kMenuNames};

}  // namespace dd::plugin

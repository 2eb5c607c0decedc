// The builder of every item array, by item name.

#include "frame/ItemBuilders.hpp"

namespace dd::plugin {

constinit const ItemArrayBuilderTable kItemArrayBuilders{kItemArrayNames};

}  // namespace dd::plugin

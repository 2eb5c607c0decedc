// The builder of every collection, by item name.

#include "frame/ItemBuilders.hpp"

namespace dd::plugin {

constinit const CollectionBuilderTable kCollectionBuilders{kCollectionNames};

}  // namespace dd::plugin

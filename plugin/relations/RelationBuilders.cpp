// The builder of every unit relation, by item name.

#include "frame/ItemBuilders.hpp"

namespace dd::plugin {

constinit const RelationBuilderTable kRelationBuilders{kRelationNames};

}  // namespace dd::plugin

// The builder of every unit relation, by item name: each walks its relation's description.

#include "frame/ItemBuilders.hpp"
#include "relations/RelationEngine.hpp"
#include "relations/UnitRelations.hpp"

namespace dd::plugin {
namespace {

using Row = NamedBuilder<AttributeBuilder<IDDRelation>>;
using relations::buildRelationFromDescription;
namespace unit_relations = relations::unit_relations;

// clang-format off
constexpr std::array<Row, 11> kRows{{
    {"pv_unit_relation",           &buildRelationFromDescription<unit_relations::kPvUnitRelation>},
    {"sv_unit_relation",           &buildRelationFromDescription<unit_relations::kSvUnitRelation>},
    {"range_unit_relation",        &buildRelationFromDescription<unit_relations::kRangeUnitRelation>},
    {"zeroPointCH1_unit_relation", &buildRelationFromDescription<unit_relations::kZeroPointCh1UnitRelation>},
    {"zeroPointCH2_unit_relation", &buildRelationFromDescription<unit_relations::kZeroPointCh2UnitRelation>},
    {"setpoint_unit_relation",     &buildRelationFromDescription<unit_relations::kSetpointUnitRelation>},
    {"lc1_unit_relation",          &buildRelationFromDescription<unit_relations::kLc1UnitRelation>},
    {"lc2_unit_relation",          &buildRelationFromDescription<unit_relations::kLc2UnitRelation>},
    {"lc3_unit_relation",          &buildRelationFromDescription<unit_relations::kLc3UnitRelation>},
    {"lc4_unit_relation",          &buildRelationFromDescription<unit_relations::kLc4UnitRelation>},
    {"lc5_unit_relation",          &buildRelationFromDescription<unit_relations::kLc5UnitRelation>},
}};
// clang-format on

}  // namespace

// kRows has eleven rows, each binding a relation name to buildRelationFromDescription instantiated
// on one description from unit_relations. All relations therefore go through buildUnitRelation and
// differ only in their data. kRelationNames is the same name table registerRelations walks to
// create the IDDRelation items and list their ids in RelationList.
constinit const RelationBuilderTable kRelationBuilders{kRelationNames, kRows};

}  // namespace dd::plugin

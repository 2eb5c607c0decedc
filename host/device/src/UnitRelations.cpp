/*
 * Maps each variable that is a member of a relation with a unit to the name of that unit variable,
 * by building every relation the host lists; relations without a unit or without members are
 * skipped, and `emplace` keeps the first unit found for a name.
 */
#include "device/UnitRelations.hpp"

namespace dd::device {

std::map<std::string, std::string, std::less<>> unitVariables(host::ReferenceHost& host) {
  std::map<std::string, std::string, std::less<>> units;
  for (const auto& id : host.relationList().entries()) {
    const auto relation = host.buildRelation(id->name());
    const auto& unit = relation->unit();
    if (!unit || !*unit || !relation->members()) continue;
    for (const auto& member : relation->members()->entries()) {
      if (member) units.emplace(member->name(), (*unit)->name());
    }
  }
  return units;
}

}  // namespace dd::device

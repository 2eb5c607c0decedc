/*
 * Turns one whole host session into text that two hosts can compare. runSession initialises the
 * host and prepares its lookups, then writes one line per registered item that has an id, built
 * through the host by its kind. Then each method runs twice, once plainly and once with a script
 * that aborts it, adding a line for each run with the number of builtin calls and how the run
 * ended.
 */
#include "SessionDigest.hpp"

#include "hostmodel/ItemKind.hpp"

namespace dd::testing {
namespace {

// Writes "name:" followed by a few facts for the item's kind, using "-" for a missing label and -1
// for a missing code or number. A variable labelled "Tag" whose type has code 5, 3 enumerations
// and 0 bit enumerations gives "tag:Tag/5/3/0". A variable without a type gives only its label.
void describeItem(host::ReferenceHost& host, const std::string& name, std::int32_t kind,
                  std::string& digest) {
  digest += name + ":";
  switch (kind) {
    case ItemKind::kVariable: {
      const auto variable = host.buildVariable(name);
      digest += variable->label().value_or("-");
      if (const auto& type = variable->type()) {
        digest += "/" + std::to_string(type->code().value_or(-1)) + "/" +
                  std::to_string(type->enumerations().size()) + "/" +
                  std::to_string(type->bitEnumerations().size());
      }
      break;
    }
    case ItemKind::kCommand: {
      const auto command = host.buildCommand(name);
      digest += std::to_string(command->number().value_or(-1)) + "/" +
                std::to_string(command->transactions()->entries().size());
      break;
    }
    case ItemKind::kMenu:
      digest += host.buildMenu(name)->label().value_or("-");
      break;
    case ItemKind::kMethod:
      digest += host.buildMethod(name)->label().value_or("-");
      break;
    case ItemKind::kUnitRelation: {
      const auto relation = host.buildRelation(name);
      // A relation without a member list counts as 0 members instead of being dereferenced.
      digest += std::to_string(relation->members() ? relation->members()->entries().size() : 0);
      break;
    }
    case ItemKind::kItemArray:
      digest += std::to_string(host.buildArray(name)->elements()->entries().size());
      break;
    case ItemKind::kCollection:
      digest += std::to_string(host.buildCollection(name)->members()->entries().size());
      break;
    // Other kinds are still built, so building them is part of the session, but they add nothing
    // after "name:".
    default:
      host.buildAny(name);
      break;
  }
  digest += '\n';
}

}  // namespace

std::string runSession(host::ReferenceHost& host) {
  host.initialize();
  host.prepareLookups();
  std::string digest;
  for (const auto& entry : host.registry().entries()) {
    const auto id = entry->itemId();
    // Registry entries without an item id are skipped and leave no line.
    if (id) describeItem(host, id->name(), id->kind(), digest);
  }
  for (const auto& name : host.registry().names(ItemKind::kMethod)) {
    for (const bool aborted : {false, true}) {
      host::MethodScript script;
      if (aborted) {
        // The aborted run uses abortStates {1} and perform_reset_configuration as its abort
        // method. When a run does not complete, its error's message goes into the line in place of
        // "completed".
        script.abortStates = {1};
        script.abortMethods = {{"perform_reset_configuration"}};
      }
      const auto run = host.runMethod(name, script);
      digest += name + (aborted ? " aborted: " : ": ") + std::to_string(run.log->calls.size()) +
                " builtins, " + (run.completed() ? "completed" : run.error->what()) + '\n';
    }
  }
  return digest;
}

}  // namespace dd::testing

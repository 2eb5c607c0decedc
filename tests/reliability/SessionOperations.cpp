// The operations of a host session after Init.

#include "SessionOperations.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

#include "BuiltItemSummary.hpp"
#include "CallTrace.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::testing {
namespace {

using Build = ObjectPtr (*)(host::ReferenceHost&, const std::string&);

// The host's build helper of a kind; edit displays are built by buildAny only.
Build buildOfKind(std::int32_t kind) {
  // Each case yields a captureless lambda that converts to the plain function pointer Build. The
  // explicit ObjectPtr return type widens each helper's own result. An unknown kind throws here,
  // while itemBuilds is listing the registry, so a registry holding such a kind fails before any
  // operation is swept.
  switch (kind) {
    case ItemKind::kVariable:
      return [](auto& h, const auto& n) -> ObjectPtr { return h.buildVariable(n); };
    case ItemKind::kCommand:
      return [](auto& h, const auto& n) -> ObjectPtr { return h.buildCommand(n); };
    case ItemKind::kMenu:
      return [](auto& h, const auto& n) -> ObjectPtr { return h.buildMenu(n); };
    case ItemKind::kEditDisplay:
      // buildAny answers a result rather than an object, so this case takes its object member.
      return [](auto& h, const auto& n) { return h.buildAny(n).object; };
    case ItemKind::kMethod:
      return [](auto& h, const auto& n) -> ObjectPtr { return h.buildMethod(n); };
    case ItemKind::kUnitRelation:
      return [](auto& h, const auto& n) -> ObjectPtr { return h.buildRelation(n); };
    case ItemKind::kItemArray:
      return [](auto& h, const auto& n) -> ObjectPtr { return h.buildArray(n); };
    case ItemKind::kCollection:
      return [](auto& h, const auto& n) -> ObjectPtr { return h.buildCollection(n); };
    default:
      throw std::invalid_argument("no build helper for item kind " + std::to_string(kind));
  }
}

}  // namespace

SessionOperation preparingLookups() {
  // Only Error is caught and turned into a result with an empty summary; other exceptions leave
  // the operation. Success answers a default result, with no error and no summary.
  return {"prepareLookups", [](host::ReferenceHost& h) -> OperationResult {
            try {
              h.prepareLookups();
            } catch (const Error& e) {
              return {e, {}};
            }
            return {};
          }};
}

std::vector<SessionOperation> itemBuilds(host::ReferenceHost& host) {
  std::vector<SessionOperation> builds;
  // Builds follow registration order, which sampleBuilds' first and last of each kind relies on.
  for (const auto& entry : host.registry().entries()) {
    const auto id = entry->itemId();
    const std::int32_t kind = id->kind();
    const Build build = buildOfKind(kind);
    builds.push_back({"build " + std::string(itemKindName(kind)) + " " + id->name(),
                      [build, kind, name = id->name()](host::ReferenceHost& h) -> OperationResult {
                        try {
                          // A completed build answers no error and the summary of the object built
                          // with its kind.
                          return {std::nullopt, summaryOf({kind, build(h, name)})};
                        } catch (const Error& e) {
                          return {e, {}};
                        }
                      },
                      false, kind});
  }
  return builds;
}

std::vector<SessionOperation> methodRuns(host::ReferenceHost& host) {
  const auto methods = host.registry().names(ItemKind::kMethod);
  std::vector<SessionOperation> runs;
  for (std::size_t i = 0; i < methods.size(); ++i) {
    const std::string& name = methods[i];
    // The next method wraps round: with 5 methods, the method at index 4 aborts into methods[0].
    // An empty list never enters the loop, so there is no modulo by zero.
    const std::string& other = methods[(i + 1) % methods.size()];
    const host::MethodScript plain;
    const host::MethodScript aborted{{1}, {{other}}, 0, nullptr};
    for (const auto& [label, chosen] :
         {std::pair{"run " + name, plain},
          std::pair{"run " + name + ", aborted into " + other, aborted}}) {
      // A named copy, so each closure captures a MethodScript of its own rather than a binding to
      // the loop's temporary pair.
      const host::MethodScript script = chosen;
      runs.push_back({label,
                      [name, script](host::ReferenceHost& h) -> OperationResult {
                        // A method run answers its error in the run rather than throwing, so the
                        // result takes run.error. Renumbered serials keep the summary comparable
                        // between runs that create different objects.
                        const host::MethodRun run = h.runMethod(name, script);
                        std::vector<std::string> builtins;
                        for (const auto& call : run.log->calls) builtins.push_back(format(call));
                        return {run.error, renumberedSerials(builtins)};
                      },
                      true});
    }
  }
  return runs;
}

}  // namespace dd::testing

#pragma once
// References that pass through item arrays and collections, resolved through the kernel at
// build time: A[i].M, member M of element i of item array A, and A[v], the element of A
// whose index is the current value of variable v. A reference that does not resolve is no
// error: it writes a diagnostic line, with its source position, to the host's log.

#include <cstdint>
#include <memory>
#include <string_view>

#include "commands/DiagnosticLine.hpp"
#include "frame/BuilderTable.hpp"
#include "frame/MemberName.hpp"
#include "hostmodel/Identity.hpp"

namespace dd::plugin {

/// A[i].M with its source position.
struct ChainedReference {
  std::string_view array;
  std::int16_t index;
  MemberName member;
  SourcePosition at;
};

/// A[v] with its source position.
struct IndexedReference {
  std::string_view array;
  std::string_view indexVariable;
  SourcePosition at;
};

/// Appends one line to the host's diagnostic log.
void writeDiagnostic(const ComponentModelPtr& componentModel, const SourcePosition& at,
                     std::string_view text);

/// Follows A[i].M to the member's reference. A missing element writes the "evaluates to
/// Nothing" line twice, a missing member once; either way the result is Nothing.
std::shared_ptr<IDDReference> followChain(const KernelPtr& kernel,
                                          const ComponentModelPtr& componentModel,
                                          const ChainedReference& chain);

/// Follows A[i].M and tests that it reaches a variable: the variable's item id, or Nothing
/// (after the chain's own lines, or the line `notVariableText` for a member that is not a
/// variable).
std::shared_ptr<IDDItemId> chainedVariableId(const KernelPtr& kernel,
                                             const ComponentModelPtr& componentModel,
                                             const ChainedReference& chain,
                                             std::string_view notVariableText);

/// Resolves A[v] with v's current value: the element's item id, or Nothing after writing
/// the "evaluates to Nothing" line once. The element is not tested for being a variable.
std::shared_ptr<IDDItemId> indexedElementId(const KernelPtr& kernel,
                                            const ComponentModelPtr& componentModel,
                                            const IndexedReference& reference);

}  // namespace dd::plugin

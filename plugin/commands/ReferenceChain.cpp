/*
 * Resolves array-based references through the kernel: item array by name, then element by index
 * value, then member by name. Each failed step writes a DiagnosticLine to the component model's
 * log and yields Nothing. chainedVariableId adds a kind check on top of followChain, and
 * indexedElementId takes its index from a variable's current value.
 */
#include "commands/ReferenceChain.hpp"

#include "frame/HostLookups.hpp"
#include "hostmodel/Grouping.hpp"
#include "hostmodel/ItemKind.hpp"

namespace dd::plugin {
namespace {

// The array's own reference (step 1 of every chain).
std::shared_ptr<IDDReference> arrayReference(const KernelPtr& kernel, std::string_view array) {
  return resolveItemArray(kernel, array)->Reference();
}

}  // namespace

void writeDiagnostic(const ComponentModelPtr& componentModel, const SourcePosition& at,
                     std::string_view text) {
  // The temporary DiagnosticLine lives until the end of this full expression, so the view handed
  // to Write stays valid for the whole call.
  deref(deref(componentModel).DiagnosticLog()).Write(DiagnosticLine(at, text).text());
}

std::shared_ptr<IDDReference> followChain(const KernelPtr& kernel,
                                          const ComponentModelPtr& componentModel,
                                          const ChainedReference& chain) {
  auto array = arrayReference(kernel, chain.array);
  auto element =
      deref(kernel).GetArrayElement(deref(array).ItemArray(), Value::Integer(chain.index));
  std::shared_ptr<IDDReference> member;
  if (!element) {
    writeDiagnostic(componentModel, chain.at, diagnostic::kEvaluatesToNothing);
  } else {
    member = deref(kernel).GetCollectionMember(element->Collection(), chain.member.value());
  }
  // The final test also catches the missing element, which is therefore reported twice.
  if (!element || !member) {
    writeDiagnostic(componentModel, chain.at, diagnostic::kEvaluatesToNothing);
    return nullptr;
  }
  return member;
}

std::shared_ptr<IDDItemId> chainedVariableId(const KernelPtr& kernel,
                                             const ComponentModelPtr& componentModel,
                                             const ChainedReference& chain,
                                             std::string_view notVariableText) {
  auto member = followChain(kernel, componentModel, chain);
  if (!member) return nullptr;
  auto id = member->ItemId();
  // Only kVariable passes; the ItemBuilder passes kMustBeVariable here, so one line follows any
  // chain lines.
  if (deref(id).GetKind() != ItemKind::kVariable) {
    writeDiagnostic(componentModel, chain.at, notVariableText);
    return nullptr;
  }
  return id;
}

std::shared_ptr<IDDItemId> indexedElementId(const KernelPtr& kernel,
                                            const ComponentModelPtr& componentModel,
                                            const IndexedReference& reference) {
  auto array = arrayReference(kernel, reference.array);
  // The index is whatever v currently holds: if v reads 3, element 3 of A is taken.
  const Value index = readCurrentValue(kernel, reference.indexVariable);
  auto element = deref(kernel).GetArrayElement(deref(array).ItemArray(), index);
  if (!element) {
    writeDiagnostic(componentModel, reference.at, diagnostic::kEvaluatesToNothing);
    return nullptr;
  }
  return element->ItemId();
}

}  // namespace dd::plugin

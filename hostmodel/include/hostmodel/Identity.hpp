#pragma once
// Item ids, id lists, references, the item registry, the diagnostic log, the component
// model and the kernel: the services through which the plug-in names, registers and looks
// up items.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "hostmodel/Object.hpp"
#include "hostmodel/Value.hpp"

namespace dd {

class IDDReference;

/// The name and ItemKind of an item. Created by the plug-in (class "ZELHartTypes.DDItemId").
class IDDItemId : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDItemId";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDItemId";

  /// Fills the id once with the item's name and ItemKind.
  virtual void Init(std::string_view Name, std::int32_t Kind) = 0;
  /// The ItemKind given to Init.
  virtual std::int32_t GetKind() = 0;
  /// The name given to Init.
  virtual std::string Name() = 0;
};

/// An ordered list of item ids: the host's CommandList and RelationList, action lists, and
/// the abort list of a method context.
class IDDItemIdList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDItemIdList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDItemIdList";

  /// Adds an id. `Position` 0 appends; n >= 1 inserts before the n-th entry (1-based),
  /// which on a list shorter than n appends. `Reserved` is always 0 from this plug-in.
  virtual void Add(std::shared_ptr<IDDItemId> Id, std::int32_t Position, std::int32_t Reserved) = 0;
  /// The number of entries.
  virtual std::int32_t Count() = 0;
  /// The entry at `Index`, counted from 0; raises errc::kOutOfRange outside the list.
  virtual std::shared_ptr<IDDItemId> Item(std::int32_t Index) = 0;
};

/// The handle of a registered item. It yields the item's id, the item object as a
/// variable or method, or the base object of an element or member lookup.
class IDDReference : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDReference";

  /// The id of the referenced item (Nothing when the host has none).
  virtual std::shared_ptr<IDDItemId> ItemId() = 0;
  /// The referenced variable object; the caller uses it as IDDVariable.
  virtual ObjectPtr Variable() = 0;
  /// The referenced method object; the caller uses it as IDDMethod.
  virtual ObjectPtr Method() = 0;
  /// The referenced item array, as the base of IDDKernel::GetArrayElement.
  virtual ObjectPtr ItemArray() = 0;
  /// The referenced collection, as the base of IDDKernel::GetCollectionMember.
  virtual ObjectPtr Collection() = 0;
};

/// The host's registry of items, reached through IComponentModel::Items.
class IDDItemRegistry : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDItemRegistry";

  /// Registers an item by its own reference object.
  virtual void Add(std::shared_ptr<IDDReference> Reference) = 0;
  /// The reference registered under the id's name and kind, or Nothing.
  virtual std::shared_ptr<IDDReference> Find(std::shared_ptr<IDDItemId> Id) = 0;
};

/// The host's diagnostic log: lines of text, kept in order.
class IDDDiagnosticLog : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDDiagnosticLog";

  virtual void Write(std::string_view Text) = 0;
};

/// The ComponentModel argument: item registry, diagnostic log and method contexts.
class IComponentModel : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IComponentModel";

  virtual std::shared_ptr<IDDItemRegistry> Items() = 0;
  virtual std::shared_ptr<IDDDiagnosticLog> DiagnosticLog() = 0;
  /// A new method context for one run of the method body `Name`, started for `Obj`. The
  /// result offers IDDMethodContext and IDDMethodContextEx.
  virtual ObjectPtr CreateMethodContext(std::shared_ptr<IDDReference>& Obj, std::string& Name) = 0;
};

/// The Kernel argument: resolves item ids, array elements and collection members.
/// Every lookup answers Nothing when it finds nothing.
class IDDKernel : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDKernel";

  /// The variable object registered under the id; the caller uses it as IDDVariable.
  virtual ObjectPtr GetVariable(std::shared_ptr<IDDItemId> Id) = 0;
  /// The method object registered under the id; the caller uses it as IDDMethod.
  virtual ObjectPtr GetMethod(std::shared_ptr<IDDItemId> Id) = 0;
  /// The item array object registered under the id; the caller uses it as IDDItemArray.
  virtual ObjectPtr GetItemArray(std::shared_ptr<IDDItemId> Id) = 0;
  /// The collection object registered under the id; the caller uses it as IDDItemCollection.
  virtual ObjectPtr GetCollection(std::shared_ptr<IDDItemId> Id) = 0;
  /// The reference of the element of `Base` (from IDDReference::ItemArray) whose index
  /// equals `Index`, or Nothing.
  virtual std::shared_ptr<IDDReference> GetArrayElement(ObjectPtr Base, const Value& Index) = 0;
  /// The reference of the member of `Base` (from IDDReference::Collection) named by
  /// `Member` (a String value), or Nothing.
  virtual std::shared_ptr<IDDReference> GetCollectionMember(ObjectPtr Base, const Value& Member) = 0;
};

}  // namespace dd

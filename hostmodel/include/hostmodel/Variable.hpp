#pragma once
// The host's VARIABLE item object and everything a variable builder fills: class flags,
// the type descriptor with its formats, ranges, enumerations, bit-enumerations (status
// classes and output status records) and index values.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "hostmodel/Boolean.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/Object.hpp"
#include "hostmodel/Value.hpp"

namespace dd {

class IDDVarType;

/// A variable's class flag set: 13 flags, indices 0 to 12. Comes with its variable.
class IDDVarClass : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDVarClass";

  virtual void Set(std::int32_t Index, Boolean On) = 0;
};

/// One entry of an enumeration: value, description and help.
class IDDEnumValue : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDEnumValue";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDEnumValue";

  virtual void SetValue(std::int32_t Value) = 0;
  virtual void SetDescription(std::string_view Text) = 0;
  virtual std::string Description() = 0;
  virtual void SetHelp(std::string_view Text) = 0;
};

/// One output status record of a status class: kind (0 dynamic variable, 2 analog output)
/// and two flags (0 manual or fixed mode, 1 bad value).
class IDDOutputStatus : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDOutputStatus";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDOutputStatus";

  virtual void SetKind(std::int32_t Kind) = 0;
  virtual void SetFlag(std::int32_t Index, Boolean On) = 0;
};

/// The output status records of a status class, in the order added.
class IDDOutputStatusList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDOutputStatusList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDOutputStatusList";

  virtual void Add(std::shared_ptr<IDDOutputStatus> Record) = 0;
};

/// The status class of a bit: flags (5 misc, 13 more status available, 15 ignore in a
/// temporary master) and an output status list.
class IDDStatusClass : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDStatusClass";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDStatusClass";

  virtual void SetOutputStatus(std::shared_ptr<IDDOutputStatusList> List) = 0;
  virtual std::shared_ptr<IDDOutputStatusList> OutputStatus() = 0;
  virtual void Set(std::int32_t Index, Boolean On) = 0;
};

/// One entry of a bit-enumeration: mask, description, help, actions, class and status
/// class.
class IDDBitEnumValue : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDBitEnumValue";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDBitEnumValue";

  virtual void SetValue(std::int32_t Mask) = 0;
  virtual void SetDescription(std::string_view Text) = 0;
  virtual void SetHelp(std::string_view Text) = 0;
  /// The bit's actions; Nothing for none.
  virtual void SetActions(std::shared_ptr<IDDItemIdList> Actions) = 0;
  /// The bit's class; Nothing for none.
  virtual void SetClass(std::shared_ptr<IDDVarClass> Class) = 0;
  /// The bit's status class; Nothing for none.
  virtual void SetStatusClass(std::shared_ptr<IDDStatusClass> StatusClass) = 0;
  virtual std::shared_ptr<IDDStatusClass> StatusClass() = 0;
};

/// The valid values of an INDEX variable, in the order added.
class IDDIndexValueList : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDIndexValueList";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDIndexValueList";

  virtual void Add(const Value& IndexValue) = 0;
};

/// A variable's type descriptor. FLOAT and INTEGER variables get a new one from the
/// plug-in on every build (class "ZELHartTypes.DDVarType"); the others keep the one that
/// came with the variable.
class IDDVarType : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDVarType";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDVarType";

  /// Type code: 0 FLOAT, 2 INTEGER, 3 UNSIGNED_INTEGER, 4 ENUMERATED, 5 BIT_ENUMERATED,
  /// 6 INDEX, 7 ASCII, 8 PACKED_ASCII, 11 DATE.
  virtual void SetCode(std::int32_t Code) = 0;
  /// Size in bytes (characters for ASCII and PACKED_ASCII).
  virtual void SetSize(std::int32_t Size) = 0;

  virtual void SetScalingFactor(const Value& Factor) = 0;
  virtual void SetDisplayFormat(std::string_view Format) = 0;
  virtual void SetEditFormat(std::string_view Format) = 0;
  /// The number of numbered range pairs (0 for one plain pair at index 0).
  virtual void SetRangeCount(std::int16_t Count) = 0;
  virtual void SetMinValue(std::int32_t Pair, const Value& Bound) = 0;
  virtual void SetMaxValue(std::int32_t Pair, const Value& Bound) = 0;

  /// The highest value among the entries.
  virtual void SetEnumBound(std::int32_t Bound) = 0;
  /// Stores an entry under its value, replacing one stored before under that value.
  virtual void SetEnumeration(std::int32_t Value, std::shared_ptr<IDDEnumValue> Entry) = 0;
  /// The entry stored under `Value`, or Nothing.
  virtual std::shared_ptr<IDDEnumValue> Enumeration(std::int32_t Value) = 0;

  /// The highest mask among the bits.
  virtual void SetBitEnumBound(std::int32_t Bound) = 0;
  /// Stores a bit entry under its mask, replacing one stored before under that mask.
  virtual void SetBitEnumeration(std::int32_t Mask, std::shared_ptr<IDDBitEnumValue> Entry) = 0;

  /// The item array an INDEX variable indexes.
  virtual void SetIndexedArray(ObjectPtr ItemArray) = 0;
  virtual ObjectPtr IndexedArray() = 0;
  virtual void SetIndexValues(std::shared_ptr<IDDIndexValueList> List) = 0;
  virtual std::shared_ptr<IDDIndexValueList> IndexValues() = 0;
};

/// The host's VARIABLE item object (class "ZELHartTypes.DDVariable").
class IDDVariable : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDVariable";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDVariable";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;

  virtual void Label(std::string_view Text) = 0;
  virtual void Help(std::string_view Text) = 0;
  /// The variable's class flag set.
  virtual std::shared_ptr<IDDVarClass> Class() = 0;
  /// Handling flags: index 1 read, index 0 write.
  virtual void SetHandling(std::int32_t Index, Boolean On) = 0;
  virtual std::shared_ptr<IDDVarType> Type() = 0;
  virtual void SetType(std::shared_ptr<IDDVarType> Type) = 0;
  virtual void ConstantUnit(std::string_view Text) = 0;
  /// Methods the host runs for the variable; the list replaces any earlier one.
  virtual void SetActions(std::shared_ptr<IDDItemIdList> Actions) = 0;
  virtual void SetValid(Boolean Valid) = 0;
  virtual Boolean Valid() = 0;
  /// The value the host currently holds for the variable.
  virtual dd::Value Value() = 0;
};

}  // namespace dd

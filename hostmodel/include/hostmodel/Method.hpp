#pragma once
// The host's METHOD item object, and the method context through which a method body
// works: assignments, command sends, abort states and abort lists.

#include <cstdint>
#include <memory>
#include <string_view>

#include "hostmodel/Boolean.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/Object.hpp"

namespace dd {

/// A method's class flag set: 11 flags, indices 0 to 10. Comes with its method.
class IDDMethodClass : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMethodClass";

  virtual void Set(std::int32_t Index, Boolean On) = 0;
};

/// The host's METHOD item object (class "ZELHartTypes.DDMethod").
class IDDMethod : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMethod";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDMethod";

  virtual void SetId(std::shared_ptr<IDDItemId> Id) = 0;
  virtual std::shared_ptr<IDDReference> Reference() = 0;

  virtual void Label(std::string_view Text) = 0;
  virtual void Help(std::string_view Text) = 0;
  virtual std::shared_ptr<IDDMethodClass> Class() = 0;
  virtual Boolean Valid() = 0;
  virtual void SetValid(Boolean Valid) = 0;
};

/// A byte buffer that receives the status bytes of a command (class
/// "ZELHartTypes.DDByteBuffer"). Byte 0 holds the response code.
class IDDByteBuffer : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDByteBuffer";
  static constexpr std::string_view kHostClass = "ZELHartTypes.DDByteBuffer";

  /// Sizes the buffer to `Length` bytes, all 0.
  virtual void SetLength(std::int32_t Length) = 0;
  virtual std::int32_t Length() = 0;
  /// The byte at `Index` (from 0); raises errc::kOutOfRange outside the buffer.
  virtual std::uint8_t Item(std::int32_t Index) = 0;
};

/// The builtins a method body calls. Created per body run by
/// IComponentModel::CreateMethodContext.
class IDDMethodContext : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMethodContext";

  /// Writes the abort state: non-zero when the method has been aborted.
  virtual void GetAbortState(std::int16_t& State) = 0;
  /// The methods to run when the method is aborted, in order; may be empty.
  virtual std::shared_ptr<IDDItemIdList> AbortMethods() = 0;

  virtual Boolean AssignFloat(std::string_view Variable, double Value) = 0;
  virtual Boolean AssignInteger(std::string_view Variable, std::int16_t Value) = 0;
  /// The destination takes the source's current value.
  virtual Boolean AssignVariable(std::string_view Destination, std::string_view Source) = 0;
  virtual std::int16_t GetIntegerValue(std::string_view Variable) = 0;
  virtual std::int32_t SaveValues() = 0;

  /// Performs the command of that HART number.
  virtual std::int32_t SendCommand(std::int16_t Command) = 0;
  /// As SendCommand; the buffer receives the status bytes, byte 0 the response code.
  virtual std::int32_t SendCommandWithStatus(std::int16_t Command,
                                             std::shared_ptr<IDDByteBuffer>& Status) = 0;
  virtual void ReportResponseCode(std::int16_t Command, std::int16_t ResponseCode) = 0;

  virtual void SetAllHandlingA(std::int32_t Action) = 0;
  virtual void SetAllHandlingB(std::int32_t Action) = 0;
  virtual void SetMaskHandlingA(std::int32_t Mask, std::int32_t Action) = 0;
  virtual void SetMaskHandlingB(std::int32_t Mask, std::int32_t Action) = 0;
};

/// The second interface of a method context. Bodies obtain it, so a context must offer
/// it, but they call nothing on it.
class IDDMethodContextEx : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IDDMethodContextEx";
};

}  // namespace dd

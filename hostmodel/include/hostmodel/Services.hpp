#pragma once
// Objects of the run-time services that the plug-in hands to the host: a picture loaded
// from an icon resource, and a general collection.

#include <cstdint>
#include <memory>
#include <string_view>

#include "hostmodel/Object.hpp"
#include "hostmodel/Value.hpp"

namespace dd {

/// A picture: a bitmap with a transparency mask.
class IPicture : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "IPicture";

  virtual std::int32_t Width() = 0;
  virtual std::int32_t Height() = 0;
  /// Colour depth of the source image, for example 24.
  virtual std::int32_t BitsPerPixel() = 0;
  /// The colour at (X, Y) as 0xRRGGBB; (0, 0) is the top left corner. Raises
  /// errc::kOutOfRange outside the picture.
  virtual std::uint32_t Pixel(std::int32_t X, std::int32_t Y) = 0;
  /// Whether the mask makes (X, Y) transparent.
  virtual bool Transparent(std::int32_t X, std::int32_t Y) = 0;
};

/// A general-purpose ordered collection of values, optionally keyed.
class ICollection : public virtual IObject {
 public:
  static constexpr std::string_view kInterfaceName = "ICollection";

  virtual std::int32_t Count() = 0;
  /// Appends a value; a non-empty key must be unique (errc::kInvalidArgument otherwise).
  virtual void Add(const Value& Item, std::string_view Key) = 0;
  /// The value at `Index`, counted from 1; raises errc::kOutOfRange outside.
  virtual Value Item(std::int32_t Index) = 0;
  /// The value stored under `Key`; raises errc::kInvalidArgument when there is none.
  virtual Value ItemByKey(std::string_view Key) = 0;
  virtual void Remove(std::int32_t Index) = 0;
};

}  // namespace dd

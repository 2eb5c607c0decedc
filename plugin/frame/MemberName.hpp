#pragma once
// The name of a collection member, as the kernel is asked for a member: a String value.
//
// Tables write a member name as "NAME"_member. Each name is one String value of the
// component, made when the component is loaded, so that asking for a member makes no text
// of its own.

#include <algorithm>
#include <cstddef>
#include <string>

#include "hostmodel/Value.hpp"

namespace dd::plugin {

class MemberName {
 public:
  constexpr explicit MemberName(const Value& value) noexcept : value_(&value) {}

  /// The name as a String value, for IDDKernel::GetCollectionMember.
  const Value& value() const noexcept { return *value_; }

 private:
  const Value* value_;
};

namespace member_names {

/// The characters of a name literal, as a template argument.
template <std::size_t N>
struct Literal {
  // Implicit, so that a string literal names the template argument.
  constexpr Literal(const char (&text)[N]) { std::copy_n(text, N, chars); }
  char chars[N];
};

template <Literal Name>
inline const Value kValue = Value::String(std::string(Name.chars, sizeof Name.chars - 1));

}  // namespace member_names

/// "NAME"_member: the member name NAME.
template <member_names::Literal Name>
constexpr MemberName operator""_member() noexcept {
  return MemberName(member_names::kValue<Name>);
}

}  // namespace dd::plugin

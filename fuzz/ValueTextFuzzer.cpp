// ddinspect's --set values: whatever a person types. The reader answers a value or
// UsageError, its answer to text it cannot read; anything else escaping is a bug. A number
// it reads is shown as text that reads back as the same number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.hpp"
#include "Session.hpp"
#include "ValueText.hpp"

namespace {

using dd::fuzz::expect;
using Kind = dd::Value::Kind;

dd::Value read(std::string_view text) {
  try {
    return ddinspect::parseValue(text);
  } catch (const ddinspect::UsageError&) {
    return dd::Value::String("unreadable");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  dd::Value value;
  try {
    value = ddinspect::parseValue(text);
  } catch (const ddinspect::UsageError&) {
    return 0;  // text that is no value: the reader's answer
  }
  const std::string shown = ddinspect::valueText(value);
  switch (value.kind()) {
    case Kind::Empty:
    case Kind::Null:
      expect(read(shown) == value, "Empty or Null does not read back from its text");
      break;
    case Kind::String:
      expect(text.size() >= 2 && *value.text() == text.substr(1, text.size() - 2),
             "a quoted text read as another text");
      break;
    case Kind::Integer:
    case Kind::Long:
    case Kind::Double: {
      const auto number = value.number();
      expect(number && std::isfinite(*number), "a number that is not finite was read");
      const auto again = read(shown).number();
      expect(again && *again == *number, "a number does not read back from its text");
      break;
    }
    case Kind::Bool:
      break;
    case Kind::Byte:
    case Kind::Single:
      dd::fuzz::fail("a value of a kind the reader never makes");
  }
  return 0;
}

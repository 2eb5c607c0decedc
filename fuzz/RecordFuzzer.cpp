// Registration records: a record file in a registry folder is anyone's text. The reader
// answers a record or dd::Error; a record it reads is written back as the same record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.hpp"
#include "hostmodel/Error.hpp"
#include "runtime/Registry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  dd::rt::RegistrationRecord record;
  try {
    record = dd::rt::parseRecord(text, "record");
  } catch (const dd::Error&) {
    return 0;  // a broken record: the reader's answer
  }
  dd::fuzz::expect(
      !record.typeLibrary.empty() && record.file.is_absolute() && !record.classes.empty(),
      "a record was read without a type library, an absolute file or a class");
  const std::string written = dd::rt::formatRecord(record);
  dd::fuzz::expect(dd::rt::parseRecord(written, "written record") == record,
                   "a record written back reads as another record");
  return 0;
}

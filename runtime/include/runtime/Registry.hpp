#pragma once
// Registration records: which component file implements which classes.
//
// A record is one file "<type library>.component" in the registry folder. The folder is
// the environment variable DD_COMPONENT_REGISTRY when it is set, else
// "$XDG_DATA_HOME/dd-components", else "$HOME/.local/share/dd-components". A record is
// JSON:
//
//   {"format": 1, "typeLibrary": "ZELQRN_V11980101",
//    "file": "/abs/path/ZELQRN_V11980101.so",
//    "classes": ["KernelInformation", "DDDataModel"]}
//
// Records are read strictly: anything else is a broken record (errc::kInvalidData).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Api.hpp"

namespace dd::rt {

struct RegistrationRecord {
  std::string typeLibrary;            ///< the component's type library name
  std::filesystem::path file;         ///< absolute path of the component file
  std::vector<std::string> classes;   ///< creatable class names
};

/// The registry folder in use (see above). Not created by asking.
DDRT_API std::filesystem::path registryFolder();

/// Writes (or replaces) the record of rec.typeLibrary, creating the folder if needed.
/// Raises errc::kCannotWrite when the folder or file cannot be written and
/// errc::kInvalidArgument for a record without a name, an absolute file or classes.
DDRT_API void writeRecord(const RegistrationRecord& rec);

/// Removes the record of a type library; true when there was one. Raises
/// errc::kCannotWrite when it exists but cannot be removed.
DDRT_API bool removeRecord(std::string_view typeLibrary);

/// The record of a type library, or nothing when none is registered. Raises
/// errc::kInvalidData for a broken record.
DDRT_API std::optional<RegistrationRecord> readRecord(std::string_view typeLibrary);

/// All records in the folder, by name. Raises errc::kInvalidData for a broken record.
DDRT_API std::vector<RegistrationRecord> listRecords();

/// The JSON text of a record, as writeRecord stores it.
DDRT_API std::string formatRecord(const RegistrationRecord& rec);
/// Parses the JSON text of a record; `origin` names it in error descriptions.
DDRT_API RegistrationRecord parseRecord(std::string_view text, std::string_view origin);

}  // namespace dd::rt

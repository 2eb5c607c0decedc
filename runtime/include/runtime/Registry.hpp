#pragma once
// Registration records: which component file implements which classes.
//
// A record is one file "<type library>.component" in the registry folder. The folder is
// the environment variable DD_COMPONENT_REGISTRY when it is set, else
// "$XDG_DATA_HOME/dd-components" (an absolute XDG_DATA_HOME only), else
// "$HOME/.local/share/dd-components"; an empty variable counts as unset. A record is
// JSON:
//
//   {"format": 1, "typeLibrary": "ZELQRN_V11980101",
//    "file": "/abs/path/ZELQRN_V11980101.so",
//    "classes": ["KernelInformation", "DDDataModel"]}
//
// Records are read strictly: anything else is a broken record (errc::kInvalidData), and
// so is a record whose type library differs from its file name.
//
// A type library name is part of a file name: 1 to 200 letters, digits, '_', '-' or '.',
// not starting with '.'. Every function below that takes one raises
// errc::kInvalidArgument for any other name, so nothing is read or written outside the
// folder. A record is replaced in one step (written beside it, then renamed), so a failed
// write leaves the old record or none, never half of one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Api.hpp"

namespace dd::rt {

struct RegistrationRecord {
  std::string typeLibrary;           ///< the component's type library name
  std::filesystem::path file;        ///< absolute path of the component file
  std::vector<std::string> classes;  ///< creatable class names

  friend bool operator==(const RegistrationRecord&, const RegistrationRecord&) = default;
};

/// The registry folder in use (see above). Not created by asking. Raises errc::kFailed when
/// none of the variables is set.
DDRT_API std::filesystem::path registryFolder();

/// Writes (or replaces) the record of rec.typeLibrary, creating the folder if needed.
/// Raises errc::kCannotWrite when the folder or file cannot be written and
/// errc::kInvalidArgument for a record that could not be read back: a bad name, no
/// absolute file, no classes, an empty or repeated class, or a file name not in UTF-8.
DDRT_API void writeRecord(const RegistrationRecord& rec);

/// Removes the record of a type library; true when there was one. Raises
/// errc::kCannotWrite when it exists but cannot be removed.
DDRT_API bool removeRecord(std::string_view typeLibrary);

/// The record of a type library, or nothing when none is registered. Raises
/// errc::kInvalidData for a broken record and errc::kFileNotFound for one that cannot be
/// read.
DDRT_API std::optional<RegistrationRecord> readRecord(std::string_view typeLibrary);

/// All records in the folder, by name; files not named "*.component" are not records.
/// Raises errc::kInvalidData for a broken record.
DDRT_API std::vector<RegistrationRecord> listRecords();

/// The JSON text of a record, as writeRecord stores it.
DDRT_API std::string formatRecord(const RegistrationRecord& rec);
/// Parses the JSON text of a record; `origin` names it in error descriptions.
DDRT_API RegistrationRecord parseRecord(std::string_view text, std::string_view origin);

}  // namespace dd::rt

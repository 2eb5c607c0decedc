#pragma once
// Registration records: which component file implements which classes.
//
// A record is one file "<type library>.component" in a registry folder. Records are
// written to (and removed from) one folder: the environment variable DD_COMPONENT_REGISTRY
// when it is set, else the user's "$XDG_DATA_HOME/dd-components" (an absolute
// XDG_DATA_HOME only), else "$HOME/.local/share/dd-components"; an empty variable counts
// as unset. They are looked up along a search path: DD_COMPONENT_REGISTRY, then the
// user's folder, then "dd-components" in each absolute folder of XDG_DATA_DIRS (default
// "/usr/local/share:/usr/share"), where a system package puts its record; the first
// record found wins. A record is JSON:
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

/// A record with the file it was read from.
struct FoundRecord {
  RegistrationRecord record;
  std::filesystem::path path;
};

/// The registry folder records are written to (see above). Not created by asking. Raises
/// errc::kFailed when none of the variables is set.
DDRT_API std::filesystem::path registryFolder();

/// The folders records are looked up in, in order (see above); none is created.
DDRT_API std::vector<std::filesystem::path> registrySearchPath();

/// Writes (or replaces) the record of rec.typeLibrary, creating the folder if needed.
/// Raises errc::kCannotWrite when the folder or file cannot be written and
/// errc::kInvalidArgument for a record that could not be read back: a bad name, no
/// absolute file, no classes, an empty or repeated class, or a file name not in UTF-8.
DDRT_API void writeRecord(const RegistrationRecord& rec);

/// Removes the record of a type library; true when there was one. Raises
/// errc::kCannotWrite when it exists but cannot be removed.
DDRT_API bool removeRecord(std::string_view typeLibrary);

/// The first record of a type library along the search path, with its file, or nothing
/// when none is registered. Raises errc::kInvalidData for a broken record and
/// errc::kFileNotFound for one that cannot be read (the search stops at either).
DDRT_API std::optional<FoundRecord> findRecord(std::string_view typeLibrary);
/// As findRecord, the record alone.
DDRT_API std::optional<RegistrationRecord> readRecord(std::string_view typeLibrary);
/// The record of a type library in the folder records are written to, or nothing: the one
/// that registering replaces and unregistering removes.
DDRT_API std::optional<RegistrationRecord> readOwnRecord(std::string_view typeLibrary);

/// All records in the folder records are written to, by name; files not named "*.component" are not
/// records. Raises errc::kInvalidData for a broken record.
DDRT_API std::vector<RegistrationRecord> listRecords();

/// The JSON text of a record, as writeRecord stores it.
DDRT_API std::string formatRecord(const RegistrationRecord& rec);
/// Parses the JSON text of a record; `origin` names it in error descriptions.
DDRT_API RegistrationRecord parseRecord(std::string_view text, std::string_view origin);

}  // namespace dd::rt

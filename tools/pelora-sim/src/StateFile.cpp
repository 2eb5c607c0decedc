/*
 * Reads, checks and writes the simulator's JSON state file and looks after the folder it lives in.
 * readStateFile takes the whole file as text, requires the format marker and version 1, then turns
 * each member into a StoredState field. Every problem goes through fail, so it surfaces as a
 * StateError that starts with the file's path. writeStateFile builds the same layout from a
 * StoredState and passes the text to dd::files::replaceFile, whose leftover temporaries
 * removeInterruptedSaves deletes; checkStateFileWritable is a check to make before the first save.
 */
#include "StateFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "files/AtomicFile.hpp"

namespace pelora_sim {
namespace {

using nlohmann::json;

constexpr std::string_view kFormat = "pelora-sim state";
constexpr int kVersion = 1;
constexpr std::filesystem::perms kAnyWrite = std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write;

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
  throw StateError("state file " + file.string() + ": " + why);
}

// Reads errno when called, so it must follow the failing system call with nothing in between that
// could change errno.
[[noreturn]] void failWithErrno(const std::filesystem::path& file, const std::string& what) {
  fail(file, what + ": " + std::strerror(errno));
}

[[noreturn]] void failAsFolder(const std::filesystem::path& file) {
  fail(file, "that is a folder, not a file; give the path of a file in it");
}

// A bare name such as state.json has no parent path and maps to "." (the working folder);
// /var/x/state.json maps to /var/x.
std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Keeps the permission, set-id and sticky bits and prints them as four octal digits: owner read
// plus write gives "0600".
std::string octal(std::filesystem::perms mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode) & 07777U);
  return text;
}

// The JSON type must equal kind exactly, with no conversion: for number_unsigned, 1.0 and -1 are
// refused as well as a text.
const json& member(const json& object, const char* key, json::value_t kind, const char* kindName,
                   const std::filesystem::path& file) {
  const auto found = object.find(key);
  if (found == object.end()) fail(file, std::string("\"") + key + "\" is missing");
  if (found->type() != kind) fail(file, std::string("\"") + key + "\" must be " + kindName);
  return *found;
}

// Integers that fit int32 become Long and larger ones Double, so 3000000000 is kept as Double 3e9.
// Booleans, null, arrays and objects are refused.
dd::Value valueOf(const json& item, const std::string& name, const std::filesystem::path& file) {
  if (item.is_string()) return dd::Value::String(item.get<std::string>());
  if (item.is_number_integer() || item.is_number_unsigned()) {
    const double whole = item.get<double>();
    if (whole >= std::numeric_limits<std::int32_t>::min() &&
        whole <= std::numeric_limits<std::int32_t>::max()) {
      return dd::Value::Long(static_cast<std::int32_t>(whole));
    }
    return dd::Value::Double(whole);
  }
  if (item.is_number_float()) return dd::Value::Double(item.get<double>());
  fail(file, "the value of \"" + name + "\" must be a number or a text");
}

// A null result tells writeStateFile to leave the variable out. Single and Double stay floating,
// so 14.0 is written as 14.0. Other numeric kinds are cut to int64. A value with no number, or a
// NaN or infinite one, is dropped.
json jsonOf(const dd::Value& value) {
  if (value.isString()) return *value.text();
  const auto number = value.number();
  if (!number || !std::isfinite(*number)) return nullptr;
  if (value.kind() == dd::Value::Kind::Single || value.kind() == dd::Value::Kind::Double) {
    return *number;
  }
  return static_cast<std::int64_t>(*number);
}

}  // namespace

StoredState readStateFile(const std::filesystem::path& file) {
  if (std::error_code error; std::filesystem::is_directory(file, error)) failAsFolder(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(file, std::string("cannot open: ") + std::strerror(errno));
  std::stringstream text;
  text << in.rdbuf();
  json document;
  try {
    document = json::parse(text.str());
  } catch (const json::parse_error& e) {
    fail(file, std::string("not JSON (") + e.what() + ")");
  }
  // The marker is checked before the version, so any other JSON file is reported as not a state
  // file rather than as a bad version.
  if (!document.is_object() || !document.contains("format") || document["format"] != kFormat) {
    fail(file, "not a pelora-sim state file (no \"format\": \"pelora-sim state\")");
  }
  const auto& version =
      member(document, "version", json::value_t::number_unsigned, "a whole number", file);
  if (version.get<int>() != kVersion) {
    fail(file, "version " + version.dump() + " is not known; this program reads version 1");
  }

  StoredState state;
  if (document.contains("deviceId")) {
    const auto& id = document["deviceId"];
    // 16777215 (0xFFFFFF) is the largest id accepted and 16777216 is refused; a missing deviceId
    // leaves the optional empty.
    if (!id.is_number_unsigned() || id.get<std::uint64_t>() > 0xFFFFFF) {
      fail(file, "\"deviceId\" must be a whole number from 0 to 16777215");
    }
    state.deviceId = id.get<std::uint32_t>();
  }
  const auto& configuration =
      member(document, "configuration", json::value_t::object, "an object", file);
  // Only each value's JSON kind is checked here; whether the device knows the name or takes the
  // value is left to the caller.
  for (const auto& [name, item] : configuration.items()) {
    state.configuration[name] = valueOf(item, name, file);
  }
  if (document.contains("faults")) {
    const auto& faults = document["faults"];
    if (!faults.is_object()) fail(file, "\"faults\" must be an object");
    for (const auto& [name, item] : faults.items()) {
      // The range is checked before get<uint8_t>, so 256 is refused instead of wrapping to 0.
      if (!item.is_number_unsigned() || item.get<std::uint64_t>() > 255) {
        fail(file, "the fault \"" + name + "\" must be a status byte from 0 to 255");
      }
      state.faults[name] = item.get<std::uint8_t>();
    }
  }
  if (document.contains("configurationChanged")) {
    const auto& changed = document["configurationChanged"];
    if (!changed.is_object()) fail(file, "\"configurationChanged\" must be an object");
    state.changedForPrimary =
        member(changed, "primary", json::value_t::boolean, "true or false", file).get<bool>();
    state.changedForSecondary =
        member(changed, "secondary", json::value_t::boolean, "true or false", file).get<bool>();
  }
  return state;
}

void writeStateFile(const std::filesystem::path& file, const StoredState& state) {
  json document;
  document["format"] = kFormat;
  document["version"] = kVersion;
  if (state.deviceId) document["deviceId"] = *state.deviceId;
  json configuration = json::object();
  for (const auto& [name, value] : state.configuration) {
    // Only the configuration can lose entries on write; faults and both change flags are always
    // written, even when empty or false.
    if (auto item = jsonOf(value); !item.is_null()) configuration[name] = std::move(item);
  }
  document["configuration"] = std::move(configuration);
  json faults = json::object();
  for (const auto& [name, bits] : state.faults) faults[name] = bits;
  document["faults"] = std::move(faults);
  document["configurationChanged"] = {{"primary", state.changedForPrimary},
                                      {"secondary", state.changedForSecondary}};
  const std::string text = document.dump(2) + "\n";

  // The new file takes the old one's mode; a new one gets 0600.
  if (const auto failed = dd::files::replaceFile(file, text)) {
    fail(file, failed->step + ": " + failed->error.message());
  }
}

void checkStateFileWritable(const std::filesystem::path& file) {
  std::error_code error;
  // A missing file gives status not_found without throwing, so it skips the mode checks and only
  // the folder trial below decides.
  const auto status = std::filesystem::status(file, error);
  if (std::filesystem::is_directory(status)) failAsFolder(file);
  if (std::filesystem::exists(status)) {
    if ((status.permissions() & kAnyWrite) == std::filesystem::perms::none) {
      fail(file, "it is read-only (mode " + octal(status.permissions()) +
                     "); make it writable or give another file");
    }
    // access() tests this process's user, catching a mode that has write bits but none for this
    // user.
    if (::access(file.c_str(), W_OK) != 0) failWithErrno(file, "cannot be written");
  }
  // A truthy result is the error from making a temporary file beside the target, which every save
  // needs even when the file itself is writable.
  if (const auto trial = dd::files::tryTemporaryFile(file)) {
    fail(file,
         "cannot make files in its folder " + folderOf(file).string() + ": " + trial.message());
  }
}

void removeInterruptedSaves(const std::filesystem::path& file) {
  std::error_code error;
  // Errors are not reported: a folder that cannot be listed ends the cleanup quietly.
  for (std::filesystem::directory_iterator entry(folderOf(file), error), end;
       !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    // symlink_status does not follow links, so only regular files whose names match this path's
    // save temporaries are removed; failed removals are ignored.
    if (entry->symlink_status(ignored).type() == std::filesystem::file_type::regular &&
        dd::files::isTemporaryFileOf(file, entry->path().filename().string())) {
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

}  // namespace pelora_sim

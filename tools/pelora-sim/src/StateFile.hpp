#pragma once
// The simulated transmitter's state file: what it keeps over a restart. JSON, written
// whole to a temporary file beside it and renamed over it, so a crash leaves the old file
// or the new one, never half of one. A file that is not one of ours, or that holds a value
// the device cannot take, is an error that names the problem; the device never starts
// from defaults in its place.
//
//   {
//     "format": "pelora-sim state",
//     "version": 1,
//     "deviceId": 744865,
//     "configuration": { "tag": "PH-4711", "input_upper_value": 14.0, ... },
//     "faults": { "xmtr_specific_status_2": 16 },
//     "configurationChanged": { "primary": false, "secondary": false }
//   }

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "hostmodel/Value.hpp"

namespace pelora_sim {

/// A state file that cannot be read or written; the message says which file and why.
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoredState {
  std::optional<std::uint32_t> deviceId;
  /// Configuration values by variable name: numbers as Long or Double, texts and dates as
  /// String.
  std::map<std::string, dd::Value> configuration;
  /// Device-specific status bytes that stay set, by variable name.
  std::map<std::string, std::uint8_t> faults;
  bool changedForPrimary = false;
  bool changedForSecondary = false;
};

/// Reads a state file. Raises StateError for a folder, a file that cannot be read, is no
/// JSON, is not a state file of this program or holds a member of the wrong kind. Which
/// variables and values the device accepts is the device's check.
StoredState readStateFile(const std::filesystem::path& file);

/// Writes the state atomically, with the mode of the file it replaces (0600 for a new
/// one). Raises StateError when it cannot; the file is then as it was.
void writeStateFile(const std::filesystem::path& file, const StoredState& state);

/// Checks before the first save that `file` can be written: raises StateError for a folder
/// in its place, a folder where no file can be made (tried with a temporary file), and a
/// file without write permission or without any write bit (read-only even to root).
void checkStateFileWritable(const std::filesystem::path& file);

/// Removes the temporary files of saves that were cut short (.NAME.XXXXXX beside the
/// file).
void removeInterruptedSaves(const std::filesystem::path& file);

}  // namespace pelora_sim

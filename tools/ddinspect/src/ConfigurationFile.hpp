#pragma once
// A transmitter's configuration kept in a file: a JSON document with its format's name and
// version, who the device is, which description read it, when, and each variable with its
// value, unit, entry text and the command that read it. The value is what a load writes;
// the texts beside it are for people and are not read back.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ItemViews.hpp"
#include "device/CommandLayouts.hpp"
#include "hostmodel/Value.hpp"

namespace ddinspect {

inline constexpr std::string_view kConfigurationFormat = "pelora-dd configuration";
inline constexpr int kConfigurationVersion = 1;
/// The source of a configuration made from the host's own values, without a device.
inline constexpr std::string_view kPreparedOffline = "prepared offline";

/// Who the configuration was read from.
struct SavedIdentity {
  int manufacturer = 0;
  int deviceType = 0;
  int deviceRevision = 0;
  /// None for a configuration prepared without a device.
  std::optional<std::uint32_t> deviceId;
  std::optional<std::string> tag;
};

/// One variable of a configuration.
struct SavedVariable {
  std::string name;
  /// None: the configuration holds no value for it, and a load leaves it as it is.
  std::optional<dd::Value> value;
  /// The read command that brought the value; empty without a device.
  std::string command;
  int commandNumber = 0;
  /// The unit the file names beside the value, for showing it where the host knows no unit.
  std::string unit;
};

struct Configuration {
  SavedIdentity device;
  /// The description that read it ("ZELQRN_V11980101") and its revision.
  std::string component;
  std::optional<int> descriptionRevision;
  /// When it was read, UTC ("2026-12-14T09:30:00.000Z").
  std::string readAt;
  /// The device URL it was read from, or kPreparedOffline.
  std::string source;
  /// In the order the read commands list them.
  std::vector<SavedVariable> variables;

  /// The variable of that name, or nullptr.
  const SavedVariable* find(std::string_view name) const;
};

/// A configuration file that cannot be read: the message names the file and the place
/// ("site.json: line 14, column 3: ...", "site.json: variables[4] (tag): value: ...").
class ConfigurationFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// {"manufacturer", "deviceType", "deviceRevision", "deviceId", "tag"}, as the document holds it.
Json savedIdentityJson(const SavedIdentity& device);

/// The document of `configuration`, with each variable's label, shown text, entry text and
/// unit in `context`'s language.
Json configurationDocument(ViewContext& context, const Configuration& configuration);

/// Reads a configuration document. Every variable must be a configuration variable of
/// this description, named once, with a value of its type (a number for numbers, a text for
/// texts and dates, or null). `where` names the file in messages.
Configuration parseConfiguration(dd::device::CommandLayouts& layouts, std::string_view text,
                                 const std::string& where);

/// Reads the file at `path`; ConfigurationFileError when it cannot be opened or read.
Configuration readConfigurationFile(dd::device::CommandLayouts& layouts, const std::string& path);

}  // namespace ddinspect

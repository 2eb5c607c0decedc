#pragma once
// Replacing a file whole: the text is written to a temporary file beside the target, synced,
// and renamed over it, and the folder is synced so that the rename lasts too. A crash or a
// failure leaves the old file or the new one, never half of one; the temporary file of a
// failed replace is removed, and that of a process killed meanwhile can be found by its name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace dd::files {

/// What a replace failed at ("cannot write", "cannot replace", ...) and the system's error.
struct ReplaceFailure {
  std::string step;
  std::error_code error;
};

/// The mode the new file gets: `mode` if given, else the old file's, else 0600.
struct ReplaceOptions {
  std::optional<std::filesystem::perms> mode;
};

/// Replaces `target` with `text`; nothing when it did.
std::optional<ReplaceFailure> replaceFile(const std::filesystem::path& target,
                                          std::string_view text, ReplaceOptions options = {});

/// Makes a temporary file beside `target` and removes it again: whether a replace could
/// start there. The error of the folder, if not.
std::error_code tryTemporaryFile(const std::filesystem::path& target);

/// Whether `name` (a file name in the target's folder) is one of the temporary files a
/// replace of `target` makes: "." and the target's name, a dot, then six letters or digits.
bool isTemporaryFileOf(const std::filesystem::path& target, std::string_view name);

}  // namespace dd::files

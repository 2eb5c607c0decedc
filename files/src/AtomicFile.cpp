/*
 * Replaces a file's contents so that readers see either the old text or the new. replaceFile
 * writes into a temporary file beside the target, gives it the requested mode or the old file's
 * mode, syncs it, renames it over the target and then syncs the folder. TemporaryFile owns the
 * descriptor and the name that mkostemp fills in, and removes the file on every early return.
 * tryTemporaryFile checks that such a file can be made in the target's folder, and
 * isTemporaryFileOf recognises names of that shape.
 */
#include "files/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace dd::files {
namespace {

// mkostemp's six letters, from A-Z, a-z and 0-9, end the name of a temporary file.
constexpr std::size_t kTemporaryLetters = 6;
// A target that does not exist yet gets 0600 unless the options name a mode.
constexpr auto kNewFileMode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

std::filesystem::path folderOf(const std::filesystem::path& file) {
  // A bare name has no parent path; "." keeps the temporary file in the target's folder, so the
  // rename stays inside one file system.
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// ".state.json." for state.json: the start of the names of its temporary files.
std::string temporaryPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".";
}

std::error_code lastError() {
  return {errno, std::generic_category()};
}

// write may take fewer bytes than asked: if 10 are asked and 4 are written, the loop writes the
// remaining 6. EINTR is retried.
std::error_code writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Closes the temporary file and removes it unless it was renamed into place.
class TemporaryFile {
 public:
  // mkostemp rewrites the trailing XXXXXX of name_ in place, so name_ must be declared before fd_.
  // On failure fd_ is -1 and no file exists.
  explicit TemporaryFile(const std::filesystem::path& target)
      : name_((folderOf(target) / (temporaryPrefix(target) + std::string(kTemporaryLetters, 'X')))
                  .string()),
        fd_(::mkostemp(name_.data(), O_CLOEXEC)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_ && fd_ >= 0) ::unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  // fd_ is cleared first so the destructor neither closes twice nor unlinks; failures unlink here
  // instead.
  std::error_code closeAndRename(const std::filesystem::path& target) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      const auto error = lastError();
      ::unlink(name_.c_str());
      return error;
    }
    if (::rename(name_.c_str(), target.c_str()) != 0) {
      const auto error = lastError();
      ::unlink(name_.c_str());
      return error;
    }
    renamed_ = true;
    return {};
  }

 private:
  std::string name_;
  int fd_;
  bool renamed_ = false;
};

}  // namespace

std::optional<ReplaceFailure> replaceFile(const std::filesystem::path& target,
                                          std::string_view text, ReplaceOptions options) {
  TemporaryFile temporary(target);
  if (temporary.fd() < 0) return ReplaceFailure{"cannot create a temporary file", lastError()};
  auto mode = options.mode;
  if (!mode) {
    struct stat old {};
    // The mask keeps the permission, setuid, setgid and sticky bits. A failed stat, as for a
    // missing target, falls back to kNewFileMode.
    mode = ::stat(target.c_str(), &old) == 0
               ? static_cast<std::filesystem::perms>(old.st_mode & 07777)
               : kNewFileMode;
  }
  if (::fchmod(temporary.fd(), static_cast<mode_t>(*mode)) != 0) {
    return ReplaceFailure{"cannot give the new file its mode", lastError()};
  }
  if (const auto error = writeAll(temporary.fd(), text))
    return ReplaceFailure{"cannot write", error};
  // Syncing before the rename means the target name never points at unsynced data.
  if (::fsync(temporary.fd()) != 0) return ReplaceFailure{"cannot sync", lastError()};
  if (const auto error = temporary.closeAndRename(target)) {
    return ReplaceFailure{"cannot replace", error};
  }
  // The rename itself reaches the disk with the folder.
  if (const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  // nullopt means the target now holds text.
  return std::nullopt;
}

std::error_code tryTemporaryFile(const std::filesystem::path& target) {
  // The destructor closes the trial file and removes it again.
  const TemporaryFile trial(target);
  return trial.fd() < 0 ? lastError() : std::error_code{};
}

bool isTemporaryFileOf(const std::filesystem::path& target, std::string_view name) {
  const std::string prefix = temporaryPrefix(target);
  // For state.json, ".state.json.aB3xZ9" matches: a 12-character prefix plus 6 letters, 18 in all.
  if (name.size() != prefix.size() + kTemporaryLetters || !name.starts_with(prefix)) return false;
  return std::all_of(
      name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      });
}

}  // namespace dd::files

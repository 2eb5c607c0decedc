#pragma once
// Helpers of the runtime's tests: a temporary folder (TempFolder.hpp), a scoped environment variable, and
// catching the dd::Error an action raises.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "TempFolder.hpp"
#include "hostmodel/Error.hpp"

namespace dd::rt::test {

using TempFolder = dd::testing::TempFolder;

/// Sets (or, given nothing, unsets) an environment variable and puts back its old value
/// at the end of the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) old_ = old;
    set(value);
  }
  ~ScopedEnvironment() { set(old_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> old_;
};

/// Writes `text` to a new file.
inline void writeFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

/// The dd::Error that `action` raises; a test failure (and error number 0) when it raises
/// none.
template <class Action>
Error raised(Action&& action) {
  try {
    action();
  } catch (const Error& error) {
    return error;
  }
  ADD_FAILURE() << "no dd::Error raised";
  return Error(0, "", "");
}

}  // namespace dd::rt::test

#pragma once
// Runs the built ddinspect as a person does, on the component of this build, and captures
// what it prints. Tests of the inspector drive it through this, case by case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dd::testing {

struct InspectorRun {
  int exitCode = -1;  ///< -1 when the program did not exit normally
  std::string out;
  std::string err;
};

/// `ddinspect --component <this build's component> arguments...`; each argument is passed as
/// one word, no shell is involved. Arguments that name a --component of their own are passed
/// alone.
InspectorRun runInspector(const std::vector<std::string>& arguments);
/// As above, with `input` on the program's standard input.
InspectorRun runInspector(const std::vector<std::string>& arguments, const std::string& input);

/// Whether every piece occurs in `text`, each after the one before; the failure names the
/// first piece missing.
::testing::AssertionResult containsInOrder(const std::string& text,
                                           const std::vector<std::string>& pieces);

}  // namespace dd::testing

#pragma once
// Runs the built ddinspect as a person does, on the component of this build, and captures
// what it prints. Tests of the inspector drive it through this, case by case.

#include <gtest/gtest.h>

#include <ostream>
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

/// One command line of a table of inspector runs, and what it must do.
struct InspectorCase {
  const char* label;
  std::vector<std::string> arguments;
  int exitCode;
  std::vector<std::string> out;  ///< in this order on stdout
  std::vector<std::string> err;  ///< in this order on stderr
};

/// Test names and failure messages show the case by its label.
inline void PrintTo(const InspectorCase& c, std::ostream* out) {
  *out << c.label;
}

/// Runs the case: its exit code, the pieces in order on both streams, and nothing on stdout
/// when the run fails (`whyNothing` says what was wrong, for the failure message).
void expectInspectorCase(const InspectorCase& c, const char* whyNothing);

}  // namespace dd::testing

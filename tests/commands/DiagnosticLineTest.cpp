// The diagnostic line of a reference that does not resolve: file, then line and column
// right-aligned in three characters each, then the text.

#include <gtest/gtest.h>

#include <string>

#include "commands/ReferenceChain.hpp"

namespace dd::plugin {
namespace {

TEST(DiagnosticLineTest, LineAndColumnAreRightAlignedInThreeCharacters) {
  struct Case {
    SourcePosition at;
    std::string_view text;
    std::string expected;
  };
  const Case cases[] = {
      {{"11/98/0101/UNI_commands.ddl", 156, 132},
       diagnostic::kEvaluatesToNothing,
       "11/98/0101/UNI_commands.ddl: 156,132: reference evaluates to Nothing"},
      {{"11/98/0101/CP_commands.ddl", 51, 48},
       diagnostic::kMustBeVariable,
       "11/98/0101/CP_commands.ddl:  51, 48: reference must evaluate to variable"},
      {{"11/98/0101/Pelora-S_Base.ddl", 23, 32},
       diagnostic::kMustBeVariables,
       "11/98/0101/Pelora-S_Base.ddl:  23, 32: reference must evaluate to variables"},
      {{"f.ddl", 7, 5},
       diagnostic::kEvaluatesToNothing,
       "f.ddl:   7,  5: reference evaluates to Nothing"},
      // A number wider than the field is written whole.
      {{"f.ddl", 1234, 56789},
       diagnostic::kEvaluatesToNothing,
       "f.ddl: 1234,56789: reference evaluates to Nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(diagnosticLine(c.at, c.text), c.expected);
}

}  // namespace
}  // namespace dd::plugin

#pragma once
// The project's source folder, where the docs the tests read are kept (defined in a source
// the build generates).

namespace dd::testing {

extern const char* const kSourceFolder;

}  // namespace dd::testing

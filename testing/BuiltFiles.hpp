#pragma once
// Paths of the files this build made that a test, benchmark or fuzzer runs or loads. Each
// program defines those it uses in a source of its own that the build generates
// (dd_built_file_paths), so no other source names the build folder.

namespace dd::built {

/// The component ZELQRN_V11980101.so.
extern const char* const kComponentFile;
/// The ddinspect program.
extern const char* const kInspectorFile;
/// The pelora-sim program.
extern const char* const kPeloraSimFile;
/// The runtime's small fixture component, and a shared object that lacks an entry point.
extern const char* const kFixtureComponentFile;
extern const char* const kIncompleteComponentFile;

}  // namespace dd::built

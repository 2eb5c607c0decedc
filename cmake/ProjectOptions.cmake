# Compiler settings shared by every target of the project: warnings (as errors in our own
# presets and CI, not in a user's build with other compilers and flags), hidden symbols by
# default, and the optional sanitizer build.

option(DD_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (the presets and CI do)" OFF)

add_library(dd_options INTERFACE)
target_compile_options(dd_options INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wconversion -Wimplicit-fallthrough
  -fvisibility=hidden -fvisibility-inlines-hidden)
# GCC 12 reports a false -Wrestrict inside std::string concatenation at -O2 and above
# (its bug 105329); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(dd_options INTERFACE -Wno-restrict)
endif()
# GCC's variable tracking at assignments makes an optimized build with debug information a
# fifth slower to compile. Without it the debugger still has lines, types and variables,
# though more of them "optimized out"; the trees built with debug information are those of
# the tests and the main job, where compile time is what people wait for.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  target_compile_options(dd_options INTERFACE -fno-var-tracking-assignments)
endif()
if(DD_WARNINGS_AS_ERRORS)
  target_compile_options(dd_options INTERFACE -Werror)
endif()

if(DD_SANITIZE)
  target_compile_options(dd_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(dd_options INTERFACE -fsanitize=address,undefined)
endif()

option(DD_SANITIZE_THREAD "Build with the thread sanitizer" OFF)
if(DD_SANITIZE_THREAD)
  target_compile_options(dd_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(dd_options INTERFACE -fsanitize=thread)
  # GCC warns that the sanitizer does not model atomic_thread_fence, which Asio uses for
  # memory it also guards by other means.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(dd_options INTERFACE -Wno-tsan)
  endif()
endif()

# Unity builds: each target compiles its sources in batches, so that the large headers most
# files include (CLI11, nlohmann-json, fmt, Asio, GoogleTest) are read, and their inline code
# compiled, once a batch rather than once a file. Names with internal linkage are therefore
# distinct within a target. -DCMAKE_UNITY_BUILD=OFF compiles file by file.
set(CMAKE_UNITY_BUILD ON CACHE BOOL "Compile each target's sources in batches")
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16 CACHE STRING "Sources in one unity batch (0: all of a target)")

# The compiler cache, when it is installed (-DDD_CCACHE=OFF goes without). Paths below the
# source folder are hashed relative to it, and __FILE__ and the debug information name files
# relative to it ("tests/host/CallRecorderTest.cpp"), so that a clone in another folder hits
# what this one compiled.
find_program(DD_CCACHE ccache)
if(DD_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${DD_CCACHE})
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()

# dd_embed_file(<target> <file> <symbol>): compiles the bytes of <file> into <target> as
# `dd::plugin::<symbol>`, regenerated whenever the file changes.
function(dd_embed_file target file symbol)
  get_filename_component(input "${file}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS "${input}" ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE "${output}")
  # A file of bytes gains nothing from a batch.
  set_source_files_properties("${output}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

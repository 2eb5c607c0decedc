# Compiler settings shared by every target of the project: warnings as errors, hidden
# symbols by default, and the optional sanitizer build.

add_library(dd_options INTERFACE)
target_compile_options(dd_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wconversion -Wnull-dereference -Wimplicit-fallthrough
  -fvisibility=hidden -fvisibility-inlines-hidden)

if(DD_SANITIZE)
  target_compile_options(dd_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(dd_options INTERFACE -fsanitize=address,undefined)
endif()

find_program(DD_CCACHE ccache)
if(DD_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${DD_CCACHE})
endif()

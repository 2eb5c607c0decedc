# Compiler settings shared by every target of the project: warnings as errors, hidden
# symbols by default, and the optional sanitizer build.

add_library(dd_options INTERFACE)
target_compile_options(dd_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wconversion -Wimplicit-fallthrough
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
endfunction()

# Writes a C++ source that holds the files of a web page as constant arrays, with the path
# each is served at and its content type.
#   cmake -DROOT=<folder> -DFILES=<a;b;c> -DOUTPUT=<source.cpp> -P EmbedPageFiles.cmake
# The source defines ddinspect::web::pageFiles() (tools/ddinspect/web/src/PageFiles.hpp).

set(arrays "")
set(rows "")
set(index 0)
foreach(file IN LISTS FILES)
  file(READ "${ROOT}/${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
  if(file MATCHES "\\.html$")
    set(type "text/html; charset=utf-8")
  elseif(file MATCHES "\\.css$")
    set(type "text/css; charset=utf-8")
  elseif(file MATCHES "\\.js$")
    set(type "text/javascript; charset=utf-8")
  elseif(file MATCHES "\\.svg$")
    set(type "image/svg+xml")
  else()
    message(FATAL_ERROR "no content type for ${file}")
  endif()
  string(APPEND arrays "// ${file}\nconstexpr std::uint8_t kFile${index}[${size}] = {\n    ${bytes}\n};\n")
  string(APPEND rows "    {\"/${file}\", \"${type}\", kFile${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated from tools/ddinspect/web/page by EmbedPageFiles.cmake; do not edit.
#include \"PageFiles.hpp\"

namespace ddinspect::web {
namespace {
${arrays}
constexpr PageFile kFiles[] = {
${rows}};
}  // namespace

std::span<const PageFile> pageFiles() {
  return kFiles;
}

}  // namespace ddinspect::web
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")

#pragma once
// The page's files (HTML, CSS, JavaScript modules), compiled into the program by the
// build from tools/ddinspect/web/page (cmake/EmbedPageFiles.cmake).

#include <cstdint>
#include <span>
#include <string_view>

namespace ddinspect::web {

struct PageFile {
  std::string_view path;         ///< "/index.html", "/app.js", ...
  std::string_view contentType;  ///< "text/html; charset=utf-8", ...
  std::span<const std::uint8_t> bytes;
};

/// Every file of the page.
std::span<const PageFile> pageFiles();

}  // namespace ddinspect::web

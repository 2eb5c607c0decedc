// The view of a method: label, help, the class flags that are on, and whether the host is
// told it is valid now.

#include <iostream>

#include "ItemViews.hpp"

namespace ddinspect {
namespace {

Json describeMethod(ViewContext& context, const std::string& name) {
  const auto method = context.host.buildMethod(name);
  // Validity as the host asks for it, after the attributes (which may set it too).
  const bool valid = context.host.methodValidity(name);
  return Json{{"name", name},
              {"kind", "method"},
              {"label", optionalJson(method->label())},
              {"help", optionalJson(method->help())},
              {"class", method->methodClass()->flags().on()},
              {"valid", valid}};
}

void printMethod(ViewContext& context, const Json& d, std::ostream& out) {
  out << "method " << d["name"].get<std::string>() << "  label: " << textIn(context, d["label"])
      << '\n';
  if (!d["help"].is_null()) out << "  help: " << textIn(context, d["help"]) << '\n';
  out << "  class flags on:";
  if (d["class"].empty()) out << " none";
  for (const auto& flag : d["class"]) out << ' ' << flag.get<int>();
  out << "\n  valid: " << (d["valid"].get<bool>() ? "yes" : "no") << '\n';
}

}  // namespace

extern const ItemView kMethodView;
constexpr ItemView kMethodView{&describeMethod, &printMethod};

}  // namespace ddinspect

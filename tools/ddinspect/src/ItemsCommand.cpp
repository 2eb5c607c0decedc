// ddinspect items: every item the component registers, in registration order, with its
// kind; and the ids it lists in CommandList and RelationList.

#include <iostream>
#include <string>

#include "Commands.hpp"
#include "ItemKinds.hpp"
#include "Output.hpp"

namespace ddinspect {
namespace {

// Unlike the items list, which also carries kindName, these ids keep only the numeric kind.
Json idListJson(const dd::host::ItemIdList& list) {
  Json ids = Json::array();
  for (const auto& id : list.entries()) {
    ids.push_back(Json{{"name", id->name()}, {"kind", id->kind()}});
  }
  return ids;
}

}  // namespace

void addItemsCommand(CLI::App& app, Session& session) {
  auto* items = app.add_subcommand(
      "items", "The items the component registers, in registration order, with their kinds");
  // The option writes into this string at parse time and the callback reads it later, so the
  // string lives in a shared_ptr that the callback keeps alive after addItemsCommand returns.
  auto kind = std::make_shared<std::string>();
  items->add_option("--kind", *kind, "Only items of this kind: " + std::string(kItemKindWords));
  items->callback([&session, kind] {
    std::optional<std::int32_t> only;
    // An empty --kind means no filter. An unknown word fails as a usage error before the host is
    // initialized.
    if (!kind->empty()) {
      only = parseItemKind(*kind);
      if (!only) {
        throw UsageError("unknown kind \"" + *kind + "\"; kinds are " +
                         std::string(kItemKindWords));
      }
    }
    auto& host = session.initializedHost();
    Json list = Json::array();
    for (const auto& entry : host.registry().entries()) {
      const auto id = entry->itemId();
      // Registry entries without an item id are left out of the list and the count.
      if (!id) continue;
      if (only && id->kind() != *only) continue;
      list.push_back(Json{{"name", id->name()}, {"kind", id->kind()},
                          {"kindName", itemKindWord(id->kind())}});
    }
    if (session.options.json) {
      Json document{{"items", list}};
      // CommandList and RelationList are reported only for the unfiltered listing, in JSON and in
      // the text summary alike.
      if (!only) {
        document["commandList"] = idListJson(host.commandList());
        document["relationList"] = idListJson(host.relationList());
      }
      printJson(document);
      return;
    }
    // Numbering starts at 1 and counts only the items that passed the filter.
    std::size_t number = 0;
    for (const auto& item : list) {
      std::cout << ++number << '\t' << item["kindName"].get<std::string>() << '\t'
                << item["name"].get<std::string>() << '\n';
    }
    std::cout << list.size() << " items";
    if (!only) {
      std::cout << "; CommandList holds " << host.commandList().entries().size()
                << " ids, RelationList " << host.relationList().entries().size();
    }
    std::cout << '\n';
  });
}

}  // namespace ddinspect

// The builder of every menu, by item name, gathered from the files of the menu groups.

#include "frame/ItemBuilders.hpp"
#include "menus/HostMenus.hpp"
#include "menus/OfflineMenus.hpp"
#include "menus/OnlineMenus.hpp"

namespace dd::plugin {

constinit const MenuBuilderTable kMenuBuilders{
    kMenuNames, concatRows(menus::kOnlineMenus, menus::kOfflineMenus, menus::kHostMenus)};

}  // namespace dd::plugin

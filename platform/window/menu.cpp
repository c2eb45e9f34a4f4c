// System menus: GetSystemMenu gives a window its own copy of the default
// system menu, whose items can be enabled, disabled and greyed; the window
// core asks SystemCommandEnabled before it carries out a system command.
#include <map>

#include "window/menu.h"
#include "windows.h"

namespace plat {
namespace {

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED;
constexpr UINT kNoItem = 0xFFFF;  // (UINT)-1

struct Item {
    UINT command;
    UINT state;
};

struct SystemMenu {
    HWND window;
    Item items[7];
};

constexpr SystemMenu DefaultMenu(HWND wnd) {
    return {wnd,
            {{SC_RESTORE, 0},
             {SC_MOVE, 0},
             {SC_SIZE, 0},
             {SC_MINIMIZE, 0},
             {SC_MAXIMIZE, 0},
             {SC_CLOSE, 0},
             {SC_TASKLIST, 0}}};
}

std::map<HMENU, SystemMenu> g_menus;
HMENU g_lastHandle = 0;

// A menu whose window has gone is gone too.
SystemMenu *FindMenu(HMENU menu) {
    auto it = g_menus.find(menu);
    if (it == g_menus.end()) return nullptr;
    if (!IsWindow(it->second.window)) {
        g_menus.erase(it);
        return nullptr;
    }
    return &it->second;
}

HMENU MenuOf(HWND wnd) {
    for (const auto &[handle, menu] : g_menus)
        if (menu.window == wnd) return handle;
    return 0;
}

Item *FindItem(HMENU menu, UINT command) {
    SystemMenu *m = FindMenu(menu);
    if (!m) return nullptr;
    for (Item &item : m->items)
        if (item.command == command) return &item;
    return nullptr;
}

HMENU NewHandle() {
    do ++g_lastHandle;
    while (g_lastHandle == 0 || g_menus.count(g_lastHandle));
    return g_lastHandle;
}

}  // namespace

bool SystemCommandEnabled(HWND wnd, UINT cmd) {
    // The low four bits of a system command are the system's own.
    Item *item = FindItem(MenuOf(wnd), cmd & 0xFFF0);
    return !item || !(item->state & kStateBits);
}

void ForgetSystemMenu(HWND wnd) {
    if (HMENU menu = MenuOf(wnd)) g_menus.erase(menu);
}

}  // namespace plat

using namespace plat;

// revert FALSE: the window's own copy of the system menu, made on first
// use. revert TRUE: back to the default menu; returns 0.
HMENU GetSystemMenu(HWND wnd, BOOL revert) {
    if (!IsWindow(wnd)) return 0;
    HMENU menu = MenuOf(wnd);
    if (revert) {
        if (menu) g_menus.erase(menu);
        return 0;
    }
    if (FindMenu(menu)) return menu;
    menu = NewHandle();
    g_menus.emplace(menu, DefaultMenu(wnd));
    return menu;
}

// Returns the item's previous state, or -1 when the menu has no such item.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    Item *item = FindItem(menu, id);
    if (!item) return -1;
    UINT previous = item->state;
    item->state = flags & kStateBits;
    return previous;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    Item *item = FindItem(menu, id);
    return item ? item->state : kNoItem;
}

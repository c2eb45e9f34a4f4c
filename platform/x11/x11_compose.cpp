// The compose tables of libxkbcommon, which parses the locale's Compose
// file (the X input method's) in a few milliseconds; an input method
// instead costs a connection of its own and some 20 ms at start, whether
// or not a dead key is ever typed.
#include "x11_compose.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <string>

namespace plat::x11 {

namespace {

xkb_context *Context = nullptr;
xkb_compose_table *Table = nullptr;
xkb_compose_state *State = nullptr;
bool Tried = false;  // a locale without a table is not looked for again
std::string Locale;  // empty: the environment's

bool StartsSequence(uint32_t sym) {
    return (sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_longsolidusoverlay) || sym == XKB_KEY_Multi_key;
}

const char *LocaleName() {
    if (!Locale.empty()) return Locale.c_str();
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char *value = std::getenv(name); value && *value) return value;
    return "C";
}

bool Load() {
    if (State || Tried) return State;
    Tried = true;
    Context = xkb_context_new(xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (Context) Table = xkb_compose_table_new_from_locale(Context, LocaleName(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (Table) State = xkb_compose_state_new(Table, XKB_COMPOSE_STATE_NO_FLAGS);
    return State;
}

void Free() {
    xkb_compose_state_unref(State);
    xkb_compose_table_unref(Table);
    xkb_context_unref(Context);
    State = nullptr;
    Table = nullptr;
    Context = nullptr;
    Tried = false;
}

}  // namespace

Composed ComposeKey(uint32_t sym, uint32_t *result) {
    if (!State && !(StartsSequence(sym) && Load())) return Composed::Passed;
    if (xkb_compose_state_feed(State, sym) == XKB_COMPOSE_FEED_IGNORED) return Composed::Passed;  // a modifier
    switch (xkb_compose_state_get_status(State)) {
    case XKB_COMPOSE_COMPOSING: return Composed::Consumed;
    case XKB_COMPOSE_COMPOSED:
        *result = xkb_compose_state_get_one_sym(State);
        xkb_compose_state_reset(State);
        return Composed::Finished;
    case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(State); return Composed::Cancelled;
    case XKB_COMPOSE_NOTHING:
    default: return Composed::Passed;
    }
}

void SetComposeLocale(const char *locale) {
    Free();
    Locale = locale ? locale : "";
}

}  // namespace plat::x11

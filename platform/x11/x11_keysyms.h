// A key event as its X key symbols, and its translation into the
// platform's key event; apart from the connection, so that it is tested
// without an X server.
#pragma once

#include "backend/backend.h"

namespace plat::x11 {

struct KeySymbols {
    unsigned long typed;  // the symbol the key types: Shift, Num Lock and the group applied
    unsigned long base;   // the key's unshifted symbol
    unsigned state;       // the modifier mask of the event
    bool press;
    bool repeat;  // a press that repeats a held key
};

void TranslateKeySymbols(const KeySymbols &k, InputEvent *ev);

}  // namespace plat::x11

// X key events as the platform's key events: the Windows virtual-key code
// (letters and digits as their upper-case characters, the punctuation keys
// with a US keyboard's codes in the OEM range, as Windows gives them), the
// modifiers, and the character the key types in UTF-8. XLookupString gives
// every character of code page 1252 without an input method; dead keys and
// the Compose key go through the locale's compose table. The keypad types
// its digits and the decimal point while Num Lock is on, and its operators
// always, as the keyboard driver of Windows 3.1 did.
#include "windows.h"  // before Xlib, whose macros clash with the platform's names
#include "backend/cp1252.h"
#include "x11_compose.h"
#include "x11_input.h"
#include "x11_private.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>
#include <string>

namespace plat::x11 {

namespace {

struct KeyPair {
    KeySym sym;
    uint16_t vk;
};

// clang-format off
const KeyPair kKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_space, VK_SPACE}, {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU}, {XK_ISO_Level3_Shift, VK_MENU}, {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL}, {XK_Prior, VK_PRIOR}, {XK_KP_Prior, VK_PRIOR}, {XK_Next, VK_NEXT},
    {XK_KP_Next, VK_NEXT}, {XK_End, VK_END}, {XK_KP_End, VK_END}, {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME}, {XK_Left, VK_LEFT}, {XK_KP_Left, VK_LEFT}, {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_KP_Right, VK_RIGHT}, {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN}, {XK_Insert, VK_INSERT}, {XK_KP_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE}, {XK_KP_Delete, VK_DELETE},
    {XK_Print, 0x2C},        // VK_SNAPSHOT
    {XK_KP_Multiply, 0x6A},  // VK_MULTIPLY
    {XK_KP_Add, 0x6B},       // VK_ADD
    {XK_KP_Subtract, 0x6D},  // VK_SUBTRACT
    {XK_KP_Decimal, 0x6E},   // VK_DECIMAL
    {XK_KP_Divide, 0x6F},    // VK_DIVIDE
    {XK_Num_Lock, 0x90},     // VK_NUMLOCK
    {XK_Scroll_Lock, 0x91},  // VK_SCROLL
    {XK_semicolon, 0xBA},    {XK_equal, 0xBB},        {XK_comma, 0xBC},
    {XK_minus, 0xBD},        {XK_period, 0xBE},       {XK_slash, 0xBF},
    {XK_grave, 0xC0},        {XK_bracketleft, 0xDB},  {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};
// clang-format on

uint16_t VirtualKey(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return uint16_t('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return uint16_t(sym);
    if (sym >= XK_0 && sym <= XK_9) return uint16_t(sym);
    if (sym >= XK_F1 && sym <= XK_F12) return uint16_t(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return uint16_t(0x60 + (sym - XK_KP_0));  // VK_NUMPAD0..9
    for (const KeyPair &k : kKeys)
        if (k.sym == sym) return k.vk;
    return 0;
}

// The character of a keysym: Latin-1 keysyms are their code points, the
// Unicode ones carry theirs, the keypad's characters are ASCII's (Num Lock
// has chosen between a digit and a movement already); the few characters
// of code page 1252 outside Latin-1 that have keysyms of their own.
uint32_t CodePoint(KeySym sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return uint32_t(sym);
    if ((sym >= XK_KP_Multiply && sym <= XK_KP_9) || sym == XK_KP_Equal) return uint32_t(sym & 0x7F);
    if (sym == XK_KP_Space) return ' ';
    if ((sym & 0xFF000000) == 0x01000000) return uint32_t(sym & 0xFFFFFF);
    switch (sym) {
    case XK_EuroSign: return 0x20AC;
    case XK_Scaron: return 0x160;
    case XK_scaron: return 0x161;
    case XK_Zcaron: return 0x17D;
    case XK_zcaron: return 0x17E;
    case XK_OE: return 0x152;
    case XK_oe: return 0x153;
    case XK_Ydiaeresis: return 0x178;
    default: return 0;
    }
}

}  // namespace

void TranslateKeySymbols(const KeySymbols &k, InputEvent *ev) {
    // The key's own code comes from its unshifted symbol (Shift+1 is still
    // the 1 key); the keypad's from the symbol Num Lock chose.
    const bool keypad = k.typed >= XK_KP_Space && k.typed <= XK_KP_9;
    ev->kind = k.press ? InputEvent::KeyDown : InputEvent::KeyUp;
    ev->vk = VirtualKey(keypad ? k.typed : k.base);
    if (!ev->vk) ev->vk = VirtualKey(k.typed);
    ev->mods = 0;
    if (k.state & ShiftMask) ev->mods |= MOD_SHIFT;
    if (k.state & ControlMask) ev->mods |= MOD_CTRL;
    if (k.state & Mod1Mask) ev->mods |= MOD_ALT;
    ev->repeat = k.repeat;
    std::memset(ev->text, 0, sizeof ev->text);
    // Control and Alt combinations type nothing, and go through no
    // sequence; the control characters (Backspace, Tab, Enter, Esc) come
    // from their keys' codes.
    if (!k.press || (ev->mods & (MOD_CTRL | MOD_ALT))) return;
    uint32_t sym = uint32_t(k.typed);
    switch (ComposeKey(sym, &sym)) {
    case Composed::Consumed:
    case Composed::Cancelled: return;
    case Composed::Passed:
    case Composed::Finished: break;
    }
    if (uint32_t c = CodePoint(sym); c && c < 0x10000) {
        std::string utf8;
        AppendUtf8(c, &utf8);
        std::memcpy(ev->text, utf8.data(), utf8.size());
    }
}

KeySymbols SymbolsOf(const xcb_key_press_event_t &k) {
    XKeyEvent x{};
    x.type = (k.response_type & 0x7F) == XCB_KEY_PRESS ? KeyPress : KeyRelease;
    x.display = Dpy;
    x.window = k.event;
    x.root = k.root;
    x.subwindow = k.child;
    x.time = k.time;
    x.x = k.event_x;
    x.y = k.event_y;
    x.x_root = k.root_x;
    x.y_root = k.root_y;
    x.state = k.state;
    x.keycode = k.detail;
    x.same_screen = k.same_screen;
    char bytes[16];
    KeySym typed = 0;
    XLookupString(&x, bytes, sizeof bytes, &typed, nullptr);
    return KeySymbols{typed, XLookupKeysym(&x, 0), x.state, x.type == KeyPress, false};
}

}  // namespace plat::x11

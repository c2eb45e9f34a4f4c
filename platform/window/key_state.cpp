// The keys and mouse buttons held, as the message queue last took them from
// the input: GetKeyState, and the window manager's keyboard rules.
#include <algorithm>

#include "window/window_shared.h"

namespace plat {

namespace {
bool g_held[256];
}  // namespace

void SetKeyHeld(int vk, bool held) { g_held[vk & 0xFF] = held; }
bool KeyHeld(int vk) { return vk >= 0 && vk <= 255 && g_held[vk]; }
void ResetKeyState() { std::fill(std::begin(g_held), std::end(g_held), false); }

}  // namespace plat

short GetKeyState(int vk) { return plat::KeyHeld(vk) ? (short)0x8000 : 0; }

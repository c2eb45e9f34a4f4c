// The headless backend: an in-memory screen, a virtual clock that jumps
// from one scheduled action to the next, and injected input. Tests
// configure it, start the platform on it and read what was presented.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace plat::headless {

struct Config {
    int width = 640, height = 480;
    uint32_t startMs = 1000;
    long wallSeconds = 0;  // seconds of the wall clock at start
    int pointerX = 320, pointerY = 240;
    // Behave like a Wayland desktop: the pointer's place is not known until
    // the pointer first moves or clicks.
    bool pointerUnknown = false;
    bool failOpen = false;  // no display
    // Behave like a desktop with a window manager: it frames the desktop
    // windows, and activation hands it the keyboard focus (see Activated).
    bool desktopFrames = false;
};

// Resets the backend to a fresh state with this configuration.
void Configure(const Config &config);
// Back to the state of Configure with the same configuration, for the next
// run of a process that keeps the platform started (plat::Rewind): the
// clock, the scheduled actions, the input, the pointer and what was counted
// start again; an open display stays open, its screen as last presented
// (black, when the platform has no window left and has shown that).
void Rewind();
const Backend *Get();

// Runs action when the program would wait and the clock has reached ms
// (absolute virtual time). Actions may inject input and inspect the screen.
void At(uint32_t ms, std::function<void()> action);
// Relative to the current virtual time.
void After(uint32_t ms, std::function<void()> action);
uint32_t Now();

void KeyDown(uint16_t vk, unsigned mods = 0, const char *text = nullptr);
void KeyUp(uint16_t vk, unsigned mods = 0);
// A key press and release; text is what the key types, if anything.
void Key(uint16_t vk, unsigned mods = 0, const char *text = nullptr);
// Types text (UTF-8): one key press per character.
void Type(const char *text);
// The pointer's events; window names the top-level whose desktop window
// they came in, as a desktop with a window per top-level tells it (0: none).
void MoveMouse(int x, int y, uint16_t window = 0);
void ButtonDown(int x, int y, int button = 1, uint16_t window = 0);
void ButtonUp(int x, int y, int button = 1, uint16_t window = 0);
void Click(int x, int y, int button = 1, uint16_t window = 0);
void FocusOut();
void FocusIn(uint16_t hwnd);
void CloseWindow(uint16_t hwnd);                                  // the desktop's close button
void InputRefused(unsigned held = HELD_KEYBOARD | HELD_POINTER);  // another program held the input asked for

// The presented screen, 0x00RRGGBB.
uint32_t Pixel(int x, int y);
int Width();
int Height();
// Every rectangle presented since the last call (and clears the list).
std::vector<Rect> TakePresented();
// The desktop windows shown now (top-level windows), for config-mode checks.
std::vector<TopLevel> Shown();
// The shown top-levels as the platform last stacked them, the front first.
std::vector<uint16_t> Stacking();

// The windows that the platform gave the desktop's focus to, in order.
std::vector<uint16_t> Activated();
int Beeps();
bool Grabbed();
bool PointerVisible();
void Pointer(int *x, int *y);
// True once the program waited with nothing scheduled and no timer: the
// backend then ended it with a Quit event.
bool BlockedForever();

}  // namespace plat::headless

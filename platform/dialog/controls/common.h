// Pieces shared by the control window procedures: notifying the parent,
// the control font, system-colour fills and labels.
#pragma once

#include <string>

#include "windows.h"

namespace plat::controls {

// Window extra bytes of the classes that keep their state there.
constexpr int kButtonExtraBytes = 6;  // check value, state bits, font
constexpr int kStaticExtraBytes = 4;  // font, icon

LRESULT CALLBACK ButtonWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// WM_COMMAND to the parent, Win16 packing: wParam the control id,
// lParam MAKELONG(control, code).
void NotifyParent(HWND ctl, WORD code);

// Selects the font a control was given with WM_SETFONT, or the system font
// when it was given none (as Windows does); returns the font it replaced.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);

void FillSysColor(HDC dc, const RECT &rect, int colorIndex);
void FrameSysColor(HDC dc, const RECT &rect, int colorIndex);

// The window text, as a control draws it.
std::string WindowText(HWND wnd);

// Where a one-line label lands inside box with the given DT_ alignment
// (DT_LEFT, DT_CENTER) and vertically centred.
RECT SingleLineLabelRect(HDC dc, const std::string &text, const RECT &box, UINT align);

RECT ClientRect(HWND wnd);

// Redraws the whole control at the next paint; its WM_PAINT covers every pixel.
void Repaint(HWND wnd);

// The messages that a control drawing its window text handles alike: a new
// text, the enabled state and the font (kept in the word at fontWord of the
// window's extra bytes) repaint it. True when msg was one of them.
bool TextControlMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, int fontWord, LRESULT *result);

}  // namespace plat::controls

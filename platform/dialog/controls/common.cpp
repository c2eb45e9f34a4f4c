// Pieces shared by the control window procedures.
#include "controls/common.h"

namespace plat::controls {

void NotifyParent(HWND ctl, WORD code) {
    SendMessage(GetParent(ctl), WM_COMMAND, GetWindowWord(ctl, GWW_ID), MAKELONG(ctl, code));
}

HGDIOBJ SelectControlFont(HDC dc, HFONT font) { return SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT)); }

void FillSysColor(HDC dc, const RECT &rect, int colorIndex) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(colorIndex));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FrameSysColor(HDC dc, const RECT &rect, int colorIndex) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(colorIndex));
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

std::string WindowText(HWND wnd) {
    std::string text(GetWindowTextLength(wnd), '\0');
    if (!text.empty()) text.resize(GetWindowText(wnd, &text[0], (int)text.size() + 1));
    return text;
}

RECT SingleLineLabelRect(HDC dc, const std::string &text, const RECT &box, UINT align) {
    RECT calc = box;
    DrawText(dc, text.c_str(), (int)text.size(), &calc, DT_CALCRECT | DT_SINGLELINE);
    int w = calc.right - calc.left, h = calc.bottom - calc.top;
    RECT r;
    r.left = (short)(align == DT_CENTER ? box.left + (box.right - box.left - w) / 2 : box.left);
    r.top = (short)(box.top + (box.bottom - box.top - h) / 2);
    r.right = (short)(r.left + w);
    r.bottom = (short)(r.top + h);
    return r;
}

RECT ClientRect(HWND wnd) {
    RECT r;
    GetClientRect(wnd, &r);
    return r;
}

void Repaint(HWND wnd) { InvalidateRect(wnd, nullptr, FALSE); }

bool TextControlMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, int fontWord, LRESULT *result) {
    switch (msg) {
    case WM_SETTEXT:
        *result = DefWindowProc(wnd, msg, wParam, lParam);
        Repaint(wnd);
        return true;
    case WM_ENABLE:
        Repaint(wnd);
        *result = 0;
        return true;
    case WM_SETFONT:
        SetWindowWord(wnd, fontWord, wParam);
        if (LOWORD(lParam)) Repaint(wnd);
        *result = 0;
        return true;
    case WM_GETFONT: *result = GetWindowWord(wnd, fontWord); return true;
    }
    return false;
}

}  // namespace plat::controls

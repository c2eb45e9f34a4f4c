// The STATIC class: word-wrapped text, left, centred or right, with '&'
// underlines; and icons, set with STM_SETICON.
#include "controls/common.h"

namespace plat::controls {
namespace {

// Window extra bytes.
enum : int { kFontWord = 0, kIconWord = 2 };

DWORD Style(HWND wnd) { return (DWORD)GetWindowLong(wnd, GWL_STYLE); }

bool IsIcon(DWORD style) { return (style & 0x0F) == SS_ICON; }

UINT TextFormat(DWORD style) {
    UINT align = DT_LEFT;
    if ((style & 0x0F) == SS_CENTER) align = DT_CENTER;
    if ((style & 0x0F) == SS_RIGHT) align = DT_RIGHT;
    return align | DT_WORDBREAK | DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
}

void Paint(HWND wnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    RECT client = ClientRect(wnd);
    FillSysColor(dc, client, COLOR_WINDOW);
    DWORD style = Style(wnd);
    if (IsIcon(style)) {
        if (HICON icon = GetWindowWord(wnd, kIconWord)) DrawIcon(dc, 0, 0, icon);
    } else {
        HGDIOBJ oldFont = SelectControlFont(dc, GetWindowWord(wnd, kFontWord));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(wnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        std::string text = WindowText(wnd);
        DrawText(dc, text.c_str(), (int)text.size(), &client, TextFormat(style));
        SelectObject(dc, oldFont);
    }
    EndPaint(wnd, &ps);
}

// Sets the icon, sizes the control to it as Windows does, and gives back
// the icon it had.
HICON SetIcon(HWND wnd, HICON icon) {
    HICON old = GetWindowWord(wnd, kIconWord);
    SetWindowWord(wnd, kIconWord, icon);
    if (icon)
        SetWindowPos(wnd, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Repaint(wnd);
    return old;
}

}  // namespace

LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (TextControlMessage(wnd, msg, wParam, lParam, kFontWord, &result)) return result;
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST: return HTTRANSPARENT;  // clicks go to what lies beneath
    case WM_ERASEBKGND: return 1;             // WM_PAINT fills the whole control
    case WM_PAINT: Paint(wnd); return 0;
    case STM_SETICON: return IsIcon(Style(wnd)) ? SetIcon(wnd, wParam) : 0;
    case STM_GETICON: return GetWindowWord(wnd, kIconWord);
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

}  // namespace plat::controls

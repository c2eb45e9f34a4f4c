// The non-client area: the frames and the caption bar of Windows 3.1,
// drawn from a window's styles.
#include "window/window_shared.h"

namespace plat {

namespace {
constexpr int kCaption = 18;  // the caption bar, without the line under it
constexpr int kDialogFrame = 4;

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }
bool HasDialogFrame(DWORD style, DWORD exStyle) {
    return (exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME ||
           (HasCaption(style) && (exStyle & WS_EX_DLGMODALFRAME));
}

void Fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
    HBRUSH br = CreateSolidBrush(c);
    RECT rc{(short)l, (short)t, (short)r, (short)b};
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

void Frame(HDC dc, int l, int t, int r, int b, COLORREF c) {
    Fill(dc, l, t, r, t + 1, c);
    Fill(dc, l, b - 1, r, b, c);
    Fill(dc, l, t, l + 1, b, c);
    Fill(dc, r - 1, t, r, b, c);
}
}  // namespace

int CaptionHeight(DWORD style) { return HasCaption(style) ? kCaption + 1 : 0; }

Rect FrameInsets(DWORD style, DWORD exStyle) {
    int f = HasDialogFrame(style, exStyle) ? kDialogFrame : (style & WS_BORDER) ? 1 : 0;
    return Rect{f, f + CaptionHeight(style), f, f};
}

Rect InsetsOf(const Window *w) { return w->desktopFrame ? Rect{0, 0, 0, 0} : FrameInsets(w->style, w->exStyle); }

void PaintNonClient(Window *w, bool active) {
    Rect in = InsetsOf(w);
    if (in.left == 0 && in.top == 0) return;
    HDC dc = OpenWindowDC(w->hwnd, true, nullptr);
    if (!dc) return;
    int W = w->window.width(), H = w->window.height();
    COLORREF frame = SysColor(COLOR_WINDOWFRAME);
    int f = in.left;
    if (f == kDialogFrame) {
        // The modal frame: black lines around a band in the caption colour.
        COLORREF band = active ? SysColor(COLOR_ACTIVECAPTION) : SysColor(COLOR_ACTIVEBORDER);
        Frame(dc, 0, 0, W, H, frame);
        for (int i = 1; i < f - 1; ++i) Frame(dc, i, i, W - i, H - i, band);
        Frame(dc, f - 1, f - 1, W - f + 1, H - f + 1, frame);
    } else if (f == 1) {
        Frame(dc, 0, 0, W, H, frame);
    }
    if (HasCaption(w->style)) {
        int top = f, left = f, right = W - f, bottom = f + kCaption;
        Fill(dc, left, top, right, bottom, SysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        Fill(dc, left, bottom, right, bottom + 1, frame);
        if (w->style & WS_SYSMENU) {
            // The system-menu box: a grey square holding a white bar with a shadow.
            int box = kCaption;
            Fill(dc, left, top, left + box, bottom, SysColor(COLOR_BTNFACE));
            Fill(dc, left + box, top, left + box + 1, bottom, frame);
            Fill(dc, left + 3, top + 7, left + box - 3, top + 10, SysColor(COLOR_BTNSHADOW));
            Fill(dc, left + 2, top + 6, left + box - 4, top + 9, SysColor(COLOR_BTNHIGHLIGHT));
            Frame(dc, left + 2, top + 6, left + box - 4, top + 9, frame);
            left += box + 1;
        }
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, SysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT rc{(short)left, (short)top, (short)right, (short)bottom};
        DrawText(dc, w->text.c_str(), (int)w->text.size(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    ReleaseDC(w->hwnd, dc);
}

}  // namespace plat

// The BUTTON class: push buttons, check boxes, radio buttons and group
// boxes with the look and the mouse and keyboard behaviour of Windows 3.1.
//
// A check box keeps whatever value BM_SETCHECK gave it, so BM_GETCHECK and
// IsDlgButtonChecked give back a hand-edited 2 or 3 unchanged; any non-zero
// value is drawn as checked. An auto check box toggles between 0 and 1.
#include "controls/common.h"
#include "controls/button.h"

namespace plat::controls {
namespace {

// Window extra bytes.
enum : int { kCheckWord = 0, kStateWord = 2, kFontWord = 4 };

// State bits; the low ones are those BM_GETSTATE reports.
enum : WORD {
    kPushed = 0x0004,     // drawn pressed
    kFocused = 0x0008,    // has the focus: the dotted rectangle
    kMouseDown = 0x0100,  // the left button went down on it; it holds the capture
    kSpaceDown = 0x0200,  // Space went down while it had the focus
};

enum class Kind { Push, Check, Radio, Group };

// 13 x 13 glyphs at 96 dpi; the label starts 4 pixels after them.
constexpr int kGlyphSize = 13;
constexpr int kLabelGap = 4;
// The push button's bevel inside its frame.
constexpr int kHighlightWidth = 1;
constexpr int kShadowWidth = 2;
// A group box's text: its distance from the left edge, and the background
// it clears on the frame line on each side.
constexpr int kGroupTextIndent = 8;
constexpr int kGroupTextGap = 2;

// The radio glyph: '#' frame, 'r' the ring that thickens the frame while
// pressed, 'o' the dot of the checked button, '-' the white inside,
// ' ' the parent's background.
const char *const kRadioGlyph[kGlyphSize] = {
    "    #####    ", "  ##rrrrr##  ", " #rr-----rr# ", " #r-------r# ", "#r---ooo---r#",
    "#r--ooooo--r#", "#r--ooooo--r#", "#r--ooooo--r#", "#r---ooo---r#", " #r-------r# ",
    " #rr-----rr# ", "  ##rrrrr##  ", "    #####    ",
};

DWORD Style(HWND wnd) { return (DWORD)GetWindowLong(wnd, GWL_STYLE); }

Kind KindOf(DWORD style) {
    switch (style & 0x0F) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return Kind::Radio;
    case BS_GROUPBOX: return Kind::Group;
    default: return Kind::Push;
    }
}

bool IsDefault(DWORD style) { return (style & 0x0F) == BS_DEFPUSHBUTTON; }

LRESULT DialogCode(DWORD style) {
    switch (KindOf(style)) {
    case Kind::Push: return DLGC_BUTTON | (IsDefault(style) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case Kind::Check: return DLGC_BUTTON;
    case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case Kind::Group: return DLGC_STATIC;
    }
    return 0;
}

WORD State(HWND wnd) { return GetWindowWord(wnd, kStateWord); }

void SetState(HWND wnd, WORD bits, bool on) {
    WORD old = State(wnd);
    WORD now = on ? (WORD)(old | bits) : (WORD)(old & ~bits);
    if (now == old) return;
    SetWindowWord(wnd, kStateWord, now);
    if ((old ^ now) & (kPushed | kFocused)) Repaint(wnd);
}

bool Inside(HWND wnd, LPARAM pos) {
    RECT r = ClientRect(wnd);
    short x = (short)LOWORD(pos), y = (short)HIWORD(pos);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void BeginMousePress(HWND wnd) {
    if (GetFocus() != wnd) SetFocus(wnd);
    SetCapture(wnd);
    SetState(wnd, kMouseDown | kPushed, true);
}

void EndMousePress(HWND wnd, bool inside) {
    ReleaseCapture();
    SetState(wnd, kMouseDown | kPushed, false);
    if (inside) ClickButton(wnd);
}

// Losing the focus in the middle of a press drops it without a click.
void CancelPress(HWND wnd) {
    if ((State(wnd) & kMouseDown) && GetCapture() == wnd) ReleaseCapture();
    SetState(wnd, kMouseDown | kSpaceDown | kPushed, false);
}

// Clears the other radio buttons of the group, which the dialog manager
// defines: from the last WS_GROUP control at or before this one to the next.
void ClearOtherRadios(HWND wnd) {
    HWND parent = GetParent(wnd);
    HWND first = GetNextDlgGroupItem(parent, wnd, FALSE);
    for (HWND ctl = first; ctl && ctl != wnd;) {
        if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(ctl, BM_SETCHECK, 0, 0);
        ctl = GetNextDlgGroupItem(parent, ctl, FALSE);
        if (ctl == first) break;
    }
}

COLORREF LabelColor(HWND wnd, int enabledColor) {
    return GetSysColor(IsWindowEnabled(wnd) ? enabledColor : COLOR_GRAYTEXT);
}

void DrawLabel(HDC dc, const std::string &text, RECT rect) {
    DrawText(dc, text.c_str(), (int)text.size(), &rect, DT_SINGLELINE | DT_LEFT | DT_TOP);
}

// The dotted rectangle one pixel around the label, kept inside bounds.
void DrawLabelFocus(HDC dc, const RECT &label, const RECT &bounds) {
    RECT r = {(short)(label.left - 1), (short)(label.top - 1), (short)(label.right + 1), (short)(label.bottom + 1)};
    if (r.left < bounds.left) r.left = bounds.left;
    if (r.top < bounds.top) r.top = bounds.top;
    if (r.right > bounds.right) r.right = bounds.right;
    if (r.bottom > bounds.bottom) r.bottom = bounds.bottom;
    DrawFocusRect(dc, &r);
}

RECT Inset(const RECT &r, int d) {
    return {(short)(r.left + d), (short)(r.top + d), (short)(r.right - d), (short)(r.bottom - d)};
}

void FillArea(HDC dc, int left, int top, int right, int bottom, int colorIndex) {
    RECT r = {(short)left, (short)top, (short)right, (short)bottom};
    FillSysColor(dc, r, colorIndex);
}

// A black frame with its corner pixels left out (the corners show the
// parent's background); the default button has a second frame inside. The
// face has a white highlight on the top and left and a shadow on the bottom
// and right; pressed, only a shadow on the top and left, and the label
// moves down and right by one pixel.
void PaintPushButton(HWND wnd, HDC dc, DWORD style, WORD state) {
    RECT client = ClientRect(wnd);
    int w = client.right, h = client.bottom;
    FillSysColor(dc, client, COLOR_WINDOWFRAME);
    COLORREF background = GetSysColor(COLOR_WINDOW);
    SetPixel(dc, 0, 0, background);
    SetPixel(dc, w - 1, 0, background);
    SetPixel(dc, 0, h - 1, background);
    SetPixel(dc, w - 1, h - 1, background);

    RECT face = Inset(client, IsDefault(style) ? 2 : 1);
    FillSysColor(dc, face, COLOR_BTNFACE);
    bool pushed = state & kPushed;
    if (pushed) {
        FillArea(dc, face.left, face.top, face.right, face.top + 1, COLOR_BTNSHADOW);
        FillArea(dc, face.left, face.top, face.left + 1, face.bottom, COLOR_BTNSHADOW);
    } else {
        FillArea(dc, face.left, face.top, face.right, face.top + kHighlightWidth, COLOR_BTNHIGHLIGHT);
        FillArea(dc, face.left, face.top, face.left + kHighlightWidth, face.bottom, COLOR_BTNHIGHLIGHT);
        for (int i = 0; i < kShadowWidth; ++i) {  // a staircase at the highlight's ends
            FillArea(dc, face.left + i, face.bottom - 1 - i, face.right, face.bottom - i, COLOR_BTNSHADOW);
            FillArea(dc, face.right - 1 - i, face.top + i, face.right - i, face.bottom, COLOR_BTNSHADOW);
        }
    }

    std::string text = WindowText(wnd);
    RECT box = face;
    if (pushed) box = {(short)(box.left + 1), (short)(box.top + 1), (short)(box.right + 1), (short)(box.bottom + 1)};
    RECT label = SingleLineLabelRect(dc, text, box, DT_CENTER);
    SetTextColor(dc, LabelColor(wnd, COLOR_BTNTEXT));
    DrawLabel(dc, text, label);
    if ((state & kFocused) && !text.empty()) DrawLabelFocus(dc, label, face);
}

void DrawCheckGlyph(HDC dc, int x, int y, WORD check, bool pushed) {
    RECT box = {(short)x, (short)y, (short)(x + kGlyphSize), (short)(y + kGlyphSize)};
    FillSysColor(dc, box, COLOR_WINDOW);
    FrameSysColor(dc, box, COLOR_WINDOWFRAME);
    if (pushed) FrameSysColor(dc, Inset(box, 1), COLOR_WINDOWFRAME);
    if (!check) return;
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (int i = 1; i < kGlyphSize - 1; ++i) {
        SetPixel(dc, x + i, y + i, ink);
        SetPixel(dc, x + kGlyphSize - 1 - i, y + i, ink);
    }
}

// On the white the control was filled with: only the pixels of another
// colour are drawn, a row's run of one colour at a time.
void DrawRadioGlyph(HDC dc, int x, int y, WORD check, bool pushed) {
    const int frame = COLOR_WINDOWFRAME, ink = COLOR_WINDOWTEXT, inside = COLOR_WINDOW;
    auto colorOf = [&](char c) {
        switch (c) {
        case '#': return frame;
        case 'r': return pushed ? frame : inside;
        case 'o': return check ? ink : inside;
        default: return inside;
        }
    };
    for (int row = 0; row < kGlyphSize; ++row) {
        for (int col = 0; col < kGlyphSize;) {
            const int color = colorOf(kRadioGlyph[row][col]);
            int end = col + 1;
            while (end < kGlyphSize && colorOf(kRadioGlyph[row][end]) == color) ++end;
            if (color != inside) FillArea(dc, x + col, y + row, x + end, y + row + 1, color);
            col = end;
        }
    }
}

// The glyph at the left, vertically centred, the label 4 pixels after it;
// all on the parent's white background.
void PaintCheckOrRadio(HWND wnd, HDC dc, Kind kind, WORD state) {
    RECT client = ClientRect(wnd);
    FillSysColor(dc, client, COLOR_WINDOW);
    int glyphTop = (client.bottom - kGlyphSize) / 2;
    WORD check = GetWindowWord(wnd, kCheckWord);
    if (kind == Kind::Check)
        DrawCheckGlyph(dc, 0, glyphTop, check, state & kPushed);
    else
        DrawRadioGlyph(dc, 0, glyphTop, check, state & kPushed);

    std::string text = WindowText(wnd);
    RECT box = client;
    box.left = kGlyphSize + kLabelGap;
    RECT label = SingleLineLabelRect(dc, text, box, DT_LEFT);
    SetTextColor(dc, LabelColor(wnd, COLOR_WINDOWTEXT));
    DrawLabel(dc, text, label);
    if ((state & kFocused) && !text.empty()) DrawLabelFocus(dc, label, client);
}

// A frame starting half a text line down, the text at the top left over
// it. The inside is left alone: the controls of the group lie there.
void PaintGroupBox(HWND wnd, HDC dc) {
    RECT client = ClientRect(wnd);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    RECT frame = client;
    frame.top = (short)(tm.tmHeight / 2);
    FrameSysColor(dc, frame, COLOR_WINDOWFRAME);

    std::string text = WindowText(wnd);
    if (text.empty()) return;
    RECT label = {(short)kGroupTextIndent, 0, client.right, (short)tm.tmHeight};
    DrawText(dc, text.c_str(), (int)text.size(), &label, DT_CALCRECT | DT_SINGLELINE);
    FillArea(dc, label.left - kGroupTextGap, label.top, label.right + kGroupTextGap, label.bottom, COLOR_WINDOW);
    SetTextColor(dc, LabelColor(wnd, COLOR_WINDOWTEXT));
    DrawLabel(dc, text, label);
}

void Paint(HWND wnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    HGDIOBJ oldFont = SelectControlFont(dc, GetWindowWord(wnd, kFontWord));
    SetBkMode(dc, TRANSPARENT);
    DWORD style = Style(wnd);
    switch (Kind kind = KindOf(style)) {
    case Kind::Push: PaintPushButton(wnd, dc, style, State(wnd)); break;
    case Kind::Check:
    case Kind::Radio: PaintCheckOrRadio(wnd, dc, kind, State(wnd)); break;
    case Kind::Group: PaintGroupBox(wnd, dc); break;
    }
    SelectObject(dc, oldFont);
    EndPaint(wnd, &ps);
}

}  // namespace

LRESULT CALLBACK ButtonWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD style = Style(wnd);
    Kind kind = KindOf(style);
    bool takesInput = kind != Kind::Group;
    bool hasCheck = kind == Kind::Check || kind == Kind::Radio;
    LRESULT result;
    if (TextControlMessage(wnd, msg, wParam, lParam, kFontWord, &result)) return result;
    switch (msg) {
    case WM_GETDLGCODE: return DialogCode(style);
    case WM_NCHITTEST:  // a group box lets clicks through to the controls inside it
        if (!takesInput) return HTTRANSPARENT;
        break;
    case WM_ERASEBKGND: return 1;  // WM_PAINT draws every pixel it owns
    case WM_PAINT: Paint(wnd); return 0;
    case WM_SETFOCUS: SetState(wnd, kFocused, true); return 0;
    case WM_KILLFOCUS:
        CancelPress(wnd);
        SetState(wnd, kFocused, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        // Radio buttons report the double click; the others take it as a
        // second press, as Windows 3.1 did.
        if (kind == Kind::Radio) {
            NotifyParent(wnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (takesInput) BeginMousePress(wnd);
        return 0;
    case WM_MOUSEMOVE:
        if (State(wnd) & kMouseDown) SetState(wnd, kPushed, Inside(wnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (State(wnd) & kMouseDown) EndMousePress(wnd, Inside(wnd, lParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam != VK_SPACE || !takesInput) break;
        if (!(State(wnd) & (kMouseDown | kSpaceDown))) SetState(wnd, kSpaceDown | kPushed, true);
        return 0;
    case WM_KEYUP:
        if (wParam != VK_SPACE || !(State(wnd) & kSpaceDown)) break;
        SetState(wnd, kSpaceDown | kPushed, false);
        ClickButton(wnd);
        return 0;
    case BM_GETCHECK: return hasCheck ? GetWindowWord(wnd, kCheckWord) : 0;
    case BM_SETCHECK:
        if (hasCheck && GetWindowWord(wnd, kCheckWord) != wParam) {
            SetWindowWord(wnd, kCheckWord, wParam);
            Repaint(wnd);
        }
        return 0;
    case BM_GETSTATE: return (GetWindowWord(wnd, kCheckWord) & 3) | (State(wnd) & (kPushed | kFocused));
    case BM_SETSTATE: SetState(wnd, kPushed, wParam != 0); return 0;
    case BM_SETSTYLE:
        SetWindowLong(wnd, GWL_STYLE, (LONG)((style & ~0x0FUL) | (wParam & 0x0F)));
        if (LOWORD(lParam)) Repaint(wnd);
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

}  // namespace plat::controls

namespace plat {

void ClickButton(HWND button) {
    switch (controls::Style(button) & 0x0F) {
    case BS_GROUPBOX: return;
    case BS_AUTOCHECKBOX: SendMessage(button, BM_SETCHECK, SendMessage(button, BM_GETCHECK, 0, 0) ? 0 : 1, 0); break;
    case BS_AUTORADIOBUTTON:
        controls::ClearOtherRadios(button);
        SendMessage(button, BM_SETCHECK, 1, 0);
        break;
    }
    controls::NotifyParent(button, BN_CLICKED);
}

}  // namespace plat

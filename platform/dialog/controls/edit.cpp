// The EDIT class, single-line: a text buffer with a caret and a selection,
// keyboard and mouse editing, a length limit, '*' per character in a
// password field, and horizontal scrolling that keeps the caret in view.
// Every change of the text, WM_SETTEXT included, sends EN_UPDATE then
// EN_CHANGE to the parent.
//
// A field without ES_AUTOHSCROLL scrolls too, where Windows refused text
// past its right edge: the limit a dialog sets (20 characters for the
// passwords) is then reachable whatever the width of the platform's font.
//
// The text may be a password: it lives in one buffer that is zero-filled
// whenever bytes leave it (the old storage when it grows, the tail when it
// shrinks, all of it when the text is replaced or the control destroyed),
// and the control never passes it to the window core.
#include <cstring>
#include <map>
#include <memory>

#include "system/buffer.h"
#include "controls/common.h"

namespace plat::controls {
namespace {

constexpr unsigned kDefaultLimit = 30000;
constexpr unsigned kLargestLimit = 0xFFFF;  // EM_LIMITTEXT with 0
constexpr int kTextMargin = 2;              // pixels between the field's edge and its text

class SecretText {
public:
    SecretText() { Reserve(0); }
    SecretText(const SecretText &) = delete;
    SecretText &operator=(const SecretText &) = delete;
    ~SecretText() { Wipe(); }

    unsigned size() const { return len_; }
    const char *data() const { return buf_.get(); }

    // Replaces the bytes [from, to) with count bytes of src.
    void Replace(unsigned from, unsigned to, const char *src, unsigned count) {
        unsigned tail = len_ - to, newLen = from + count + tail;
        Reserve(newLen);
        char *b = buf_.get();
        memmove(b + from + count, b + to, tail);
        if (count) memcpy(b + from, src, count);
        if (newLen < len_) explicit_bzero(b + newLen, len_ - newLen);
        b[newLen] = 0;
        len_ = newLen;
    }

    void Wipe() {
        explicit_bzero(buf_.get(), cap_);
        len_ = 0;
    }

private:
    void Reserve(unsigned size) {
        if (size < cap_) return;
        unsigned cap = cap_ ? cap_ : 32;
        while (cap <= size) cap *= 2;
        std::unique_ptr<char[]> grown(new char[cap]());
        if (buf_) {
            memcpy(grown.get(), buf_.get(), len_);
            explicit_bzero(buf_.get(), cap_);
        }
        buf_ = std::move(grown);
        cap_ = cap;
    }

    std::unique_ptr<char[]> buf_;
    unsigned cap_ = 0, len_ = 0;
};

struct Edit {
    SecretText text;
    std::string stars;  // what a password field shows
    unsigned limit = kDefaultLimit;
    unsigned anchor = 0, caret = 0;  // the selection runs between them; the caret is at caret
    unsigned firstVisible = 0;       // the first character shown at the left edge
    HFONT font = 0;
    bool focused = false;

    unsigned selMin() const { return anchor < caret ? anchor : caret; }
    unsigned selMax() const { return anchor < caret ? caret : anchor; }
};

std::map<HWND, std::unique_ptr<Edit>> g_edits;

Edit *Find(HWND wnd) {
    auto it = g_edits.find(wnd);
    return it == g_edits.end() ? nullptr : it->second.get();
}

// The characters as the field shows them.
const char *Shown(HWND wnd, Edit &e) {
    if (!(GetWindowLong(wnd, GWL_STYLE) & ES_PASSWORD)) return e.text.data();
    e.stars.assign(e.text.size(), '*');
    return e.stars.c_str();
}

// A device context of the field with its font, for measuring text.
class TextDC {
public:
    TextDC(HWND wnd, HFONT font) : wnd_(wnd), dc_(GetDC(wnd)) { old_ = SelectControlFont(dc_, font); }
    ~TextDC() {
        SelectObject(dc_, old_);
        ReleaseDC(wnd_, dc_);
    }
    int Width(const char *s, unsigned count) const { return count ? LOWORD(GetTextExtent(dc_, s, (int)count)) : 0; }

private:
    HWND wnd_;
    HDC dc_;
    HGDIOBJ old_;
};

// The width the text may take: the client area less the margins and the caret.
int TextRoom(HWND wnd) {
    int room = ClientRect(wnd).right - 2 * kTextMargin - 1;
    return room > 0 ? room : 0;
}

// Scrolls so that the caret is in view, and so that no room is left empty
// at the right while text is hidden at the left.
void ScrollToCaret(HWND wnd, Edit &e) {
    TextDC dc(wnd, e.font);
    const char *s = Shown(wnd, e);
    unsigned len = e.text.size();
    int room = TextRoom(wnd);
    unsigned &first = e.firstVisible;
    if (first > e.caret) first = e.caret;
    if (dc.Width(s + first, e.caret - first) > room) {
        first = e.caret;
        while (first > 0 && dc.Width(s + first - 1, e.caret - first + 1) <= room) --first;
    }
    while (first > 0 && dc.Width(s + first - 1, len - first + 1) <= room) --first;
}

// The text position nearest to x, a client coordinate.
unsigned PositionAt(HWND wnd, Edit &e, int x) {
    TextDC dc(wnd, e.font);
    const char *s = Shown(wnd, e);
    unsigned pos = e.firstVisible, len = e.text.size();
    int left = kTextMargin;
    while (pos < len) {
        int right = kTextMargin + dc.Width(s + e.firstVisible, pos + 1 - e.firstVisible);
        if (x < (left + right + 1) / 2) break;
        left = right;
        ++pos;
    }
    return pos;
}

void SelectionChanged(HWND wnd, Edit &e) {
    ScrollToCaret(wnd, e);
    Repaint(wnd);
}

// After a change of the text. The parent may do anything on the
// notifications, destroying the field included: e is not used after them.
void TextChanged(HWND wnd, Edit &e) {
    ScrollToCaret(wnd, e);
    Repaint(wnd);
    NotifyParent(wnd, EN_UPDATE);
    NotifyParent(wnd, EN_CHANGE);
}

void ReplaceSelection(HWND wnd, Edit &e, const char *src, unsigned count) {
    unsigned from = e.selMin();
    e.text.Replace(from, e.selMax(), src, count);
    e.anchor = e.caret = from + count;
    TextChanged(wnd, e);
}

void MoveCaret(HWND wnd, Edit &e, unsigned pos, bool extend) {
    e.caret = pos;
    if (!extend) e.anchor = pos;
    SelectionChanged(wnd, e);
}

void TypeCharacter(HWND wnd, Edit &e, BYTE c) {
    if (e.text.size() - (e.selMax() - e.selMin()) + 1 > e.limit) {
        MessageBeep(0);
        return;
    }
    char ch = (char)c;
    ReplaceSelection(wnd, e, &ch, 1);
}

// Deletes the selection, or else the character before (backward) or after
// the caret; nothing at the ends of the text.
void DeleteAtCaret(HWND wnd, Edit &e, bool backward) {
    if (e.anchor == e.caret) {
        if (backward ? e.caret == 0 : e.caret == e.text.size()) return;
        e.anchor = backward ? e.caret - 1 : e.caret + 1;
    }
    ReplaceSelection(wnd, e, "", 0);
}

// Left, Right, Home and End move the caret, with Shift extending the
// selection; without Shift, Left and Right first collapse a selection to
// its edge. Up and Down act as Left and Right in a one-line field.
bool KeyDown(HWND wnd, Edit &e, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool collapse = !shift && e.anchor != e.caret;
    unsigned len = e.text.size();
    switch (vk) {
    case VK_LEFT:
    case VK_UP: MoveCaret(wnd, e, collapse ? e.selMin() : e.caret ? e.caret - 1 : 0, shift); return true;
    case VK_RIGHT:
    case VK_DOWN: MoveCaret(wnd, e, collapse ? e.selMax() : e.caret < len ? e.caret + 1 : len, shift); return true;
    case VK_HOME: MoveCaret(wnd, e, 0, shift); return true;
    case VK_END: MoveCaret(wnd, e, len, shift); return true;
    case VK_DELETE: DeleteAtCaret(wnd, e, false); return true;
    case VK_BACK: DeleteAtCaret(wnd, e, true); return true;
    }
    return false;
}

// Win16 EM_SETSEL: lParam MAKELONG(start, end); positions past the end
// mean the end; a start of -1 removes the selection.
void SetSelection(HWND wnd, Edit &e, LPARAM range) {
    unsigned len = e.text.size(), start = LOWORD(range), end = HIWORD(range);
    if (start == 0xFFFF) {
        e.anchor = e.caret;
    } else {
        e.anchor = start < len ? start : len;
        e.caret = end < len ? end : len;
    }
    SelectionChanged(wnd, e);
}

void SetText(HWND wnd, Edit &e, const char *text) {
    e.text.Wipe();
    e.text.Replace(0, 0, text, text ? (unsigned)strlen(text) : 0);
    e.anchor = e.caret = e.firstVisible = 0;
    TextChanged(wnd, e);
}

// Straight from the wiped buffer: no copy of a password is left behind.
int GetText(const Edit &e, char *buf, int size) { return plat::CopyToBuffer(e.text.data(), e.text.size(), buf, size); }

// White field, text in the window-text colour (grey when disabled); while
// focused, the selection in the highlight colours and the caret as a
// one-pixel bar. The border is WS_BORDER's, drawn outside the client area.
void Paint(HWND wnd, Edit &e) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    RECT client = ClientRect(wnd);
    FillSysColor(dc, client, COLOR_WINDOW);
    HGDIOBJ oldFont = SelectControlFont(dc, e.font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int top = (client.bottom - tm.tmHeight) / 2;
    if (top < 0) top = 0;
    const char *s = Shown(wnd, e);
    unsigned first = e.firstVisible, len = e.text.size();
    auto xAt = [&](unsigned pos) {
        return kTextMargin + (pos > first ? LOWORD(GetTextExtent(dc, s + first, (int)(pos - first))) : 0);
    };
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(wnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    TextOut(dc, kTextMargin, top, s + first, (int)(len - first));
    if (e.focused) {
        unsigned from = e.selMin() > first ? e.selMin() : first, to = e.selMax();
        if (to > from) {
            RECT sel = {(short)xAt(from), (short)top, (short)xAt(to), (short)(top + tm.tmHeight)};
            FillSysColor(dc, sel, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, sel.left, top, s + from, (int)(to - from));
        }
        if (e.caret >= first) {
            int x = xAt(e.caret);
            RECT bar = {(short)x, (short)top, (short)(x + 1), (short)(top + tm.tmHeight)};
            FillSysColor(dc, bar, COLOR_WINDOWTEXT);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(wnd, &ps);
}

}  // namespace

LRESULT CALLBACK EditWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) g_edits[wnd] = std::make_unique<Edit>();
    Edit *e = Find(wnd);
    if (!e) return DefWindowProc(wnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        auto *cs = (const CREATESTRUCT *)GetFarPointer(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            e->text.Replace(0, 0, cs->lpszName, (unsigned)strlen(cs->lpszName));
        return 0;
    }
    case WM_NCDESTROY:
        g_edits.erase(wnd);  // the buffer wipes itself
        break;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the whole field
    case WM_PAINT: Paint(wnd, *e); return 0;
    case WM_SETTEXT: SetText(wnd, *e, (const char *)GetFarPointer(lParam)); return TRUE;
    case WM_GETTEXT: return GetText(*e, (char *)GetFarPointer(lParam), wParam);
    case WM_GETTEXTLENGTH: return e->text.size();
    case WM_ENABLE: Repaint(wnd); return 0;
    case WM_SETFONT:
        e->font = wParam;
        ScrollToCaret(wnd, *e);
        if (LOWORD(lParam)) Repaint(wnd);
        return 0;
    case WM_GETFONT: return e->font;
    case WM_SETFOCUS:
        e->focused = true;
        SelectionChanged(wnd, *e);
        NotifyParent(wnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e->focused = false;
        Repaint(wnd);
        NotifyParent(wnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != wnd) {
            SetFocus(wnd);
            if (!(e = Find(wnd))) return 0;  // the parent destroyed it on EN_SETFOCUS
        }
        MoveCaret(wnd, *e, PositionAt(wnd, *e, (short)LOWORD(lParam)), wParam & MK_SHIFT);
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(wnd, *e, wParam)) return 0;
        break;
    case WM_CHAR:
        // Control characters do nothing; Backspace is taken as a key.
        if (LOBYTE(wParam) >= 32 && LOBYTE(wParam) != 127) TypeCharacter(wnd, *e, LOBYTE(wParam));
        return 0;
    case EM_GETSEL: return MAKELONG(e->selMin(), e->selMax());
    case EM_SETSEL: SetSelection(wnd, *e, lParam); return TRUE;
    case EM_LIMITTEXT: e->limit = wParam ? wParam : kLargestLimit; return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

}  // namespace plat::controls

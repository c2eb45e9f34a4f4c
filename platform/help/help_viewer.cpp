// The help viewer: a top-level window of its own, owned by no window of
// the program (it stays when the dialog that asked for help ends, as a
// separate help program would), showing one topic: its title in bold over
// a white page of word-wrapped text, and a bar at the bottom with a Close
// button. The arrow keys, Page Up, Page Down, Home and End scroll a topic
// longer than the page; Esc, Enter and Close end the viewer.
#include <algorithm>

#include "help.h"
#include "help/help_shared.h"
#include "queue/queue_shared.h"

namespace plat::help {
namespace {

constexpr char kClass[] = "HelpViewer";
constexpr WORD kCloseId = IDCANCEL;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr int kWidth = 420, kHeight = 320;

// Pixels of the layout.
constexpr int kMargin = 10;   // around the page's text
constexpr int kTitleGap = 6;  // between the title and the rule under it
constexpr int kBulletIndent = 14;
constexpr int kBarPadding = 7;  // around the Close button

// The one viewer of the process and what it shows.
struct Viewer {
    HWND wnd = 0, close = 0;
    HFONT text = 0, bold = 0, heading = 0, title = 0;  // bold: the Close button's label
    Topic topic;
    std::vector<RECT> placed;  // each block's rectangle on the whole page
    int pageHeight = 0;        // of the whole laid-out text
    int scroll = 0;
};
Viewer g_viewer;
WNDPROC g_buttonProc;

HFONT FontFor(const Block &b) { return b.kind == Block::Heading ? g_viewer.heading : g_viewer.text; }

int LineHeight() {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, g_viewer.text);
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

// Space above a block: a line before a heading, half a line between
// paragraphs, a little between the items of a list and under a heading.
int GapBefore(const Block *prev, const Block &b, int line) {
    if (!prev) return 0;
    if (b.kind == Block::Heading) return line;
    if (prev->kind == Block::Heading || (prev->kind == Block::Item && b.kind == Block::Item)) return 2;
    return line / 2;
}

struct Areas {
    RECT title;  // the title line
    RECT page;   // the scrolling text
    RECT bar;    // the button bar
};

RECT ButtonSize() {
    LONG units = GetDialogBaseUnits();
    return RECT{0, 0, (short)MulDiv(40, LOWORD(units), 4), (short)MulDiv(14, HIWORD(units), 8)};
}

Areas AreasOf(HWND wnd) {
    RECT client;
    GetClientRect(wnd, &client);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, g_viewer.title);
    RECT title = {kMargin, kMargin, (short)(client.right - kMargin), kMargin};
    DrawText(dc, g_viewer.topic.title.c_str(), -1, &title, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    title.right = (short)(client.right - kMargin);
    SelectObject(dc, old);
    DeleteDC(dc);
    int barHeight = ButtonSize().bottom + 2 * kBarPadding;
    Areas a;
    a.title = title;
    a.bar = RECT{0, (short)(client.bottom - barHeight), client.right, client.bottom};
    a.page = RECT{0, (short)(title.bottom + kTitleGap + 1), client.right, a.bar.top};
    return a;
}

int MaxScroll(const Areas &a) { return std::max(0, g_viewer.pageHeight - (a.page.bottom - a.page.top)); }

// Places every block on the page, once per topic: painting then draws only
// the blocks that show.
void LayOut(HWND wnd) {
    Areas a = AreasOf(wnd);
    int line = LineHeight();
    int right = a.page.right - kMargin, y = kMargin;
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, g_viewer.text);
    g_viewer.placed.clear();
    const Block *prev = nullptr;
    for (const Block &b : g_viewer.topic.blocks) {
        y += GapBefore(prev, b, line);
        int left = kMargin + (b.kind == Block::Item ? kBulletIndent : 0);
        RECT r = {(short)left, (short)y, (short)right, (short)y};
        SelectObject(dc, FontFor(b));
        DrawText(dc, b.text.c_str(), (int)b.text.size(), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        r.right = (short)right;
        g_viewer.placed.push_back(r);
        y = r.bottom;
        prev = &b;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    g_viewer.pageHeight = y + kMargin;
    g_viewer.scroll = 0;
}

void FillColor(HDC dc, const RECT &r, int index) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(index));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A hint beside the Close button while the topic is longer than the page.
const char *ScrollHint(const Areas &a) {
    int max = MaxScroll(a);
    if (max == 0) return "";
    return g_viewer.scroll < max ? "More below: Down or Page Down" : "End of the topic: Up or Page Up to go back";
}

void Paint(HWND wnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    Areas a = AreasOf(wnd);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, g_viewer.title);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT title = a.title;
    DrawText(dc, g_viewer.topic.title.c_str(), -1, &title, DT_WORDBREAK | DT_NOPREFIX);
    RECT rule = {kMargin, (short)(a.page.top - 1), (short)(a.page.right - kMargin), a.page.top};
    FillColor(dc, rule, COLOR_BTNSHADOW);

    RECT line = {a.bar.left, a.bar.top, a.bar.right, (short)(a.bar.top + 1)};
    FillColor(dc, line, COLOR_WINDOWFRAME);
    RECT bar = {a.bar.left, (short)(a.bar.top + 1), a.bar.right, a.bar.bottom};
    FillColor(dc, bar, COLOR_BTNFACE);
    SelectObject(dc, g_viewer.text);
    RECT hint = {kMargin, bar.top, (short)(bar.right - ButtonSize().right - 2 * kBarPadding), bar.bottom};
    DrawText(dc, ScrollHint(a), -1, &hint, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

    IntersectClipRect(dc, a.page.left, a.page.top, a.page.right, a.page.bottom);
    int dy = a.page.top - g_viewer.scroll;
    for (size_t i = 0; i < g_viewer.placed.size(); ++i) {
        const Block &b = g_viewer.topic.blocks[i];
        RECT r = g_viewer.placed[i];
        if (r.bottom + dy <= a.page.top || r.top + dy >= a.page.bottom) continue;
        r.top = (short)(r.top + dy);
        r.bottom = (short)(r.bottom + dy);
        SelectObject(dc, FontFor(b));
        DrawText(dc, b.text.c_str(), (int)b.text.size(), &r, DT_WORDBREAK | DT_NOPREFIX);
        if (b.kind == Block::Item) TextOut(dc, kMargin + 2, r.top, "\x95", 1);
    }
    SelectObject(dc, old);
    EndPaint(wnd, &ps);
}

void ScrollTo(HWND wnd, int to) {
    Areas a = AreasOf(wnd);
    to = std::clamp(to, 0, MaxScroll(a));
    if (to == g_viewer.scroll) return;
    g_viewer.scroll = to;
    InvalidateRect(wnd, &a.page, TRUE);
    InvalidateRect(wnd, &a.bar, TRUE);
}

bool HandleKey(HWND wnd, WPARAM vk) {
    if (GetKeyState(VK_CONTROL) < 0) return false;  // Ctrl+Esc is the desktop's
    Areas a = AreasOf(wnd);
    int line = LineHeight(), page = std::max(line, a.page.bottom - a.page.top - line);
    int at = g_viewer.scroll;
    switch (vk) {
    case VK_UP: ScrollTo(wnd, at - line); return true;
    case VK_DOWN: ScrollTo(wnd, at + line); return true;
    case VK_PRIOR: ScrollTo(wnd, at - page); return true;
    case VK_NEXT: ScrollTo(wnd, at + page); return true;
    case VK_HOME: ScrollTo(wnd, 0); return true;
    case VK_END: ScrollTo(wnd, MaxScroll(a)); return true;
    case VK_ESCAPE:
    case VK_RETURN: SendMessage(wnd, WM_CLOSE, 0, 0); return true;
    }
    return false;
}

// The Close button keeps Space for itself and hands the viewer's keys on,
// so that they work while a click has left the focus on it.
LRESULT CALLBACK CloseButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && wParam != VK_SPACE) return SendMessage(GetParent(button), msg, wParam, lParam);
    return CallWindowProc(g_buttonProc, button, msg, wParam, lParam);
}

void PlaceButton(HWND wnd) {
    Areas a = AreasOf(wnd);
    RECT size = ButtonSize();
    MoveWindow(g_viewer.close, a.bar.right - kBarPadding - size.right,
               a.bar.top + 1 + (a.bar.bottom - a.bar.top - 1 - size.bottom) / 2, size.right, size.bottom, TRUE);
}

bool Create(HWND wnd) {
    g_viewer.wnd = wnd;
    g_viewer.text = CreateFont(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    g_viewer.bold = CreateFont(-MulDiv(8, 96, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    g_viewer.heading = CreateFont(-MulDiv(10, 96, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    g_viewer.title = CreateFont(-MulDiv(12, 96, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    g_viewer.close = CreateWindow("BUTTON", "Close", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 0, 0, 0, wnd,
                                  (HMENU)kCloseId, ModuleInstance(), nullptr);
    if (!g_viewer.text || !g_viewer.bold || !g_viewer.heading || !g_viewer.title || !g_viewer.close) return false;
    SendMessage(g_viewer.close, WM_SETFONT, g_viewer.bold, FALSE);
    g_buttonProc =
        (WNDPROC)GetFarProc(SetWindowLong(g_viewer.close, GWL_WNDPROC, GetProcFarAddress((FARPROC)CloseButtonProc)));
    return true;
}

void Destroyed() {
    for (HFONT f : {g_viewer.text, g_viewer.bold, g_viewer.heading, g_viewer.title})
        if (f) DeleteObject(f);
    g_viewer = Viewer();
}

LRESULT CALLBACK ViewerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: return Create(wnd) ? 0 : -1;
    case WM_SIZE:
        if (g_viewer.close) PlaceButton(wnd);
        return 0;
    case WM_PAINT: Paint(wnd); return 0;
    case WM_KEYDOWN:
        if (HandleKey(wnd, wParam)) return 0;
        break;
    case WM_COMMAND:
        if (wParam == kCloseId) SendMessage(wnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY: Destroyed(); return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

std::string Caption(const Topic &topic) { return topic.title.empty() ? "Help" : "Help - " + topic.title; }

// To the right of the screen's centre, on the screen.
POINT Placement() {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int x = std::max(0, std::min(sw / 2, sw - kWidth - 8));
    int y = std::max(0, (sh - kHeight) / 2);
    return POINT{(short)x, (short)y};
}

}  // namespace

bool ShowTopic(const Topic &topic) {
    if (!IsWindow(g_viewer.wnd)) {
        POINT at = Placement();
        HWND wnd = CreateWindow(kClass, Caption(topic).c_str(), kStyle, at.x, at.y, kWidth, kHeight, 0, 0,
                                ModuleInstance(), nullptr);
        if (!wnd) return false;
    }
    HWND wnd = g_viewer.wnd;
    g_viewer.topic = topic;
    LayOut(wnd);
    SetWindowText(wnd, Caption(topic).c_str());
    InvalidateRect(wnd, nullptr, TRUE);
    SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return true;
}

void CloseViewer() {
    if (IsWindow(g_viewer.wnd)) DestroyWindow(g_viewer.wnd);
}

}  // namespace plat::help

namespace plat {

void RegisterHelpClass() {
    WNDCLASS wc = {};
    wc.lpfnWndProc = help::ViewerProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = help::kClass;
    RegisterClass(&wc);
}

}  // namespace plat

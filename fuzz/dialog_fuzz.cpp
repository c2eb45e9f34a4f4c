// The dialog manager driven by random keys and pointer actions on the
// headless screen, with one of the four dialogs of the real resources open.
//
// Input: the first byte picks the dialog (templates 2000 to 2003), then
// every three bytes are one action: what (key, typed character, pointer
// move, click, held button, focus change, desktop close) and two arguments.
// After each action has been handled, the dialogs' invariants must hold:
// the focus is none or a window of the active dialog (or, while no window
// is active, of an enabled one), no dialog shows more
// than one push button with the default look, a focused push button is the
// one with that look, and no group holds two checked radio buttons. When
// the dialogs end, no window but the help viewer is left; once it is
// closed too, the input must leave the platform as it found it.
#include <string>
#include <vector>

#include "dialog_procs.h"
#include "fuzz_support.h"
#include "headless/headless.h"
#include "platform.h"
#include "testing.h"
#include "windows.h"

namespace hl = plat::headless;

namespace {

const uint16_t kKeys[] = {VK_TAB,  VK_RETURN, VK_ESCAPE, VK_SPACE,  VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN,
                          VK_HOME, VK_END,    VK_BACK,   VK_DELETE, VK_F1,   VK_F4,    'A',   'B',
                          'C',     'D',       'G',       'H',       'K',     'M',      'N',   'O',
                          'P',     'R',       'S',       'W',       '1',     '3',      '5'};

struct Script {
    const uint8_t *next, *end;
};
Script g_script;

HWND TopOf(HWND wnd) {
    while (wnd && (GetWindowLong(wnd, GWL_STYLE) & WS_CHILD)) wnd = GetParent(wnd);
    return wnd;
}

bool IsButton(HWND wnd) {
    char cls[16] = "";
    GetClassName(wnd, cls, sizeof cls);
    return lstrcmpi(cls, "BUTTON") == 0;
}

DWORD ButtonKind(HWND wnd) { return GetWindowLong(wnd, GWL_STYLE) & 0x0F; }

// The top-level windows shown now, topmost first.
std::vector<HWND> TopLevels() {
    std::vector<HWND> tops;
    for (const plat::TopLevel &t : hl::Shown()) tops.push_back(t.hwnd);
    return tops;
}

// The shown top-level windows and all their children.
int CountWithChildren(HWND wnd) {
    int n = 1;
    for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        n += CountWithChildren(child);
    return n;
}

int WindowsShown() {
    int n = 0;
    for (HWND top : TopLevels()) n += CountWithChildren(top);
    return n;
}

void CheckDialog(HWND dialog) {
    int defaults = 0;
    HWND focus = GetFocus();
    int checkedInGroup = 0;
    for (HWND ctl = GetWindow(dialog, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) {
        DWORD style = GetWindowLong(ctl, GWL_STYLE);
        if (style & WS_GROUP) checkedInGroup = 0;
        if (!IsButton(ctl)) continue;
        DWORD kind = ButtonKind(ctl);
        if (kind == BS_DEFPUSHBUTTON) ++defaults;
        if (ctl == focus && kind == BS_PUSHBUTTON)
            FUZZ_CHECK(false, "the focused push button %d lacks the default look", GetDlgCtrlID(ctl));
        if ((kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) && SendMessage(ctl, BM_GETCHECK, 0, 0))
            FUZZ_CHECK(++checkedInGroup <= 1, "two radio buttons checked in one group (%d)", GetDlgCtrlID(ctl));
    }
    FUZZ_CHECK(defaults <= 1, "%d push buttons with the default look", defaults);
}

void CheckInvariants() {
    // While the desktop has the focus elsewhere no window is active, and the
    // focus may stay where it was, in an enabled dialog.
    HWND focus = GetFocus(), active = GetActiveWindow();
    if (focus && active)
        FUZZ_CHECK(TopOf(focus) == active, "the focus %u is outside the active window %u", focus, active);
    if (focus && !active)
        FUZZ_CHECK(IsWindowVisible(TopOf(focus)) && IsWindowEnabled(TopOf(focus)),
                   "the focus %u is in a hidden or disabled window", focus);
    for (HWND top : TopLevels()) CheckDialog(top);
}

// A point inside (or just around) the active window.
void PointAt(uint8_t a, uint8_t b, int *x, int *y) {
    RECT r = {0, 0, 640, 480};
    if (HWND active = GetActiveWindow()) GetWindowRect(active, &r);
    *x = r.left - 8 + a * (r.right - r.left + 16) / 255;
    *y = r.top - 8 + b * (r.bottom - r.top + 16) / 255;
}

void Perform(uint8_t what, uint8_t a, uint8_t b) {
    uint16_t vk = kKeys[a % std::size(kKeys)];
    unsigned mods = b & (plat::MOD_SHIFT | plat::MOD_CTRL | plat::MOD_ALT);
    int x, y;
    PointAt(a, b, &x, &y);
    switch (what % 12) {
    case 0:
    case 1: {
        char text[2] = {char(vk), 0};
        bool types = !(mods & (plat::MOD_CTRL | plat::MOD_ALT)) && vk >= '0' && vk <= 'Z';
        hl::Key(vk, mods, types ? text : nullptr);
        break;
    }
    case 2: {
        char text[2] = {char(32 + a % 95), 0};
        hl::Type(text);
        break;
    }
    case 3: hl::MoveMouse(x, y); break;
    case 4:
    case 5: hl::Click(x, y, 1); break;
    case 6: hl::Click(x, y, 1 + b % 3); break;
    case 7: hl::ButtonDown(x, y, 1); break;
    case 8: hl::ButtonUp(x, y, 1); break;
    case 9: hl::KeyDown(vk, mods); break;
    case 10: hl::KeyUp(vk, mods); break;
    case 11:
        switch (b % 3) {
        case 0: hl::FocusOut(); break;
        case 1: hl::FocusIn(GetActiveWindow()); break;
        case 2: hl::CloseWindow(GetActiveWindow()); break;
        }
        break;
    }
}

// One action of the script each time the program waits, with the checks
// of what the last one did before it.
void Step() {
    CheckInvariants();
    if (g_script.end - g_script.next < 3) return;  // the end: nothing more happens
    const uint8_t *p = g_script.next;
    g_script.next += 3;
    Perform(p[0], p[1], p[2]);
    hl::After(10, Step);
}

// The platform is started once a process; each input starts from the state
// right after that start, which the checks at its end make sure of.
struct Started {
    HINSTANCE inst;
    int gdiObjects;
};

const Started &Platform() {
    static const Started started = [] {
        fuzz::ConfigHome();
        hl::Configure({});
        HINSTANCE inst = plat::Start(hl::Get(), wubrix_res, wubrix_res_size, nullptr);
        return Started{inst, plat::test::LiveGdiObjects()};
    }();
    return started;
}

// What the input left must be what it found: no window, timer, hook,
// procedure instance or GDI object (device contexts among them), no focus,
// active window or capture, and a black screen. The rest (the queue, the
// input state, the clock) is then set back as it was after the start.
void EndInput(const Started &started) {
    // Only the help viewer may outlive the dialog that opened it.
    for (HWND top : TopLevels()) DestroyWindow(top);
    FUZZ_CHECK(plat::test::LiveWindows() == 0, "%d windows left", plat::test::LiveWindows());
    FUZZ_CHECK(plat::test::LiveTimers() == 0, "%d timers left", plat::test::LiveTimers());
    FUZZ_CHECK(plat::test::LiveHooks() == 0, "%d hooks left", plat::test::LiveHooks());
    FUZZ_CHECK(plat::test::LiveProcInstances() == 0, "%d procedure instances left", plat::test::LiveProcInstances());
    FUZZ_CHECK(plat::test::LiveGdiObjects() == started.gdiObjects, "%d GDI objects left",
               plat::test::LiveGdiObjects() - started.gdiObjects);
    FUZZ_CHECK(!GetFocus() && !GetActiveWindow() && !GetCapture(), "focus %u, active %u, capture %u left", GetFocus(),
               GetActiveWindow(), GetCapture());
    FUZZ_CHECK(plat::test::ScreenBlack(), "the screen is not black without a window");
    plat::Rewind();
    hl::Rewind();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const Started &started = Platform();
    g_script = {data + 1, data + size};
    const int which = data[0] % 4;

    fuzz::PrepareDialogs(started.inst);
    hl::After(10, Step);
    // A dialog that ends before the script does opens again; each run
    // takes at least one action.
    for (size_t runs = 0; runs < size && !hl::BlockedForever() && g_script.end - g_script.next >= 3; ++runs) {
        int result = fuzz::RunDialog(started.inst, which);
        FUZZ_CHECK(result != -1, "dialog %d could not be made", 2000 + which);
        FUZZ_CHECK(plat::test::LiveWindows() == WindowsShown(), "%d windows outlive the dialog",
                   plat::test::LiveWindows() - WindowsShown());
    }
    fuzz::EndDialogs();
    EndInput(started);
    return 0;
}

// The dialog manager's keyboard rules, all in one place: Tab and Shift+Tab,
// the arrow keys within a group, Enter and Esc, mnemonics (Alt+letter, and
// the plain letter where the focused control takes no characters), and the
// window-switching keys that must reach the dialog itself.
#include <string>

#include "backend/cp1252.h"
#include "controls/button.h"
#include "dialog_private.h"
#include "windows.h"

namespace plat::dlg {
namespace {

bool Down(int vk) { return GetKeyState(vk) < 0; }

bool IsAutoRadio(HWND ctl) {
    return (DialogCode(ctl) & DLGC_RADIOBUTTON) && (StyleOf(ctl) & 0x0F) == BS_AUTORADIOBUTTON;
}

void MoveInGroup(HWND dlg, HWND ctl, bool previous) {
    if (!ctl) return;
    HWND next = NextInGroup(dlg, ctl, previous, true);
    if (!next || next == ctl) return;
    FocusControl(dlg, next);
    if (IsAutoRadio(next) && !SendMessage(next, BM_GETCHECK, 0, 0)) ClickButton(next);
}

// Enter: the focused push button when it has the default look, else the
// DEFID button (nothing but a beep when that one is disabled), else IDOK.
void PressDefault(HWND dlg, HWND ctl, UINT code) {
    WORD id;
    HWND button;
    if (ctl && (code & DLGC_DEFPUSHBUTTON)) {
        button = ctl;
        id = (WORD)GetDlgCtrlID(ctl);
    } else {
        LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        button = GetDlgItem(dlg, id);
        if (button && !IsWindowEnabled(button)) {
            MessageBeep(0);
            return;
        }
    }
    SendMessage(dlg, WM_COMMAND, id, MAKELONG(button, BN_CLICKED));
}

void Cancel(HWND dlg) { SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(dlg, IDCANCEL), BN_CLICKED)); }

// Alt+F4, Alt+Tab, Alt+Esc and Ctrl+Esc go to the dialog window itself,
// whichever control has the focus, so that its procedure sees the system
// command that the default handling makes of them and may claim it.
bool IsSwitchKey(const MSG &msg) {
    if (msg.message == WM_SYSKEYDOWN) return msg.wParam == VK_F4 || msg.wParam == VK_TAB || msg.wParam == VK_ESCAPE;
    return msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && Down(VK_CONTROL);
}

bool HandleKeyDown(HWND dlg, const MSG &msg) {
    HWND focus = GetFocus();
    HWND ctl = ControlOf(dlg, focus);
    UINT code = ctl ? DialogCode(focus, &msg) : 0;
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        FocusControl(dlg, GetNextDlgTabItem(dlg, ctl, Down(VK_SHIFT)));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        MoveInGroup(dlg, ctl, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        return true;
    case VK_RETURN: PressDefault(dlg, ctl, code); return true;
    case VK_ESCAPE: Cancel(dlg); return true;
    }
    return false;
}

bool IsStaticClass(HWND ctl) {
    char name[16];
    GetClassName(ctl, name, sizeof name);
    return lstrcmpi(name, "STATIC") == 0;
}

// The letter that follows the first single '&' of a label, 0 when none.
uint8_t MnemonicOf(HWND ctl) {
    UINT code = DialogCode(ctl);
    if (!(code & (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)))
        return 0;  // edit fields hold the user's text, not a label
    if ((code & DLGC_STATIC) && (StyleOf(ctl) & SS_NOPREFIX) && IsStaticClass(ctl)) return 0;
    std::string text(GetWindowTextLength(ctl) + 1, '\0');
    GetWindowText(ctl, &text[0], (int)text.size());
    for (size_t i = 0; i + 1 < text.size() && text[i]; ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return AnsiUpperChar((uint8_t)text[i + 1]);
        ++i;
    }
    return 0;
}

// A label passes the focus on to the next tab stop after it; a button takes
// the focus and is clicked.
void ChooseMnemonic(HWND dlg, HWND ctl) {
    if (DialogCode(ctl) & DLGC_STATIC) {
        FocusControl(dlg, GetNextDlgTabItem(dlg, ctl, FALSE));
        return;
    }
    FocusControl(dlg, ctl);
    ClickButton(ctl);
}

bool HandleMnemonic(HWND dlg, WPARAM ch) {
    uint8_t wanted = AnsiUpperChar((uint8_t)ch);
    if (wanted <= ' ') return false;
    std::vector<HWND> controls = Controls(dlg);
    int count = (int)controls.size(), start = 0;
    HWND focusCtl = ControlOf(dlg, GetFocus());
    for (int i = 0; i < count; ++i)
        if (controls[i] == focusCtl) start = i + 1;
    for (int i = 0; i < count; ++i) {
        HWND ctl = controls[(start + i) % count];
        if (!Usable(ctl)) continue;
        if (MnemonicOf(ctl) == wanted) {
            ChooseMnemonic(dlg, ctl);
            return true;
        }
    }
    return false;
}

bool WantsChars(HWND dlg, const MSG &msg) {
    HWND focus = GetFocus();
    return ControlOf(dlg, focus) && (DialogCode(focus, &msg) & DLGC_WANTCHARS);
}

// True when the rules consumed the message.
bool HandleDialogKey(HWND dlg, const MSG &msg) {
    if (IsSwitchKey(msg)) {
        MSG toDialog = msg;
        toDialog.hwnd = dlg;
        DispatchMessage(&toDialog);
        return true;
    }
    switch (msg.message) {
    case WM_KEYDOWN: return HandleKeyDown(dlg, msg);
    case WM_CHAR: return !WantsChars(dlg, msg) && HandleMnemonic(dlg, msg.wParam);
    case WM_SYSCHAR: return HandleMnemonic(dlg, msg.wParam);
    }
    return false;
}

}  // namespace
}  // namespace plat::dlg

// Takes every message for the dialog or its controls: applies the keyboard
// rules, and translates and dispatches what they leave. FALSE for messages
// of other windows, which the caller dispatches itself.
BOOL IsDialogMessage(HWND dlg, LPMSG msg) {
    using namespace plat::dlg;
    if (!msg || !IsWindow(dlg)) return FALSE;
    if (msg->hwnd != dlg && !ControlOf(dlg, msg->hwnd)) return FALSE;
    if (!HandleDialogKey(dlg, *msg)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    SyncDefaultLook(dlg);
    return TRUE;
}

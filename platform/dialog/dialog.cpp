// The dialog manager: dialog boxes built from templates, the modal loop,
// EndDialog, the dialog class with its default handling (DefDlgProc), and
// the dialog-item functions. The keyboard rules live in dialog_keys.cpp.
#include <string>
#include <unordered_map>

#include "dialog/dialog_shared.h"
#include "dialog_private.h"
#include "platform.h"
#include "queue/queue_shared.h"
#include "system/farptr.h"
#include "system/resource.h"
#include "window/menu.h"
#include "windows.h"

namespace plat::dlg {
namespace {

// The extra bytes of a dialog window, as Windows gives them (DWL_MSGRESULT
// is the first long).
constexpr int kDialogExtraBytes = 30;

// One run of a modal loop: what EndDialog marks and the owner to give back.
struct ModalRun {
    HWND owner = 0;
    bool ownerDisabled = false;
    bool ended = false;
    int result = 0;
};

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = 0;  // the template's font; 0 for the system font
    int baseX = 0, baseY = 0;
    WORD defId = IDOK;
    HWND savedFocus = 0;  // the control to give the focus back to on activation
    // What the default-button look was last set for.
    bool lookValid = false;
    HWND lookFocus = 0;
    WORD lookDefId = 0;
    ModalRun *run = nullptr;
};

std::unordered_map<HWND, DialogState> g_dialogs;

DialogState *Find(HWND dlg) {
    auto it = g_dialogs.find(dlg);
    return it == g_dialogs.end() ? nullptr : &it->second;
}

struct BaseUnits {
    int x, y;
};

BaseUnits MeasureBaseUnits(HFONT font) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    DWORD extent = GetTextExtent(dc, kLetters, 52);
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return {(LOWORD(extent) + 26) / 52, tm.tmHeight};
}

BaseUnits UnitsOf(HWND dlg) {
    if (DialogState *st = Find(dlg)) return {st->baseX, st->baseY};
    LONG units = GetDialogBaseUnits();
    return {LOWORD(units), HIWORD(units)};
}

// Windows 3.1 draws the text of dialogs in bold.
HFONT CreateTemplateFont(const res::DialogTemplate &t) {
    return CreateFont(-MulDiv(t.pointSize, 96, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, t.faceName.c_str());
}

void NoteFocus(HWND dlg) {
    HWND focus = GetFocus();
    if (DialogState *st = Find(dlg); st && ControlOf(dlg, focus)) st->savedFocus = focus;
}

// Gives the focus back to the control that had it, or to the first tab
// stop, unless a control of the dialog has it already.
void RestoreFocus(HWND dlg) {
    DialogState *st = Find(dlg);
    if (!st || ControlOf(dlg, GetFocus())) return;
    HWND target = st->savedFocus;
    if (!IsWindow(target) || !ControlOf(dlg, target) || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(dlg, 0, FALSE);
    FocusControl(dlg, target);
}

void EraseBackground(HWND dlg, HDC dc) {
    RECT rect;
    GetClientRect(dlg, &rect);
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Forget(HWND dlg) {
    auto it = g_dialogs.find(dlg);
    if (it == g_dialogs.end()) return;
    if (it->second.font) DeleteObject(it->second.font);
    g_dialogs.erase(it);
}

// What the window procedure returns for a message that the dialog procedure
// claimed: the BOOL itself for the messages whose result it is, otherwise
// DWL_MSGRESULT, where a procedure may leave a result.
LRESULT ClaimedResult(HWND dlg, UINT msg, BOOL claimed) {
    if (msg == WM_INITDIALOG || msg == WM_CTLCOLOR) return claimed;
    return GetWindowLong(dlg, DWL_MSGRESULT);
}

LRESULT CALLBACK DialogWndProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    DialogState *st = Find(dlg);
    BOOL claimed = st && st->proc ? st->proc(dlg, msg, wParam, lParam) : FALSE;
    if (claimed)
        result = ClaimedResult(dlg, msg, claimed);
    else
        result = DefDlgProc(dlg, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        Forget(dlg);
        ForgetSystemMenu(dlg);
    }
    return result;
}

void Abandon(HWND dlg, ModalRun *run) {
    DestroyWindow(dlg);
    if (run->ownerDisabled) EnableWindow(run->owner, TRUE);
}

// Creates the box and its controls, disables the owner and runs
// WM_INITDIALOG. Returns 0 (with the owner enabled again) when a window
// cannot be created.
HWND CreateBox(HINSTANCE inst, const res::DialogTemplate &t, ModalRun *run, DLGPROC proc, LPARAM param) {
    HFONT font = (t.style & DS_SETFONT) ? CreateTemplateFont(t) : 0;
    BaseUnits units = MeasureBaseUnits(font);

    // DS_MODALFRAME is the dialog's name for the window's modal frame.
    DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    // The template gives the client area; the frame and caption go around it.
    RECT frame = {0, 0, (short)MulDiv(t.cx, units.x, 4), (short)MulDiv(t.cy, units.y, 8)};
    AdjustWindowRectEx(&frame, t.style, FALSE, exStyle);
    POINT origin = {(short)MulDiv(t.x, units.x, 4), (short)MulDiv(t.y, units.y, 8)};
    if (!(t.style & DS_ABSALIGN) && run->owner) ClientToScreen(run->owner, &origin);

    const char *cls = t.className.empty() ? kDialogClass : t.className.c_str();
    HWND dlg = CreateWindowEx(exStyle, cls, t.caption.c_str(), t.style & ~WS_VISIBLE, origin.x + frame.left,
                              origin.y + frame.top, frame.right - frame.left, frame.bottom - frame.top, run->owner, 0,
                              inst, nullptr);
    if (!dlg) {
        if (font) DeleteObject(font);
        return 0;
    }
    DialogState &st = g_dialogs[dlg];
    st.proc = proc;
    st.font = font;
    st.baseX = units.x;
    st.baseY = units.y;
    st.run = run;

    if (run->owner && IsWindowEnabled(run->owner)) {
        NoteFocus(run->owner);
        EnableWindow(run->owner, FALSE);
        run->ownerDisabled = true;
    }

    if (font) SendMessage(dlg, WM_SETFONT, font, FALSE);
    WORD defId = IDOK;
    bool defFound = false;
    for (const res::DialogItem &item : t.items) {
        HWND ctl = CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style,
                                  MulDiv(item.x, units.x, 4), MulDiv(item.y, units.y, 8), MulDiv(item.cx, units.x, 4),
                                  MulDiv(item.cy, units.y, 8), dlg, (HMENU)item.id, inst, nullptr);
        if (!ctl) {
            Abandon(dlg, run);
            return 0;
        }
        if (font) SendMessage(ctl, WM_SETFONT, font, FALSE);
        if (!defFound && (DialogCode(ctl) & DLGC_DEFPUSHBUTTON)) {
            defId = item.id;
            defFound = true;
        }
    }
    if (DialogState *s = Find(dlg)) s->defId = defId;

    BOOL wantsFocus = (BOOL)SendMessage(dlg, WM_INITDIALOG, GetNextDlgTabItem(dlg, 0, FALSE), param);
    if (!IsWindow(dlg)) {
        if (run->ownerDisabled) EnableWindow(run->owner, TRUE);
        return 0;
    }
    // The procedure may have changed the controls: look for the first tab stop anew.
    if (wantsFocus) FocusControl(dlg, GetNextDlgTabItem(dlg, 0, FALSE));
    SyncDefaultLook(dlg, true);
    if ((t.style & WS_VISIBLE) && !run->ended) ShowWindow(dlg, SW_SHOWNORMAL);
    return dlg;
}

void RunLoop(HWND dlg, const ModalRun &run, int filterCode) {
    MSG msg;
    while (!run.ended && IsWindow(dlg)) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            // The quit message belongs to the program's own loop.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (CallMsgFilter(&msg, filterCode)) continue;
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

}  // namespace

int RunModal(HINSTANCE inst, const res::DialogTemplate &tmpl, HWND owner, DLGPROC proc, LPARAM param, int filterCode) {
    ModalRun run;
    run.owner = TopLevelOf(owner);
    HWND dlg = CreateBox(inst, tmpl, &run, proc, param);
    if (!dlg) return -1;
    if (!run.ended) {
        if (!IsWindowVisible(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
        if (GetActiveWindow() != dlg) SetActiveWindow(dlg);
        RunLoop(dlg, run, filterCode);
    }
    if (run.ownerDisabled && IsWindow(run.owner)) EnableWindow(run.owner, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    if (IsWindow(run.owner) && GetActiveWindow() != run.owner) SetActiveWindow(run.owner);
    return run.result;
}

std::vector<HWND> Controls(HWND dlg) {
    int count = 0;
    for (HWND ctl = GetWindow(dlg, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) ++count;
    std::vector<HWND> controls;
    controls.reserve(count);
    for (HWND ctl = GetWindow(dlg, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) controls.push_back(ctl);
    return controls;
}

HWND ControlOf(HWND dlg, HWND wnd) {
    // Only child windows climb: a popup's parent is its owner.
    while (wnd && (StyleOf(wnd) & WS_CHILD)) {
        HWND parent = GetParent(wnd);
        if (parent == dlg) return wnd;
        wnd = parent;
    }
    return 0;
}

UINT DialogCode(HWND ctl, const MSG *msg) {
    if (!msg) return (UINT)SendMessage(ctl, WM_GETDLGCODE, 0, 0);
    MSG copy = *msg;
    FarRef ref(&copy);
    return (UINT)SendMessage(ctl, WM_GETDLGCODE, msg->wParam, ref.lparam());
}

HWND NextInGroup(HWND dlg, HWND ctl, bool previous, bool focusable) {
    std::vector<HWND> controls = Controls(dlg);
    int count = (int)controls.size(), at = -1;
    for (int i = 0; i < count; ++i)
        if (controls[i] == ctl) at = i;
    if (at < 0) return 0;
    int first = at;
    while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
    int end = at + 1;
    while (end < count && !(StyleOf(controls[end]) & WS_GROUP)) ++end;
    int size = end - first;
    for (int step = 1; step <= size; ++step) {
        int offset = (at - first + (previous ? size - step : step)) % size;
        HWND candidate = controls[first + offset];
        if (!Usable(candidate)) continue;
        if (focusable && (DialogCode(candidate) & DLGC_STATIC)) continue;
        return candidate;
    }
    return ctl;
}

void FocusControl(HWND dlg, HWND ctl) {
    if (!ctl) return;
    UINT code = DialogCode(ctl);
    SetFocus(ctl);
    if (code & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    SyncDefaultLook(dlg);
}

void SyncDefaultLook(HWND dlg, bool force) {
    DialogState *st = Find(dlg);
    if (!st) return;
    HWND focus = GetFocus();
    HWND focusCtl = ControlOf(dlg, focus);
    if (focusCtl) st->savedFocus = focus;
    if (!force && st->lookValid && st->lookFocus == focusCtl && st->lookDefId == st->defId) return;
    st->lookValid = true;
    st->lookFocus = focusCtl;
    st->lookDefId = st->defId;

    UINT focusCode = focusCtl ? DialogCode(focusCtl) : 0;
    HWND target = (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? focusCtl : GetDlgItem(dlg, st->defId);
    for (HWND ctl : Controls(dlg))
        if (ctl != target && (DialogCode(ctl) & DLGC_DEFPUSHBUTTON)) SendMessage(ctl, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (target && (DialogCode(target) & DLGC_UNDEFPUSHBUTTON)) SendMessage(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

}  // namespace plat::dlg

namespace plat {

void RegisterDialogClass() {
    WNDCLASS wc = {};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = dlg::DialogWndProc;
    wc.cbWndExtra = dlg::kDialogExtraBytes;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = dlg::kDialogClass;
    RegisterClass(&wc);
}

void PrefetchDialogFonts(LPCSTR templateName) {
    res::Blob blob;
    res::DialogTemplate t;
    std::string error;
    if (!res::Find(res::RT_DIALOG, templateName, &blob) || !res::ParseDialog(blob, &t, &error)) return;
    // Without a font of its own a dialog draws with the system font, as its caption does.
    HFONT own = (t.style & DS_SETFONT) ? dlg::CreateTemplateFont(t) : 0;
    const HFONT fonts[] = {own ? own : GetStockObject(SYSTEM_FONT), GetStockObject(SYSTEM_FONT)};
    PrefetchFonts(fonts, 2);
    if (own) DeleteObject(own);
}

}  // namespace plat

using namespace plat;
using namespace plat::dlg;

// The dialog manager's default handling of a message that the dialog
// procedure left to it (the dialog class calls the procedure first).
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState *st = Find(dlg);
    if (!st) return DefWindowProc(dlg, msg, wParam, lParam);
    switch (msg) {
    case WM_CLOSE: PostMessage(dlg, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(dlg, IDCANCEL), BN_CLICKED)); return 0;
    case DM_GETDEFID: return MAKELONG(st->defId, DC_HASDEFID);
    case DM_SETDEFID:
        st->defId = wParam;
        SyncDefaultLook(dlg, true);
        return TRUE;
    case WM_NEXTDLGCTL:
        if (LOWORD(lParam))
            FocusControl(dlg, (HWND)wParam);
        else
            FocusControl(dlg, GetNextDlgTabItem(dlg, ControlOf(dlg, GetFocus()), wParam != 0));
        return 0;
    case WM_ERASEBKGND: EraseBackground(dlg, (HDC)wParam); return 1;
    case WM_ACTIVATE:
        // A box not shown yet is activated by the focus its creation sets;
        // that focus stands.
        if (wParam == WA_INACTIVE)
            NoteFocus(dlg);
        else if (IsWindowVisible(dlg))
            RestoreFocus(dlg);
        return 0;
    case WM_SETFOCUS: RestoreFocus(dlg); return 0;
    case WM_GETFONT: return st->font;
    }
    return DefWindowProc(dlg, msg, wParam, lParam);
}

int DialogBoxParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    res::Blob blob;
    res::DialogTemplate tmpl;
    std::string error;
    if (!res::Find(res::RT_DIALOG, templateName, &blob) || !res::ParseDialog(blob, &tmpl, &error)) return -1;
    return RunModal(inst, tmpl, owner, proc, param, MSGF_DIALOGBOX);
}

int DialogBox(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(inst, templateName, owner, proc, 0);
}

// Only marks the box: its loop ends once the procedure has returned.
void EndDialog(HWND dlg, int result) {
    DialogState *st = Find(dlg);
    if (!st || !st->run) return;
    st->run->ended = true;
    st->run->result = result;
}

HWND GetDlgItem(HWND dlg, int id) {
    for (HWND ctl = GetWindow(dlg, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT))
        if (GetWindowWord(ctl, GWW_ID) == (WORD)id) return ctl;
    return 0;
}

int GetDlgCtrlID(HWND wnd) { return GetWindowWord(wnd, GWW_ID); }

void SetDlgItemText(HWND dlg, int id, LPCSTR text) {
    if (HWND ctl = GetDlgItem(dlg, id)) SetWindowText(ctl, text);
}

int GetDlgItemText(HWND dlg, int id, LPSTR buf, int size) {
    if (HWND ctl = GetDlgItem(dlg, id)) return GetWindowText(ctl, buf, size);
    if (size > 0) buf[0] = 0;
    return 0;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND ctl = GetDlgItem(dlg, id);
    return ctl ? SendMessage(ctl, msg, wParam, lParam) : 0;
}

void CheckDlgButton(HWND dlg, int id, UINT check) { SendDlgItemMessage(dlg, id, BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dlg, int id) { return (UINT)SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0); }

void CheckRadioButton(HWND dlg, int first, int last, int check) {
    for (HWND ctl : Controls(dlg)) {
        int id = GetWindowWord(ctl, GWW_ID);
        if (id >= first && id <= last) SendMessage(ctl, BM_SETCHECK, id == check, 0);
    }
}

// The next (or previous) visible, enabled WS_TABSTOP control after ctl,
// wrapping; with ctl 0 the first (or last) one.
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    std::vector<HWND> controls = Controls(dlg);
    int count = (int)controls.size();
    if (count == 0) return 0;
    HWND from = ControlOf(dlg, ctl);
    int at = previous ? 0 : count - 1;
    for (int i = 0; i < count; ++i)
        if (controls[i] == from) at = i;
    for (int step = 1; step <= count; ++step) {
        HWND candidate = controls[(at + (previous ? count - step : step)) % count];
        if ((StyleOf(candidate) & WS_TABSTOP) && Usable(candidate)) return candidate;
    }
    return 0;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    return NextInGroup(dlg, ControlOf(dlg, ctl), previous, false);
}

void MapDialogRect(HWND dlg, LPRECT rect) {
    BaseUnits units = UnitsOf(dlg);
    rect->left = (short)MulDiv(rect->left, units.x, 4);
    rect->right = (short)MulDiv(rect->right, units.x, 4);
    rect->top = (short)MulDiv(rect->top, units.y, 8);
    rect->bottom = (short)MulDiv(rect->bottom, units.y, 8);
}

// The base units of the system font.
LONG GetDialogBaseUnits(void) {
    BaseUnits units = MeasureBaseUnits(0);
    return MAKELONG(units.x, units.y);
}

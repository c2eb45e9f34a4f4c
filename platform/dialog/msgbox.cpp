// MessageBox: a dialog box of its own, built in memory: the icon on the
// left, the word-wrapped text beside it, one row of buttons centred below,
// the box centred on the screen.
#include <algorithm>
#include <unordered_map>

#include "dialog_private.h"
#include "system/farptr.h"
#include "windows.h"

namespace plat::dlg {
namespace {

constexpr WORD kIconId = 20;
constexpr WORD kTextId = 0xFFFF;
constexpr int kMaxButtons = 3;

struct ButtonSet {
    int count;
    WORD ids[kMaxButtons];
};

// By MB_OK .. MB_RETRYCANCEL, the low four bits of the type.
constexpr ButtonSet kButtonSets[] = {
    {1, {IDOK}},        {2, {IDOK, IDCANCEL}},    {3, {IDABORT, IDRETRY, IDIGNORE}}, {3, {IDYES, IDNO, IDCANCEL}},
    {2, {IDYES, IDNO}}, {2, {IDRETRY, IDCANCEL}},
};

const char *ButtonText(WORD id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    }
    return "";
}

LPCSTR IconName(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    }
    return nullptr;
}

struct Box {
    UINT type;
    ButtonSet buttons;
    const char *text;
    const char *caption;
};

std::unordered_map<HWND, const Box *> g_boxes;

// Esc and Close give IDCANCEL; a box without Cancel answers IDOK when OK is
// its only button and ignores them otherwise.
int CancelResult(const ButtonSet &set) {
    for (int i = 0; i < set.count; ++i)
        if (set.ids[i] == IDCANCEL) return IDCANCEL;
    return set.count == 1 && set.ids[0] == IDOK ? IDOK : 0;
}

// Margins and sizes in dialog units of the system font.
constexpr int kMarginX = 8, kMarginY = 6, kIconGap = 8;
constexpr int kButtonWidth = 40, kButtonHeight = 14, kButtonGap = 6;

int DefaultIndex(const Box &box) {
    int index = (box.type >> 8) & 3;
    return index < box.buttons.count ? index : 0;
}

// Sizes the text to fit, places the controls and centres the box.
void Layout(HWND dlg, const Box &box) {
    LONG units = GetDialogBaseUnits();
    auto px = [&](int dlu) { return MulDiv(dlu, LOWORD(units), 4); };
    auto py = [&](int dlu) { return MulDiv(dlu, HIWORD(units), 8); };
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);

    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT textRect = {0, 0, (short)(screenWidth * 5 / 8), 0};
    DrawText(dc, box.text, -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    int captionWidth = LOWORD(GetTextExtent(dc, box.caption, lstrlen(box.caption)));
    SelectObject(dc, oldFont);
    DeleteDC(dc);

    HWND icon = GetDlgItem(dlg, kIconId);
    int iconWidth = icon ? GetSystemMetrics(SM_CXICON) : 0;
    int iconHeight = icon ? GetSystemMetrics(SM_CYICON) : 0;
    int textWidth = textRect.right - textRect.left, textHeight = textRect.bottom - textRect.top;
    int textX = px(kMarginX) + (icon ? iconWidth + px(kIconGap) : 0);
    int top = std::max(iconHeight, textHeight);
    int buttonWidth = px(kButtonWidth), buttonHeight = py(kButtonHeight);
    int rowWidth = box.buttons.count * buttonWidth + (box.buttons.count - 1) * px(kButtonGap);
    // Wide enough for the caption beside the system-menu box.
    int clientWidth = std::max({textX + textWidth + px(kMarginX), rowWidth + 2 * px(kMarginX),
                                captionWidth + 2 * px(kMarginX) + GetSystemMetrics(SM_CYCAPTION)});
    int buttonY = py(kMarginY) * 2 + top;
    int clientHeight = buttonY + buttonHeight + py(kMarginY);

    if (icon) MoveWindow(icon, px(kMarginX), py(kMarginY) + (top - iconHeight) / 2, iconWidth, iconHeight, FALSE);
    MoveWindow(GetDlgItem(dlg, kTextId), textX, py(kMarginY) + (top - textHeight) / 2, textWidth, textHeight, FALSE);
    int x = (clientWidth - rowWidth) / 2;
    for (int i = 0; i < box.buttons.count; ++i) {
        MoveWindow(GetDlgItem(dlg, box.buttons.ids[i]), x, buttonY, buttonWidth, buttonHeight, FALSE);
        x += buttonWidth + px(kButtonGap);
    }

    RECT frame = {0, 0, (short)clientWidth, (short)clientHeight};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLong(dlg, GWL_STYLE), FALSE, (DWORD)GetWindowLong(dlg, GWL_EXSTYLE));
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    MoveWindow(dlg, (screenWidth - width) / 2, (screenHeight - height) / 2, width, height, FALSE);
}

BOOL CALLBACK MessageBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        const Box &box = *static_cast<const Box *>(GetFarPointer(lParam));
        g_boxes[dlg] = &box;
        Layout(dlg, box);
        if (LPCSTR icon = IconName(box.type)) SendDlgItemMessage(dlg, kIconId, STM_SETICON, LoadIcon(0, icon), 0);
        // Close would have nothing to answer.
        if (!CancelResult(box.buttons)) EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, box.buttons.ids[DefaultIndex(box)]), TRUE);
        return FALSE;
    }
    case WM_COMMAND: {
        auto it = g_boxes.find(dlg);
        if (it == g_boxes.end()) return FALSE;
        const ButtonSet &set = it->second->buttons;
        int result = 0;
        if (wParam == IDCANCEL)
            result = CancelResult(set);
        else if (std::find(set.ids, set.ids + set.count, wParam) != set.ids + set.count)
            result = wParam;
        if (result) EndDialog(dlg, result);
        return TRUE;
    }
    case WM_NCDESTROY: g_boxes.erase(dlg); return FALSE;
    }
    return FALSE;
}

res::DialogItem Control(const char *cls, const char *text, DWORD style, WORD id) {
    res::DialogItem item;
    item.className = cls;
    item.text = text;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.id = id;
    return item;
}

}  // namespace
}  // namespace plat::dlg

// Runs a modal message box over owner; returns the id of the button chosen,
// or 0 when the box cannot be made.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace plat;
    using namespace plat::dlg;
    UINT set = type & 0x0F;
    Box box = {type, kButtonSets[set < std::size(kButtonSets) ? set : MB_OK], text ? text : "",
               caption ? caption : "Error"};

    res::DialogTemplate tmpl;
    tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    tmpl.caption = box.caption;
    if (IconName(type)) tmpl.items.push_back(Control("STATIC", "", SS_ICON, kIconId));
    tmpl.items.push_back(Control("STATIC", box.text, WS_GROUP | SS_LEFT | SS_NOPREFIX, kTextId));
    int defaultIndex = DefaultIndex(box);
    for (int i = 0; i < box.buttons.count; ++i) {
        WORD id = box.buttons.ids[i];
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        tmpl.items.push_back(Control("BUTTON", ButtonText(id), style, id));
    }

    MessageBeep(type & 0xF0);
    FarRef ref(&box);
    int result = RunModal(0, tmpl, owner, MessageBoxProc, ref.lparam(), MSGF_MESSAGEBOX);
    return result < 0 ? 0 : result;
}

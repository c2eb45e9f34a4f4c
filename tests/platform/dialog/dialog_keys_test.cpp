// The dialog manager's keyboard rules on the headless backend: Tab and the
// arrows, the default button's look, Enter and Escape, mnemonics, and the
// system keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog/dialog_fixture.h"

using namespace dialog_test;

namespace {

// ---- Keyboard rules -------------------------------------------------------------

// Template 2003 with "&Set Password..." disabled, as the configuration
// dialog leaves it without protection: Tab visits the usable tab stops in
// template order and wraps; the static texts and the speed buttons are never
// reached.
TEST_F(DialogTest, TabAndShiftTabFollowTemplateOrder) {
    g_handler = [](HWND dlg, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG) EnableWindow(GetDlgItem(dlg, 109), FALSE);
        return FALSE;
    };
    std::vector<int> visited;
    std::vector<std::function<void()>> steps;
    auto note = [&] { visited.push_back(FocusId()); };
    steps.push_back(note);
    for (int i = 0; i < 10; ++i) {
        steps.push_back(Press(VK_TAB));
        steps.push_back(note);
    }
    steps.push_back(Press(VK_TAB, plat::MOD_SHIFT));
    steps.push_back(note);
    steps.push_back(EndWith(0));
    Script(steps);
    RunResource(2003);
    EXPECT_EQ(visited,
              (std::vector<int>{IDCANCEL, 108, IDOK, 1001, 1002, 1003, 1004, 1005, 1006, IDCANCEL, 108, IDCANCEL}));
}

// The speed buttons of template 2003 form a group with the credit text
// before them: arrows move among the three, wrapping past the text, and
// moving onto an unchecked auto radio button clicks it.
TEST_F(DialogTest, ArrowKeysMoveWithinTheRadioGroup) {
    g_handler = [](HWND dlg, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG) CheckRadioButton(dlg, 1007, 1009, 1008);
        return FALSE;
    };
    std::vector<int> visited;
    std::vector<std::vector<UINT>> checks;
    auto note = [&] {
        visited.push_back(FocusId());
        checks.push_back(
            {IsDlgButtonChecked(g_dlg, 1007), IsDlgButtonChecked(g_dlg, 1008), IsDlgButtonChecked(g_dlg, 1009)});
    };
    Script({[] { SendMessage(g_dlg, WM_NEXTDLGCTL, GetDlgItem(g_dlg, 1007), 1); }, Press(VK_DOWN), note, Press(VK_DOWN),
            note, Press(VK_RIGHT), note, Press(VK_UP), note, EndWith(0)});
    RunResource(2003);
    EXPECT_EQ(visited, (std::vector<int>{1008, 1009, 1007, 1009}));
    EXPECT_EQ(checks, (std::vector<std::vector<UINT>>{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}}));
    // Onto 1008, checked already, no click; then 1009, 1007 and 1009 again.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{1009, 1007, 1009}));
}

// No control of template 2003 has BS_DEFPUSHBUTTON: DEFID starts as IDOK.
// The default look follows the focus onto a push button and goes back to
// the DEFID button when the focus leaves the push buttons.
TEST_F(DialogTest, DefaultLookFollowsTheFocus) {
    auto isDefault = [](int id) {
        return (GetWindowLong(GetDlgItem(g_dlg, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    };
    struct Look {
        int focus;
        bool ok, cancel, setPassword;
        bool operator==(const Look &o) const {
            return focus == o.focus && ok == o.ok && cancel == o.cancel && setPassword == o.setPassword;
        }
    };
    std::vector<Look> looks;
    LRESULT defId = 0;
    auto note = [&] { looks.push_back({FocusId(), isDefault(IDOK), isDefault(IDCANCEL), isDefault(109)}); };
    Script({[&] { defId = SendMessage(g_dlg, DM_GETDEFID, 0, 0); }, note, Press(VK_TAB), note, Press(VK_TAB), note,
            Press(VK_TAB), note, EndWith(0)});
    RunResource(2003);
    EXPECT_EQ(defId, MAKELONG(IDOK, DC_HASDEFID));
    // Cancel (a push button) has the focus first, then "&Set Password...",
    // the check box, and OK.
    EXPECT_EQ(looks, (std::vector<Look>{{IDCANCEL, false, true, false},
                                        {109, false, false, true},
                                        {108, true, false, false},
                                        {IDOK, true, false, false}}));
}

// Enter and Esc, each case from the focus in an edit field unless it says.
TEST_F(DialogTest, EnterAndEscape) {
    struct Case {
        const char *name;
        std::function<void(HWND)> prepare;  // run once the box is up
        uint16_t key;
        std::vector<WPARAM> commands;
        int sender;  // the id of the control named in lParam
        int beeps;
    };
    const Case cases[] = {
        {"Enter: the default button", [](HWND) {}, VK_RETURN, {IDOK}, IDOK, 0},
        {"Enter after DM_SETDEFID to Cancel",
         [](HWND dlg) { SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0); },
         VK_RETURN,
         {IDCANCEL},
         IDCANCEL,
         0},
        {"Enter with the default button disabled",
         [](HWND dlg) { EnableWindow(GetDlgItem(dlg, IDOK), FALSE); },
         VK_RETURN,
         {},
         0,
         1},
        {"Enter on a focused push button",
         [](HWND dlg) { SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, 3), 1); },
         VK_RETURN,
         {3},
         3,
         0},
        {"Enter with a DEFID that names no control",
         [](HWND dlg) { SendMessage(dlg, DM_SETDEFID, 99, 0); },
         VK_RETURN,
         {99},
         0,
         0},
        {"Esc", [](HWND) {}, VK_ESCAPE, {IDCANCEL}, IDCANCEL, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_received.clear();
        int sender = 0;
        g_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam) {
            if (msg == WM_COMMAND && HIWORD(lParam) == BN_CLICKED) sender = GetDlgCtrlID((HWND)LOWORD(lParam));
            return FALSE;
        };
        int beepsBefore = headless::Beeps();
        Script({[&] { c.prepare(g_dlg); }, Press(c.key), EndWith(0)});
        Run(Template({Item("EDIT", "", WS_TABSTOP | WS_BORDER, 13),
                      Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK),
                      Item("BUTTON", "Cancel", WS_TABSTOP, IDCANCEL), Item("BUTTON", "Other", WS_TABSTOP, 3)}));
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(headless::Beeps() - beepsBefore, c.beeps);
        EXPECT_EQ(sender, c.sender);
    }
}

// DM_SETDEFID moves the default look between the buttons when the focus is
// not on a push button.
TEST_F(DialogTest, SetDefIdMovesTheLook) {
    auto style = [](int id) { return GetWindowLong(GetDlgItem(g_dlg, id), GWL_STYLE) & 0x0F; };
    LONG okBefore = -1, cancelBefore = -1, okAfter = -1, cancelAfter = -1;
    LRESULT defId = 0;
    Script({[&] {
                okBefore = style(IDOK);
                cancelBefore = style(IDCANCEL);
                SendMessage(g_dlg, DM_SETDEFID, IDCANCEL, 0);
                okAfter = style(IDOK);
                cancelAfter = style(IDCANCEL);
                defId = SendMessage(g_dlg, DM_GETDEFID, 0, 0);
            },
            EndWith(0)});
    Run(Template({Item("EDIT", "", WS_TABSTOP | WS_BORDER, 13),
                  Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK),
                  Item("BUTTON", "Cancel", WS_TABSTOP, IDCANCEL)}));
    EXPECT_EQ(okBefore, BS_DEFPUSHBUTTON);
    EXPECT_EQ(cancelBefore, BS_PUSHBUTTON);
    EXPECT_EQ(okAfter, BS_PUSHBUTTON);
    EXPECT_EQ(cancelAfter, BS_DEFPUSHBUTTON);
    EXPECT_EQ(defId, MAKELONG(IDCANCEL, DC_HASDEFID));
}

TEST_F(DialogTest, Mnemonics) {
    auto items = [] {
        return std::vector<res::DialogItem>{
            Item("EDIT", "", WS_TABSTOP | WS_BORDER, 20),
            Item("STATIC", "&Name:", 0, 21),
            Item("EDIT", "x", WS_TABSTOP | WS_BORDER, 22),
            Item("BUTTON", "&Check", WS_TABSTOP | BS_AUTOCHECKBOX, 23),
            Item("BUTTON", "Fish && &Chips", WS_TABSTOP, 24),
            Item("BUTTON", "&Disabled", WS_TABSTOP | WS_DISABLED, 25),
            Item("BUTTON", "&Go", WS_TABSTOP, 26),
            Item("STATIC", "&Quiet", SS_NOPREFIX, 27),
            Item("EDIT", "&q", WS_TABSTOP | WS_BORDER, 28),
        };
    };
    struct Case {
        const char *name;
        int startFocus;
        uint16_t vk;
        unsigned mods;
        const char *text;
        int focus;
        std::vector<WPARAM> commands;
        UINT checked;  // of 23
    };
    const Case cases[] = {
        {"Alt+N: a label hands the focus to the next tab stop", 20, 'N', plat::MOD_ALT, "n", 22, {}, 0},
        {"Alt+C: a check box toggles and takes the focus", 20, 'C', plat::MOD_ALT, "c", 23, {23}, 1},
        {"Alt+C from the check box: the search starts after the focus, && skipped",
         23,
         'C',
         plat::MOD_ALT,
         "c",
         24,
         {24},
         0},
        {"Upper case matches", 20, 'G', plat::MOD_ALT | plat::MOD_SHIFT, "G", 26, {26}, 0},
        {"A plain letter on a button", 26, 'C', 0, "c", 23, {23}, 1},
        {"A plain letter in an edit field is typed", 20, 'G', 0, "g", 20, {}, 0},
        {"A disabled control is skipped", 20, 'D', plat::MOD_ALT, "d", 20, {}, 0},
        {"SS_NOPREFIX labels and edit texts have no mnemonic", 20, 'Q', plat::MOD_ALT, "q", 20, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_received.clear();
        int focus = 0;
        UINT checked = 0;
        Script({[&] { SendMessage(g_dlg, WM_NEXTDLGCTL, GetDlgItem(g_dlg, c.startFocus), 1); },
                Press(c.vk, c.mods, c.text),
                [&] {
                    focus = FocusId();
                    checked = IsDlgButtonChecked(g_dlg, 23);
                },
                EndWith(0)});
        Run(Template(items()));
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(checked, c.checked);
    }
}

TEST_F(DialogTest, NextDlgCtlMovesTheFocus) {
    std::vector<int> visited;
    LRESULT selection = 0;
    auto note = [&] { visited.push_back(FocusId()); };
    Script({[] { SendMessage(g_dlg, WM_NEXTDLGCTL, GetDlgItem(g_dlg, 3), 1); }, note,
            [] { SendMessage(g_dlg, WM_NEXTDLGCTL, 0, 0); }, note,
            [&] { selection = SendDlgItemMessage(g_dlg, 13, EM_GETSEL, 0, 0); },
            [] { SendMessage(g_dlg, WM_NEXTDLGCTL, 1, 0); }, note, EndWith(0)});
    Run(Template({Item("EDIT", "text", WS_TABSTOP | WS_BORDER, 13),
                  Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK), Item("BUTTON", "Other", WS_TABSTOP, 3)}));
    // The handle given; the next tab stop, wrapping to the edit field, whose
    // text is selected; the previous one.
    EXPECT_EQ(visited, (std::vector<int>{3, 13, 3}));
    EXPECT_EQ(selection, MAKELONG(0, 4));
}

// Alt+F4, Ctrl+Esc and Alt+Tab reach the dialog's procedure as system
// commands even when a control has the focus; a claimed command is not
// carried out, and Close is not carried out when greyed in the system menu.
TEST_F(DialogTest, SystemKeysBecomeSystemCommandsForTheDialog) {
    struct Case {
        const char *name;
        uint16_t vk;
        unsigned mods;
        UINT command;
        bool claim;
        bool greyClose;
        std::vector<WPARAM> commands;
    };
    const Case cases[] = {
        {"Alt+F4 left to the manager", VK_F4, plat::MOD_ALT, SC_CLOSE, false, false, {IDCANCEL}},
        {"Alt+F4 claimed", VK_F4, plat::MOD_ALT, SC_CLOSE, true, false, {}},
        {"Alt+F4 with Close greyed", VK_F4, plat::MOD_ALT, SC_CLOSE, false, true, {}},
        {"Ctrl+Esc", VK_ESCAPE, plat::MOD_CTRL, SC_TASKLIST, true, false, {}},
        {"Alt+Tab", VK_TAB, plat::MOD_ALT, SC_NEXTWINDOW, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_received.clear();
        std::vector<WPARAM> sysCommands;
        g_handler = [&](HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
            if (msg == WM_INITDIALOG && c.greyClose)
                EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
            if (msg != WM_SYSCOMMAND) return FALSE;
            sysCommands.push_back(wParam & 0xFFF0);
            return (BOOL)c.claim;
        };
        int focus = 0;
        Script({[&] { focus = FocusId(); }, Press(c.vk, c.mods), EndWith(0)});
        Run(Template({Item("EDIT", "", WS_TABSTOP | WS_BORDER, 13), Item("BUTTON", "Cancel", WS_TABSTOP, IDCANCEL)}));
        EXPECT_EQ(focus, 13);
        EXPECT_EQ(sysCommands, std::vector<WPARAM>{c.command});
        EXPECT_EQ(Commands(), c.commands);
    }
}

}  // namespace

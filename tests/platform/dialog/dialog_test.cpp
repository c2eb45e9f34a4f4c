// The dialog manager on the headless backend: boxes built from templates
// (in memory and the real ones of the .res), the order of creation, the
// modal loop, EndDialog, the dialog-item functions and the system menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog/dialog_fixture.h"
#include "window/menu.h"

using namespace dialog_test;

namespace {

// ---- Creation ----------------------------------------------------------------

TEST_F(DialogTest, InitDialogComesBeforeShowingAndNamesTheFirstUsableTabStop) {
    // Each control before the edit field fails one condition for the first usable tab stop: 10 has
    // no WS_TABSTOP, 11 is disabled and 12 is hidden. So 13 must be named, though it is fourth in
    // the template.
    res::DialogTemplate t = Template(
        {
            Item("STATIC", "label", 0, 10),
            Item("BUTTON", "disabled", WS_TABSTOP | WS_DISABLED, 11),
            Item("BUTTON", "hidden", WS_TABSTOP, 12),
            Item("EDIT", "abc", WS_TABSTOP | WS_BORDER, 13),
            Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK),
        },
        WS_POPUP | WS_VISIBLE | WS_CAPTION);
    // Item() puts WS_VISIBLE on whatever it makes, so the hidden button can only be had by
    // clearing the bit afterwards.
    t.items[2].style &= ~WS_VISIBLE;
    int named = 0;
    // The id is taken while the dialog still exists; once Run returns, the handle in wParam no
    // longer names a window.
    g_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_INITDIALOG) named = GetDlgCtrlID((HWND)wParam);
        return FALSE;
    };
    // Steps must be queued before Run, which blocks until the box ends. EndWith(5) posts kEnd,
    // RecordingProc hands the 5 to EndDialog, and Run returns it.
    Script({EndWith(5)});
    ASSERT_EQ(Run(t, 0, 0x12345678), 5);

    std::vector<UINT> order;
    // WM_SHOWWINDOW counts only with a non-zero wParam, that is, when the window is being shown; a
    // hide would otherwise add an entry to the order.
    for (const Received &r : g_received)
        if (r.msg == WM_SETFONT || r.msg == WM_INITDIALOG || (r.msg == WM_SHOWWINDOW && r.wParam))
            order.push_back(r.msg);
    EXPECT_EQ(order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG, WM_SHOWWINDOW}));
    for (const Received &r : g_received) {
        if (r.msg != WM_INITDIALOG) continue;
        EXPECT_FALSE(r.visible);
        EXPECT_EQ(r.lParam, 0x12345678);
    }
    EXPECT_EQ(named, 13);
}

// WM_INITDIALOG's result: non-zero gives the focus to the first tab stop
// (an edit field with all its text selected); zero keeps the focus where
// the procedure put it.
TEST_F(DialogTest, InitDialogResultDecidesTheFocus) {
    struct Case {
        BOOL result;
        int expectedFocus;
        int editFocusNotices;  // EN_SETFOCUS from the edit field
    };
    // Both cases put the focus on Cancel during WM_INITDIALOG. With TRUE the manager then moves it
    // to 13, which gives one EN_SETFOCUS; with FALSE it stays, and the count of 0 shows that it
    // did not pass through the edit field on the way.
    for (Case c : {Case{TRUE, 13, 1}, Case{FALSE, IDCANCEL, 0}}) {
        SCOPED_TRACE(c.result);
        g_received.clear();
        res::DialogTemplate t = Template({
            Item("EDIT", "hello", WS_TABSTOP | WS_BORDER, 13),
            Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK),
            Item("BUTTON", "Cancel", WS_TABSTOP, IDCANCEL),
        });
        g_handler = [&](HWND dlg, UINT msg, WPARAM, LPARAM) {
            if (msg != WM_INITDIALOG) return FALSE;
            SetFocus(GetDlgItem(dlg, IDCANCEL));
            return c.result;
        };
        int focus = 0;
        LRESULT selection = 0;
        bool active = false;
        Script({[&] {
                    focus = FocusId();
                    selection = SendDlgItemMessage(g_dlg, 13, EM_GETSEL, 0, 0);
                    active = GetActiveWindow() == g_dlg && IsWindowVisible(g_dlg);
                },
                EndWith(1)});
        ASSERT_EQ(Run(t), 1);
        EXPECT_EQ(focus, c.expectedFocus);
        EXPECT_TRUE(active);
        int notices = 0;
        for (const Received &r : g_received)
            notices += r.msg == WM_COMMAND && r.wParam == 13 && HIWORD(r.lParam) == EN_SETFOCUS;
        EXPECT_EQ(notices, c.editFocusNotices);
        // Only the TRUE case gives the edit field the focus, so only there is a selection
        // expected: 0 to 5, the whole of "hello".
        if (c.result) {
            EXPECT_EQ(selection, MAKELONG(0, 5));
        }
    }
}

// Template 2003 in the real .res: its client area is the template size in
// dialog units of its 8-point font, the frame and caption lie around it, and
// its position counts from the owner's client area.
TEST_F(DialogTest, ConfigureTemplateGeometryFollowsDialogUnits) {
    HWND owner = CreatePlainWindow(40, 30);
    POINT ownerOrigin = {0, 0};
    ClientToScreen(owner, &ownerOrigin);
    // A dialog unit is a quarter of the base width and an eighth of the base height, so mapping a
    // rectangle of 4 by 8 units yields the two base units themselves in right and bottom.
    RECT window = {}, client = {}, units = {0, 0, 4, 8};
    POINT clientOrigin = {0, 0};
    bool visibleAtInit = true;
    g_handler = [&](HWND dlg, UINT msg, WPARAM, LPARAM) {
        // The flag starts as true, so the last check fails if WM_INITDIALOG never arrives as well
        // as when the box is visible too early.
        if (msg == WM_INITDIALOG) visibleAtInit = IsWindowVisible(dlg);
        return FALSE;
    };
    Script({[&] {
                GetWindowRect(g_dlg, &window);
                GetClientRect(g_dlg, &client);
                ClientToScreen(g_dlg, &clientOrigin);
                MapDialogRect(g_dlg, &units);
            },
            EndWith(0)});
    ASSERT_EQ(RunResource(2003, owner), 0);

    int baseX = units.right, baseY = units.bottom;
    EXPECT_NEAR(baseX, 6, 1);
    EXPECT_NEAR(baseY, 13, 1);
    // With base units of 6 and 13, the client area is 187 * 6 / 4 = 280.5 wide and 212 * 13 / 8 =
    // 344.5 high, which MulDiv rounds to 281 and 345. The expectations use the measured base units
    // because the font may differ by a pixel.
    EXPECT_EQ(client.right, MulDiv(187, baseX, 4));
    EXPECT_EQ(client.bottom, MulDiv(212, baseY, 8));
    EXPECT_EQ(clientOrigin.x, ownerOrigin.x + MulDiv(34, baseX, 4));
    EXPECT_EQ(clientOrigin.y, ownerOrigin.y + MulDiv(32, baseY, 8));
    // AdjustWindowRectEx grows the client rectangle outwards from 0,0, so expected.top becomes
    // negative; its negation is the height of frame and caption above the client area.
    RECT expected = {0, 0, client.right, client.bottom};
    AdjustWindowRectEx(&expected, 0x90C800C0, FALSE, WS_EX_DLGMODALFRAME);  // DS_MODALFRAME
    EXPECT_EQ(window.right - window.left, expected.right - expected.left);
    EXPECT_EQ(window.bottom - window.top, expected.bottom - expected.top);
    EXPECT_EQ(clientOrigin.y - window.top, -expected.top);
    EXPECT_FALSE(visibleAtInit);  // WS_VISIBLE shows it only after WM_INITDIALOG
}

// Creation fails in two ways here: no template has the id, or a control's class is not registered.
// Both give -1 before the procedure sees WM_INITDIALOG.
TEST_F(DialogTest, MissingTemplateOrControlClassGivesMinusOne) {
    EXPECT_EQ(DialogBox(inst, MAKEINTRESOURCE(2999), 0, RecordingProc), -1);
    HWND owner = CreatePlainWindow();
    EXPECT_EQ(Run(Template({Item("NOSUCHCLASS", "", 0, 1)}), owner), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));  // the owner is not left disabled
    for (const Received &r : g_received) EXPECT_NE(r.msg, (UINT)WM_INITDIALOG);
}

// A message that the procedure claims answers what the procedure left in
// DWL_MSGRESULT, 0 unless it set one: a claimed WM_NCACTIVATE(FALSE) keeps
// the box active.
TEST_F(DialogTest, ClaimedMessageAnswersTheMessageResult) {
    HWND other = CreatePlainWindow();
    // Only deactivation is claimed; activation goes to the manager as usual, so the box can become
    // active in the first place.
    g_handler = [](HWND, UINT msg, WPARAM wParam, LPARAM) { return (BOOL)(msg == WM_NCACTIVATE && !wParam); };
    bool held = false, released = false;
    Script({[&] {
                // The first attempt meets a message result of 0, which refuses the deactivation.
                // After DWL_MSGRESULT is set to TRUE, the same claimed message allows it and the
                // other window becomes active.
                SetActiveWindow(other);
                held = GetActiveWindow() == g_dlg;
                SetWindowLong(g_dlg, DWL_MSGRESULT, TRUE);
                SetActiveWindow(other);
                released = GetActiveWindow() == other;
            },
            EndWith(0)});
    Run(Template({Item("BUTTON", "OK", WS_TABSTOP, IDOK)}));
    EXPECT_TRUE(held);
    EXPECT_TRUE(released);
}

// ---- The modal loop ------------------------------------------------------------

// EndDialog only marks the box: the procedure goes on with a live dialog and
// the box ends after it has returned.
TEST_F(DialogTest, EndDialogTakesEffectAfterTheProcedureReturns) {
    bool aliveAfterEnd = false;
    std::string textAfterEnd;
    bool destroyedWhenBoxReturned = false;
    g_handler = [&](HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_COMMAND && wParam == IDOK) {
            // The calls after EndDialog need a living window and edit field: they would fail if
            // EndDialog destroyed the box at once.
            EndDialog(dlg, 7);
            aliveAfterEnd = IsWindow(dlg) && IsWindowVisible(dlg);
            SetDlgItemText(dlg, 13, "after");
            char buf[16];
            GetDlgItemText(dlg, 13, buf, sizeof buf);
            textAfterEnd = buf;
            return TRUE;
        }
        return FALSE;
    };
    // No EndWith step is needed: Enter clicks the default button, and the handler ends the box
    // from that WM_COMMAND.
    Script({Press(VK_RETURN)});
    res::DialogTemplate t = Template(
        {Item("EDIT", "", WS_TABSTOP | WS_BORDER, 13), Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK)});
    EXPECT_EQ(Run(t), 7);
    destroyedWhenBoxReturned = !IsWindow(g_dlg);
    EXPECT_TRUE(aliveAfterEnd);
    EXPECT_EQ(textAfterEnd, "after");
    EXPECT_TRUE(destroyedWhenBoxReturned);
}

// Boxes nest; each disables its owner while it runs, enables it again and
// gives it back the activation.
TEST_F(DialogTest, NestedBoxesDisableTheirOwnersAndGiveActivationBack) {
    HWND owner = CreatePlainWindow();
    res::DialogTemplate t = Template({Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK)});
    HWND outer = 0;
    int innerResult = 0;
    bool ownerEnabledDuringInner = true, outerEnabledDuringInner = true;
    bool outerEnabledAfter = false, outerActiveAfter = false;
    g_handler = [&](HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
        // Both boxes share this handler and template. A non-zero outer means that the inner box is
        // already running, so a click there must not open a third.
        if (msg != WM_COMMAND || wParam != IDOK || outer) return FALSE;
        outer = dlg;
        // This must be queued before RunModal blocks. By the time it runs, RecordingProc has set
        // g_dlg to the inner box, so kEnd goes there while outer still names the first one.
        headless::After(100, [&] {
            ownerEnabledDuringInner = IsWindowEnabled(owner);
            outerEnabledDuringInner = IsWindowEnabled(outer);
            PostAndWake(g_dlg, kEnd, 42, 0);
        });
        innerResult = plat::dlg::RunModal(inst, t, dlg, RecordingProc, 0, MSGF_DIALOGBOX);
        outerEnabledAfter = IsWindowEnabled(outer);
        outerActiveAfter = GetActiveWindow() == outer;
        // The inner WM_INITDIALOG overwrote g_dlg, and that box is gone now.
        g_dlg = outer;
        return TRUE;
    };
    bool ownerDisabledDuringOuter = false;
    Script({[&] { ownerDisabledDuringOuter = !IsWindowEnabled(owner); }, Press(VK_RETURN)});
    // The outer box is ended through its own handle rather than with EndWith, which would post to
    // whatever g_dlg names at that moment. The delay leaves the inner box time to finish first.
    headless::After(1000, [&] { PostAndWake(outer, kEnd, 1, 0); });
    EXPECT_EQ(Run(t, owner), 1);
    EXPECT_EQ(innerResult, 42);
    EXPECT_TRUE(ownerDisabledDuringOuter);
    EXPECT_FALSE(ownerEnabledDuringInner);
    EXPECT_FALSE(outerEnabledDuringInner);
    EXPECT_TRUE(outerEnabledAfter);
    EXPECT_TRUE(outerActiveAfter);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

// The modal loop must serve the whole program and not just its dialog: the timer belongs to a
// plain window, whose procedure counts the ticks.
TEST_F(DialogTest, LoopDispatchesTheTimerOfAnotherWindow) {
    HWND saver = CreatePlainWindow();
    SetTimer(saver, 1, 1, nullptr);
    g_ticks = 0;
    headless::After(1100, EndWith(0));
    Run(Template({Item("BUTTON", "OK", WS_TABSTOP, IDOK)}));
    // The timer asks for 1 ms but is held to the tick length: 1100 / 55 gives about 20 ticks, and
    // the bounds leave room for a late start or slow run.
    EXPECT_GE(g_ticks, 15);  // about 55 ms a tick
    EXPECT_LE(g_ticks, 21);
}

// The message filter sees each message with MSGF_DIALOGBOX before the
// dialog does; a message that the hook takes never reaches the dialog.
std::vector<std::pair<int, UINT>> g_filtered;
// The virtual key whose WM_KEYDOWN the filter takes. It is a global, like the record above,
// because a hook is a plain function and cannot capture a test's locals.
UINT g_swallow;
LRESULT CALLBACK RecordingFilter(int code, WPARAM, LPARAM lParam) {
    MSG *msg = static_cast<MSG *>(GetFarPointer(lParam));
    g_filtered.push_back({code, msg->message});
    return msg->message == WM_KEYDOWN && msg->wParam == g_swallow;
}

TEST_F(DialogTest, MessageFilterSeesEachMessageFirst) {
    g_filtered.clear();
    g_swallow = VK_ESCAPE;
    SetWindowsHook(WH_MSGFILTER, RecordingFilter);
    size_t filteredBeforeCommand = 0;
    g_handler = [&](HWND, UINT msg, WPARAM, LPARAM) {
        // Notes how many messages the filter had seen when the click arrived, so that the entry
        // just before that count is the message that caused it.
        if (msg == WM_COMMAND) filteredBeforeCommand = g_filtered.size();
        return FALSE;
    };
    Script({Press(VK_ESCAPE), Press(VK_RETURN), EndWith(3)});
    EXPECT_EQ(Run(Template({Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK),
                            Item("BUTTON", "Cancel", WS_TABSTOP, IDCANCEL)})),
              3);
    // The hook is removed before the checks, since a failing ASSERT returns from the test at once
    // and would leave it installed.
    UnhookWindowsHook(WH_MSGFILTER, RecordingFilter);

    EXPECT_EQ(Commands(), std::vector<WPARAM>{IDOK});  // Esc was swallowed
    ASSERT_FALSE(g_filtered.empty());
    for (auto [code, msg] : g_filtered) EXPECT_EQ(code, MSGF_DIALOGBOX);
    ASSERT_GT(filteredBeforeCommand, 0u);
    EXPECT_EQ(g_filtered[filteredBeforeCommand - 1].second, (UINT)WM_KEYDOWN);
}

// A quit inside a box has to end the outer loops too. The box returns 0 and is destroyed, and
// WM_QUIT is put back for the next GetMessage.
TEST_F(DialogTest, QuitMessageEndsTheLoopAndIsPostedAgain) {
    g_handler = [](HWND, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_COMMAND) PostQuitMessage(3);
        return FALSE;
    };
    Script({Press(VK_RETURN)});
    EXPECT_EQ(Run(Template({Item("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK)})), 0);
    EXPECT_FALSE(IsWindow(g_dlg));
    MSG msg;
    // GetMessage returns 0 on WM_QUIT and leaves it in msg. Up to ten other messages may come
    // first; the counter keeps the loop from running on if the quit never appears.
    for (int left = 10; GetMessage(&msg, 0, 0, 0) && left > 0; --left) {
    }
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
}

// ---- Dialog items and the system menu ------------------------------------------

TEST_F(DialogTest, DialogItemFunctions) {
    int checkId = 0;
    std::string text;
    // Starts at -1 so that the expected 0 can only come from the call on the missing control.
    int missingLength = -1;
    UINT checks[3] = {};
    Script({[&] {
                checkId = GetDlgCtrlID(GetDlgItem(g_dlg, 23));
                SetDlgItemText(g_dlg, 22, "typed");
                // Four bytes hold three characters and the terminating null, so "typed" comes back
                // as "typ".
                char buf[4] = "zz";
                GetDlgItemText(g_dlg, 22, buf, sizeof buf);
                text = buf;
                missingLength = GetDlgItemText(g_dlg, 999, buf, sizeof buf);
                CheckDlgButton(g_dlg, 23, 1);
                // Checking 31 first gives the second call something to clear: the group must end
                // with 32 alone checked.
                CheckRadioButton(g_dlg, 30, 32, 31);
                CheckRadioButton(g_dlg, 30, 32, 32);
                checks[0] = IsDlgButtonChecked(g_dlg, 30);
                checks[1] = IsDlgButtonChecked(g_dlg, 31);
                checks[2] = IsDlgButtonChecked(g_dlg, 32);
            },
            EndWith(0)});
    Run(Template({Item("EDIT", "", WS_TABSTOP | WS_BORDER, 22), Item("BUTTON", "c", WS_TABSTOP | BS_AUTOCHECKBOX, 23),
                  Item("BUTTON", "r0", WS_GROUP | BS_AUTORADIOBUTTON, 30), Item("BUTTON", "r1", BS_AUTORADIOBUTTON, 31),
                  Item("BUTTON", "r2", BS_AUTORADIOBUTTON, 32)}));
    EXPECT_EQ(checkId, 23);
    EXPECT_EQ(text, "typ");  // cut to the buffer
    EXPECT_EQ(missingLength, 0);
    EXPECT_EQ(std::vector<UINT>(checks, checks + 3), (std::vector<UINT>{0, 0, 1}));
}

// Item states belong to one window's copy of the menu, so greying Close in a must not show in b.
TEST_F(DialogTest, SystemMenuKeepsItemStatesPerWindow) {
    HWND a = CreatePlainWindow(), b = CreatePlainWindow();
    HMENU menu = GetSystemMenu(a, FALSE);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(GetSystemMenu(a, FALSE), menu);
    // EnableMenuItem returns the state before the change. The second call therefore reports both
    // flags set by the first, and replaces them with MF_GRAYED alone.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), MF_DISABLED | MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), (UINT)MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND), (UINT)MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_BYCOMMAND), -1);
    EXPECT_FALSE(plat::SystemCommandEnabled(a, SC_CLOSE));
    // The low four bits of a system command are not part of its id, so SC_CLOSE with 3 added must
    // still find the greyed item.
    EXPECT_FALSE(plat::SystemCommandEnabled(a, SC_CLOSE | 3));
    EXPECT_TRUE(plat::SystemCommandEnabled(b, SC_CLOSE));

    // TRUE drops the window's changed copy and returns no handle; Close counts as enabled again,
    // and a later call with FALSE gives a new menu.
    EXPECT_EQ(GetSystemMenu(a, TRUE), 0);
    EXPECT_TRUE(plat::SystemCommandEnabled(a, SC_CLOSE));
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND), -1);  // the old copy is gone
    HMENU fresh = GetSystemMenu(a, FALSE);
    EXPECT_EQ(GetMenuState(fresh, SC_CLOSE, MF_BYCOMMAND), (UINT)MF_ENABLED);

    // Close is greyed before the window goes, so a menu that outlived it would answer MF_GRAYED;
    // 0xFFFF shows that the menu went with its window.
    EnableMenuItem(fresh, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    DestroyWindow(a);
    EXPECT_EQ(GetMenuState(fresh, SC_CLOSE, MF_BYCOMMAND), 0xFFFF);
}

}  // namespace

// The password prompt and its invalid-password notice, run modally on the
// headless backend with the module's templates and driven by keys.
#include "support/password_fixture.h"

#include "resources/ids.h"
#include "testing.h"

namespace {

const char kNoticeText[] = "Incorrect password;\n\nCheck your screen saver password and try again.";

HWND g_prompt;
// The state of Close in the prompt's system menu once it has been told to end.
UINT g_closeStateAtEnd;

UINT CloseState(HWND dialog) {
    return GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED);
}

// The prompt's procedure, noting the dialog's handle for the test.
BOOL CALLBACK WatchedPrompt(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) g_prompt = dialog;
    BOOL result = DLGGETPASSWORD(dialog, message, wParam, lParam);
    if (message == WM_COMMAND) g_closeStateAtEnd = CloseState(dialog);
    return result;
}

class PasswordPrompt : public PasswordDialogTest {
protected:
    void SetUp() override {
        PasswordDialogTest::SetUp();
        g_prompt = 0;
    }

    int RunPrompt() { return RunSteps(DLG_GETPASSWORD, WatchedPrompt); }
};

TEST_F(PasswordPrompt, RightPasswordInAnyLetterCaseEndsWithOne) {
    StorePassword(Encoded("Secret"));
    for (const char *typed : {"Secret", "SECRET", "secret", "sEcReT"}) {
        InvalidNoticeDismissed = 7;  // the notice would reset it
        Steps({[typed] { hl::Type(typed); }, [] { hl::Key(VK_RETURN); }});
        EXPECT_EQ(RunPrompt(), 1) << typed;
        EXPECT_EQ(InvalidNoticeDismissed, 7) << "a notice was shown for " << typed;
        EXPECT_FALSE(IsWindow(g_prompt));
    }
}

TEST_F(PasswordPrompt, WithNoStoredPasswordOnlyTheEmptyEntryMatches) {
    Steps({[] { hl::Key(VK_RETURN); }});
    EXPECT_EQ(RunPrompt(), 1);

    Steps({
        [] { hl::Type("x"); }, [] { hl::Key(VK_RETURN); }, [] { hl::Key(VK_RETURN); },  // dismisses the notice
    });
    EXPECT_EQ(RunPrompt(), 0);
}

TEST_F(PasswordPrompt, StoredValueIsComparedWithoutRegardToLetterCase) {
    // "SECRET" encodes to B2 44 F1 F4 53 B4: stored as B2 64 F1 F4 73 B4,
    // with 'd' and 's', it still matches.
    std::string stored = OtherCase(Encoded("SECRET"));
    ASSERT_NE(stored, Encoded("SECRET"));
    StorePassword(stored);
    Steps({[] { hl::Type("secret"); }, [] { hl::Key(VK_RETURN); }});
    EXPECT_EQ(RunPrompt(), 1);
}

TEST_F(PasswordPrompt, PromptIsPreparedAsItOpens) {
    Steps({[] {
        EXPECT_TRUE(IsWindowVisible(g_prompt));
        EXPECT_EQ(Text(g_prompt), std::string(SaverDisplayName));
        EXPECT_EQ((HICON)SendDlgItemMessage(g_prompt, IDC_ICON, STM_GETICON, 0, 0), LoadIcon(0, IDI_EXCLAMATION));
        EXPECT_EQ(GetFocus(), GetDlgItem(g_prompt, IDC_PASSWORDEDIT));
        EXPECT_EQ(CloseState(g_prompt), MF_DISABLED | MF_GRAYED);
        // Centred: x = 320 + (left - right) / 2, truncated toward zero.
        RECT r;
        GetWindowRect(g_prompt, &r);
        EXPECT_EQ(r.left, 320 + (short)(r.left - r.right) / 2);
        EXPECT_EQ(r.top, 240 + (short)(r.top - r.bottom) / 2);
        hl::Key(VK_ESCAPE);
    }});
    EXPECT_EQ(RunPrompt(), 0);
    EXPECT_EQ(g_closeStateAtEnd, 0u) << "the system menu was not put back";
}

TEST_F(PasswordPrompt, CentringTruncatesTowardZero) {
    // 257 x 177 on 640 x 480: 320 - 128 = 192 and 240 - 88 = 152 (not 191, 151).
    HWND window =
        CreateWindowEx(0, "PasswordTestOwner", "", WS_POPUP, 10, 20, 257, 177, owner, 0, MainInstance, nullptr);
    ASSERT_TRUE(window);
    DLGGETPASSWORD(window, WM_INITDIALOG, 0, 0);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 192);
    EXPECT_EQ(r.top, 152);
    EXPECT_EQ(r.right - r.left, 257);
    EXPECT_EQ(r.bottom - r.top, 177);
}

TEST_F(PasswordPrompt, TwentyFirstCharacterIsRefused) {
    Steps({
        [] { hl::Type("abcdefghijklmnopqrstu"); },
        [] {
            EXPECT_EQ(ItemText(g_prompt, IDC_PASSWORDEDIT), "abcdefghijklmnopqrst");
            hl::Key(VK_ESCAPE);
        },
    });
    EXPECT_EQ(RunPrompt(), 0);
}

// A wrong password: the notice over the prompt, dismissed by any command;
// then both are gone, the result is 0 and the next prompt starts empty.
TEST_F(PasswordPrompt, WrongPasswordShowsTheNoticeAndEndsWithZero) {
    StorePassword(Encoded("Secret"));
    struct Dismissal {
        const char *name;
        void (*dismiss)(HWND notice);
    } dismissals[] = {
        {"Enter", [](HWND) { hl::Key(VK_RETURN); }},
        {"Esc", [](HWND) { hl::Key(VK_ESCAPE); }},
        {"OK clicked", [](HWND notice) { ClickItem(notice, IDOK); }},
        {"Alt+F4", [](HWND) { hl::Key(VK_F4, plat::MOD_ALT); }},
    };
    for (const Dismissal &d : dismissals) {
        HWND notice = 0;
        Steps({
            [] { hl::Type("wrong"); },
            [] { hl::Key(VK_RETURN); },
            [&notice, &d] {
                notice = GetActiveWindow();
                ASSERT_NE(notice, g_prompt);
                EXPECT_EQ(GetWindow(notice, GW_OWNER), g_prompt);
                EXPECT_TRUE(InvalidNoticeUp);
                EXPECT_FALSE(InvalidNoticeDismissed);
                EXPECT_FALSE(IsWindowEnabled(g_prompt));
                EXPECT_EQ(Text(notice), std::string(SaverDisplayName));
                EXPECT_EQ((HICON)SendDlgItemMessage(notice, IDC_ICON, STM_GETICON, 0, 0), LoadIcon(0, IDI_HAND));
                EXPECT_TRUE(HasChildText(notice, kNoticeText));
                d.dismiss(notice);
            },
        });
        EXPECT_EQ(RunPrompt(), 0) << d.name;
        EXPECT_TRUE(notice) << d.name;
        EXPECT_FALSE(IsWindow(notice)) << d.name;
        EXPECT_FALSE(IsWindow(g_prompt)) << d.name;
        EXPECT_FALSE(InvalidNoticeUp);
        EXPECT_TRUE(InvalidNoticeDismissed);
        EXPECT_EQ(plat::test::LiveProcInstances(), 0) << "the notice's procedure instance leaked";
    }

    // The next attempt: a new prompt with an empty field.
    Steps({[] {
        EXPECT_EQ(ItemText(g_prompt, IDC_PASSWORDEDIT), "");
        hl::Key(VK_ESCAPE);
    }});
    EXPECT_EQ(RunPrompt(), 0);
}

TEST_F(PasswordPrompt, NoticeThatCannotBeMadeStillEndsThePromptWithZero) {
    StorePassword(Encoded("Secret"));
    Steps({
        [] { hl::Type("wrong"); },
        [] {
            plat::test::FailMakeProcInstance(1);
            hl::Key(VK_RETURN);
        },
    });
    EXPECT_EQ(RunPrompt(), 0);
    EXPECT_FALSE(InvalidNoticeUp);
}

TEST_F(PasswordPrompt, EscAndCancelEndWithZeroWithoutTheNotice) {
    StorePassword(Encoded("Secret"));
    struct Way {
        const char *name;
        void (*cancel)();
    } ways[] = {
        {"Esc", [] { hl::Key(VK_ESCAPE); }},
        {"Cancel clicked", [] { ClickItem(g_prompt, IDCANCEL); }},
    };
    for (const Way &w : ways) {
        InvalidNoticeDismissed = 7;
        Steps({[] { hl::Type("wrong"); }, w.cancel});
        EXPECT_EQ(RunPrompt(), 0) << w.name;
        EXPECT_EQ(InvalidNoticeDismissed, 7) << "a notice was shown after " << w.name;
        EXPECT_FALSE(IsWindow(g_prompt));
    }
}

// Neither Alt+F4 nor SC_CLOSE sent otherwise closes the prompt, even with
// Close enabled again in its system menu.
TEST_F(PasswordPrompt, CloseDoesNothingWhileThePromptIsUp) {
    Steps({
        [] { hl::Key(VK_F4, plat::MOD_ALT); },
        [] {
            EnableMenuItem(GetSystemMenu(g_prompt, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
            SendMessage(g_prompt, WM_SYSCOMMAND, SC_CLOSE, 0);
        },
        [] { hl::Key(VK_RETURN); },  // the empty entry is right: 1, not the 0 of a close
    });
    EXPECT_EQ(RunPrompt(), 1);
}

// The prompt holds the activation while the notice is not up, and lets the
// notice take it; the notice holds it until it is dismissed.
TEST_F(PasswordPrompt, ActivationIsHeldUnlessTheNoticeIsUp) {
    StorePassword(Encoded("Secret"));
    Steps({
        [this] {
            SetActiveWindow(owner);
            EXPECT_EQ(GetActiveWindow(), g_prompt);
            hl::Type("wrong");
        },
        [] { hl::Key(VK_RETURN); },
        [] {
            HWND notice = GetActiveWindow();
            EXPECT_EQ(GetWindow(notice, GW_OWNER), g_prompt) << "the notice did not become active";
            SetActiveWindow(g_prompt);
            EXPECT_EQ(GetActiveWindow(), notice);
            hl::Key(VK_RETURN);
        },
    });
    EXPECT_EQ(RunPrompt(), 0);
}

// What the procedures answer for the messages that announce deactivation
// and for the system commands; a non-zero answer keeps the platform from
// carrying them out.
TEST_F(PasswordPrompt, ClaimedActivationMessagesAndSystemCommands) {
    struct Claim {
        UINT message;
        WPARAM wParam;
        bool promptAlone, promptUnderNotice, noticeUp, noticeDismissed;
    } claims[] = {
        {WM_ACTIVATE, 0, true, false, false, false},
        {WM_ACTIVATE, WA_ACTIVE, false, false, false, false},
        {WM_ACTIVATEAPP, 0, true, false, false, false},
        {WM_ACTIVATEAPP, 1, false, false, false, false},
        {WM_NCACTIVATE, 0, true, false, true, false},
        {WM_NCACTIVATE, 1, false, false, false, false},
        {WM_SYSCOMMAND, SC_NEXTWINDOW, true, false, true, true},
        {WM_SYSCOMMAND, SC_PREVWINDOW, true, false, true, true},
        {WM_SYSCOMMAND, SC_CLOSE, true, true, false, false},
        {WM_SYSCOMMAND, SC_TASKLIST, true, true, true, true},
        {WM_SYSCOMMAND, SC_HOTKEY, true, true, true, true},
        {WM_SYSCOMMAND, SC_MOVE, false, false, false, false},
        {WM_SYSCOMMAND, SC_SCREENSAVE, false, false, false, false},
        {WM_SYSCOMMAND, SC_CLOSE | 1, false, false, false, false},  // compared whole
    };
    for (const Claim &c : claims) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
        InvalidNoticeUp = FALSE;
        EXPECT_EQ(DLGGETPASSWORD(owner, c.message, c.wParam, 0) != 0, c.promptAlone);
        InvalidNoticeUp = TRUE;
        EXPECT_EQ(DLGGETPASSWORD(owner, c.message, c.wParam, 0) != 0, c.promptUnderNotice);
        InvalidNoticeDismissed = FALSE;
        EXPECT_EQ(DLGINVALIDPASSWORD(owner, c.message, c.wParam, 0) != 0, c.noticeUp);
        InvalidNoticeDismissed = TRUE;
        EXPECT_EQ(DLGINVALIDPASSWORD(owner, c.message, c.wParam, 0) != 0, c.noticeDismissed);
    }
    InvalidNoticeUp = FALSE;
}

}  // namespace

// The change-password dialog, run modally on the headless backend with the
// module's template and driven by keys: its two modes, the checks of OK,
// the fields it clears, what it writes, and its help request.
#include "support/password_fixture.h"

#include <csignal>
#include <fstream>
#include <unistd.h>
#include <sys/resource.h>

#include "resources/ids.h"

namespace {

const char kOldWrong[] =
    "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try "
    "again.";
const char kMismatch[] = "The values for New Password and Retype New Password do not match.\n\nTry again.";
const char kNoHelp[] =
    "Not enough memory to start Help.\n\nQuit one or more applications to increase available "
    "memory, and then try again.";

HWND g_dialog;
// The WM_COMMAND messages the dialog received: control id and notification.
std::vector<std::pair<WPARAM, WORD>> g_commands;

BOOL CALLBACK WatchedChange(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) g_dialog = dialog;
    if (message == WM_COMMAND) g_commands.push_back({wParam, HIWORD(lParam)});
    return DLGCHANGEPASSWORD(dialog, message, wParam, lParam);
}

// The fields whose text changed, in the order of their EN_CHANGE.
std::vector<WPARAM> ChangedFields() {
    std::vector<WPARAM> ids;
    for (auto &c : g_commands)
        if (c.second == EN_CHANGE) ids.push_back(c.first);
    return ids;
}

bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(g_dialog, id)); }

// The enabled state of the old, new and retype fields with their labels, and OK.
struct Enabling {
    bool oldField, newFields, ok;
};

void ExpectEnabling(const Enabling &e) {
    EXPECT_EQ(Enabled(IDC_OLDEDIT), e.oldField);
    EXPECT_EQ(Enabled(IDC_OLDLABEL), e.oldField);
    EXPECT_EQ(Enabled(IDC_NEWEDIT), e.newFields);
    EXPECT_EQ(Enabled(IDC_NEWLABEL), e.newFields);
    EXPECT_EQ(Enabled(IDC_RETYPEEDIT), e.newFields);
    EXPECT_EQ(Enabled(IDC_RETYPELABEL), e.newFields);
    EXPECT_EQ(Enabled(IDOK), e.ok);
}

class ChangePassword : public PasswordDialogTest {
protected:
    void SetUp() override {
        PasswordDialogTest::SetUp();
        g_dialog = 0;
        g_commands.clear();
    }

    int RunDialog() { return RunSteps(DLG_CHANGEPASSWORD, WatchedChange); }

    // The icon a message box shows, 0 when none.
    static HICON BoxIcon(HWND box) {
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLong(child, GWL_STYLE) & 0x0F) == SS_ICON)
                return (HICON)SendMessage(child, STM_GETICON, 0, 0);
        return 0;
    }

    // Checks the message box that is up, then dismisses it with Enter.
    static void ExpectMessageBox(const char *text, const std::string &caption, HICON icon) {
        HWND box = GetActiveWindow();
        EXPECT_NE(box, g_dialog);
        EXPECT_EQ(Text(box), caption);
        EXPECT_TRUE(HasChildText(box, text)) << "text not shown: " << text;
        EXPECT_EQ(BoxIcon(box), icon);
        hl::Key(VK_RETURN);
    }
};

TEST_F(ChangePassword, SetModeOpensTheNewFieldsAndWaitsForText) {
    Steps({
        [] {
            ExpectEnabling({false, true, false});
            EXPECT_EQ(DefaultId(g_dialog), IDCANCEL);
            EXPECT_EQ(GetFocus(), GetDlgItem(g_dialog, IDC_NEWEDIT));
            hl::Type("x");
        },
        [] {
            EXPECT_TRUE(Enabled(IDOK));
            EXPECT_EQ(DefaultId(g_dialog), IDOK);
            hl::Key(VK_BACK);
        },
        [] {
            EXPECT_FALSE(Enabled(IDOK));
            EXPECT_EQ(DefaultId(g_dialog), IDCANCEL);
            hl::Key(VK_TAB);  // to the retype field: typing there changes nothing
            hl::Type("y");
        },
        [] {
            EXPECT_EQ(GetFocus(), GetDlgItem(g_dialog, IDC_RETYPEEDIT));
            ExpectEnabling({false, true, false});
            EXPECT_EQ(DefaultId(g_dialog), IDCANCEL);
            hl::Key(VK_RETURN);  // Enter is Cancel
        },
    });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(StoredValue(), "<none>");
}

TEST_F(ChangePassword, ChangeModeOpensTheNewFieldsWhileTheOldHoldsText) {
    StorePassword(Encoded("Secret"));
    Steps({
        [] {
            ExpectEnabling({true, false, true});
            EXPECT_EQ(DefaultId(g_dialog), IDOK);
            EXPECT_EQ(GetFocus(), GetDlgItem(g_dialog, IDC_OLDEDIT));
            hl::Type("s");
        },
        [] {
            ExpectEnabling({true, true, true});
            hl::Key(VK_BACK);
        },
        [] {
            ExpectEnabling({true, false, true});
            hl::Key(VK_ESCAPE);
        },
    });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(StoredValue(), Encoded("Secret"));
}

TEST_F(ChangePassword, TwentyFirstCharacterIsRefusedInEachField) {
    StorePassword(Encoded("Secret"));
    const char *typed = "abcdefghijklmnopqrstu";
    Steps({
        [typed] {
            hl::Type(typed);
            hl::Key(VK_TAB);
            hl::Type(typed);
            hl::Key(VK_TAB);
            hl::Type(typed);
        },
        [] {
            for (int id : {IDC_OLDEDIT, IDC_NEWEDIT, IDC_RETYPEEDIT})
                EXPECT_EQ(ItemText(g_dialog, id), "abcdefghijklmnopqrst") << id;
            hl::Key(VK_ESCAPE);
        },
    });
    EXPECT_EQ(RunDialog(), 0);
}

// What OK writes: the encoding of the upper-cased new password. The retype
// is compared as typed and the old password as encoded, both without regard
// to letter case.
TEST_F(ChangePassword, AcceptedPasswordIsWrittenEncoded) {
    struct Case {
        std::string stored;
        const char *old, *typed, *retyped, *written;
    } cases[] = {
        {"", "", "abc", "ABC", "ABC"},
        {Encoded("Secret"), "sECRET", "New1", "new1", "NEW1"},
        {OtherCase(Encoded("Secret")), "Secret", "x", "x", "X"},
        {Encoded("Secret"), "secret", "", "", ""},  // both empty: the password is cleared
    };
    ASSERT_NE(Encoded("ABC"), "ABC");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        if (!c.stored.empty()) StorePassword(c.stored);
        Steps({
            [&c] {
                if (!c.stored.empty()) {
                    hl::Type(c.old);
                    hl::Key(VK_TAB);
                }
                hl::Type(c.typed);
                hl::Key(VK_TAB);
                hl::Type(c.retyped);
            },
            [] { hl::Key(VK_RETURN); },
        });
        EXPECT_EQ(RunDialog(), 1);
        EXPECT_EQ(StoredValue(), Encoded(c.written));
        EXPECT_EQ(StoredPassword, c.stored);  // read once, at the opening
    }
}

// A wrong old password, typed or left empty: all three fields are cleared,
// new, retype and old in this order, the old field's notification disables
// the new fields again, and the focus goes back to the old field.
TEST_F(ChangePassword, WrongOldPasswordClearsAllThreeFields) {
    StorePassword(Encoded("Secret"));
    for (const char *old : {"wrong", ""}) {
        SCOPED_TRACE(old);
        g_commands.clear();
        Steps({
            [old] {
                if (!*old) return;  // the new fields stay disabled
                hl::Type(old);
                hl::Key(VK_TAB);
                hl::Type("new1");
                hl::Key(VK_TAB);
                hl::Type("new1");
            },
            [] {
                g_commands.clear();
                ClickItem(g_dialog, IDOK);  // the focus goes to OK
            },
            [] { ExpectMessageBox(kOldWrong, "Change Password", LoadIcon(0, IDI_HAND)); },
            [] {
                std::vector<WPARAM> order = {IDC_NEWEDIT, IDC_RETYPEEDIT, IDC_OLDEDIT};
                EXPECT_EQ(ChangedFields(), order);
                for (int id : {IDC_OLDEDIT, IDC_NEWEDIT, IDC_RETYPEEDIT}) EXPECT_EQ(ItemText(g_dialog, id), "") << id;
                ExpectEnabling({true, false, true});
                EXPECT_EQ(GetFocus(), GetDlgItem(g_dialog, IDC_OLDEDIT));
                hl::Key(VK_ESCAPE);
            },
        });
        EXPECT_EQ(RunDialog(), 0);
        EXPECT_EQ(StoredValue(), Encoded("Secret"));
    }
}

TEST_F(ChangePassword, DifferentRetypeClearsTheNewFields) {
    struct Case {
        const char *stored;
        Enabling after;
        int defaultAfter;
    } cases[] = {
        {nullptr, {false, true, false}, IDCANCEL},  // set mode: OK waits for text again
        {"Secret", {true, true, true}, IDOK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? "change mode" : "set mode");
        if (c.stored) StorePassword(Encoded(c.stored));
        g_commands.clear();
        Steps({
            [c] {
                if (c.stored) {
                    hl::Type("secret");
                    hl::Key(VK_TAB);
                }
                hl::Type("aaa");
                hl::Key(VK_TAB);
                hl::Type("aab");
            },
            [] {
                g_commands.clear();
                hl::Key(VK_RETURN);
            },
            [] { ExpectMessageBox(kMismatch, "Change Password", LoadIcon(0, IDI_HAND)); },
            [c] {
                EXPECT_EQ(ChangedFields(), (std::vector<WPARAM>{IDC_NEWEDIT, IDC_RETYPEEDIT}));
                EXPECT_EQ(ItemText(g_dialog, IDC_OLDEDIT), c.stored ? "secret" : "");
                EXPECT_EQ(ItemText(g_dialog, IDC_NEWEDIT), "");
                EXPECT_EQ(ItemText(g_dialog, IDC_RETYPEEDIT), "");
                ExpectEnabling(c.after);
                EXPECT_EQ(DefaultId(g_dialog), c.defaultAfter);
                EXPECT_EQ(GetFocus(), GetDlgItem(g_dialog, IDC_NEWEDIT));
                hl::Key(VK_ESCAPE);
            },
        });
        EXPECT_EQ(RunDialog(), 0);
        EXPECT_EQ(StoredValue(), c.stored ? Encoded(c.stored) : "<none>");
    }
}

// A write that fails is reported with the file and the reason, and the
// dialog stays open with nothing changed, so that OK can be tried again. A
// file size limit of 0 makes every write fail, also for root.
TEST_F(ChangePassword, FailedWriteIsReportedAndChangesNothing) {
    StorePassword(Encoded("Secret"));
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, SIG_IGN);
    std::string ini = ProfilePath();
    Steps({
        [] {
            hl::Type("secret");
            hl::Key(VK_TAB);
            hl::Type("new1");
            hl::Key(VK_TAB);
            hl::Type("new1");
        },
        [saved] {
            rlimit none = saved;
            none.rlim_cur = 0;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
            hl::Key(VK_RETURN);
        },
        [ini] {
            HWND box = GetActiveWindow();
            EXPECT_EQ(Text(box), "Change Password");
            EXPECT_EQ(BoxIcon(box), LoadIcon(0, IDI_HAND));
            bool named = false;
            for (const std::string &t : ChildTexts(box))
                named = named || t.find(ini + ": File too large") != std::string::npos;
            EXPECT_TRUE(named) << "the message does not name " << ini << " and the reason";
            hl::Key(VK_RETURN);
        },
        [saved] {
            EXPECT_EQ(StoredValue(), Encoded("Secret"));
            for (int id : {IDC_OLDEDIT, IDC_NEWEDIT, IDC_RETYPEEDIT}) EXPECT_NE(ItemText(g_dialog, id), "") << id;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
            hl::Key(VK_RETURN);
        },
    });
    EXPECT_EQ(RunDialog(), 1);
    EXPECT_EQ(StoredValue(), Encoded("NEW1"));
}

// A help file that cannot be served: WinHelp gives 0, and the Help button
// and the help message (F1) both show text 1008 and leave the dialog open.
TEST_F(ChangePassword, HelpThatCannotStartIsReported) {
    lstrcpy(SaverTexts.HelpFile, "./none.hlp");
    HelpMessage = RegisterWindowMessage("ScreenSaver.Wubrix");
    ASSERT_NE(HelpMessage, 0);
    Steps({
        [] {
            HelpStarted = TRUE;
            hl::Key('H', plat::MOD_ALT, "h");
        },
        [] {
            ExpectMessageBox(kNoHelp, SaverDisplayName, 0);
            EXPECT_FALSE(HelpStarted);
        },
        [] {
            HelpStarted = TRUE;
            PostMessage(g_dialog, HelpMessage, 0, 0);
        },
        [] {
            ExpectMessageBox(kNoHelp, SaverDisplayName, 0);
            EXPECT_FALSE(HelpStarted);
        },
        [] { hl::Key(VK_ESCAPE); },
    });
    EXPECT_EQ(RunDialog(), 0);
}

// The help topic opens in the platform's viewer. Ending the dialog asks the
// help engine to quit while the latest request of the process succeeded,
// also in a later opening where no help was asked for; after a failed
// request it leaves the viewer alone.
class ChangePasswordHelp : public ChangePassword {
protected:
    void SetUp() override {
        ChangePassword::SetUp();
        ASSERT_TRUE(getcwd(savedCwd, sizeof savedCwd));
        std::string folder = ProfilePath().substr(0, ProfilePath().rfind('/'));
        ASSERT_EQ(chdir(folder.c_str()), 0);
        std::ofstream("c.hlp") << "@topic 9000 Passwords\nType the password twice.\n";
        lstrcpy(SaverTexts.HelpFile, "./c.hlp");
    }
    void TearDown() override {
        EXPECT_EQ(chdir(savedCwd), 0);
        ChangePassword::TearDown();
    }

    static bool ViewerOpen() {
        for (const plat::TopLevel &top : hl::Shown()) {
            char name[32];
            GetClassName(top.hwnd, name, sizeof name);
            if (std::string(name) == "HelpViewer") return true;
        }
        return false;
    }
    // The viewer takes the activation: the dialog is ended by its command.
    static void EndDialogBy(WPARAM id) { PostMessage(g_dialog, WM_COMMAND, id, 0); }

    char savedCwd[4096];
};

TEST_F(ChangePasswordHelp, EndingTheDialogQuitsHelpWhileTheLatestRequestSucceeded) {
    // Help asked for, then Cancel.
    Steps({
        [] { hl::Key('H', plat::MOD_ALT, "h"); },
        [] {
            EXPECT_TRUE(HelpStarted);
            EXPECT_TRUE(ViewerOpen());
            EndDialogBy(IDCANCEL);
        },
    });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_FALSE(ViewerOpen());

    // A later opening with no help asked for, ended by OK: HelpStarted
    // carried over, so a viewer open by then is closed.
    Steps({[] {
        SetDlgItemText(g_dialog, IDC_NEWEDIT, "x");
        SetDlgItemText(g_dialog, IDC_RETYPEEDIT, "x");
        ASSERT_TRUE(WinHelp(0, "./c.hlp", HELP_CONTEXT, 9000));
        EndDialogBy(IDOK);
    }});
    EXPECT_EQ(RunDialog(), 1);
    EXPECT_FALSE(ViewerOpen());

    // A failed request: the dialog's end no longer asks help to quit.
    lstrcpy(SaverTexts.HelpFile, "./none.hlp");
    Steps({
        [] { hl::Key('H', plat::MOD_ALT, "h"); },
        [] { ExpectMessageBox(kNoHelp, SaverDisplayName, 0); },
        [] {
            EXPECT_FALSE(HelpStarted);
            ASSERT_TRUE(WinHelp(0, "./c.hlp", HELP_CONTEXT, 9000));
            EndDialogBy(IDCANCEL);
        },
    });
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_TRUE(ViewerOpen());
}

TEST_F(DialogWrites, ChangePasswordShowsAFailedWriteAndStaysOpen) {
    const std::string path = BlockTheFolder();
    HWND dialog = 0;
    std::string shown;
    Steps({[&] {
               dialog = GetActiveWindow();
               hl::Type("Zq8NewValue");
               hl::Key(VK_TAB);
               hl::Type("Zq8NewValue");
               hl::Key(VK_RETURN);
           },
           [&] { shown = TakeMessageBox(dialog); },
           [&] {
               EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog ended as if the password were saved";
               hl::Key(VK_ESCAPE);
           }});
    EXPECT_EQ(0, RunSteps(DLG_CHANGEPASSWORD, DLGCHANGEPASSWORD));
    EXPECT_NE(std::string::npos, shown.find("could not be saved")) << shown;
    EXPECT_NE(std::string::npos, shown.find(path + ": Not a directory")) << shown;
}

TEST_F(DialogWrites, NewFileIsTheOwnersAloneAndAnExistingOneKeepsItsMode) {
    umask(0);
    Steps({[] {
        hl::Type("Zq8NewValue");
        hl::Key(VK_TAB);
        hl::Type("Zq8NewValue");
        hl::Key(VK_RETURN);
    }});
    ASSERT_FALSE(ProfileExists());
    EXPECT_EQ(1, RunSteps(DLG_CHANGEPASSWORD, DLGCHANGEPASSWORD));
    ASSERT_TRUE(ProfileExists());
    EXPECT_EQ(0600u, ModeOf(ProfilePath()));

    chmod(ProfilePath().c_str(), 0640);
    Steps({[] { ClickItem(GetActiveWindow(), IDOK); }});
    RunConfigDialog(MainInstance, FALSE);
    EXPECT_NE(std::string::npos, ReadProfile().find("[ScreenSaver.Wubrix]")) << "the settings were not written";
    EXPECT_EQ(0640u, ModeOf(ProfilePath()));
}

}  // namespace

// The configuration dialog driven by clicks and keys on the headless
// screen: how it starts from the profile, what OK, Cancel and the controls
// do, and what reaches the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/password_fixture.h"
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "support/saver_fixture.h"
#include "testing.h"

namespace {

using plat::headless::Key;

// In the file these three stand for the speeds 5, 3 and 1, in this order, as the SpeedTest cases
// show; CheckedSpeedButtons reports in the same order.
const int kSpeedButtons[] = {IDC_FAST, IDC_KINDAFAST, IDC_NOTVERYFAST};
// This is not the order of the keys in the file, so an index into this list must not be used for
// the flags passed to Written. The tests only loop over it.
const int kFigureBoxes[] = {IDC_BASS, IDC_DRUMS, IDC_GUITAR, IDC_KEYBOARD, IDC_NAMES, IDC_WUBRIX};

// The eight keys as OK writes them into a file that had none, in order.
std::string Written(int speed, int pwProtected, const std::vector<int> &shown) {
    // The order of these names gives each position in shown its meaning: 0 is Bass, 2 is Wubrix, 3
    // is Guitar. It has to stay in step with the order in which OK writes the figures.
    static const char *const keys[] = {"Bass", "Drums", "Wubrix", "Guitar", "Keyboard", "Names"};
    std::string text =
        "[ScreenSaver.Wubrix]\nSpeed=" + std::to_string(speed) + "\nPWProtected=" + std::to_string(pwProtected) + "\n";
    // Neither index is checked, so a caller has to pass at least SPRITE_COUNT flags, and a new
    // figure needs a new name in keys.
    for (int i = 0; i < SPRITE_COUNT; i++) text += std::string(keys[i]) + "=" + std::to_string(shown[i]) + "\n";
    return text;
}
const std::vector<int> kAllShown = {1, 1, 1, 1, 1, 1};

// The dialog, while it is the active window, and its controls.
HWND Dialog() { return GetActiveWindow(); }
// The lookup goes through whatever window is active at the moment of the call. While a message box
// or the change-password dialog is up, ids are searched there and not in the configuration dialog.
HWND Item(int id) { return GetDlgItem(Dialog(), id); }
// Aims at the middle of the control in screen coordinates, so the click takes the path of real
// mouse input instead of a message sent to the control. The control has to exist in the active
// window, because r gets its values from GetWindowRect alone.
void ClickItem(int id) {
    RECT r;
    GetWindowRect(Item(id), &r);
    plat::headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
void DoubleClickItem(int id) {
    ClickItem(id);
    ClickItem(id);
}
// Any state but 0 counts as checked, so a box in state 2 passes too. A test that must tell 1 from
// 2 calls IsDlgButtonChecked itself.
bool Checked(int id) { return IsDlgButtonChecked(Dialog(), id) != 0; }
// Gives a list rather than one id, so that a test can tell no checked button, exactly one and
// several apart.
std::vector<int> CheckedSpeedButtons() {
    std::vector<int> checked;
    for (int id : kSpeedButtons)
        if (Checked(id)) checked.push_back(id);
    return checked;
}

// Turns a list of steps into timed input for one run of the saver. A step acts on the dialog and
// the next one looks at the effect, so a click and the check of its result usually sit in
// neighbouring steps.
class ConfigDialogTest : public SaverFixture {
protected:
    // Runs "/c", each step at a moment of its own after the one before has
    // been handled; gives the exit code.
    int RunDialog(const std::vector<std::function<void()>> &steps) {
        Start();
        uint32_t at = kStartMs;
        // The time advances before it is used: three steps run at 100, 200 and 300 ms after
        // kStartMs, and the deadline is set at 1300. All of them must be queued before Run, which
        // returns only once the run is over; that also keeps locals captured by reference alive
        // while the steps use them.
        for (const auto &step : steps) At(at += 100, step);
        Deadline(at + 1000);
        int result = Run("/c");
        // An EXPECT and not an ASSERT, since a fatal assertion can only return from a function
        // that gives void.
        EXPECT_FALSE(DeadlineReached()) << "the dialog did not end";
        return result;
    }
};

// ---- Start states ---------------------------------------------------------

TEST_F(ConfigDialogTest, WithoutProfileShowsTheDefaultsAndOkWritesAllEightKeys) {
    int result = RunDialog({
        [] {
            EXPECT_EQ(CheckedSpeedButtons(), std::vector<int>{IDC_KINDAFAST});
            EXPECT_FALSE(Checked(IDC_PWPROTECTED));
            EXPECT_FALSE(IsWindowEnabled(Item(IDC_SETPASSWORD)));
            for (int id : kFigureBoxes) EXPECT_TRUE(Checked(id)) << id;
            ClickItem(IDOK);
        },
    });
    // The exit code is 1 after Cancel as well, so it does not tell the two endings apart; only the
    // file does.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadProfile(), Written(3, 0, kAllShown));
}

// Hand-edited values: a speed that no button stands for checks none and is
// written back unchanged; a shown flag of 2 goes back as its box reports it.
class HandEditedTest : public ConfigDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(HandEditedTest, StartsFromTheFileAndWritesBackWhatItShows) {
    int speed = GetParam();
    // Four of the six figures have no key here. They start as shown and come back as 1 in the
    // expected text below.
    WriteProfile(SaverSection("Speed=" + std::to_string(speed) + "\nPWProtected=1\nBass=2\nDrums=0\n"));
    UINT bassReported = 0;
    int result = RunDialog({
        [&] {
            EXPECT_TRUE(CheckedSpeedButtons().empty());
            EXPECT_TRUE(Checked(IDC_PWPROTECTED));
            EXPECT_TRUE(IsWindowEnabled(Item(IDC_SETPASSWORD)));
            EXPECT_FALSE(Checked(IDC_DRUMS));
            // Keeps the raw state, because Checked would make 1 and 2 look alike.
            bassReported = IsDlgButtonChecked(Dialog(), IDC_BASS);
            ClickItem(IDOK);
        },
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(bassReported, 2u);
    // For speed 4 this equals Written(4, 1, {2, 0, 1, 1, 1, 1}): the keys that were there come
    // first with their values, then the missing ones.
    EXPECT_EQ(ReadProfile(), "[ScreenSaver.Wubrix]\nSpeed=" + std::to_string(speed) +
                                 "\nPWProtected=1\nBass=2\nDrums=0\nWubrix=1\nGuitar=1\nKeyboard=1\nNames=1\n");
}

// 4 lies between the speeds of two buttons, 3 and 5, and 0 lies below the lowest, 1.
INSTANTIATE_TEST_SUITE_P(Config, HandEditedTest, ::testing::Values(4, 0));

// ---- Ending without OK ------------------------------------------------------

struct CancelCase {
    const char *name;
    std::function<void()> cancel;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the case, so it has to stay in the namespace of the type.
void PrintTo(const CancelCase &c, std::ostream *os) { *os << c.name; }

class CancelTest : public ConfigDialogTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, WritesNothing) {
    // The comment line and the missing keys make any rewrite visible: even one that kept the old
    // values but added PWProtected would differ from this text.
    const std::string profile = "; the user's own\n[ScreenSaver.Wubrix]\nSpeed=1\nBass=0\n";
    WriteProfile(profile);
    int result = RunDialog({
        [] { ClickItem(IDC_FAST); },
        [] { ClickItem(IDC_PWPROTECTED); },
        [] { ClickItem(IDC_DRUMS); },
        GetParam().cancel,
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadProfile(), profile);
}

// The names become part of the test names, so they have to be unique and made of letters and
// digits. Dialog() in the last case is called when the step runs, not when the case is built.
INSTANTIATE_TEST_SUITE_P(Config, CancelTest,
                         ::testing::Values(CancelCase{"CancelButton", [] { ClickItem(IDCANCEL); }},
                                           CancelCase{"Escape", [] { Key(VK_ESCAPE); }},
                                           CancelCase{"AltF4", [] { Key(VK_F4, plat::MOD_ALT); }},
                                           CancelCase{"DesktopClose", [] { plat::headless::CloseWindow(Dialog()); }}),
                         [](const ::testing::TestParamInfo<CancelCase> &info) { return std::string(info.param.name); });

TEST_F(ConfigDialogTest, CancelWithoutProfileCreatesNone) {
    EXPECT_EQ(RunDialog({[] { Key(VK_ESCAPE); }}), 1);
    EXPECT_FALSE(ProfileExists());
}

// ---- The controls -----------------------------------------------------------

TEST_F(ConfigDialogTest, PasswordBoxEnablesSetPassword) {
    // The box is toggled three times, twice by mouse and once by Alt+P, so it goes on, off and on
    // again, and OK writes PWProtected=1.
    int result = RunDialog({
        [] { ClickItem(IDC_PWPROTECTED); },
        [] {
            EXPECT_TRUE(Checked(IDC_PWPROTECTED));
            EXPECT_TRUE(IsWindowEnabled(Item(IDC_SETPASSWORD)));
            ClickItem(IDC_PWPROTECTED);
        },
        [] {
            EXPECT_FALSE(Checked(IDC_PWPROTECTED));
            EXPECT_FALSE(IsWindowEnabled(Item(IDC_SETPASSWORD)));
            Key('P', plat::MOD_ALT, "p");
        },
        [] {
            EXPECT_TRUE(Checked(IDC_PWPROTECTED));
            EXPECT_TRUE(IsWindowEnabled(Item(IDC_SETPASSWORD)));
            ClickItem(IDOK);
        },
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadProfile(), Written(3, 1, kAllShown));
}

// A hand-edited 2 flips in its lowest bit only: the button stays enabled.
TEST_F(ConfigDialogTest, PasswordFlagOfTwoKeepsSetPasswordEnabled) {
    WriteProfile(SaverSection("PWProtected=2\n"));
    // The flag goes from 2 to 3 and back to 2, never to 0, which is what would disable the button.
    RunDialog({
        [] { ClickItem(IDC_PWPROTECTED); },
        [] {
            EXPECT_TRUE(IsWindowEnabled(Item(IDC_SETPASSWORD)));
            ClickItem(IDC_PWPROTECTED);
        },
        [] {
            EXPECT_TRUE(IsWindowEnabled(Item(IDC_SETPASSWORD)));
            ClickItem(IDCANCEL);
        },
    });
}

struct SpeedCase {
    const char *name;
    // The click on OK is left out here; the test appends it to a copy, since the parameter itself
    // is const.
    std::vector<std::function<void()>> steps;
    int speed;
};
void PrintTo(const SpeedCase &c, std::ostream *os) { *os << c.name; }

class SpeedTest : public ConfigDialogTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, OkWritesTheChosenSpeed) {
    std::vector<std::function<void()>> steps = GetParam().steps;
    steps.push_back([] { ClickItem(IDOK); });
    EXPECT_EQ(RunDialog(steps), 1);
    EXPECT_EQ(ReadProfile(), Written(GetParam().speed, 0, kAllShown));
}

// The arrow cases click a button first to put the focus into the group, even where that button is
// already checked by default. In the sent message the id travels in wParam, and lParam packs the
// control's handle in its low word and the notification code in its high word.
INSTANTIATE_TEST_SUITE_P(
    Config, SpeedTest,
    ::testing::Values(
        SpeedCase{"ClickFast", {[] { ClickItem(IDC_FAST); }}, 5},
        SpeedCase{"ClickNotVeryFast", {[] { ClickItem(IDC_NOTVERYFAST); }}, 1},
        SpeedCase{"DoubleClickNotVeryFast", {[] { DoubleClickItem(IDC_NOTVERYFAST); }}, 1},
        // Any notification from a speed button counts as its command.
        SpeedCase{"DoubleClickNotification",
                  {[] { SendMessage(Dialog(), WM_COMMAND, IDC_FAST, MAKELONG(Item(IDC_FAST), BN_DOUBLECLICKED)); }},
                  5},
        // The arrow keys move the check within the three buttons.
        SpeedCase{"ArrowDownFromFast", {[] { ClickItem(IDC_FAST); }, [] { Key(VK_DOWN); }}, 3},
        SpeedCase{"ArrowUpFromKindaFast", {[] { ClickItem(IDC_KINDAFAST); }, [] { Key(VK_UP); }}, 5},
        SpeedCase{"LastClickCounts", {[] { ClickItem(IDC_FAST); }, [] { ClickItem(IDC_NOTVERYFAST); }}, 1}),
    [](const ::testing::TestParamInfo<SpeedCase> &info) { return std::string(info.param.name); });

TEST_F(ConfigDialogTest, SpeedButtonsExcludeEachOther) {
    RunDialog({
        [] { ClickItem(IDC_FAST); },
        [] {
            // Comparing with a list of one also proves that the default button has lost its check.
            EXPECT_EQ(CheckedSpeedButtons(), std::vector<int>{IDC_FAST});
            EXPECT_TRUE(Checked(IDC_BASS)) << "the group holds the speed buttons alone";
            ClickItem(IDCANCEL);
        },
    });
}

// The dialog does not insist on a shown figure.
TEST_F(ConfigDialogTest, ClearingEveryFigureWritesSixZeros) {
    std::vector<std::function<void()>> steps;
    // The id is captured by value, because the loop is long over when the steps run.
    for (int id : kFigureBoxes) steps.push_back([id] { ClickItem(id); });
    steps.push_back([] {
        for (int id : kFigureBoxes) EXPECT_FALSE(Checked(id)) << id;
        ClickItem(IDOK);
    });
    EXPECT_EQ(RunDialog(steps), 1);
    EXPECT_EQ(ReadProfile(), Written(3, 0, {0, 0, 0, 0, 0, 0}));
}

TEST_F(ConfigDialogTest, EachFigureBoxWritesItsOwnKey) {
    EXPECT_EQ(RunDialog({[] { ClickItem(IDC_WUBRIX); }, [] { ClickItem(IDC_GUITAR); }, [] { ClickItem(IDOK); }}), 1);
    // The two zeros are at positions 2 and 3, Wubrix and Guitar in the order of Written.
    EXPECT_EQ(ReadProfile(), Written(3, 0, {1, 1, 0, 0, 1, 1}));
}

// ---- The change-password dialog -----------------------------------------------

TEST_F(ConfigDialogTest, AfterChangePasswordTheFocusIsOnOk) {
    // Without this flag the Set Password button starts disabled and the click would open nothing.
    WriteProfile(SaverSection("PWProtected=1\n"));
    HWND config = 0;
    RunDialog({
        [&] {
            config = Dialog();
            ClickItem(IDC_SETPASSWORD);
        },
        [&] {
            EXPECT_NE(Dialog(), config) << "no change-password dialog";
            EXPECT_EQ(GetWindow(Dialog(), GW_OWNER), config);
            // Escape ends only the inner dialog, which is active now; the configuration dialog
            // needs the second Escape in the next step.
            Key(VK_ESCAPE);
        },
        [&] {
            EXPECT_EQ(Dialog(), config);
            EXPECT_EQ(GetFocus(), Item(IDOK));
            Key(VK_ESCAPE);
        },
    });
}

TEST_F(ConfigDialogTest, WithoutProcedureInstanceSetPasswordDoesNothing) {
    WriteProfile(SaverSection("PWProtected=1\n"));
    HWND config = 0;
    RunDialog({
        [&] {
            config = Dialog();
            // Set within the step, when the configuration dialog is already up, so that the
            // failure meets the click on Set Password and not the opening.
            plat::test::FailMakeProcInstance(1);
            ClickItem(IDC_SETPASSWORD);
        },
        [&] {
            EXPECT_EQ(Dialog(), config);
            EXPECT_EQ(GetFocus(), Item(IDC_SETPASSWORD)) << "the focus moved";
            Key(VK_ESCAPE);
        },
    });
}

// ---- A failed write -------------------------------------------------------------

// The text of a window and of its children, one after another.
std::string AllText(HWND window) {
    // Longer text is cut to 511 characters. A path looked for in the result has to fit within
    // that, together with the message around it.
    char text[512];
    GetWindowText(window, text, sizeof text);
    std::string all = text;
    // Visits direct children only. The result starts with the window's own text, and a bar stands
    // before the text of each child.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetWindowText(child, text, sizeof text);
        all += std::string("|") + text;
    }
    return all;
}

// OK that cannot write says where and why, and keeps the dialog open with
// the choices made, so that OK can be tried again.
TEST_F(ConfigDialogTest, FailedWriteIsReportedAndTheDialogStaysOpen) {
    // Creates the folder of the profile, which must not exist yet, as mkdir would then fail.
    ASSERT_EQ(mkdir(ProfilePath().substr(0, ProfilePath().rfind('/')).c_str(), 0700), 0);
    ASSERT_EQ(mkdir(ProfilePath().c_str(), 0700), 0);  // control.ini cannot be replaced
    HWND config = 0;
    std::string path = ProfilePath();
    int result = RunDialog({
        [&] {
            config = Dialog();
            ClickItem(IDC_FAST);
        },
        [] { ClickItem(IDC_BASS); },
        [] { ClickItem(IDOK); },
        [&] {
            HWND box = Dialog();
            // A failed ASSERT leaves only this lambda; the later steps still run.
            ASSERT_NE(box, config) << "no message box";
            EXPECT_EQ(GetWindow(box, GW_OWNER), config);
            std::string text = AllText(box);
            // Searching backwards from position 0 can match only there, so this tests that the
            // caption is exactly WUBRIX.
            EXPECT_EQ(text.rfind("WUBRIX|", 0), 0u) << text;
            EXPECT_NE(text.find(path), std::string::npos) << text;
            Key(VK_RETURN);
        },
        [&] {
            EXPECT_EQ(Dialog(), config) << "the dialog did not stay open";
            // Clears the way for the second OK. rmdir succeeds only on an empty directory, so this
            // also shows that the failed write left nothing inside.
            EXPECT_EQ(rmdir(path.c_str()), 0);
            ClickItem(IDOK);
        },
    });
    EXPECT_EQ(result, 1);
    // Speed 5 and Bass 0 were chosen before the failure and not touched since, so finding them
    // here proves that the dialog kept them.
    EXPECT_EQ(ReadProfile(), Written(5, 0, {0, 1, 1, 1, 1, 1}));
}

// Calls RunConfigDialog directly instead of starting the saver with "/c". The steps are queued
// first and run while that call is busy; the message is checked after it returns, and an empty
// text, from a box that never came, fails both searches.
TEST_F(DialogWrites, ConfigurationDialogShowsAFailedWriteAndStaysOpen) {
    const std::string path = BlockTheFolder();
    HWND dialog = 0;
    std::string shown;
    Steps({[&] {
               dialog = GetActiveWindow();
               ClickItem(dialog, IDOK);  // Enter would press Cancel, its first tab stop
           },
           [&] { shown = TakeMessageBox(dialog); },
           [&] {
               EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog ended as if the settings were saved";
               // Ends the dialog that stayed open, so that RunConfigDialog can return.
               hl::Key(VK_ESCAPE);
           }});
    RunConfigDialog(MainInstance, FALSE);
    EXPECT_NE(std::string::npos, shown.find("could not be saved")) << shown;
    EXPECT_NE(std::string::npos, shown.find(path + ": Not a directory")) << shown;
}

}  // namespace

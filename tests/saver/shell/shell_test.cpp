// The saver shell: the command line, exit codes, what ends the saver, the
// pointer nudge, the order of a dismissal, the F1 hook and the exported
// callbacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "system/farptr.h"
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "support/saver_fixture.h"
#include "testing.h"

namespace {

using plat::headless::Click;
using plat::headless::Key;
using plat::headless::MoveMouse;

const int kW = 640, kH = 480;
// The pointer starts at the centre of the screen; the saver window hears of
// it once when it appears, and records it there.
const int kPx = kW / 2, kPy = kH / 2;
const uint32_t kInput = 1200, kLater = 1500, kDeadline = 2000;

class ShellTest : public SaverFixture {};

// ---- Command line and exit codes ------------------------------------------

struct CommandLineCase {
    const char *line;
    bool runMode;
    bool owned;  // configuration dialog owned by the active window
};
void PrintTo(const CommandLineCase &c, std::ostream *os) { *os << '"' << c.line << '"'; }

class CommandLineTest : public ShellTest, public ::testing::WithParamInterface<CommandLineCase> {};

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

HWND CreatePlainWindow(const char *className, DWORD style, HWND parent = 0) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    return CreateWindow(className, className, style, 10, 10, 200, 100, parent, 0, 0, nullptr);
}

TEST_P(CommandLineTest, ChoosesTheModeAndTheOwner) {
    const CommandLineCase &c = GetParam();
    Start(kW, kH);
    // Another program's window is active when the saver starts.
    HWND active = CreatePlainWindow("Other", WS_POPUP | WS_VISIBLE);
    SetActiveWindow(active);
    MainSaverWindow = 0x1234;
    At(kInput, [&] {
        EXPECT_EQ(plat::headless::Grabbed(), c.runMode) << "the keyboard and pointer are held in run mode only";
        if (c.runMode) {
            char name[40] = "";
            GetClassName(MainSaverWindow, name, sizeof name);
            EXPECT_STREQ(name, "WindowsScreenSaverClass");
            Key('A', 0, "a");
            return;
        }
        HWND dialog = GetActiveWindow();
        EXPECT_NE(GetDlgItem(dialog, IDC_SETPASSWORD), 0) << "the configuration dialog is not up";
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), c.owned ? active : 0);
        EXPECT_EQ(MainSaverWindow, 0);
        Key(VK_ESCAPE);
    });
    Deadline(kDeadline);
    EXPECT_EQ(Run(c.line), c.runMode ? 0 : 1);
    EXPECT_FALSE(DeadlineReached());
    EXPECT_FALSE(ProfileExists()) << "nothing is written in either mode";
}

INSTANTIATE_TEST_SUITE_P(Shell, CommandLineTest,
                         ::testing::Values(CommandLineCase{"/s", true, false}, CommandLineCase{"-S", true, false},
                                           CommandLineCase{"s", true, false}, CommandLineCase{"S", true, false},
                                           CommandLineCase{"/c", false, true}, CommandLineCase{"-C", false, true},
                                           CommandLineCase{"c", false, true}, CommandLineCase{"", false, false},
                                           CommandLineCase{"/x", false, false}, CommandLineCase{"/s ", false, false},
                                           CommandLineCase{"/s /c", false, false}));

TEST_F(ShellTest, SecondCopyInRunModeShowsNothingAndGivesZero) {
    Start(kW, kH);
    char line[] = "/s";
    EXPECT_EQ(SaverMain(instance_, instance_, line, SW_SHOWNORMAL), 0);
    EXPECT_EQ(plat::test::LiveWindows(), 0);
    EXPECT_TRUE(plat::headless::Shown().empty());
}

TEST_F(ShellTest, FailedRegistrationEndsRunModeWithZero) {
    Start(kW, kH);
    CreatePlainWindow("WindowsScreenSaverClass", WS_POPUP);  // the class name is taken
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(MainSaverWindow, 0);
}

TEST_F(ShellTest, ConfigurationWithoutProcedureInstanceGivesZero) {
    Start(kW, kH);
    plat::test::FailMakeProcInstance(2);  // the F1 hook's, then the dialog's
    EXPECT_EQ(Run("/c"), 0);
    EXPECT_TRUE(plat::headless::Shown().empty());
}

// A run leaves nothing behind: bitmaps, device contexts, the hook's
// procedure instance and the hook itself are all gone.
TEST_F(ShellTest, RunFreesEverythingItMade) {
    Start(kW, kH);
    At(kLater, [] { Key('A', 0, "a"); });
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(plat::test::LiveGdiObjects(), 0);
    EXPECT_EQ(plat::test::LiveProcInstances(), 0);
    EXPECT_EQ(plat::test::LiveWindows(), 0);
    MSG f1 = {MainSaverWindow, WM_KEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_FALSE(CallMsgFilter(&f1, MSGF_DIALOGBOX)) << "the F1 hook is still installed";
}

// ---- What ends the saver --------------------------------------------------

struct PointerCase {
    int dx, dy;
    bool ends;
};
void PrintTo(const PointerCase &c, std::ostream *os) { *os << c.dx << "," << c.dy; }

class PointerTest : public ShellTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerTest, MoreThanThreePixelsFromTheRecordedPlaceEnds) {
    const PointerCase &c = GetParam();
    Start(kW, kH);
    At(kInput, [&] { MoveMouse(kPx + c.dx, kPy + c.dy); });
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    if (c.ends)
        EXPECT_EQ(EndTime(), kInput);
    else
        EXPECT_TRUE(DeadlineReached());
}

INSTANTIATE_TEST_SUITE_P(Shell, PointerTest,
                         ::testing::Values(PointerCase{2, 1, false}, PointerCase{0, -3, false},
                                           PointerCase{-1, 2, false}, PointerCase{2, 2, true}, PointerCase{-4, 0, true},
                                           PointerCase{0, 4, true}, PointerCase{-200, -100, true}));

// Small moves that add up: each is judged from the recorded place, not from
// the last one.
TEST_F(ShellTest, SmallMovesAreMeasuredFromTheRecordedPlace) {
    Start(kW, kH);
    At(kInput, [] { MoveMouse(kPx + 1, kPy + 1); });
    At(kInput + 100, [] { MoveMouse(kPx + 2, kPy + 1); });
    At(kInput + 200, [] { MoveMouse(kPx + 3, kPy + 1); });
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(EndTime(), kInput + 200u);
}

// On a desktop that tells the pointer's place only once the pointer comes
// over the window (Wayland), the first event there records it: neither the
// window's appearance nor a loss of the activation before it records a
// made-up place.
struct UnknownPointerCase {
    const char *name;
    bool deactivateFirst;
    int dx, dy;  // of the second move, from the first
    bool ends;
};
void PrintTo(const UnknownPointerCase &c, std::ostream *os) { *os << c.name; }

class UnknownPointerTest : public ShellTest, public ::testing::WithParamInterface<UnknownPointerCase> {};

TEST_P(UnknownPointerTest, TheFirstEventRecordsThePlace) {
    const UnknownPointerCase &c = GetParam();
    plat::headless::Config config;
    config.width = kW;
    config.height = kH;
    config.pointerX = 0;  // where nothing was ever reported
    config.pointerY = 0;
    config.pointerUnknown = true;
    Start(config);
    if (c.deactivateFirst) At(kInput - 100, [] { plat::headless::FocusOut(); });
    At(kInput, [] { MoveMouse(kPx, kPy); });
    At(kLater, [&] { MoveMouse(kPx + c.dx, kPy + c.dy); });
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    if (c.ends)
        EXPECT_EQ(EndTime(), kLater);
    else
        EXPECT_TRUE(DeadlineReached());
}

INSTANTIATE_TEST_SUITE_P(Shell, UnknownPointerTest,
                         ::testing::Values(UnknownPointerCase{"ThreePixelsStay", false, 2, 1, false},
                                           UnknownPointerCase{"FourPixelsEnd", false, 2, 2, true},
                                           UnknownPointerCase{"DeactivatedFirstThreePixelsStay", true, -1, -2, false},
                                           UnknownPointerCase{"DeactivatedFirstFourPixelsEnd", true, 0, -4, true}),
                         [](const ::testing::TestParamInfo<UnknownPointerCase> &info) {
                             return std::string(info.param.name);
                         });

struct InputCase {
    const char *name;
    std::function<void()> input;
};
void PrintTo(const InputCase &c, std::ostream *os) { *os << c.name; }

class InputTest : public ShellTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputTest, EndsTheSaverAtOnce) {
    Start(kW, kH);
    At(kInput, GetParam().input);
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(EndTime(), kInput);
}

INSTANTIATE_TEST_SUITE_P(Shell, InputTest,
                         ::testing::Values(InputCase{"Letter", [] { Key('A', 0, "a"); }},
                                           InputCase{"Alt", [] { Key(VK_MENU, plat::MOD_ALT); }},
                                           InputCase{"AltF4", [] { Key(VK_F4, plat::MOD_ALT); }},
                                           InputCase{"F1", [] { Key(VK_F1); }},
                                           InputCase{"Shift", [] { Key(VK_SHIFT, plat::MOD_SHIFT); }},
                                           InputCase{"LeftButton", [] { Click(kPx, kPy, 1); }},
                                           InputCase{"MiddleButton", [] { Click(kPx, kPy, 2); }},
                                           InputCase{"RightButton", [] { Click(kPx, kPy, 3); }}),
                         [](const ::testing::TestParamInfo<InputCase> &info) { return std::string(info.param.name); });

// Messages that are no dismissal: a double-click message by itself, the
// system commands that would close the window or start a screen saver.
TEST_F(ShellTest, DoubleClicksAndCloseCommandsDoNotEndTheSaver) {
    Start(kW, kH);
    At(kInput, [] {
        SendMessage(MainSaverWindow, WM_LBUTTONDBLCLK, 0, MAKELONG(kPx, kPy));
        SendMessage(MainSaverWindow, WM_RBUTTONDBLCLK, 0, MAKELONG(kPx, kPy));
        SendMessage(MainSaverWindow, WM_MBUTTONDBLCLK, 0, MAKELONG(kPx, kPy));
        EXPECT_EQ(SendMessage(MainSaverWindow, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
        EXPECT_EQ(SendMessage(MainSaverWindow, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
        EXPECT_TRUE(IsWindow(MainSaverWindow));
    });
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_TRUE(DeadlineReached());
}

TEST_F(ShellTest, PointerIsHiddenOverTheSaver) {
    Start(kW, kH);
    At(kInput, [] { MoveMouse(kPx + 1, kPy); });
    At(kInput + 10, [] { EXPECT_FALSE(plat::headless::PointerVisible()); });
    Deadline(kDeadline);
    Run("/s");
}

// Behind the password prompt the saver window is disabled; it still hides
// the pointer, and the prompt shows it.
TEST_F(ShellTest, PointerIsHiddenOverTheSaverWhileThePromptIsUp) {
    WriteProfile(SaverSection("PWProtected=1\n"));
    Start(kW, kH);
    At(kInput, [] { plat::headless::Key('A'); });
    At(kInput + 50, [] {
        ASSERT_TRUE(PasswordPromptUp);
        RECT prompt;
        GetWindowRect(GetActiveWindow(), &prompt);
        MoveMouse((prompt.left + prompt.right) / 2, (prompt.top + prompt.bottom) / 2);
    });
    At(kInput + 60, [] {
        EXPECT_TRUE(plat::headless::PointerVisible()) << "the arrow over the prompt";
        MoveMouse(5, 5);
    });
    At(kInput + 70, [] { EXPECT_FALSE(plat::headless::PointerVisible()) << "over the saver window"; });
    Deadline(kDeadline);
    Run("/s");
}

// ---- The pointer nudge before a button's dismissal ------------------------

struct NudgeCase {
    int x, y;        // where the button is pressed
    int endX, endY;  // where the pointer is left
};
void PrintTo(const NudgeCase &c, std::ostream *os) { *os << c.x << "," << c.y; }

class NudgeTest : public ShellTest, public ::testing::WithParamInterface<NudgeCase> {};

TEST_P(NudgeTest, LeavesThePointerOnePixelUpAndRightOrLeftInTheCorner) {
    const NudgeCase &c = GetParam();
    // The saver records the pointer where the button is then pressed.
    Start(kW, kH, 1000, c.x, c.y);
    At(kInput, [&] { plat::headless::ButtonDown(c.x, c.y, 1); });
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    int x, y;
    plat::headless::Pointer(&x, &y);
    EXPECT_EQ(x, c.endX);
    EXPECT_EQ(y, c.endY);
}

INSTANTIATE_TEST_SUITE_P(Shell, NudgeTest,
                         ::testing::Values(NudgeCase{100, 100, 101, 99}, NudgeCase{0, 0, 1, 0},
                                           NudgeCase{kW - 1, 200, kW - 1, 199}, NudgeCase{200, kH - 1, 201, kH - 2},
                                           NudgeCase{kW - 1, kH - 1, kW - 2, kH - 2}));

// ---- The order of a dismissal ---------------------------------------------

// What the saver window receives, with the return from each message, so
// that a posted message shows as arriving after the one that posted it.
struct Recorded {
    UINT msg;
    bool returned;
    bool operator==(const Recorded &o) const { return msg == o.msg && returned == o.returned; }
};
std::vector<Recorded> g_recorded;
WNDPROC g_saverProc;

LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    static const std::set<UINT> watched = {WM_KEYDOWN, WM_CLOSE, WM_DESTROY, WM_NCDESTROY, WM_TIMER};
    bool watch = watched.count(m) != 0;
    if (watch) g_recorded.push_back({m, false});
    LRESULT r = CallWindowProc(g_saverProc, w, m, wp, lp);
    if (watch) g_recorded.push_back({m, true});
    return r;
}

TEST_F(ShellTest, DismissalPostsCloseThenTheWindowIsDestroyedAndTheLoopEnds) {
    Start(kW, kH);
    At(kInput, [] {
        g_saverProc =
            (WNDPROC)GetFarProc(SetWindowLong(MainSaverWindow, GWL_WNDPROC, GetProcFarAddress((FARPROC)RecordingProc)));
        g_recorded.clear();
        Key('A', 0, "a");
    });
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(EndTime(), kInput) << "the loop went on after the destruction";
    std::vector<Recorded> expected = {
        {WM_KEYDOWN, false},   {WM_KEYDOWN, true},  // WM_CLOSE is posted, not sent
        {WM_CLOSE, false},     {WM_DESTROY, false},  {WM_DESTROY, true},
        {WM_NCDESTROY, false}, {WM_NCDESTROY, true}, {WM_CLOSE, true},
    };
    EXPECT_EQ(g_recorded, expected);
}

// A trigger while the end is already decided does nothing: one WM_CLOSE.
TEST_F(ShellTest, LaterTriggersBeforeTheWindowIsGoneDoNothing) {
    Start(kW, kH);
    At(kInput, [] {
        Key('A', 0, "a");
        Key('B', 0, "b");
        Click(kPx, kPy, 1);
    });
    At(kInput - 10, [] {
        g_saverProc =
            (WNDPROC)GetFarProc(SetWindowLong(MainSaverWindow, GWL_WNDPROC, GetProcFarAddress((FARPROC)RecordingProc)));
        g_recorded.clear();
    });
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    int closes = 0;
    for (const Recorded &r : g_recorded) closes += r.msg == WM_CLOSE && !r.returned;
    EXPECT_EQ(closes, 1);
}

// ---- The saver window's rules, on a window of its own ----------------------

// A hidden window whose procedure is SaverDefaultProc, standing in as the
// saver window, so that each rule can be driven message by message.
class SaverDefaultTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start(kW, kH);
        WNDCLASS wc = {};
        wc.lpfnWndProc = SaverDefaultProc;
        wc.lpszClassName = "SaverDefault";
        RegisterClass(&wc);
        window_ = MainSaverWindow = CreateWindow("SaverDefault", "", WS_POPUP, 0, 0, kW, kH, 0, 0, 0, nullptr);
    }
    // Moves the pointer and sends msg as the platform would.
    void Send(UINT msg, WPARAM wParam, int x, int y) {
        SetCursorPos(x, y);
        SendMessage(window_, msg, wParam, 0);
    }
    bool ClosePosted() {
        MSG m;
        return PeekMessage(&m, window_, WM_CLOSE, WM_CLOSE, PM_REMOVE);
    }
    // Protection on in the profile, and the texts the password gate reads it by.
    void Protect() {
        WriteProfile(SaverSection("PWProtected=1\n"));
        lstrcpy(SaverTexts.SaverSection, "ScreenSaver.Wubrix");
        lstrcpy(SaverTexts.PWProtectedKey, "PWProtected");
        lstrcpy(SaverTexts.IniFile, "control.ini");
    }
    HWND window_ = 0;
};

TEST_F(SaverDefaultTest, FirstPointerEventOnlyRecordsHoweverFarThePointerWent) {
    Send(WM_MOUSEMOVE, 0, 5, 5);
    EXPECT_FALSE(ClosePosted());
    Send(WM_MOUSEMOVE, 0, 8, 5);
    EXPECT_FALSE(ClosePosted());
    Send(WM_MOUSEMOVE, 0, 9, 5);
    EXPECT_TRUE(ClosePosted());
}

TEST_F(SaverDefaultTest, DeactivationBeforeAnyMoveRecords) {
    Send(WM_ACTIVATE, WA_INACTIVE, 300, 300);
    EXPECT_FALSE(ClosePosted());
    Send(WM_ACTIVATEAPP, 0, 302, 301);
    EXPECT_FALSE(ClosePosted()) << "3 pixels away";
    Send(WM_ACTIVATE, WA_ACTIVE, 400, 400);
    Send(WM_ACTIVATEAPP, 1, 400, 400);
    EXPECT_FALSE(ClosePosted()) << "activation is no pointer test";
    Send(WM_ACTIVATEAPP, 0, 302, 302);
    EXPECT_TRUE(ClosePosted());
}

TEST_F(SaverDefaultTest, StaysActiveUntilAnAttemptIsUnderWay) {
    EXPECT_EQ(SendMessage(window_, WM_NCACTIVATE, FALSE, 0), 0);
    Send(WM_KEYDOWN, 'A', 0, 0);
    EXPECT_TRUE(ClosePosted());
    EXPECT_NE(SendMessage(window_, WM_NCACTIVATE, FALSE, 0), 0);
}

// A protected saver whose prompt cannot be made keeps running: the focus
// comes back to it, and after a move's attempt the next move records anew.
// The protection flag is read from the file at each attempt.
TEST_F(SaverDefaultTest, RefusedAttemptKeepsRunningAndTheNextMoveRecordsAnew) {
    Protect();
    Send(WM_MOUSEMOVE, 0, 100, 100);
    plat::test::FailMakeProcInstance(1);
    SetFocus(0);
    Send(WM_MOUSEMOVE, 0, 104, 100);
    EXPECT_FALSE(ClosePosted());
    EXPECT_EQ(GetFocus(), window_);
    EXPECT_FALSE(PasswordPromptUp);
    WriteProfile(SaverSection("PWProtected=0\n"));
    Send(WM_MOUSEMOVE, 0, 200, 200);
    EXPECT_FALSE(ClosePosted()) << "the move after a refused one only records";
    Send(WM_MOUSEMOVE, 0, 204, 200);
    EXPECT_TRUE(ClosePosted());
}

TEST_F(SaverDefaultTest, RefusedKeyAttemptKeepsTheRecordedPointer) {
    Protect();
    Send(WM_MOUSEMOVE, 0, 100, 100);
    plat::test::FailMakeProcInstance(1);
    Send(WM_KEYDOWN, 'A', 100, 100);
    EXPECT_FALSE(ClosePosted());
    WriteProfile("");
    Send(WM_MOUSEMOVE, 0, 104, 100);
    EXPECT_TRUE(ClosePosted()) << "the pointer was recorded anew after a key";
}

// ---- F1 in dialog boxes ---------------------------------------------------

// A hook installed below the F1 hook, to see what is passed along.
std::vector<int> g_passedCodes;
LRESULT CALLBACK LowerHook(int code, WPARAM, LPARAM) {
    g_passedCodes.push_back(code);
    return 7;
}

class HelpHookTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start(kW, kH);
        HelpMessage = RegisterWindowMessage("ScreenSaver.Wubrix");
        SetWindowsHook(WH_MSGFILTER, LowerHook);
        NextHelpHook = SetWindowsHook(WH_MSGFILTER, HELPMESSAGEFILTERHOOKFUNCTION);
        g_passedCodes.clear();
        dialog_ = CreatePlainWindow("Dialog", WS_POPUP | WS_VISIBLE);
        panel_ = CreatePlainWindow("Panel", WS_CHILD | WS_VISIBLE, dialog_);
        control_ = CreatePlainWindow("Control", WS_CHILD | WS_VISIBLE, panel_);
    }
    LRESULT Hook(int code, HWND hwnd, UINT msg, WPARAM wParam) {
        MSG m = {hwnd, msg, wParam, 0, 0, {}};
        plat::FarRef far(&m);
        return HELPMESSAGEFILTERHOOKFUNCTION(code, 0, far.lparam());
    }
    // The windows that received HelpMessage, in order.
    std::vector<HWND> HelpPosted() {
        std::vector<HWND> to;
        MSG m;
        while (PeekMessage(&m, 0, HelpMessage, HelpMessage, PM_REMOVE)) to.push_back(m.hwnd);
        return to;
    }
    HWND dialog_ = 0, panel_ = 0, control_ = 0;
};

TEST_F(HelpHookTest, F1ClimbsFromAControlToItsDialogAndIsSwallowed) {
    EXPECT_EQ(Hook(MSGF_DIALOGBOX, control_, WM_KEYDOWN, VK_F1), 1);
    EXPECT_EQ(Hook(MSGF_DIALOGBOX, dialog_, WM_KEYDOWN, VK_F1), 1);
    EXPECT_EQ(HelpPosted(), (std::vector<HWND>{dialog_, dialog_}));
    EXPECT_TRUE(g_passedCodes.empty());
}

TEST_F(HelpHookTest, OtherMessagesGoDownTheChain) {
    EXPECT_EQ(Hook(MSGF_DIALOGBOX, control_, WM_SYSKEYDOWN, VK_F1), 7) << "Alt+F1";
    EXPECT_EQ(Hook(MSGF_DIALOGBOX, control_, WM_KEYDOWN, VK_F4), 7);
    EXPECT_EQ(Hook(-1, control_, WM_KEYDOWN, VK_F1), 7);
    EXPECT_EQ(g_passedCodes, (std::vector<int>{MSGF_DIALOGBOX, MSGF_DIALOGBOX, -1}));
    EXPECT_TRUE(HelpPosted().empty());
}

TEST_F(HelpHookTest, OutsideDialogBoxesNothingIsCaughtOrPassedOn) {
    EXPECT_EQ(Hook(MSGF_MENU, control_, WM_KEYDOWN, VK_F1), 0);
    EXPECT_TRUE(g_passedCodes.empty());
    EXPECT_TRUE(HelpPosted().empty());
}

TEST_F(HelpHookTest, F1WithoutWindowIsSwallowedAndPostsNothing) {
    EXPECT_EQ(Hook(MSGF_DIALOGBOX, 0, WM_KEYDOWN, VK_F1), 1);
    EXPECT_TRUE(HelpPosted().empty());
}

// SaverMain installs the hook before choosing the mode.
TEST_F(ShellTest, F1HookIsInPlaceWhileTheSaverRuns) {
    Start(kW, kH);
    At(kInput, [] {
        MSG f1 = {MainSaverWindow, WM_KEYDOWN, VK_F1, 0, 0, {}};
        EXPECT_TRUE(CallMsgFilter(&f1, MSGF_DIALOGBOX));
        MSG posted;
        EXPECT_TRUE(PeekMessage(&posted, MainSaverWindow, HelpMessage, HelpMessage, PM_REMOVE));
        EXPECT_EQ(HelpMessage, RegisterWindowMessage("ScreenSaver.Wubrix"));
        Key('A', 0, "a");
    });
    Run("/s");
}

// ---- The module's exports ---------------------------------------------------

// The callbacks that the module definition exports, by name.
std::vector<std::string> DefinitionExports() {
    std::ifstream def(std::string(SOURCE_DIR) + "/saver/resources/wubrix.def");
    std::vector<std::string> names;
    std::string line;
    bool inExports = false;
    while (std::getline(def, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == ';') continue;
        if (line[0] != ' ' && line[0] != '\t') {
            inExports = first == "EXPORTS";
            continue;
        }
        if (inExports) names.push_back(first.substr(0, first.find('@')));
    }
    return names;
}

TEST(Exports, EveryCallbackOfTheModuleDefinitionIsExportedByName) {
    std::vector<std::string> wanted = DefinitionExports();
    ASSERT_EQ(wanted.size(), 6u);
    std::string command = std::string("nm -D --defined-only '") + WUBRIX_BIN + "'";
    FILE *nm = popen(command.c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (fgets(line, sizeof line, nm)) {
        std::istringstream words(line);
        std::string address, kind, name;
        if (words >> address >> kind >> name && kind == "T") exported.insert(name);
    }
    EXPECT_EQ(pclose(nm), 0) << command;
    for (const std::string &name : wanted)
        EXPECT_TRUE(exported.count(name)) << name << " is not exported by " << WUBRIX_BIN;
}

}  // namespace

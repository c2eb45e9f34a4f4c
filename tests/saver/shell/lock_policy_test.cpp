// The protected saver as a lock when the platform cannot keep the screen
// locked: a refused hold ends it with 3 and names what another program
// holds, also from behind the password prompt; an unprotected saver runs
// on. A display that goes ends a protected saver with 2, an unprotected one
// with 0, each with one line. A saver window that could not be shown is 3
// for a protected saver, 0 for an unprotected one.
#include <gtest/gtest.h>

#include <string>

#include "backend/lock_policy.h"  // DisplayLost, as a backend calls it
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/exit_codes.h"
#include "shell/shell.h"
#include "support/saver_fixture.h"

namespace {

class LockPolicyTest : public SaverFixture {};

struct RefusalCase {
    const char *name;
    bool isProtected;
    bool promptUp;  // the refusal comes while the password prompt runs
    unsigned held;
    int exitCode;
    const char *said;  // all of stderr
};

class RefusalTest : public LockPolicyTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, AProtectedSaverEndsNotLockedAndNamesWhatIsHeld) {
    const RefusalCase &c = GetParam();
    WriteProfile(SaverSection(c.isProtected ? "PWProtected=1\n" : "PWProtected=0\n"));
    Start();
    InstallLockPolicy();
    if (c.promptUp) At(AfterTick(1), [] { plat::headless::Key('A'); });
    At(AfterTick(3), [&c] {
        EXPECT_EQ(c.promptUp, PasswordPromptUp != 0);
        plat::headless::InputRefused(c.held);
    });
    Deadline(AfterTick(20));
    testing::internal::CaptureStderr();
    int code = Run("/s");
    EXPECT_EQ(c.said, testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.exitCode, code);
    EXPECT_EQ(c.exitCode == 0, DeadlineReached()) << "only a saver that is no lock runs on";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"pointer", true, false, plat::HELD_POINTER, EXIT_NOT_LOCKED,
                                  "wubrix: another program holds the pointer; the screen is not locked\n"},
                      RefusalCase{"keyboard", true, false, plat::HELD_KEYBOARD, EXIT_NOT_LOCKED,
                                  "wubrix: another program holds the keyboard; the screen is not locked\n"},
                      RefusalCase{
                          "both", true, false, plat::HELD_KEYBOARD | plat::HELD_POINTER, EXIT_NOT_LOCKED,
                          "wubrix: another program holds the keyboard and the pointer; the screen is not locked\n"},
                      RefusalCase{"behindThePrompt", true, true, plat::HELD_POINTER, EXIT_NOT_LOCKED,
                                  "wubrix: another program holds the pointer; the screen is not locked\n"},
                      RefusalCase{"unprotected", false, false, plat::HELD_KEYBOARD | plat::HELD_POINTER, 0, ""}),
    [](const ::testing::TestParamInfo<RefusalCase> &i) { return std::string(i.param.name); });

struct NotShownCase {
    const char *name;
    const char *profile;  // null: no control.ini
    int exitCode;
    const char *said;
};

class NotShownTest : public LockPolicyTest, public ::testing::WithParamInterface<NotShownCase> {};

// The profile decides, as the saver window would have read it.
TEST_P(NotShownTest, OnlyAProtectedSaverSaysItLockedNothing) {
    const NotShownCase &c = GetParam();
    if (c.profile) WriteProfile(c.profile);
    Start();
    MainInstance = instance_;
    LoadString(instance_, IDS_SAVERSECTION, SaverTexts.SaverSection, sizeof SaverTexts.SaverSection);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.exitCode, SaverNotShown());
    EXPECT_EQ(c.said, testing::internal::GetCapturedStderr());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotShownTest,
    ::testing::Values(NotShownCase{"protected", "[ScreenSaver.Wubrix]\nPWProtected=1\n", EXIT_NOT_LOCKED,
                                   "wubrix: the saver could not be shown; the screen is not locked\n"},
                      NotShownCase{"unprotected", "[ScreenSaver.Wubrix]\nPWProtected=0\n", EXIT_SAVER_ENDED, ""},
                      NotShownCase{"noProfile", nullptr, EXIT_SAVER_ENDED, ""}),
    [](const ::testing::TestParamInfo<NotShownCase> &i) { return std::string(i.param.name); });

// The process ends inside the call, as it must from an X library's
// handler of a lost connection.
TEST(LockPolicyDisplayLost, AProtectedSaverEndsDisplayLostAndSaysTheScreenWasLocked) {
    ProtectionRemembered = 1;
    InstallLockPolicy();
    EXPECT_EXIT(plat::DisplayLost(":7"), ::testing::ExitedWithCode(EXIT_DISPLAY_LOST),
                "^wubrix: the connection to the X display :7 was lost while the screen was locked\n$");
}

TEST(LockPolicyDisplayLost, AnUnprotectedSaverEndsWithZero) {
    ProtectionRemembered = 0;
    InstallLockPolicy();
    EXPECT_EXIT(plat::DisplayLost(":7"), ::testing::ExitedWithCode(0),
                "^wubrix: the connection to the X display :7 was lost\n$");
}

}  // namespace

// The password gate of a running saver when its profile changes under it: a
// protected saver stays protected, with the password it started with, when
// the profile can no longer be read; only a profile that is read changes the
// protection or the password.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "password/password.h"
#include "resources/ids.h"
#include "shell/shell.h"
#include "support/saver_fixture.h"

namespace {

namespace hl = plat::headless;
namespace fs = std::filesystem;

const uint32_t kChange = 1200, kDeadline = 4000;

std::string Encoded(std::string text) {
    EncodePassword(&text[0]);
    return text;
}

std::string Profile(const std::string &protectedLine, const std::string &password) {
    return SaverSection(protectedLine) + "[ScreenSaver]\nPassword=" + Encoded(password) + "\n";
}

// The password prompt is the active window.
bool PromptUp() { return GetDlgItem(GetActiveWindow(), IDC_PASSWORDEDIT) != 0; }

struct ChangeCase {
    const char *name;
    std::function<void(const std::string &ini)> change;
    bool protects;         // a key then shows the prompt
    const char *password;  // what the prompt then accepts
};
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

class GateStart : public SaverFixture {};

class GateTest : public SaverFixture, public ::testing::WithParamInterface<ChangeCase> {};

// Started protected with the password "tiger"; the profile changes; then a
// key. A protected saver refuses a wrong entry (the empty one, which a
// missing password would give) and ends on the accepted password.
TEST_P(GateTest, ProfileChangedWhileRunning) {
    const ChangeCase &c = GetParam();
    WriteProfile(Profile("PWProtected=1\n", "tiger"));
    Start();
    std::string ini = ProfilePath();
    At(kChange, [&] {
        c.change(ini);
        hl::Key('A', 0, "a");
    });
    if (c.protects) {
        At(kChange + 200, [] {
            EXPECT_TRUE(PromptUp()) << "a key showed no prompt";
            hl::Key(VK_RETURN);  // the empty entry: wrong, the notice shows
        });
        At(kChange + 400, [] { hl::Key(VK_RETURN); });  // dismisses the notice
        At(kChange + 600, [] {
            EXPECT_TRUE(IsWindow(MainSaverWindow)) << "the saver ended on a wrong entry";
            EXPECT_FALSE(PromptUp());
            hl::Key('A', 0, "a");
        });
        At(kChange + 800, [&] {
            EXPECT_TRUE(PromptUp());
            hl::Type(c.password);
        });
        At(kChange + 1000, [] { hl::Key(VK_RETURN); });
    }
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_FALSE(DeadlineReached()) << "the accepted password did not end the saver";
    EXPECT_EQ(EndTime(), c.protects ? kChange + 1000 : kChange);
}

void Rewrite(const std::string &ini, const std::string &text) {
    fs::remove_all(ini);
    std::ofstream(ini, std::ios::binary) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Gate, GateTest,
    ::testing::Values(
        ChangeCase{"FileRemoved", [](const std::string &ini) { fs::remove(ini); }, true, "tiger"},
        ChangeCase{"FolderRemoved", [](const std::string &ini) { fs::remove_all(fs::path(ini).parent_path()); }, true,
                   "tiger"},
        ChangeCase{"FolderInItsPlace",
                   [](const std::string &ini) {
                       fs::remove(ini);
                       fs::create_directory(ini);
                   },
                   true, "tiger"},
        ChangeCase{"FifoInItsPlace",
                   [](const std::string &ini) {
                       fs::remove(ini);
                       mkfifo(ini.c_str(), 0600);
                   },
                   true, "tiger"},
        ChangeCase{"KeysRemoved", [](const std::string &ini) { Rewrite(ini, "[ScreenSaver.Wubrix]\nSpeed=3\n"); }, true,
                   "tiger"},
        ChangeCase{"ProtectionTurnedOff",
                   [](const std::string &ini) { Rewrite(ini, Profile("PWProtected=0\n", "tiger")); }, false, ""},
        ChangeCase{"PasswordChanged", [](const std::string &ini) { Rewrite(ini, Profile("PWProtected=1\n", "lion")); },
                   true, "lion"}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

// A profile that cannot be read when the saver starts: unprotected, as a
// missing one, and one line on stderr says which file and why. A file
// larger than the read limit whose protection is not within it is one.
struct UnreadableCase {
    const char *name;
    std::function<void(const std::string &ini)> make;
    const char *reason;
};
void PrintTo(const UnreadableCase &c, std::ostream *os) { *os << c.name; }
class GateUnreadable : public SaverFixture, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(GateUnreadable, AtStartRunsUnprotectedAndSaysSo) {
    fs::create_directories(fs::path(ProfilePath()).parent_path());
    GetParam().make(ProfilePath());
    Start();
    At(kChange, [] { hl::Key('A', 0, "a"); });
    Deadline(kDeadline);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run("/s"), 0);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(EndTime(), kChange);
    EXPECT_EQ(said, "wubrix: cannot read the settings (" + ProfilePath() + ": " + GetParam().reason +
                        "); the saver runs unprotected\n");
}

INSTANTIATE_TEST_SUITE_P(
    Gate, GateUnreadable,
    ::testing::Values(UnreadableCase{"AFolder", [](const std::string &ini) { fs::create_directories(ini); },
                                     "Is a directory"},
                      UnreadableCase{"ProtectionPastTheReadLimit",
                                     [](const std::string &ini) {
                                         std::ofstream(ini)
                                             << std::string(1 << 20, '\n') + Profile("PWProtected=1\n", "");
                                     },
                                     "larger than the 1 MiB that is read of it"}),
    [](const ::testing::TestParamInfo<UnreadableCase> &info) { return std::string(info.param.name); });

// Protection turned on in the file after the start counts at once.
TEST_F(GateStart, ProtectionTurnedOnWhileRunningCounts) {
    Start();
    At(kChange, [this] {
        WriteProfile(Profile("PWProtected=1\n", ""));
        hl::Key('A', 0, "a");
    });
    At(kChange + 200, [] {
        EXPECT_TRUE(PromptUp());
        hl::Key(VK_RETURN);
    });
    Deadline(kDeadline);
    EXPECT_EQ(Run("/s"), 0);
    EXPECT_EQ(EndTime(), kChange + 200);
}

}  // namespace

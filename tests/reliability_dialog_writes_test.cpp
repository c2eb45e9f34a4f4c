// What the dialogs' writes do to control.ini when it cannot be written, and
// the permissions they give it: a write that fails is shown to the user
// with the file's name and the dialog stays open, nothing being taken for
// saved; a new control.ini is readable by its owner only, whatever the
// umask, and an existing one keeps its permissions.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "password_fixture.h"
#include "resources/ids.h"

namespace {

class DialogWrites : public PasswordDialogTest {
protected:
    void SetUp() override {
        PasswordDialogTest::SetUp();
        // SaverMain's part: the saver's section, where the settings go.
        LoadString(MainInstance, IDS_SAVERSECTION, SaverTexts.SaverSection, sizeof SaverTexts.SaverSection);
    }
    // Makes the profile's folder a plain file, so that no write can make
    // control.ini, root's included; returns the path the error names.
    std::string BlockTheFolder() {
        std::string folder = ProfilePath().substr(0, ProfilePath().rfind('/'));
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "not a folder";
        return ProfilePath();
    }
    // The message box that is up: its text, then Enter to dismiss it.
    static std::string TakeMessageBox(HWND under) {
        HWND box = GetActiveWindow();
        std::string all;
        if (box == under) return all;
        for (const std::string &t : ChildTexts(box)) all += t + "|";
        hl::Key(VK_RETURN);
        return all;
    }
    static mode_t ModeOf(const std::string &path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
};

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
               hl::Key(VK_ESCAPE);
           }});
    RunConfigDialog(MainInstance, FALSE);
    EXPECT_NE(std::string::npos, shown.find("could not be saved")) << shown;
    EXPECT_NE(std::string::npos, shown.find(path + ": Not a directory")) << shown;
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

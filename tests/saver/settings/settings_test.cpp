// The saver's texts and settings: what is loaded, the defaults, the values
// as the file holds them, and the writing of one value.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "support/saver_fixture.h"

namespace {

class SettingsTest : public SaverFixture {
protected:
    // As at the saver's start: the section name first, then the others.
    void SetUp() override {
        SaverFixture::SetUp();
        Start();
        MainInstance = instance_;
        LoadString(MainInstance, IDS_SAVERSECTION, SaverTexts.SaverSection, sizeof SaverTexts.SaverSection);
        LoadSaverTexts();
    }
    void ExpectSettings(WORD pwProtected, WORD speed, std::vector<WORD> shown) {
        EXPECT_EQ(SaverSettings.PWProtected, pwProtected);
        EXPECT_EQ(SaverSettings.Speed, speed);
        EXPECT_EQ(std::vector<WORD>(SaverSettings.Shown, SaverSettings.Shown + SPRITE_COUNT), shown);
    }
};

TEST_F(SettingsTest, LoadsTheNineTextsButNotTheSectionName) {
    EXPECT_STREQ(SaverTexts.PWProtectedKey, "PWProtected");
    EXPECT_STREQ(SaverTexts.IniFile, "control.ini");
    EXPECT_STREQ(SaverTexts.PasswordSection, "ScreenSaver");
    EXPECT_STREQ(SaverTexts.PasswordKey, "Password");
    EXPECT_STREQ(SaverTexts.PasswordMismatch,
                 "The values for New Password and Retype New Password do not match.\n\nTry again.");
    EXPECT_STREQ(SaverTexts.ChangePasswordCaption, "Change Password");
    EXPECT_STREQ(SaverTexts.OldPasswordWrong,
                 "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try "
                 "again.");
    EXPECT_STREQ(SaverTexts.NoHelp,
                 "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, "
                 "and then try again.");
    EXPECT_STREQ(SaverTexts.HelpFile, "control.hlp");
    lstrcpy(SaverTexts.SaverSection, "kept");
    LoadSaverTexts();
    EXPECT_STREQ(SaverTexts.SaverSection, "kept");
}

TEST_F(SettingsTest, MissingFileOrSectionGivesTheDefaults) {
    ReadSaverSettings();
    ExpectSettings(0, 3, {1, 1, 1, 1, 1, 1});
    WriteProfile("[ScreenSaver]\nPassword=X\n[Other.Saver]\nSpeed=5\nBass=0\n");
    SaverSettings = SAVERSETTINGS{};
    ReadSaverSettings();
    ExpectSettings(0, 3, {1, 1, 1, 1, 1, 1});
}

// Given settings stand in for the profile's, each alone; the others, and
// the protection, still come from the file, which is not written.
TEST_F(SettingsTest, GivenSettingsTakeThePlaceOfTheProfilesForTheRun) {
    const std::string profile = SaverSection("PWProtected=1\nSpeed=5\nBass=0\nDrums=1\nNames=0\n");
    WriteProfile(profile);
    GivenSettings.Which = GIVEN_SPEED | GIVEN_SHOWN(0) | GIVEN_SHOWN(1);
    GivenSettings.Values.Speed = 1;
    GivenSettings.Values.Shown[0] = 1;
    GivenSettings.Values.Shown[1] = 0;
    GivenSettings.Values.Shown[5] = 1;  // not given: the profile's 0 stays
    ReadSaverSettings();
    ExpectSettings(1, 1, {1, 0, 1, 1, 1, 0});
    EXPECT_EQ(ReadProfile(), profile);
    GivenSettings = GIVENSETTINGS{};
    ReadSaverSettings();
    ExpectSettings(1, 5, {0, 1, 1, 1, 1, 0});
}

TEST_F(SettingsTest, ReadsEachKeyAsTheFileHoldsIt) {
    WriteProfile(SaverSection("PWProtected=1\nSpeed=5\nBass=0\nDrums=2\nWubrix=1\nGuitar=0\nKeyboard=7\n"));
    ReadSaverSettings();
    // Names is missing and keeps its default.
    ExpectSettings(1, 5, {0, 2, 1, 0, 7, 1});
}

TEST_F(SettingsTest, SectionAndKeysMatchWithoutRegardToCase) {
    WriteProfile("[screensaver.WUBRIX]\npwprotected=1\nSPEED=1\nbass=0\nNAMES=0\n");
    ReadSaverSettings();
    ExpectSettings(1, 1, {0, 1, 1, 1, 1, 0});
}

TEST_F(SettingsTest, WritesUnsignedDecimal) {
    EXPECT_TRUE(WriteSettingValue(SaverTexts.SaverSection, "Speed", 0));
    EXPECT_TRUE(WriteSettingValue(SaverTexts.SaverSection, "Bass", 65535));
    EXPECT_EQ(ReadProfile(), "[ScreenSaver.Wubrix]\nSpeed=0\nBass=65535\n");
}

TEST_F(SettingsTest, FailedWriteIsReported) {
    ASSERT_EQ(mkdir(ProfilePath().c_str(), 0700), 0);  // control.ini cannot be replaced
    EXPECT_FALSE(WriteSettingValue(SaverTexts.SaverSection, "Speed", 5));
    char reason[256] = "";
    EXPECT_GT(GetLastProfileError(reason, sizeof reason), 0);
    EXPECT_NE(std::string(reason).find("control.ini"), std::string::npos) << reason;
}

}  // namespace

// The texts of the string table that the saver window and the
// configuration dialog use, loaded by number.
#include "globals/globals.h"
#include "resources/ids.h"
#include "settings/settings.h"

SAVERTEXTS SaverTexts;

// Loads every text but the section name, which SaverMain has loaded at
// start-up. The help file comes before its failure message.
void LoadSaverTexts(void) {
    LoadString(MainInstance, IDS_PWPROTECTED, SaverTexts.PWProtectedKey, sizeof SaverTexts.PWProtectedKey);
    LoadString(MainInstance, IDS_INIFILE, SaverTexts.IniFile, sizeof SaverTexts.IniFile);
    LoadString(MainInstance, IDS_PASSWORDSECTION, SaverTexts.PasswordSection, sizeof SaverTexts.PasswordSection);
    LoadString(MainInstance, IDS_PASSWORDKEY, SaverTexts.PasswordKey, sizeof SaverTexts.PasswordKey);
    LoadString(MainInstance, IDS_PASSWORDMISMATCH, SaverTexts.PasswordMismatch, sizeof SaverTexts.PasswordMismatch);
    LoadString(MainInstance, IDS_CHANGEPASSWORD, SaverTexts.ChangePasswordCaption,
               sizeof SaverTexts.ChangePasswordCaption);
    LoadString(MainInstance, IDS_OLDPASSWORDWRONG, SaverTexts.OldPasswordWrong, sizeof SaverTexts.OldPasswordWrong);
    LoadString(MainInstance, IDS_HELPFILE, SaverTexts.HelpFile, sizeof SaverTexts.HelpFile);
    LoadString(MainInstance, IDS_NOHELP, SaverTexts.NoHelp, sizeof SaverTexts.NoHelp);
}

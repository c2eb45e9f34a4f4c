// The eight settings in the saver's section of the profile file.
#include "settings/settings.h"

SAVERSETTINGS SaverSettings;
GIVENSETTINGS GivenSettings;

const char *const ShownKeys[SPRITE_COUNT] = {"Bass", "Drums", "Wubrix", "Guitar", "Keyboard", "Names"};

// A missing file, section or key gives the key's default: unprotected,
// speed 3, every figure shown.
void ReadSaverSettings(void) {
    SaverSettings.PWProtected =
        GetPrivateProfileInt(SaverTexts.SaverSection, SaverTexts.PWProtectedKey, 0, SaverTexts.IniFile);
    SaverSettings.Speed = GetPrivateProfileInt(SaverTexts.SaverSection, "Speed", 3, SaverTexts.IniFile);
    for (int sprite = 0; sprite < SPRITE_COUNT; sprite++)
        SaverSettings.Shown[sprite] =
            GetPrivateProfileInt(SaverTexts.SaverSection, ShownKeys[sprite], 1, SaverTexts.IniFile);
    if (GivenSettings.Which & GIVEN_SPEED) SaverSettings.Speed = GivenSettings.Values.Speed;
    for (int sprite = 0; sprite < SPRITE_COUNT; sprite++)
        if (GivenSettings.Which & GIVEN_SHOWN(sprite)) SaverSettings.Shown[sprite] = GivenSettings.Values.Shown[sprite];
}

BOOL WriteSettingValue(LPCSTR section, LPCSTR key, WORD value) {
    char text[40];
    wsprintf(text, "%u", value);
    return WritePrivateProfileString(section, key, text, SaverTexts.IniFile);
}

void ReportFailedWrite(HWND owner, LPCSTR failure, LPCSTR caption) {
    char reason[256] = "";
    char text[320];
    GetLastProfileError(reason, sizeof reason);
    wsprintf(text, "%s\n\n%s", failure, (LPSTR)reason);
    MessageBox(owner, text, caption, MB_OK | MB_ICONHAND);
}

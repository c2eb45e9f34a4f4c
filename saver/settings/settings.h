// The saver's texts and settings.
#pragma once

#include "globals/band_constants.h"
#include "windows.h"

// The ten texts of the string table, each in a buffer of its own size.
typedef struct tagSAVERTEXTS {
    char PWProtectedKey[22];         // 1000 "PWProtected"
    char IniFile[13];                // 1001 "control.ini"
    char PasswordSection[22];        // 1002 "ScreenSaver"
    char PasswordKey[16];            // 1003 "Password"
    char PasswordMismatch[255];      // 1004
    char ChangePasswordCaption[30];  // 1005 "Change Password"
    char OldPasswordWrong[255];      // 1006
    char SaverSection[40];           // 1007 "ScreenSaver.Wubrix", loaded by SaverMain
    char NoHelp[255];                // 1008
    char HelpFile[13];               // 1009 "control.hlp"
} SAVERTEXTS;

// The eight settings, named after their keys in the saver's section.
typedef struct tagSAVERSETTINGS {
    WORD PWProtected;
    WORD Speed;
    // Bass, Drums, Wubrix, Guitar, Keyboard, Names: one shown flag per
    // figure, in sprite order; only the value 1 shows the sprite.
    WORD Shown[SPRITE_COUNT];
} SAVERSETTINGS;

// Settings given for the run in place of the profile's (the hack's command
// line): a GIVEN_ bit in Which for each, its value in Values. The profile
// is never written with them.
#define GIVEN_SPEED 0x0001
#define GIVEN_SHOWN(sprite) (0x0002 << (sprite))
typedef struct tagGIVENSETTINGS {
    WORD Which;
    SAVERSETTINGS Values;
} GIVENSETTINGS;

extern SAVERTEXTS SaverTexts;
extern SAVERSETTINGS SaverSettings;
extern GIVENSETTINGS GivenSettings;
// The profile keys of the shown flags, in sprite order.
extern const char *const ShownKeys[SPRITE_COUNT];

void LoadSaverTexts(void);
// The settings from the profile, those of GivenSettings taking their place.
void ReadSaverSettings(void);
// Writes value as unsigned decimal text under section and key of the
// profile file. Returns what WritePrivateProfileString gave: FALSE when the
// file could not be written (GetLastProfileError says why).
BOOL WriteSettingValue(LPCSTR section, LPCSTR key, WORD value);
// Tells in a message box over owner that a write of the profile file
// failed: the failure, then the file and the reason the platform gives.
void ReportFailedWrite(HWND owner, LPCSTR failure, LPCSTR caption);

#include "support/globals/saver_globals.h"

#include "band/band.h"
#include "config/config_dialog.h"
#include "password/password.h"
#include "settings/settings.h"
#include "shell/shell.h"

void ZeroSaverGlobals() {
    MainInstance = 0;
    MainSaverWindow = 0;
    HelpMessage = 0;
    PointerRecorded = FALSE;
    RecordedPointer = POINT{};
    PasswordPromptUp = FALSE;
    ProtectionRemembered = 0;
    PasswordRemembered[0] = 0;
    HelpHookInstance = nullptr;
    NextHelpHook = 0;
    BandState = BANDSTATE{};
    for (int i = 0; i < SPRITE_COUNT; i++) SpriteTable.Width[i] = SpriteTable.Height[i] = 0;
    for (HBITMAP &bitmap : SpriteTable.Bitmap) bitmap = 0;
    SaverTexts = SAVERTEXTS{};
    SaverSettings = SAVERSETTINGS{};
    GivenSettings = GIVENSETTINGS{};
    SetPasswordButton = ConfigOkButton = 0;
    InvalidNoticeUp = InvalidNoticeDismissed = FALSE;
    StoredPassword[0] = 0;
    HelpStarted = FALSE;
}

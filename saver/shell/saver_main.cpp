// The program entry: start-up, the choice of mode from the command line,
// and the teardown.
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"

HINSTANCE MainInstance;
UINT HelpMessage;
char SaverDisplayName[44] = "WUBRIX";

#define RPA_DEFAULT 1
typedef void(FAR PASCAL *REGISTERPENAPP)(WORD flags, BOOL registering);

static const char *const RunSwitches[] = {"/s", "-s", "s", NULL};
static const char *const ConfigSwitches[] = {"/c", "-c", "c", NULL};

// The whole command line against each switch, without regard to case.
static BOOL IsSwitch(LPCSTR commandLine, const char *const *switches) {
    for (; *switches; switches++)
        if (lstrcmpi(commandLine, *switches) == 0) return TRUE;
    return FALSE;
}

BOOL IsRunCommandLine(LPCSTR commandLine) { return IsSwitch(commandLine, RunSwitches); }

// The saver's message loop; its one quit message comes from the saver
// window's destruction.
static int RunSaverLoop(void) {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}

int SaverMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showFlag) {
    MainInstance = instance;
    REGISTERPENAPP registerPenApp = (REGISTERPENAPP)GetProcAddress(GetSystemMetrics(SM_PENWINDOWS), "RegisterPenApp");
    if (registerPenApp) registerPenApp(RPA_DEFAULT, TRUE);

    LoadString(MainInstance, IDS_SAVERSECTION, SaverTexts.SaverSection, sizeof SaverTexts.SaverSection);
    HelpMessage = RegisterWindowMessage(SaverTexts.SaverSection);
    // The hook is in place before the mode is chosen, so F1 works in both.
    if (HelpMessage) {
        HelpHookInstance = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, MainInstance);
        if (HelpHookInstance) NextHelpHook = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)HelpHookInstance);
    }

    int result;
    if (IsRunCommandLine(commandLine))
        result = CreateSaverWindow(instance, previous, showFlag, commandLine) ? RunSaverLoop() : 0;
    else
        result = RunConfigDialog(instance, IsSwitch(commandLine, ConfigSwitches));

    if (registerPenApp) registerPenApp(RPA_DEFAULT, FALSE);
    if (HelpHookInstance) {
        UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)HelpHookInstance);
        FreeProcInstance(HelpHookInstance);
    }
    return result;
}

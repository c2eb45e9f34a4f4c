// The four dialogs with their real procedures, opened as the program opens
// them: each run starts from the globals of a fresh process and a profile
// file with protection on and the password "A", so that the fuzzer can
// type its way through the prompt's both outcomes.
#include "dialog_procs.h"

#include <string>

#include "fuzz_support.h"
#include "support/globals/saver_globals.h"
#include "password/password.h"
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace fuzz {
namespace {

int RunWithInstance(HINSTANCE inst, int templateId, FARPROC proc) {
    FARPROC instance = MakeProcInstance(proc, inst);
    int result = DialogBox(inst, MAKEINTRESOURCE(templateId), 0, (DLGPROC)instance);
    FreeProcInstance(instance);
    return result;
}

}  // namespace

void PrepareDialogs(HINSTANCE inst) {
    ZeroSaverGlobals();
    char encoded[] = "A";
    EncodePassword(encoded);
    // Written again only when the last run changed it.
    const std::string profile =
        std::string("[ScreenSaver]\nPassword=") + encoded + "\n[ScreenSaver.Wubrix]\nPWProtected=1\nSpeed=3\n";
    if (ReadWholeFile(IniPath()) != profile) WriteWholeFile(IniPath(), profile);
    // What SaverMain does before it chooses the mode: the section text, the
    // help message and the F1 hook; the texts as the dialogs' owners load them.
    MainInstance = inst;
    LoadString(inst, IDS_SAVERSECTION, SaverTexts.SaverSection, sizeof SaverTexts.SaverSection);
    HelpMessage = RegisterWindowMessage(SaverTexts.SaverSection);
    HelpHookInstance = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, inst);
    NextHelpHook = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)HelpHookInstance);
    LoadSaverTexts();
}

void EndDialogs() {
    UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)HelpHookInstance);
    FreeProcInstance(HelpHookInstance);
    HelpHookInstance = nullptr;
}

int RunDialog(HINSTANCE inst, int which) {
    switch (which) {
    case 0: return RunWithInstance(inst, DLG_CHANGEPASSWORD, (FARPROC)DLGCHANGEPASSWORD);
    case 1: return RunWithInstance(inst, DLG_GETPASSWORD, (FARPROC)DLGGETPASSWORD);
    case 2: return RunWithInstance(inst, DLG_INVALIDPASSWORD, (FARPROC)DLGINVALIDPASSWORD);
    default: return RunConfigDialog(inst, FALSE) ? 0 : -1;
    }
}

}  // namespace fuzz

// Starting and ending the platform: every layer set up in order on the
// chosen backend, and taken down again in the reverse order.
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <string>

#include "dialog/dialog_shared.h"
#include "help/help_shared.h"
#include "platform.h"
#include "queue/queue_shared.h"
#include "system/resource.h"
#include "system/system_shared.h"

namespace plat {

HINSTANCE Start(const Backend *backend, const uint8_t *resData, size_t resSize, HINSTANCE *previous) {
    UseBackend(backend);
    ResetCursor();
    std::string error;
    if (resData && !res::Load(resData, resSize, &error))
        std::fprintf(stderr, "%s: the program's resources are damaged: %s\n", program_invocation_short_name,
                     error.c_str());
    InitGdi();
    InitQueue();
    RegisterControlClasses();
    RegisterDialogClass();
    RegisterHelpClass();
    // Only a caller that asks about another copy takes part in the lock, so
    // that a program that may run beside the saver does not count as one.
    if (previous) *previous = TakeInstanceLock() ? 0 : ModuleInstance();
    return ModuleInstance();
}

namespace {

// What a run leaves in the queue, the focus, the timers and the hooks once
// its windows are gone.
void ForgetRun() {
    ResetFocusState();
    ResetMessageState();
    ResetTimers();
    ResetHooks();
}

}  // namespace

void End() {
    DestroyAllWindows();
    CloseDisplay();
    ResetWindows();
    ForgetRun();
    ForgetIcons();
    ResetGdi();
    ResetScreen();
    res::Unload();
    ReleaseInstanceLock();
    UseBackend(nullptr);
}

void Rewind() {
    if (DisplayOpen()) {
        CurrentBackend()->grabInput(false);
        CurrentBackend()->setPointerVisible(true);
    }
    ResetCursor();
    ForgetRun();
    PresentScreen();
}

void SetProgramIcon(HICON icon) {
    uint32_t argb[32 * 32];
    const Backend *backend = CurrentBackend();
    if (backend && backend->setIcon && IconArgb32(icon, argb)) backend->setIcon(argb);
}

}  // namespace plat

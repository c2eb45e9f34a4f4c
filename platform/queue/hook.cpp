// The message-filter hook chain, procedure instances and GetProcAddress.
#include <algorithm>
#include <dlfcn.h>
#include <vector>

#include "queue/queue_shared.h"
#include "system/farptr.h"
#include "testing.h"

namespace plat {

namespace {
// A hook's HHOOK is its entry's number. A removed entry stays as a link that
// passes calls on, since the hook above it still holds its number.
struct HookEntry {
    HOOKPROC proc;
    HHOOK next;
    bool removed;
};
std::vector<HookEntry> g_hooks;  // entry n has the HHOOK n + 1
HHOOK g_head;
int g_liveInstances;
int g_failInstances;

LRESULT CallFrom(HHOOK h, int code, WPARAM wParam, LPARAM lParam) {
    while (h && h <= g_hooks.size()) {
        HookEntry &e = g_hooks[h - 1];
        if (!e.removed) return e.proc(code, wParam, lParam);
        h = e.next;
    }
    return 0;
}
}  // namespace

void ResetHooks() {
    g_hooks.clear();
    g_head = 0;
    g_liveInstances = g_failInstances = 0;
}

namespace test {
void FailMakeProcInstance(int count) { g_failInstances = count; }
int LiveProcInstances() { return g_liveInstances; }
int LiveHooks() {
    return int(std::count_if(g_hooks.begin(), g_hooks.end(), [](const HookEntry &e) { return !e.removed; }));
}
}  // namespace test

}  // namespace plat

using namespace plat;

HHOOK SetWindowsHook(int idHook, HOOKPROC proc) {
    if (idHook != WH_MSGFILTER || !proc) return 0;
    HHOOK previous = g_head;
    g_hooks.push_back(HookEntry{proc, previous, false});
    g_head = (HHOOK)g_hooks.size();
    return previous;
}

BOOL UnhookWindowsHook(int idHook, HOOKPROC proc) {
    if (idHook != WH_MSGFILTER) return FALSE;
    for (size_t i = g_hooks.size(); i-- > 0;) {
        HookEntry &e = g_hooks[i];
        if (e.removed || e.proc != proc) continue;
        e.removed = true;
        if (g_head == i + 1) g_head = e.next;
        return TRUE;
    }
    return FALSE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK FAR *next) {
    return next ? CallFrom(*next, code, wParam, lParam) : 0;
}

BOOL CallMsgFilter(LPMSG msg, int code) {
    if (!g_head || !msg) return FALSE;
    FarRef ref(msg);
    return CallFrom(g_head, code, 0, ref.lparam()) != 0;
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    if (!proc) return nullptr;
    if (g_failInstances > 0) {
        --g_failInstances;
        return nullptr;
    }
    ++g_liveInstances;
    return proc;
}

void FreeProcInstance(FARPROC proc) {
    if (proc && g_liveInstances > 0) --g_liveInstances;
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
    // Only this module is loaded; its exports are the callbacks it names.
    if (!module || module != ModuleInstance() || !name || IS_INTRESOURCE(name)) return nullptr;
    return (FARPROC)dlsym(RTLD_DEFAULT, name);
}

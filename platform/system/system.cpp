// Platform start-up and shutdown: the backend, the display opened on first
// need, the module's resources, the lock that tells a second copy of the
// program that one is running; system metrics, the pointer and the beep.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "platform.h"
#include "resource.h"
#include "testing.h"

namespace plat {

namespace {
const Backend *g_backend;
bool g_displayTried, g_displayOpen;
int g_width, g_height;
int g_lockFd = -1;
HCURSOR g_cursor;
int g_showCount;
bool g_pointerHidden;
constexpr HINSTANCE kInstance = 0x0E36;
constexpr HCURSOR kArrow = 0x7F00, kIBeam = 0x7F01;

// The folder, opened, when it is private to the user: a real folder (not a
// link) that the user owns and nobody else may write; else -1.
int OpenPrivateFolder(const std::string &folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_uid == getuid() && !(st.st_mode & 022)) return fd;
    close(fd);
    std::fprintf(stderr, "wubrix: %s is not private to this user; the instance lock is not kept there\n",
                 folder.c_str());
    return -1;
}

// The folder of the instance lock, opened: $XDG_RUNTIME_DIR/wubrix, made
// mode 0700 when missing, else the profile's folder; -1 when neither is
// private. In a folder that others may write, another user could hold the
// lock and keep the saver from ever starting.
int OpenLockFolder() {
    if (const char *run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') {
        std::string folder = std::string(run) + "/wubrix";
        mkdir(folder.c_str(), 0700);
        int fd = OpenPrivateFolder(folder);
        if (fd >= 0) return fd;
    }
    std::string folder = ProfileFolder();
    MakeFolders(folder);
    return OpenPrivateFolder(folder);
}

// A copy that holds the lock is running; the kernel lets go of it when a
// copy ends, however it ends.
bool TakeInstanceLock() {
    int folder = OpenLockFolder();
    if (folder < 0) return true;  // cannot tell: behave as the only copy
    g_lockFd = openat(folder, "instance.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    close(folder);
    if (g_lockFd < 0) return true;
    if (flock(g_lockFd, LOCK_EX | LOCK_NB) == 0) return true;
    close(g_lockFd);
    g_lockFd = -1;
    return false;
}

void UpdatePointerVisibility() {
    bool hide = !g_cursor || g_showCount < 0;
    if (hide != g_pointerHidden && g_backend && g_displayOpen) {
        g_pointerHidden = hide;
        g_backend->setPointerVisible(!hide);
    }
}
}  // namespace

HINSTANCE Start(const Backend *backend, const uint8_t *resData, size_t resSize, HINSTANCE *previous) {
    g_backend = backend;
    g_displayTried = g_displayOpen = false;
    g_cursor = kArrow;
    g_showCount = 0;
    g_pointerHidden = false;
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
    if (previous) *previous = TakeInstanceLock() ? 0 : kInstance;
    return kInstance;
}

void KeepMemoryPrivate() {
    const rlimit none = {0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0 || prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        std::fprintf(stderr, "wubrix: cannot keep the memory out of core files: %s\n", std::strerror(errno));
}

void End() {
    DestroyAllWindows();
    if (g_displayOpen) {
        g_backend->grabInput(false);
        g_backend->setPointerVisible(true);
        g_backend->close();
    }
    g_displayOpen = g_displayTried = false;
    ResetWindows();
    ResetFocusState();
    ResetMessageState();
    ResetTimers();
    ResetHooks();
    ForgetIcons();
    ResetGdi();
    ResetScreen();
    res::Unload();
    if (g_lockFd >= 0) close(g_lockFd);
    g_lockFd = -1;
    g_backend = nullptr;
}

const Backend *CurrentBackend() { return g_backend; }
HINSTANCE ModuleInstance() { return kInstance; }

bool DisplayReady() {
    if (g_displayTried) return g_displayOpen;
    g_displayTried = true;
    if (!g_backend) return false;
    char err[256] = "";
    if (!g_backend->open(&g_width, &g_height, err, sizeof err)) {
        // The backend's reason is the whole message: the hack's is about
        // its host's window, the desktop backend's about the display.
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, err[0] ? err : "cannot open the display");
        return false;
    }
    g_displayOpen = InitScreen(g_width, g_height);
    return g_displayOpen;
}

int ScreenWidth() { return g_displayOpen ? g_width : 0; }
int ScreenHeight() { return g_displayOpen ? g_height : 0; }

}  // namespace plat

using namespace plat;

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return DisplayReady() ? g_width : 0;
    case SM_CYSCREEN: return DisplayReady() ? g_height : 0;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYCAPTION: return CaptionHeight(WS_CAPTION);
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return FrameInsets(0, WS_EX_DLGMODALFRAME).left;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_PENWINDOWS: return 0;  // no pen extension here
    }
    return 0;
}

// FALSE (and the top left) while the desktop has not told where the
// pointer is.
BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    int x = 0, y = 0;
    bool known = DisplayReady() && g_backend->getPointer(&x, &y);
    if (!known) x = y = 0;
    x = x < 0 ? 0 : x >= g_width ? g_width - 1 : x;
    y = y < 0 ? 0 : y >= g_height ? g_height - 1 : y;
    *pt = POINT{(short)x, (short)y};
    return known;
}

void SetCursorPos(int x, int y) {
    if (!DisplayReady()) return;
    x = x < 0 ? 0 : x >= g_width ? g_width - 1 : x;
    y = y < 0 ? 0 : y >= g_height ? g_height - 1 : y;
    g_backend->setPointer(x, y);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    UpdatePointerVisibility();
    return old;
}

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
    if (inst || !IS_INTRESOURCE(name)) return 0;
    if (name == IDC_ARROW) return kArrow;
    if (name == IDC_IBEAM) return kIBeam;
    return 0;
}

int ShowCursor(BOOL show) {
    g_showCount += show ? 1 : -1;
    UpdatePointerVisibility();
    return g_showCount;
}

void MessageBeep(UINT) {
    if (DisplayReady()) g_backend->beep();
}

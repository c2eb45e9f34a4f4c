// The backend, the lock that tells a second copy of the program that one is
// running, and the memory kept private.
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

#include "backend/printable.h"
#include "platform.h"
#include "system/resource.h"
#include "system/system_shared.h"
#include "testing.h"
#include "guardian/wire.h"

namespace plat {

namespace {
const Backend *g_backend;
int g_lockFd = -1;
constexpr HINSTANCE kInstance = 0x0E36;

// The folder, opened, when it is private to the user: a real folder (not a
// link) that the user owns and nobody else may write; else -1.
int OpenPrivateFolder(const std::string &folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_uid == getuid() && !(st.st_mode & 022)) return fd;
    close(fd);
    std::fprintf(stderr, "wubrix: %s is not private to this user; the instance lock is not kept there\n",
                 Printable(folder).c_str());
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

}  // namespace

// A copy that holds the lock is running; the kernel lets go of it when a
// copy ends, however it ends.
bool TakeInstanceLock(bool keptAcrossExec) {
    if (g_lockFd >= 0) return true;
    // A saver that its guardian started runs under the guardian's lock.
    if (const char *socket = std::getenv(guardian::kSocketVariable); socket && *socket) return true;
    int folder = OpenLockFolder();
    if (folder < 0) return true;  // cannot tell: behave as the only copy
    g_lockFd = openat(folder, "instance.lock", O_RDWR | O_CREAT | O_NOFOLLOW | (keptAcrossExec ? 0 : O_CLOEXEC), 0600);
    close(folder);
    if (g_lockFd < 0) return true;
    if (flock(g_lockFd, LOCK_EX | LOCK_NB) == 0) return true;
    close(g_lockFd);
    g_lockFd = -1;
    return false;
}

void ReleaseInstanceLock() {
    if (g_lockFd >= 0) close(g_lockFd);
    g_lockFd = -1;
}

void UseBackend(const Backend *backend) { g_backend = backend; }

void KeepMemoryPrivate() {
    const rlimit none = {0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0 || prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        std::fprintf(stderr, "wubrix: cannot keep the memory out of core files: %s\n", std::strerror(errno));
}

const Backend *CurrentBackend() { return g_backend; }
HINSTANCE ModuleInstance() { return kInstance; }

}  // namespace plat

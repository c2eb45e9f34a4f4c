// Private profile files (.ini): sections in brackets, "key=value" lines.
//
// A bare file name lives in the user's configuration folder,
// $XDG_CONFIG_HOME/wubrix (or ~/.config/wubrix); a name with a '/' is used as
// it is. Reading takes the file as bytes, whatever they are, up to 1 MiB,
// and only from a regular file: a FIFO, a device or a folder in the file's
// place is never opened for reading, so that a read cannot block or run on
// for ever; a key not found in the first MiB of a larger file may lie past
// it, and that read fails as for a file that cannot be read. A UTF-8 byte
// order mark at the start is skipped. Writing edits
// only the bytes of the one line it changes (or the one line it adds), so
// comments, blank lines, line ends and foreign bytes stay as they were, and
// replaces the file atomically: under an exclusive flock on the file's
// folder it reads the file, writes the new content to a temporary file in
// the same folder, syncs it and renames it over the old one. Readers take no
// lock; they see the old file or the new one, never a mix. A file that the
// user may not write is not replaced, though its folder would allow that.
// The temporary file of a writer killed before its rename is removed by the
// next write. A write that would grow the file past 1 MiB, or that meets a
// larger file, fails and changes nothing. A file that is a symbolic link is
// written through: the file it names is replaced in its own folder, and the
// link stays.
//
// The listing forms of Windows (a NULL section or key) are not supported:
// reads give the default, writes fail with EINVAL.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/buffer.h"
#include "backend/cp1252.h"
#include "backend/printable.h"
#include "system/system_shared.h"
#include "windows.h"

namespace plat {

std::string ProfileFolder() {
    const char *xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/wubrix";
    const char *home = getenv("HOME");
    if (!home || !*home) {
        const passwd *pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "";
    }
    return std::string(home) + "/.config/wubrix";
}

// Creates a folder and its missing parents, each mode 0700.
bool MakeFolders(const std::string &folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace plat

namespace {

using plat::MakeFolders;

std::string g_lastError;
UINT g_lastRead = PROFILE_READ_FOUND;

// Windows' own limit was 64 KB; a profile is never near this size.
constexpr size_t kMaxProfileSize = 1 << 20;
constexpr char kBom[] = "\xEF\xBB\xBF";
// ReadFile's reason for a FIFO, a device or a socket in the file's place.
constexpr int kNotRegular = -1;

std::string Reason(int error) { return error == kNotRegular ? "not a regular file" : strerror(error); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// ---- Where a profile file lives ----------------------------------------

// The file's full path: a bare name in the configuration folder, a relative
// path from the current directory.
std::string ProfilePath(LPCSTR file) {
    std::string path = strchr(file, '/') ? file : plat::ProfileFolder() + "/" + file;
    if (path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    return path;
}

std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a file could be read: 0, or the errno (kNotRegular for a FIFO,
// a device or a socket). Only a regular file is opened, without blocking,
// and at most kMaxProfileSize bytes of it are taken; *whole is false when
// there was more.
int ReadFile(const std::string &path, std::string *text, struct stat *st, bool *whole) {
    text->clear();
    *whole = true;
    if (stat(path.c_str(), st) != 0) return errno;
    if (S_ISDIR(st->st_mode)) return EISDIR;
    if (!S_ISREG(st->st_mode)) return kNotRegular;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = fstat(fd, st) != 0 ? errno : S_ISREG(st->st_mode) ? 0 : kNotRegular;
    if (!error) text->reserve(size_t(std::min<off_t>(st->st_size, kMaxProfileSize)) + 1);
    char chunk[65536];
    while (!error) {
        size_t room = kMaxProfileSize + 1 - text->size();  // one byte more tells a larger file
        ssize_t n = read(fd, chunk, room < sizeof chunk ? room : sizeof chunk);
        if (n > 0)
            text->append(chunk, size_t(n));
        else if (n == 0)
            break;
        else if (errno != EINTR)
            error = errno;
    }
    close(fd);
    if (text->size() > kMaxProfileSize) {
        text->resize(kMaxProfileSize);
        *whole = false;
    }
    return error;
}

// ---- The lines of a profile file ---------------------------------------

struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    size_t begin = 0, end = 0, next = 0;  // content [begin, end), line end [end, next)
    size_t nameBegin = 0, nameEnd = 0;    // section or key name, trimmed
    size_t valueBegin = 0, valueEnd = 0;  // the value, trimmed
};

// Where the lines begin: after a UTF-8 byte order mark, which editors put
// at the start of a file.
size_t TextStart(const std::string &t) { return t.compare(0, 3, kBom) == 0 ? 3 : 0; }

// Where c first is in [from, to) of t, or to.
size_t FindIn(const std::string &t, char c, size_t from, size_t to) {
    const void *at = memchr(t.data() + from, c, to - from);
    return at ? size_t(static_cast<const char *>(at) - t.data()) : to;
}

// Reads the line that begins at *pos and moves *pos to the next; false
// at the end of the text. Lines end at LF, CR or CR LF; "[name]" begins a
// section, "name=value" is a key, anything else (";" comments among them)
// is kept and ignored. Lines are looked at one at a time, as they come, so
// that the memory a look takes does not grow with the file (a megabyte of
// empty lines is half a million of them); each byte is looked at a bounded
// number of times.
bool NextLine(const std::string &t, size_t *pos, Line *line) {
    if (*pos >= t.size()) return false;
    Line l;
    l.begin = *pos;
    size_t e = *pos;
    while (e < t.size() && t[e] != '\n' && t[e] != '\r') ++e;
    l.end = e;
    l.next = e == t.size() ? e : e + 1 + (t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n');
    *pos = l.next;

    size_t s = l.begin;
    while (s < l.end && IsBlank(t[s])) ++s;
    if (s < l.end && t[s] == '[') {
        l.kind = Line::Section;
        l.nameBegin = s + 1;
        l.nameEnd = FindIn(t, ']', s + 1, l.end);
    } else if (s < l.end && t[s] != ';') {
        size_t eq = FindIn(t, '=', s, l.end);
        if (eq < l.end) {
            l.kind = Line::Key;
            l.nameBegin = s;
            l.nameEnd = eq;
            l.valueBegin = eq + 1;
            l.valueEnd = l.end;
            while (l.valueBegin < l.valueEnd && IsBlank(t[l.valueBegin])) ++l.valueBegin;
            while (l.valueEnd > l.valueBegin && (IsBlank(t[l.valueEnd - 1]) || t[l.valueEnd - 1] == '\r')) --l.valueEnd;
        }
    }
    while (l.nameBegin < l.nameEnd && IsBlank(t[l.nameBegin])) ++l.nameBegin;
    while (l.nameEnd > l.nameBegin && IsBlank(t[l.nameEnd - 1])) --l.nameEnd;
    *line = l;
    return true;
}

std::string Trimmed(LPCSTR name) {
    const char *b = name;
    while (IsBlank(*b)) ++b;
    const char *e = b + strlen(b);
    while (e > b && IsBlank(e[-1])) --e;
    return std::string(b, e);
}

// A name of the file against a wanted (trimmed) name, in ANSI case.
bool SameName(const std::string &t, const Line &l, const std::string &wanted) {
    if (l.nameEnd - l.nameBegin != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (plat::AnsiUpperChar(uint8_t(t[l.nameBegin + i])) != plat::AnsiUpperChar(uint8_t(wanted[i]))) return false;
    return true;
}

// Where a key is, or would go. The first section of that name counts, and
// the first key of that name in it.
struct Place {
    bool hasSection = false, hasKey = false, hasLastKey = false;
    Line section;  // the section's header line
    Line key;      // the key's line
    Line lastKey;  // the section's last key line
};

Place Locate(const std::string &t, const std::string &section, const std::string &key) {
    Place p;
    size_t pos = TextStart(t);
    Line l;
    while (NextLine(t, &pos, &l)) {
        if (!p.hasSection) {
            if (l.kind == Line::Section && SameName(t, l, section)) p.hasSection = true, p.section = l;
            continue;
        }
        if (l.kind == Line::Section) break;
        if (l.kind != Line::Key) continue;
        p.hasLastKey = true;
        p.lastKey = l;
        if (!p.hasKey && SameName(t, l, key)) p.hasKey = true, p.key = l;
    }
    return p;
}

BOOL Fail(const std::string &path, int error) {
    g_lastError = plat::Printable(path) + ": " + Reason(error);
    return FALSE;
}

// The value of a key as a C text (a NUL byte in the file ends it); false
// when the file, the section or the key is missing or the file cannot be
// read. g_lastRead tells which.
bool LookUp(LPCSTR section, LPCSTR key, LPCSTR file, std::string *value) {
    g_lastRead = PROFILE_READ_NOKEY;
    if (!section || !key || !file) return false;
    std::string path = ProfilePath(file), t;
    struct stat st;
    bool whole;
    if (int error = ReadFile(path, &t, &st, &whole)) {
        g_lastRead = error == ENOENT ? PROFILE_READ_NOFILE : PROFILE_READ_FAILED;
        if (g_lastRead == PROFILE_READ_FAILED) Fail(path, error);
        return false;
    }
    Place p = Locate(t, Trimmed(section), Trimmed(key));
    if (!p.hasKey) {
        // What lies past the limit is not read: the key may be there.
        if (!whole) {
            g_lastRead = PROFILE_READ_FAILED;
            g_lastError = plat::Printable(path) + ": larger than the 1 MiB that is read of it";
        }
        return false;
    }
    g_lastRead = PROFILE_READ_FOUND;
    const Line &l = p.key;
    *value = t.substr(l.valueBegin, FindIn(t, '\0', l.valueBegin, l.valueEnd) - l.valueBegin);
    return true;
}

// ---- Editing -----------------------------------------------------------

// The line end that new lines get: the file's first, or LF in a file
// without one.
std::string LineEndOf(const std::string &t) {
    size_t pos = TextStart(t);
    Line l;
    while (NextLine(t, &pos, &l))
        if (l.next > l.end) return t.substr(l.end, l.next - l.end);
    return "\n";
}

// The file's new content after setting (value non-NULL) or deleting a key.
std::string Edited(const std::string &t, LPCSTR sectionName, LPCSTR keyName, LPCSTR value) {
    std::string section = Trimmed(sectionName), key = Trimmed(keyName);
    Place p = Locate(t, section, key);
    std::string out = t;
    if (p.hasKey) {
        const Line &l = p.key;
        if (value)
            out.replace(l.valueBegin, l.end - l.valueBegin, value);
        else
            out.erase(l.begin, l.next - l.begin);
        return out;
    }
    if (!value) return out;
    std::string eol = LineEndOf(t);
    std::string entry = key + "=" + value;
    if (p.hasSection) {
        // After the section's last key, or right under its header.
        const Line &after = p.hasLastKey ? p.lastKey : p.section;
        if (after.next == after.end)  // the file's last line, without a line end
            out.insert(after.next, eol + entry);
        else
            out.insert(after.next, entry + eol);
        return out;
    }
    if (out.size() > TextStart(out) && out.back() != '\n' && out.back() != '\r') out += eol;
    out += "[" + section + "]" + eol + entry + eol;
    return out;
}

bool WriteAll(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// The temporary files of writers killed before their rename: under the
// folder's lock no live writer has one, so every ".name.XXXXXX" beside the
// file is such a leftover, a stale copy of the file.
void RemoveLeftovers(int folderFd, const std::string &name) {
    int fd = dup(folderFd);
    DIR *dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        if (fd >= 0) close(fd);
        return;
    }
    const std::string prefix = "." + name + ".";
    while (const dirent *e = readdir(dir)) {
        std::string entry = e->d_name;
        if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0)
            unlinkat(dirfd(dir), e->d_name, 0);
    }
    closedir(dir);
}

// The file that path names once the symbolic links at its end are followed
// (a link in the path's folders is followed by the kernel as it is). A
// dangling link gives the path where the file would be.
std::string LinkTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string to(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = readlink(path.c_str(), &to[0], to.size());
        if (n <= 0 || size_t(n) >= to.size()) break;
        to.resize(size_t(n));
        path = to[0] == '/' ? to : FolderOf(path) + "/" + to;
    }
    return path;
}

// Writes text to a temporary file beside path and renames it over path.
bool ReplaceFile(const std::string &path, const std::string &text, mode_t mode) {
    std::string name = path.substr(path.rfind('/') + 1);
    std::string tmp = FolderOf(path) + "/." + name + ".XXXXXX";
    int fd = mkstemp(&tmp[0]);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    int e = errno;
    if (close(fd) != 0 && ok) ok = false, e = errno;
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false, e = errno;
    if (!ok) {
        unlink(tmp.c_str());
        errno = e;
    }
    return ok;
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file) {
    std::string value;
    if (!LookUp(section, key, file, &value)) return UINT(def);
    UINT n = 0;
    for (size_t i = 0; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = UINT(n * 10 + (value[i] - '0'));
    return n;
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int size, LPCSTR file) {
    if (!buf || size <= 0) return 0;
    std::string value;
    if (!LookUp(section, key, file, &value)) value = def ? def : "";
    return plat::CopyToBuffer(value, buf, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!file) return Fail("(no file)", EINVAL);
    std::string path = ProfilePath(file);
    if (!section || !key) return Fail(path, EINVAL);
    if (!MakeFolders(FolderOf(path))) return Fail(path, errno);
    std::string target = LinkTarget(path);
    std::string folder = FolderOf(target);

    int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) return Fail(path, errno);
    while (flock(lock, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int e = errno;
            close(lock);
            return Fail(path, e);
        }
    }
    RemoveLeftovers(lock, target.substr(target.rfind('/') + 1));
    std::string old, text;
    struct stat st;
    bool whole;
    int error = ReadFile(target, &old, &st, &whole);
    bool exists = error == 0;
    if (error == ENOENT)
        error = 0;  // a new file
    else if (exists && !whole)
        error = EFBIG;  // what lies past the limit would be lost
    else if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        error = errno;  // the rename would replace a file its owner made read-only
    // Any other error: a file that could not be read is never replaced.
    if (!error && (text = Edited(old, section, key, value)).size() > kMaxProfileSize) error = EFBIG;
    if (!error && (exists || value) && !(exists && text == old) &&
        !ReplaceFile(target, text, exists ? st.st_mode & 07777 : 0600))
        error = errno;
    fsync(lock);  // makes the rename itself durable
    close(lock);
    return error ? Fail(path, error) : TRUE;
}

UINT GetLastProfileRead(void) { return g_lastRead; }

int GetLastProfileError(LPSTR buf, int size) { return plat::CopyToBuffer(g_lastError, buf, size); }

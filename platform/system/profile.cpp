// Private profile files (.ini): sections in brackets, "key=value" lines.
//
// A bare file name lives in the user's configuration folder,
// $XDG_CONFIG_HOME/wubrix (or ~/.config/wubrix); a name with a '/' is used as
// it is. Reading takes the file as bytes, whatever they are. Writing edits
// only the bytes of the one line it changes (or the one line it adds), so
// comments, blank lines, line ends and foreign bytes stay as they were, and
// replaces the file atomically: under an exclusive flock on the file's
// folder it reads the file, writes the new content to a temporary file in
// the same folder, syncs it and renames it over the old one. Readers take no
// lock; they see the old file or the new one, never a mix. A file that the
// user may not write is not replaced, though its folder would allow that.
// The temporary file of a writer killed before its rename is removed by the
// next write.
//
// The listing forms of Windows (a NULL section or key) are not supported:
// reads give the default, writes fail with EINVAL.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cp1252.h"
#include "windows.h"

namespace {

std::string LastError;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// ---- Where a profile file lives ----------------------------------------

std::string ConfigFolder() {
    const char *xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/wubrix";
    const char *home = getenv("HOME");
    if (!home || !*home) {
        const passwd *pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "";
    }
    return std::string(home) + "/.config/wubrix";
}

// The file's full path: a bare name in the configuration folder, a relative
// path from the current directory.
std::string ProfilePath(LPCSTR file) {
    std::string path = strchr(file, '/') ? file : ConfigFolder() + "/" + file;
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

// Creates the folder and its missing parents, each mode 0700.
bool MakeFolders(const std::string &folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The whole file; false with errno set when it cannot be read.
bool ReadFile(const std::string &path, std::string *text, struct stat *st) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fstat(fd, st) == 0;
    text->clear();
    char chunk[65536];
    while (ok) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0)
            text->append(chunk, size_t(n));
        else if (n == 0)
            break;
        else if (errno != EINTR)
            ok = false;  // EISDIR for a folder
    }
    int e = errno;
    close(fd);
    errno = e;
    return ok;
}

// ---- The lines of a profile file ---------------------------------------

struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    size_t begin = 0, end = 0, next = 0;  // content [begin, end), line end [end, next)
    size_t nameBegin = 0, nameEnd = 0;    // section or key name, trimmed
    size_t valueBegin = 0, valueEnd = 0;  // the value, trimmed
};

// Splits at LF, CR or CR LF and classifies each line: "[name]" begins a
// section, "name=value" is a key, anything else (";" comments among them)
// is kept and ignored.
std::vector<Line> SplitLines(const std::string &t) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < t.size()) {
        Line l;
        l.begin = pos;
        size_t e = pos;
        while (e < t.size() && t[e] != '\n' && t[e] != '\r') ++e;
        l.end = e;
        l.next = e == t.size() ? e : e + 1 + (t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n');
        pos = l.next;

        size_t s = l.begin;
        while (s < l.end && IsBlank(t[s])) ++s;
        if (s < l.end && t[s] == '[') {
            l.kind = Line::Section;
            size_t close = t.find(']', s + 1);
            l.nameBegin = s + 1;
            l.nameEnd = close < l.end ? close : l.end;
        } else if (s < l.end && t[s] != ';') {
            size_t eq = t.find('=', s);
            if (eq < l.end) {
                l.kind = Line::Key;
                l.nameBegin = s;
                l.nameEnd = eq;
                l.valueBegin = eq + 1;
                l.valueEnd = l.end;
                while (l.valueBegin < l.valueEnd && IsBlank(t[l.valueBegin])) ++l.valueBegin;
                while (l.valueEnd > l.valueBegin &&
                       (IsBlank(t[l.valueEnd - 1]) || t[l.valueEnd - 1] == '\r'))
                    --l.valueEnd;
            }
        }
        while (l.nameBegin < l.nameEnd && IsBlank(t[l.nameBegin])) ++l.nameBegin;
        while (l.nameEnd > l.nameBegin && IsBlank(t[l.nameEnd - 1])) --l.nameEnd;
        lines.push_back(l);
    }
    return lines;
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
        if (plat::AnsiUpperChar(uint8_t(t[l.nameBegin + i])) != plat::AnsiUpperChar(uint8_t(wanted[i])))
            return false;
    return true;
}

// Where a key is, or would go. The first section of that name counts, and
// the first key of that name in it.
struct Place {
    int section = -1;  // the section's header line
    int key = -1;      // the key's line
    int lastKey = -1;  // the section's last key line
};

Place Locate(const std::string &t, const std::vector<Line> &lines, const std::string &section,
             const std::string &key) {
    Place p;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line &l = lines[i];
        if (p.section < 0) {
            if (l.kind == Line::Section && SameName(t, l, section)) p.section = i;
            continue;
        }
        if (l.kind == Line::Section) break;
        if (l.kind != Line::Key) continue;
        p.lastKey = i;
        if (p.key < 0 && SameName(t, l, key)) p.key = i;
    }
    return p;
}

// The value of a key as a C text (a NUL byte in the file ends it); false
// when the file, the section or the key is missing.
bool LookUp(LPCSTR section, LPCSTR key, LPCSTR file, std::string *value) {
    if (!section || !key || !file) return false;
    std::string t;
    struct stat st;
    if (!ReadFile(ProfilePath(file), &t, &st)) return false;
    std::vector<Line> lines = SplitLines(t);
    Place p = Locate(t, lines, Trimmed(section), Trimmed(key));
    if (p.key < 0) return false;
    const Line &l = lines[p.key];
    size_t len = l.valueEnd - l.valueBegin;
    size_t nul = t.find('\0', l.valueBegin);
    if (nul < l.valueEnd) len = nul - l.valueBegin;
    *value = t.substr(l.valueBegin, len);
    return true;
}

// ---- Editing -----------------------------------------------------------

// The line end that new lines get: the file's first, or LF in a file
// without one.
std::string LineEndOf(const std::string &t, const std::vector<Line> &lines) {
    for (const Line &l : lines)
        if (l.next > l.end) return t.substr(l.end, l.next - l.end);
    return "\n";
}

// The file's new content after setting (value non-NULL) or deleting a key.
std::string Edited(const std::string &t, LPCSTR sectionName, LPCSTR keyName, LPCSTR value) {
    std::string section = Trimmed(sectionName), key = Trimmed(keyName);
    std::vector<Line> lines = SplitLines(t);
    Place p = Locate(t, lines, section, key);
    std::string out = t;
    if (p.key >= 0) {
        const Line &l = lines[p.key];
        if (value)
            out.replace(l.valueBegin, l.end - l.valueBegin, value);
        else
            out.erase(l.begin, l.next - l.begin);
        return out;
    }
    if (!value) return out;
    std::string eol = LineEndOf(t, lines);
    std::string entry = key + "=" + value;
    if (p.section >= 0) {
        // After the section's last key, or right under its header.
        const Line &after = lines[p.lastKey >= 0 ? p.lastKey : p.section];
        if (after.next == after.end)  // the file's last line, without a line end
            out.insert(after.next, eol + entry);
        else
            out.insert(after.next, entry + eol);
        return out;
    }
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += eol;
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

BOOL Fail(const std::string &path, int error) {
    LastError = path + ": " + strerror(error);
    return FALSE;
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file) {
    std::string value;
    if (!LookUp(section, key, file, &value)) return UINT(def);
    UINT n = 0;
    for (size_t i = 0; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        n = UINT(n * 10 + (value[i] - '0'));
    return n;
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int size,
                            LPCSTR file) {
    if (!buf || size <= 0) return 0;
    std::string value;
    if (!LookUp(section, key, file, &value)) value = def ? def : "";
    int n = int(value.size()) < size - 1 ? int(value.size()) : size - 1;
    memcpy(buf, value.data(), size_t(n));
    buf[n] = 0;
    return n;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!file) return Fail("(no file)", EINVAL);
    std::string path = ProfilePath(file);
    if (!section || !key) return Fail(path, EINVAL);
    std::string folder = FolderOf(path);
    if (!MakeFolders(folder)) return Fail(path, errno);

    int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) return Fail(path, errno);
    while (flock(lock, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int e = errno;
            close(lock);
            return Fail(path, e);
        }
    }
    RemoveLeftovers(lock, path.substr(path.rfind('/') + 1));
    std::string old;
    struct stat st;
    bool exists = ReadFile(path, &old, &st);
    int e = errno;
    BOOL result = TRUE;
    if (!exists && e != ENOENT) {
        result = Fail(path, e);  // never replace a file that could not be read
    } else if (exists && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        // The rename would replace a file its owner made read-only.
        result = Fail(path, errno);
    } else {
        std::string text = Edited(old, section, key, value);
        if ((exists || value) && !(exists && text == old) &&
            !ReplaceFile(path, text, exists ? st.st_mode & 07777 : 0600))
            result = Fail(path, errno);
    }
    fsync(lock);  // makes the rename itself durable
    close(lock);
    return result;
}

int GetLastProfileError(LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    int n = int(LastError.size()) < size - 1 ? int(LastError.size()) : size - 1;
    memcpy(buf, LastError.data(), size_t(n));
    buf[n] = 0;
    return n;
}

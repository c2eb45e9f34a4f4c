// The profile reader and writer on any bytes as "control.ini".
//
// The input's first three bytes choose a section, a key and a value (names
// of the file itself, with their letter case changed, or the saver's own),
// the rest is the file. Every read of every key must be safe; after a write
// the written key reads back as written, every other key reads as before,
// and every line of the file other than the one written is kept byte for
// byte, its line end included.
#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "windows.h"

namespace {

// ---- A reading of the file of its own, to say what must be kept ----------

// A line: its content [begin, end) and its line end [end, next), which is
// "\n", "\r", "\r\n" or nothing (the last line).
struct Span {
    size_t begin, end, next;
};

// Where the lines begin: after a UTF-8 byte order mark, which is no part
// of the first line.
size_t LinesStart(const std::string &t) { return t.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

std::vector<Span> SplitLines(const std::string &t) {
    std::vector<Span> lines;
    size_t pos = LinesStart(t);
    while (pos < t.size()) {
        size_t e = t.find_first_of("\r\n", pos);
        if (e == std::string::npos) e = t.size();
        size_t next = e == t.size() ? e : e + 1 + (t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n');
        lines.push_back({pos, e, next});
        pos = next;
    }
    return lines;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A section header's name, or a key line's name and where its value begins;
// false for other lines.
bool SectionName(const std::string &line, std::string *name) {
    size_t s = 0;
    while (s < line.size() && Blank(line[s])) ++s;
    if (s == line.size() || line[s] != '[') return false;
    size_t close = line.find(']', s + 1);
    *name = Trim(line.substr(s + 1, (close == std::string::npos ? line.size() : close) - s - 1));
    return true;
}

bool KeyName(const std::string &line, std::string *name, size_t *valueAt = nullptr) {
    size_t s = 0;
    while (s < line.size() && Blank(line[s])) ++s;
    if (s == line.size() || line[s] == '[' || line[s] == ';') return false;
    size_t eq = line.find('=', s);
    if (eq == std::string::npos) return false;
    *name = Trim(line.substr(s, eq - s));
    if (valueAt) {
        *valueAt = eq + 1;
        while (*valueAt < line.size() && Blank(line[*valueAt])) ++*valueAt;
    }
    return true;
}

std::string Content(const std::string &t, const Span &l) { return t.substr(l.begin, l.end - l.begin); }

struct Entry {
    std::string section, key;
};

// Every key line under a section header, in file order.
std::vector<Entry> EntriesOf(const std::string &t) {
    std::vector<Entry> entries;
    std::string section, name;
    bool inSection = false;
    for (const Span &l : SplitLines(t)) {
        std::string line = Content(t, l);
        if (SectionName(line, &name)) {
            section = name;
            inSection = true;
        } else if (inSection && KeyName(line, &name)) {
            entries.push_back({section, name});
        }
    }
    return entries;
}

// Names as a caller passes them (C texts) match trimmed, in ANSI case.
bool SameName(const std::string &a, const std::string &b) {
    return lstrcmpi(Trim(a.c_str()).c_str(), Trim(b.c_str()).c_str()) == 0;
}

bool Usable(const std::string &name) { return name.find('\0') == std::string::npos; }

// Where a write of section/key must act: the first section of that name,
// the first key of that name in it, and the lines of that section.
struct Place {
    int section = -1, key = -1;
    size_t sectionEnd = 0;  // the line after the section's last line
};

Place Locate(const std::string &t, const std::vector<Span> &lines, const std::string &section, const std::string &key) {
    Place p;
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = Content(t, lines[i]);
        if (p.section < 0) {
            if (SectionName(line, &name) && Usable(name) && SameName(name, section)) p.section = int(i);
            continue;
        }
        if (SectionName(line, &name)) {
            p.sectionEnd = i;
            return p;
        }
        if (p.key < 0 && KeyName(line, &name) && Usable(name) && SameName(name, key)) p.key = int(i);
    }
    p.sectionEnd = lines.size();
    return p;
}

// ---- The write the input asks for -----------------------------------------

const char *const kSections[] = {"ScreenSaver", "ScreenSaver.Wubrix", "New Section"};
const char *const kKeys[] = {"Password", "PWProtected", "Speed", "Names", "NewKey"};
const char *const kValues[] = {
    "", "0", "65535", "1", "Y\xe9Q!x~", "two words", "a value that is rather longer than the ones the saver writes"};

// A name from the file (its n-th section or key) or a fixed one, with the
// letter case of some of its letters flipped and sometimes blanks around.
std::string Choose(uint8_t choice, const std::vector<std::string> &fromFile, const char *const *fixed,
                   size_t fixedCount) {
    std::string name;
    if (choice & 1 && !fromFile.empty())
        name = fromFile[(choice >> 1) % fromFile.size()];
    else
        name = fixed[(choice >> 1) % fixedCount];
    for (size_t i = 0; i < name.size(); ++i)
        if ((choice >> 5 & 1) && (i % 2) && isalpha((unsigned char)name[i])) name[i] = char(name[i] ^ 0x20);
    if (choice >> 6 & 1) name = " " + name + "\t";
    return name;
}

std::string Read(const std::string &section, const std::string &key, int size = 4096) {
    std::vector<char> buf(size_t(size) + 1, '#');
    int n = GetPrivateProfileString(section.c_str(), key.c_str(), "\x01", buf.data(), size, "control.ini");
    FUZZ_CHECK(n >= 0 && n < size && buf[size_t(n)] == 0 && strlen(buf.data()) == size_t(n));
    FUZZ_CHECK(buf[size_t(size)] == '#', "wrote past the buffer");
    return buf.data();
}

// Reads every key of the file in the ways the saver does; none may fail.
void ReadEverything(const std::vector<Entry> &entries) {
    for (const Entry &e : entries) {
        std::string whole = Read(e.section, e.key);
        for (int size : {1, 2, 21}) {
            std::string cut = Read(e.section, e.key, size);
            FUZZ_CHECK(cut == whole.substr(0, size_t(size - 1)), "a short read is not a prefix");
        }
        GetPrivateProfileInt(e.section.c_str(), e.key.c_str(), 7, "control.ini");
    }
}

// The file after the write is the file before with one change: the key's
// value replaced after its '=' and blanks, its line removed, or one new
// line "key=value" (with some line end) at a line boundary inside its
// section, or, without the section, the section and the line at the end.
void CheckOnlyTheKeyChanged(const std::string &before, const std::string &after, const std::string &section,
                            const std::string &key, const char *value) {
    const std::vector<Span> lines = SplitLines(before);
    const Place p = Locate(before, lines, section, key);
    if (p.key >= 0) {
        const Span &l = lines[size_t(p.key)];
        std::string name;
        size_t valueAt = 0;
        KeyName(Content(before, l), &name, &valueAt);
        std::string expected = value ? before.substr(0, l.begin + valueAt) + value + before.substr(l.end)
                                     : before.substr(0, l.begin) + before.substr(l.next);
        FUZZ_CHECK(after == expected, "more than the key's line changed");
        return;
    }
    if (!value) {
        FUZZ_CHECK(after == before, "deleting a missing key changed the file");
        return;
    }
    const std::string entry = Trim(key) + "=" + value;
    const bool endsOpen = before.size() > LinesStart(before) && before.back() != '\n' && before.back() != '\r';
    for (const char *eol : {"\n", "\r\n", "\r"}) {
        if (p.section < 0) {
            if (after == before + (endsOpen ? eol : "") + "[" + Trim(section) + "]" + eol + entry + eol) return;
            continue;
        }
        for (size_t i = size_t(p.section); i < p.sectionEnd; ++i) {
            size_t at = lines[i].next;
            if (after == before.substr(0, at) + entry + eol + before.substr(at)) return;
        }
        if (p.sectionEnd == lines.size() && endsOpen && after == before + eol + entry) return;
    }
    FUZZ_CHECK(false, "the new key is not one line inside its section");
}

// A write leaves no temporary file beside the profile file.
void CheckFolderHoldsOnlyTheFile() {
    DIR *dir = opendir((fuzz::ConfigHome() + "/wubrix").c_str());
    FUZZ_CHECK(dir);
    while (dirent *e = readdir(dir)) {
        std::string n = e->d_name;
        FUZZ_CHECK(n == "." || n == ".." || n == "control.ini" || n == "instance.lock", "left %s", n.c_str());
    }
    closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const std::string file(reinterpret_cast<const char *>(data) + 3, size - 3);
    fuzz::WriteWholeFile(fuzz::IniPath(), file);

    const std::vector<Entry> entries = EntriesOf(file);
    ReadEverything(entries);

    std::vector<std::string> sections, keys;
    for (const Entry &e : entries) {
        if (Usable(e.section)) sections.push_back(e.section);
        if (Usable(e.key)) keys.push_back(e.key);
    }
    const std::string section = Choose(data[0], sections, kSections, std::size(kSections));
    const std::string key = Choose(data[1], keys, kKeys, std::size(kKeys));
    const bool remove = data[2] == 0xFF;
    const char *value = remove ? nullptr : kValues[data[2] % std::size(kValues)];

    // What every other key reads as now (the first of each name counts).
    std::vector<std::string> valuesBefore;
    for (const Entry &e : entries) valuesBefore.push_back(Read(e.section, e.key));

    FUZZ_CHECK(WritePrivateProfileString(section.c_str(), key.c_str(), value, "control.ini"), "the write failed");
    CheckFolderHoldsOnlyTheFile();
    CheckOnlyTheKeyChanged(file, fuzz::ReadWholeFile(fuzz::IniPath()), section, key, value);

    if (value) FUZZ_CHECK(Read(section, key) == value, "the key does not read back as written");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        if (SameName(e.section, section) && SameName(e.key, key)) continue;
        FUZZ_CHECK(Read(e.section, e.key) == valuesBefore[i], "[%s] %s changed", e.section.c_str(), e.key.c_str());
    }
    return 0;
}

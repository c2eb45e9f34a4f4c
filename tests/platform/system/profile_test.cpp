// Private profile files: lookup rules, safe reading of any content, writes
// that change one line and replace the file atomically, and the faults
// around them: a writer killed at any moment, writers racing each other,
// files that cannot be written.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

using namespace std::string_literals;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/profile_test.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        root = tmpl;
        chmod(root.c_str(), 0755);
        setenv("XDG_CONFIG_HOME", (root + "/xdg").c_str(), 1);
        folder = root + "/xdg/wubrix";
        ini = folder + "/control.ini";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Put(const std::string &bytes, const std::string &path = "") {
        std::string p = path.empty() ? ini : path;
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Get(const std::string &path = "") {
        std::ifstream in(path.empty() ? ini : path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Str(const char *section, const char *key, const char *def = "<def>", int size = 64) {
        std::vector<char> buf(size_t(size) + 1, '#');
        int n = GetPrivateProfileString(section, key, def, buf.data(), size, "control.ini");
        EXPECT_EQ(n, int(strlen(buf.data())));
        return buf.data();
    }
    UINT Int(const char *section, const char *key, int def = 77) {
        return GetPrivateProfileInt(section, key, def, "control.ini");
    }
    std::string LastError() {
        char buf[512];
        GetLastProfileError(buf, sizeof buf);
        return buf;
    }
    // Closes the pipe that the child processes wait on, so that they start
    // at once, and expects each to end with 0.
    static void StartAndReap(int go[2], const std::vector<pid_t> &children) {
        close(go[0]);
        close(go[1]);
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }

    std::string root, folder, ini;
};

TEST_F(ProfileTest, MissingFileSectionOrKeyGiveTheDefault) {
    EXPECT_EQ(3u, Int("ScreenSaver.Wubrix", "Speed", 3));
    EXPECT_EQ("<def>", Str("ScreenSaver", "Password"));
    EXPECT_EQ("", Str("ScreenSaver", "Password", nullptr));

    Put("[Other]\nSpeed=5\n");
    EXPECT_EQ(3u, Int("ScreenSaver.Wubrix", "Speed", 3));
    Put("[ScreenSaver.Wubrix]\nBass=0\n");
    EXPECT_EQ(1u, Int("ScreenSaver.Wubrix", "Drums", 1));
    EXPECT_EQ(0u, Int("ScreenSaver.Wubrix", "Bass", 1));
    EXPECT_EQ(65535u, Int("ScreenSaver.Wubrix", "Drums", -1));  // the default as a UINT
}

TEST_F(ProfileTest, IntIsTheValuesLeadingDigitsAsAn16BitNumber) {
    struct Case {
        const char *value;
        UINT expected;
    } cases[] = {
        {"0", 0}, {"1", 1},  {"2", 2},  {"65535", 65535}, {"   5", 5},     {"12abc", 12}, {"abc", 0},
        {"", 0},  {"-5", 0}, {"+5", 0}, {"65536", 0},     {"70000", 4464}, {"007", 7},    {"3 4", 3},
    };
    for (const Case &c : cases) {
        Put("[S]\nk=" + std::string(c.value) + "\n");
        EXPECT_EQ(c.expected, Int("S", "k")) << '"' << c.value << '"';
    }
}

TEST_F(ProfileTest, NamesIgnoreCaseAndBlanksValuesLoseOuterBlanks) {
    Put("  [ screensaver.WUBRIX ]  ; trailing words\n"
        "\tsPEED \t=  5\t \n"
        "[\xC9T\xC9]\n"  // ÉTÉ
        "Cl\xC9=\xE9t\xE9  \n");
    EXPECT_EQ(5u, Int("ScreenSaver.Wubrix", "Speed"));
    EXPECT_EQ(5u, Int(" ScreenSaver.Wubrix ", "  Speed\t"));
    EXPECT_EQ("5", Str("SCREENSAVER.wubrix", "speed"));
    EXPECT_EQ("\xE9t\xE9", Str("\xE9t\xE9", "cl\xE9"));  // été / clé in ANSI case
}

TEST_F(ProfileTest, FirstDuplicateSectionAndKeyWin) {
    Put("[A]\nk=first\nk=second\n[a]\nk=third\nonly=later\n");
    EXPECT_EQ("first", Str("A", "k"));
    EXPECT_EQ("<def>", Str("A", "only"));
}

TEST_F(ProfileTest, StringCopiesAtMostSizeMinusOneBytesAsTheyAre) {
    Put("[ScreenSaver]\nPassword=\x91\xA0\xFF\xE9"
        "abc\n");
    EXPECT_EQ(
        "\x91\xA0\xFF\xE9"
        "abc",
        Str("ScreenSaver", "Password"));
    EXPECT_EQ("\x91\xA0\xFF", Str("ScreenSaver", "Password", "", 4));
    EXPECT_EQ("", Str("ScreenSaver", "Password", "", 1));
    EXPECT_EQ("de", Str("ScreenSaver", "Missing", "default", 3));
    char untouched = 'x';
    EXPECT_EQ(0, GetPrivateProfileString("ScreenSaver", "Password", "", &untouched, 0, "control.ini"));
    EXPECT_EQ('x', untouched);
}

TEST_F(ProfileTest, AnyContentReadsSafely) {
    std::string allBytes;
    for (int i = 0; i < 4096; ++i) allBytes.push_back(char((i * 7919) >> 3));
    std::string hugeLine((1 << 20) - 16, 'x');  // the file stays within the 1 MiB read
    struct Case {
        std::string name, content, expected;
    } cases[] = {
        {"binary", allBytes + "\n[S]\nk=v\n", "v"},
        {"NUL bytes", "a\0b=c\n[S\0]\n[S]\nk\0=no\nk=v\0w\n"s, "v"},
        {"megabyte line", "[S]\n" + hugeLine + "\nk=v\n", "v"},
        {"megabyte value", "[S]\nk=" + hugeLine + "\n", std::string(63, 'x')},
        {"CR only", "[S]\rk=v\r", "v"},
        {"CRLF", "[S]\r\nk=v\r\n", "v"},
        {"no final line end", "[S]\nk=v", "v"},
        {"unclosed bracket", "[S\nk=v\n", "v"},
        {"only brackets", "[\n]\n[]\n=\n==\n", "<def>"},
        {"empty", "", "<def>"},
    };
    for (const Case &c : cases) {
        Put(c.content);
        EXPECT_EQ(c.expected, Str("S", "k")) << c.name;
        EXPECT_EQ(77u, Int("T", "k")) << c.name;
    }
}

// What can stand in the file's place: each reads as the default, and the
// read says whether the key was found, missing, or the file unreadable and
// why; a write there fails with the same reason and leaves it as it was.
// A FIFO or a device is never read from, so a read neither blocks nor runs
// on for ever.
TEST_F(ProfileTest, ReadsTellAMissingKeyFromAFileThatCannotBeRead) {
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        UINT status;
        const char *reason;  // "" when no failure is reported
    } cases[] = {
        {"the key", [&](const std::string &) { Put("[S]\nk=5\n"); }, PROFILE_READ_FOUND, ""},
        {"no key", [&](const std::string &) { Put("[S]\nother=5\n"); }, PROFILE_READ_NOKEY, ""},
        {"no file", [](const std::string &) {}, PROFILE_READ_NOFILE, ""},
        {"no folder", [&](const std::string &) { std::filesystem::remove_all(folder); }, PROFILE_READ_NOFILE, ""},
        {"a folder", [](const std::string &p) { std::filesystem::create_directories(p); }, PROFILE_READ_FAILED,
         "Is a directory"},
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); }, PROFILE_READ_FAILED,
         "not a regular file"},
        {"a device", [](const std::string &p) { std::filesystem::create_symlink("/dev/zero", p); }, PROFILE_READ_FAILED,
         "not a regular file"},
        {"a link to a FIFO",
         [&](const std::string &p) {
             ASSERT_EQ(0, mkfifo((root + "/fifo").c_str(), 0600));
             std::filesystem::create_symlink(root + "/fifo", p);
         },
         PROFILE_READ_FAILED, "not a regular file"},
        {"a link loop", [](const std::string &p) { std::filesystem::create_symlink(p, p); }, PROFILE_READ_FAILED,
         "Too many levels of symbolic links"},
    };
    for (const Case &c : cases) {
        std::filesystem::remove_all(ini);
        std::filesystem::remove_all(root + "/fifo");
        std::filesystem::create_directories(folder);
        c.make(ini);
        EXPECT_EQ(c.status == PROFILE_READ_FOUND ? 5u : 77u, Int("S", "k")) << c.name;
        EXPECT_EQ(c.status, GetLastProfileRead()) << c.name;
        EXPECT_EQ(c.status == PROFILE_READ_FOUND ? "5" : "<def>", Str("S", "k")) << c.name;
        EXPECT_EQ(c.status, GetLastProfileRead()) << c.name;
        if (c.status != PROFILE_READ_FAILED) continue;
        EXPECT_EQ(ini + ": " + c.reason, LastError()) << c.name;
        std::filesystem::file_status before = std::filesystem::symlink_status(ini);
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "control.ini")) << c.name;
        EXPECT_EQ(ini + ": " + c.reason, LastError()) << c.name;
        EXPECT_EQ(before.type(), std::filesystem::symlink_status(ini).type()) << c.name;
    }
}

// A file that the user may not read reads as unreadable, not as missing.
TEST_F(ProfileTest, UnreadableFileIsToldFromAMissingOne) {
    Put("[S]\nk=5\n");
    chmod(ini.c_str(), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        bool ok = Int("S", "k") == 77 && GetLastProfileRead() == PROFILE_READ_FAILED &&
                  LastError() == ini + ": Permission denied";
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Only the first MiB of a file is read; a key not found there in a larger
// file may lie beyond, and the read says it could not be made, naming the
// file. A write never grows a file past the limit nor touches a larger
// file, and so never loses what lies beyond.
TEST_F(ProfileTest, FilesAreReadAndWrittenUpToOneMebibyte) {
    const size_t kLimit = 1 << 20;
    auto Filler = [](size_t size) {  // comment lines of that many bytes in all
        std::string f;
        while (f.size() + 64 < size) f += ";" + std::string(62, 'c') + "\n";
        return f + ";" + std::string(size - f.size() - 2, 'c') + "\n";
    };
    struct Case {
        const char *name;
        std::string before;
        UINT read;    // k in section S
        UINT status;  // what the read tells
        bool writes;  // k=7 can be set
    } cases[] = {
        {"key at the end of a 1 MiB file", Filler(kLimit - 8) + "[S]\nk=5\n", 5, PROFILE_READ_FOUND, true},
        {"key past the first MiB", Filler(kLimit) + "[S]\nk=5\n", 77, PROFILE_READ_FAILED, false},
        {"key in the first MiB of a larger file", "[S]\nk=5\n" + Filler(kLimit), 5, PROFILE_READ_FOUND, false},
        {"a write that would grow past 1 MiB", Filler(kLimit - 4) + "[S]\n", 77, PROFILE_READ_NOKEY, false},
        {"a write that keeps the size at 1 MiB", Filler(kLimit - 8) + "[S]\nk=9\n", 9, PROFILE_READ_FOUND, true},
    };
    for (const Case &c : cases) {
        Put(c.before);
        EXPECT_EQ(c.read, Int("S", "k")) << c.name;
        EXPECT_EQ(c.status, GetLastProfileRead()) << c.name;
        if (c.status == PROFILE_READ_FAILED) {
            EXPECT_EQ(ini + ": larger than the 1 MiB that is read of it", LastError()) << c.name;
        }
        EXPECT_EQ(c.writes, bool(WritePrivateProfileString("S", "k", "7", "control.ini"))) << c.name;
        if (c.writes) {
            EXPECT_EQ(7u, Int("S", "k")) << c.name;
            EXPECT_LE(Get().size(), kLimit) << c.name;
        } else {
            EXPECT_EQ(ini + ": File too large", LastError()) << c.name;
            EXPECT_TRUE(Get() == c.before) << c.name << ": the file changed";
        }
    }
}

// A UTF-8 byte order mark at the start is no part of the first line, and a
// write keeps it.
TEST_F(ProfileTest, ByteOrderMarkIsSkippedAndKept) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char *name;
        std::string before;
        UINT read;  // k in section S
        std::string after;
    } cases[] = {
        {"first section", bom + "[S]\nk=5\n", 5, bom + "[S]\nk=7\n"},
        {"CRLF file", bom + "[S]\r\nk=5\r\n", 5, bom + "[S]\r\nk=7\r\n"},
        {"only the mark", bom, 77, bom + "[S]\nk=7\n"},
        {"a mark not at the start", "[T]\n" + bom + "[S]\nk=5\n", 77, "[T]\n" + bom + "[S]\nk=5\n[S]\nk=7\n"},
    };
    for (const Case &c : cases) {
        Put(c.before);
        EXPECT_EQ(c.read, Int("S", "k")) << c.name;
        EXPECT_TRUE(WritePrivateProfileString("S", "k", "7", "control.ini")) << c.name;
        EXPECT_EQ(c.after, Get()) << c.name;
    }
}

// A control.ini that is a symbolic link, as dotfile managers make them,
// stays one: the file it names gets the new text, keeps its mode, and is
// replaced in its own folder; neither folder keeps a temporary file.
TEST_F(ProfileTest, SymbolicLinkIsWrittenThrough) {
    const std::string dots = root + "/dotfiles";
    struct Case {
        const char *name;
        std::string link;    // what control.ini points to
        std::string target;  // the file written
        bool exists;
    } cases[] = {
        {"absolute link", dots + "/wubrix.ini", dots + "/wubrix.ini", true},
        {"relative link", "../../dotfiles/wubrix.ini", dots + "/wubrix.ini", true},
        {"link to a link", dots + "/second", dots + "/wubrix.ini", true},
        {"dangling link", dots + "/new.ini", dots + "/new.ini", false},
    };
    for (const Case &c : cases) {
        std::filesystem::remove_all(dots);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(dots);
        std::filesystem::create_directories(folder);
        if (c.exists) {
            Put("; kept\n[S]\nk=1\n", dots + "/wubrix.ini");
            chmod((dots + "/wubrix.ini").c_str(), 0640);
        }
        std::filesystem::create_symlink("wubrix.ini", dots + "/second");
        std::filesystem::create_symlink(c.link, ini);
        ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", "control.ini")) << c.name << ": " << LastError();
        EXPECT_TRUE(std::filesystem::is_symlink(ini)) << c.name;
        EXPECT_EQ(c.link, std::filesystem::read_symlink(ini).string()) << c.name;
        EXPECT_EQ(c.exists ? "; kept\n[S]\nk=2\n" : "[S]\nk=2\n", Get(c.target)) << c.name;
        struct stat st;
        ASSERT_EQ(0, lstat(c.target.c_str(), &st)) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ(c.exists ? 0640u : 0600u, st.st_mode & 07777) << c.name;
        EXPECT_EQ(2u, Int("S", "k")) << c.name;
        size_t entries = 0;
        for (const std::string &f : {folder, dots})
            for (const auto &e : std::filesystem::directory_iterator(f))
                entries += e.path().filename().string()[0] == '.';
        EXPECT_EQ(0u, entries) << c.name << ": a temporary file was left";
    }
}

TEST_F(ProfileTest, BareNamesLiveInTheConfigFolder) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "xdg", "control.ini"));
    EXPECT_EQ("[S]\nk=xdg\n", Get(root + "/xdg/wubrix/control.ini"));

    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "home", "control.ini"));
    EXPECT_EQ("[S]\nk=home\n", Get(root + "/home/.config/wubrix/control.ini"));

    std::string explicitPath = root + "/elsewhere/my.ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "path", explicitPath.c_str()));
    EXPECT_EQ("[S]\nk=path\n", Get(explicitPath));
    char buf[16];
    GetPrivateProfileString("S", "k", "", buf, sizeof buf, explicitPath.c_str());
    EXPECT_STREQ("path", buf);
}

// Each write changes the one line it must and keeps every other byte.
TEST_F(ProfileTest, WriteChangesOnlyItsLine) {
    struct Case {
        const char *name;
        std::string before;
        const char *section, *key, *value;
        std::string after;
    } cases[] = {
        {"new file", "", "ScreenSaver.Wubrix", "Speed", "3", "[ScreenSaver.Wubrix]\nSpeed=3\n"},
        {"replace in place, CRLF, blanks and case kept", "; comment\r\n[Sec]\r\n  KEY = old  \r\nOther=1\r\n\r\n",
         "sec", "key", "x", "; comment\r\n[Sec]\r\n  KEY = x\r\nOther=1\r\n\r\n"},
        {"new key after the last key, before comments and blank lines", "[A]\nk1=1\n; note\n\n\n[B]\nb=2\n", "A", "k2",
         "2", "[A]\nk1=1\nk2=2\n; note\n\n\n[B]\nb=2\n"},
        {"new key in a section without keys", "[A]\n\n[B]\n", "A", "k", "v", "[A]\nk=v\n\n[B]\n"},
        {"new key after a last line without line end", "[A]\nk1=1", "A", "k2", "v", "[A]\nk1=1\nk2=v"},
        {"new section in a CR-only file", "[A]\rk1=1\r", "B", "x", "v", "[A]\rk1=1\r[B]\rx=v\r"},
        {"new section after a last line without line end", "[A]\r\nk=1", "B", "z", "2", "[A]\r\nk=1\r\n[B]\r\nz=2\r\n"},
        {"foreign bytes elsewhere kept", "\x01\xFF\0junk\n[S]\nPassword=\x91\xE9\n"s, "S", "Password", "\xA0\xFE",
         "\x01\xFF\0junk\n[S]\nPassword=\xA0\xFE\n"s},
        {"only the first duplicate key changes", "[A]\nk=1\nk=2\n[a]\nk=3\n", "a", "K", "9",
         "[A]\nk=9\nk=2\n[a]\nk=3\n"},
        {"delete a key", "[A]\r\nk1=1\r\nk2=2\r\n", "A", "K1", nullptr, "[A]\r\nk2=2\r\n"},
        {"delete a missing key", "[A]\nk2=2\n", "A", "k1", nullptr, "[A]\nk2=2\n"},
        {"empty value", "[A]\nk=old\n", "A", "k", "", "[A]\nk=\n"},
        {"trimmed names written", "", " S ", " k ", "v", "[S]\nk=v\n"},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(ini);
        if (!c.before.empty()) Put(c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "control.ini")) << c.name;
        EXPECT_EQ(c.after, Get()) << c.name;
    }
}

TEST_F(ProfileTest, WrittenValuesReadBack) {
    char buf[32];
    wsprintf(buf, "%u", 65535);
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Wubrix", "Speed", buf, "control.ini"));
    wsprintf(buf, "%u", 0);
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Wubrix", "Bass", buf, "control.ini"));
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "\x91\xFF", "control.ini"));
    EXPECT_EQ(65535u, Int("ScreenSaver.Wubrix", "Speed"));
    EXPECT_EQ(0u, Int("ScreenSaver.Wubrix", "Bass"));
    EXPECT_EQ("\x91\xFF", Str("ScreenSaver", "Password"));
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", nullptr, "control.ini"));
    EXPECT_EQ("<def>", Str("ScreenSaver", "Password"));
    // Deleting from a file that does not exist creates nothing.
    std::filesystem::remove(ini);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, "control.ini"));
    EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(ProfileTest, NewFileIsPrivateExistingKeepsItsModeNoTemporariesLeft) {
    umask(0);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "1", "control.ini"));
    struct stat st;
    ASSERT_EQ(0, stat(ini.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    ASSERT_EQ(0, stat(folder.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 07777);

    chmod(ini.c_str(), 0644);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", "control.ini"));
    ASSERT_EQ(0, stat(ini.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_EQ("[S]\nk=2\n", Get());

    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"control.ini"}, names);
}

// The reason is that of the last failure, whatever failed before it (here a
// read, as when the settings are read and then written in one process).
TEST_F(ProfileTest, FailedWriteIsReportedWithThePath) {
    std::filesystem::create_directories(ini);
    EXPECT_EQ("<def>", Str("S", "k"));
    ASSERT_EQ(ini + ": Is a directory", LastError());

    // A file where a folder should be.
    Put("plain file", root + "/blocker");
    std::string under = root + "/blocker/sub/control.ini";
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", under.c_str()));
    EXPECT_EQ(under + ": Not a directory", LastError());
    char buf[8] = "x";
    EXPECT_EQ(5, GetLastProfileError(buf, 6));  // cut to the buffer
    EXPECT_EQ(root.substr(0, 5), buf);

    // The path is quoted with its control characters escaped: a name cannot
    // end the message's line or send a terminal a command.
    std::string odd = root + "/a\nb\x1b[2J";
    std::filesystem::create_directories(odd);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", odd.c_str()));
    EXPECT_EQ(root + "/a\\nb\\x1b[2J: Is a directory", LastError());
}

// A folder the user may not write: checked as an unprivileged user, since
// root writes anywhere.
TEST_F(ProfileTest, UnwritableFolderIsReportedWithThePath) {
    std::string locked = root + "/locked";
    std::filesystem::create_directories(locked);
    Put("[S]\nk=old\n", locked + "/control.ini");
    chmod(locked.c_str(), 0555);
    std::string file = locked + "/control.ini";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        bool ok = WritePrivateProfileString("S", "k", "new", file.c_str());
        char buf[512];
        GetLastProfileError(buf, sizeof buf);
        _exit(!ok && buf == file + ": Permission denied" ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ("[S]\nk=old\n", Get(file));
    chmod(locked.c_str(), 0755);
}

// Two processes writing different keys at the same time: each
// read-modify-write runs under the lock, so neither loses a key.
TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
    const int kWriters = 2, kKeys = 60;
    int go[2];
    ASSERT_EQ(0, pipe(go));
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char c;
            close(go[1]);
            if (read(go[0], &c, 1) != 0) _exit(2);  // wait until the pipe closes
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                char key[16], value[16];
                wsprintf(key, "W%dK%d", w, k);
                wsprintf(value, "%d", k);
                ok &= WritePrivateProfileString(w ? "Odd" : "Even", key, value, "control.ini") != 0;
            }
            _exit(ok ? 0 : 1);
        }
        pids.push_back(pid);
    }
    StartAndReap(go, pids);
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) {
            char key[16];
            wsprintf(key, "W%dK%d", w, k);
            EXPECT_EQ(UINT(k), Int(w ? "Odd" : "Even", key, 9999)) << key;
        }
}

// ---- Faults: writers killed or racing, files that cannot be written ----------
// The same folder, made at the start: the faults are about writes.
class ProfileFaults : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        std::filesystem::create_directories(folder);
    }

    // Runs body in a child process as an unprivileged user (root writes
    // anywhere); true when it exited with 0.
    template <class Body>
    bool AsNobody(Body body) {
        pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            _exit(body() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// A file as other programs leave it: comments, other sections, CR LF line
// ends, and enough of it that a write takes a while.
std::string SharedFile(const std::string &password) {
    std::string t = "; shared settings\r\n[Desktop]\r\nWallpaper=(None)\r\n\r\n";
    for (int i = 0; i < 2000; ++i)
        t += "[Other" + std::to_string(i) + "]\r\nKey=value of another program, number " + std::to_string(i) + "\r\n";
    t += "[ScreenSaver]\r\nPassword=" + password + "\r\n";
    return t;
}

// A writer killed with SIGKILL at random moments while it rewrites the
// file: every time, the file is whole, either as it was before the write
// or as the write makes it; the next writer is not held up by the killed
// one's lock, and removes the temporary files the killed ones left.
TEST_F(ProfileFaults, WriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const std::string before = SharedFile("OLD-VALUE"), after = SharedFile("new-value");
    // How long one write takes here: the kills land within a few of them.
    Put(after);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        WritePrivateProfileString("ScreenSaver", "Password", i % 2 ? "OLD-VALUE" : "new-value", "control.ini");
    const long writeUs = std::max(
        50L,
        long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() /
             4));
    ASSERT_EQ(before, Get());
    std::mt19937 random(20240601);
    int seenBefore = 0, seenAfter = 0;
    for (int round = 0; round < 150; ++round) {
        int ready[2];
        ASSERT_EQ(0, pipe(ready));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            if (write(ready[1], "x", 1) != 1) _exit(2);
            // Back and forth, so that a kill lands in every part of a write.
            for (bool toNew = Get() == before;; toNew = !toNew)
                WritePrivateProfileString("ScreenSaver", "Password", toNew ? "new-value" : "OLD-VALUE", "control.ini");
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(1, read(ready[0], &c, 1));
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (3 * writeUs)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        std::string now = Get();
        ASSERT_TRUE(now == before || now == after)
            << "round " << round << ": the file is cut or mixed (" << now.size() << " bytes)";
        (now == before ? seenBefore : seenAfter)++;
    }
    // The kills hit writes that had not yet replaced the file and ones that had.
    EXPECT_GT(seenBefore, 0);
    EXPECT_GT(seenAfter, 0);
    EXPECT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "last", "control.ini"));
    EXPECT_EQ(SharedFile("last"), Get());
    // The killed writers' temporary copies are gone with that write.
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    EXPECT_EQ(std::vector<std::string>{"control.ini"}, names);
}

// Two copies of the program writing at once, as a configuration dialog (its
// eight settings, one after the other) and a change-password dialog do,
// while a third program writes keys of its own into the same sections:
// every key of each is there at the end.
TEST_F(ProfileFaults, WritersAtOnceLoseNoKey) {
    Put("[ScreenSaver]\nForeign=1\n[ScreenSaver.Wubrix]\n");
    const char *const settings[] = {"Speed", "PWProtected", "Bass", "Drums", "Wubrix", "Guitar", "Keyboard", "Names"};
    const int kRounds = 40;
    int go[2];
    ASSERT_EQ(0, pipe(go));
    std::vector<pid_t> writers;
    for (int w = 0; w < 3; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0) _exit(2);  // all start when the pipe closes
            bool ok = true;
            for (int r = 0; r < kRounds; ++r) {
                std::string n = std::to_string(r);
                if (w == 0)
                    for (const char *key : settings)
                        ok &= WritePrivateProfileString("ScreenSaver.Wubrix", key, n.c_str(), "control.ini") != 0;
                else if (w == 1)
                    ok &= WritePrivateProfileString("ScreenSaver", "Password", ("pw" + n).c_str(), "control.ini") != 0;
                else
                    ok &= WritePrivateProfileString(r % 2 ? "ScreenSaver" : "ScreenSaver.Wubrix", ("Other" + n).c_str(),
                                                    n.c_str(), "control.ini") != 0;
            }
            _exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    StartAndReap(go, writers);
    char buf[64];
    for (const char *key : settings)
        EXPECT_EQ(UINT(kRounds - 1), GetPrivateProfileInt("ScreenSaver.Wubrix", key, 999, "control.ini")) << key;
    GetPrivateProfileString("ScreenSaver", "Password", "", buf, sizeof buf, "control.ini");
    EXPECT_STREQ(("pw" + std::to_string(kRounds - 1)).c_str(), buf);
    EXPECT_EQ(1u, GetPrivateProfileInt("ScreenSaver", "Foreign", 0, "control.ini"));
    for (int r = 0; r < kRounds; ++r)
        EXPECT_EQ(UINT(r), GetPrivateProfileInt(r % 2 ? "ScreenSaver" : "ScreenSaver.Wubrix",
                                                ("Other" + std::to_string(r)).c_str(), 999, "control.ini"))
            << r;
}

// Files that cannot be written: the write fails, the reason names the file,
// and the file stays as it was.
TEST_F(ProfileFaults, UnwritableFileIsReportedAndKept) {
    const std::string content = "[ScreenSaver]\nPassword=KEPT\n";
    chmod(folder.c_str(), 0777);  // the folder may be written; the file may not

    Put(content);
    chmod(ini.c_str(), 0444);
    EXPECT_TRUE(AsNobody([&] {
        return !WritePrivateProfileString("ScreenSaver", "Password", "changed", "control.ini") &&
               LastError() == ini + ": Permission denied";
    })) << "a read-only control.ini was written";
    EXPECT_EQ(content, Get());

    // A folder where the file should be.
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);
    EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "changed", "control.ini"));
    EXPECT_EQ(ini + ": Is a directory", LastError());
}

}  // namespace

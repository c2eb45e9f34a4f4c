// The lock by which a running saver tells a second one that it runs: where
// it is kept, and that it is never kept where another user could take it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "headless/headless.h"
#include "platform.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace {

namespace fs = std::filesystem;

// True when another open of path cannot take the lock: a copy holds it.
bool Held(const std::string &path) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/instance_lock_test.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        root = tmpl;
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("HOME", (root + "/home").c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
        fs::create_directories(root + "/run");
        chmod((root + "/run").c_str(), 0700);
    }
    void TearDown() override {
        if (started) plat::End();
        fs::remove_all(root);
    }
    // The platform started as run mode starts it; the instance it reports
    // for another copy.
    HINSTANCE StartAsSaver() {
        plat::headless::Configure({});
        HINSTANCE previous = 0;
        plat::Start(plat::headless::Get(), wubrix_res, wubrix_res_size, &previous);
        started = true;
        return previous;
    }
    std::string root;
    bool started = false;
};

TEST_F(InstanceLockTest, KeptInAPrivateFolderOnly) {
    struct Case {
        const char *name;
        std::function<void(const std::string &root)> prepare;
        const char *lock;  // the lock's folder under root, or nullptr for none
        bool said;         // a line on stderr says that a folder was passed over
    } cases[] = {
        {"the runtime folder", [](const std::string &r) { setenv("XDG_RUNTIME_DIR", (r + "/run").c_str(), 1); },
         "/run/wubrix", false},
        {"no runtime folder: beside the profile", [](const std::string &) {}, "/config/wubrix", false},
        {"a runtime folder that is gone",
         [](const std::string &r) { setenv("XDG_RUNTIME_DIR", (r + "/gone").c_str(), 1); }, "/config/wubrix", false},
        {"a folder in the runtime folder that others may write",
         [](const std::string &r) {
             setenv("XDG_RUNTIME_DIR", (r + "/run").c_str(), 1);
             fs::create_directories(r + "/run/wubrix");
             chmod((r + "/run/wubrix").c_str(), 0777);
         },
         "/config/wubrix", true},
        {"a link in the runtime folder",
         [](const std::string &r) {
             setenv("XDG_RUNTIME_DIR", (r + "/run").c_str(), 1);
             fs::create_directories(r + "/elsewhere");
             chmod((r + "/elsewhere").c_str(), 0700);
             fs::create_directory_symlink(r + "/elsewhere", r + "/run/wubrix");
         },
         "/config/wubrix", false},
        {"no configuration folder: the home's", [](const std::string &) { unsetenv("XDG_CONFIG_HOME"); },
         "/home/.config/wubrix", false},
        {"a profile folder that others may write",
         [](const std::string &r) {
             fs::create_directories(r + "/config/wubrix");
             chmod((r + "/config/wubrix").c_str(), 0777);
         },
         nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.prepare(root);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(0, StartAsSaver());
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.said, said.find("is not private to this user") != std::string::npos) << said;
        for (const char *folder : {"/run/wubrix", "/config/wubrix", "/home/.config/wubrix"}) {
            std::string path = root + folder + "/instance.lock";
            EXPECT_EQ(c.lock && std::string(c.lock) == folder, Held(path)) << path;
        }
        if (!c.lock) continue;
        struct stat st;
        ASSERT_EQ(0, lstat((root + c.lock).c_str(), &st));
        EXPECT_EQ(getuid(), st.st_uid);
        EXPECT_EQ(0u, st.st_mode & 077);
    }
}

// A copy holds the lock for as long as it runs; the next start after it
// finds none.
TEST_F(InstanceLockTest, HeldWhileTheCopyRuns) {
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    EXPECT_EQ(0, StartAsSaver());
    std::string path = root + "/run/wubrix/instance.lock";
    EXPECT_TRUE(Held(path));
    plat::End();
    started = false;
    EXPECT_FALSE(Held(path));
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, flock(fd, LOCK_EX | LOCK_NB));  // another copy
    EXPECT_NE(0, StartAsSaver());
    close(fd);
}

// Without a request for another copy the process takes no lock at all, as
// the settings dialog starts the platform.
TEST_F(InstanceLockTest, NotTakenWithoutTheQuestion) {
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    plat::headless::Configure({});
    plat::Start(plat::headless::Get(), wubrix_res, wubrix_res_size, nullptr);
    started = true;
    EXPECT_FALSE(fs::exists(root + "/run/wubrix/instance.lock"));
    HINSTANCE previous = 0;
    plat::Start(plat::headless::Get(), wubrix_res, wubrix_res_size, &previous);  // the saver beside it
    EXPECT_EQ(0, previous);
}

}  // namespace

// The choice of the desktop: WUBRIX_BACKEND by name, else a Wayland
// compositor that answers, else an X display; and the answer of a
// compositor's socket, found as libwayland finds it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "backend/desktop.h"

namespace {

using plat::Desktop;

int Asked = 0;  // how often the compositor was asked
bool Answers() { return ++Asked, true; }
bool Silent() { return ++Asked, false; }

struct DesktopCase {
    const char *name;
    const char *asked;
    bool haveX11;
    bool (*answers)();
    Desktop desktop;
    bool askedCompositor;
    bool complains;
};
void PrintTo(const DesktopCase &c, std::ostream *os) { *os << c.name; }

class ChooseDesktopTest : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(ChooseDesktopTest, TakesTheNameThenTheCompositorThenX) {
    const DesktopCase &c = GetParam();
    std::string complaint = "left over";
    Asked = 0;
    EXPECT_EQ(c.desktop, plat::ChooseDesktop(c.asked, c.haveX11, c.answers, &complaint));
    EXPECT_EQ(c.askedCompositor, Asked == 1);
    if (c.complains)
        EXPECT_EQ(std::string("WUBRIX_BACKEND=") + c.asked + " names no backend (x11, wayland); it is ignored",
                  complaint);
    else
        EXPECT_EQ("", complaint);
}

INSTANTIATE_TEST_SUITE_P(Desktop, ChooseDesktopTest,
                         ::testing::Values(
                             // A Wayland session sets DISPLAY too: the compositor wins.
                             DesktopCase{"SessionWithXwayland", nullptr, true, Answers, Desktop::Wayland, true, false},
                             DesktopCase{"WaylandAlone", nullptr, false, Answers, Desktop::Wayland, true, false},
                             // A WAYLAND_DISPLAY whose compositor has gone counts for nothing.
                             DesktopCase{"StaleWaylandDisplay", nullptr, true, Silent, Desktop::X11, true, false},
                             DesktopCase{"XAlone", "", true, Silent, Desktop::X11, true, false},
                             DesktopCase{"Nothing", nullptr, false, Silent, Desktop::None, true, false},
                             // A name decides without asking the compositor, whatever is there.
                             DesktopCase{"AskedX11", "x11", true, Answers, Desktop::X11, false, false},
                             DesktopCase{"AskedX11WithoutDisplay", "x11", false, Answers, Desktop::X11, false, false},
                             DesktopCase{"AskedWayland", "wayland", true, Silent, Desktop::Wayland, false, false},
                             // Any other name is said and ignored; names are SDL's, in lower case.
                             DesktopCase{"UnknownName", "sdl", true, Answers, Desktop::Wayland, true, true},
                             DesktopCase{"UpperCase", "X11", true, Silent, Desktop::X11, true, true},
                             DesktopCase{"Prefix", "way", false, Silent, Desktop::None, true, true}),
                         [](const ::testing::TestParamInfo<DesktopCase> &info) {
                             return std::string(info.param.name);
                         });

// A folder of the test's own with a socket in it that listens, or one
// whose listener has closed (a compositor that ended without removing it).
class WaylandAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/wubrix-desktop-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        dir = folder;
        listening = Listen("wayland-1");
        ASSERT_GE(listening, 0);
        const int closed = Listen("wayland-gone");
        ASSERT_GE(closed, 0);
        close(closed);
    }
    void TearDown() override {
        close(listening);
        unlink((dir + "/wayland-1").c_str());
        unlink((dir + "/wayland-gone").c_str());
        rmdir(dir.c_str());
    }
    int Listen(const char *name) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::string path = dir + "/" + name;
        path.copy(a.sun_path, sizeof a.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 4) != 0) return -1;
        return fd;
    }
    std::string dir;
    int listening = -1;
};

TEST_F(WaylandAnswersTest, FindsTheSocketAsLibwaylandDoes) {
    EXPECT_TRUE(plat::WaylandAnswers("wayland-1", dir.c_str()));
    EXPECT_TRUE(plat::WaylandAnswers((dir + "/wayland-1").c_str(), nullptr));  // an absolute path
    EXPECT_TRUE(plat::WaylandAnswers((dir + "/wayland-1").c_str(), "/nowhere"));
}

TEST_F(WaylandAnswersTest, NoCompositorThere) {
    EXPECT_FALSE(plat::WaylandAnswers("wayland-gone", dir.c_str()));  // a socket nobody listens on
    EXPECT_FALSE(plat::WaylandAnswers("wayland-9", dir.c_str()));     // no socket
    EXPECT_FALSE(plat::WaylandAnswers("wayland-1", nullptr));         // a name without a folder
    EXPECT_FALSE(plat::WaylandAnswers("wayland-1", ""));
    EXPECT_FALSE(plat::WaylandAnswers("", dir.c_str()));
    EXPECT_FALSE(plat::WaylandAnswers(nullptr, dir.c_str()));
    EXPECT_FALSE(plat::WaylandAnswers(std::string(200, 'w').c_str(), dir.c_str()));  // longer than a socket's path
    EXPECT_FALSE(plat::WaylandAnswers(dir.c_str(), nullptr));                        // a folder, not a socket
}

}  // namespace

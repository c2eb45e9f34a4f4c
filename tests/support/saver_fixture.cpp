#include "support/saver_fixture.h"
#include "support/globals/saver_globals.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "band/band.h"
#include "password/password.h"
#include "platform.h"
#include "settings/settings.h"
#include "shell/shell.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

void SaverFixture::SetUp() {
    char tmpl[] = "/tmp/wubrix-test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    setenv("HOME", folder_.c_str(), 1);
    ZeroSaverGlobals();
}

void SaverFixture::TearDown() {
    if (started_) plat::End();
    std::string command = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

std::string SaverFixture::ProfilePath() const { return folder_ + "/wubrix/control.ini"; }

void SaverFixture::WriteProfile(const std::string &text) {
    std::string command = "mkdir -p '" + folder_ + "/wubrix'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ofstream(ProfilePath(), std::ios::binary) << text;
}

std::string SaverFixture::ReadProfile() const {
    std::ifstream in(ProfilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool SaverFixture::ProfileExists() const { return access(ProfilePath().c_str(), F_OK) == 0; }

void SaverFixture::Start(int width, int height, long wallSeconds, int pointerX, int pointerY) {
    plat::headless::Config config;
    config.width = width;
    config.height = height;
    config.wallSeconds = wallSeconds;
    config.pointerX = pointerX < 0 ? width / 2 : pointerX;
    config.pointerY = pointerY < 0 ? height / 2 : pointerY;
    Start(config);
}

void SaverFixture::Start(plat::headless::Config config) {
    config.startMs = kStartMs;
    plat::headless::Configure(config);
    HINSTANCE previous = 0;
    instance_ = plat::Start(plat::headless::Get(), wubrix_res, wubrix_res_size, &previous);
    started_ = true;
}

int SaverFixture::Run(const char *commandLine) {
    char line[128];
    lstrcpy(line, commandLine);
    int result = SaverMain(instance_, 0, line, SW_SHOWNORMAL);
    endTime_ = plat::headless::Now();
    EXPECT_EQ(actionsRun_, actionsScheduled_) << "the run ended before every scheduled action";
    return result;
}

void SaverFixture::At(uint32_t ms, std::function<void()> action) {
    actionsScheduled_++;
    plat::headless::At(ms, [this, action = std::move(action)] {
        actionsRun_++;
        action();
    });
}

void SaverFixture::Deadline(uint32_t ms) {
    plat::headless::At(ms, [this] {
        deadlineReached_ = true;
        if (IsWindow(MainSaverWindow))
            PostMessage(MainSaverWindow, WM_CLOSE, 0, 0);
        else if (HWND active = GetActiveWindow())
            PostMessage(active, WM_COMMAND, IDCANCEL, 0);
    });
}

std::string SaverSection(const std::string &lines) { return "[ScreenSaver.Wubrix]\n" + lines; }

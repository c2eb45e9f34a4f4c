// A saver run on the headless backend: a private profile folder, the
// platform started on a screen of a given size and wall clock, SaverMain
// run with a command line, and a deadline that ends a run that would go on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "headless/headless.h"
#include "windows.h"

class SaverFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // control.ini in the private profile folder.
    std::string ProfilePath() const;
    void WriteProfile(const std::string &text);
    std::string ReadProfile() const;  // empty when there is none
    bool ProfileExists() const;

    // Starts the platform headless with the pointer at (pointerX, pointerY),
    // the centre of the screen when not given.
    void Start(int width = 640, int height = 480, long wallSeconds = 1000, int pointerX = -1, int pointerY = -1);
    // Starts it on a backend configured so (the start time is kStartMs).
    void Start(plat::headless::Config config);
    // SaverMain with the module's instance and no other copy running;
    // EndTime() is the virtual time at which it returned.
    int Run(const char *commandLine);
    uint32_t EndTime() const { return endTime_; }
    // Runs action at virtual time ms while the program waits. Run() fails
    // the test when one of these did not run before SaverMain returned.
    void At(uint32_t ms, std::function<void()> action);
    // At ms, ends a run that is still going (the saver window is closed, a
    // dialog is cancelled); DeadlineReached() tells whether it had to.
    void Deadline(uint32_t ms);
    bool DeadlineReached() const { return deadlineReached_; }
    // The virtual time at which the platform started and the saver window
    // was created; its timer ticks every 55 ms from then on.
    static constexpr uint32_t kStartMs = 1000;
    static constexpr uint32_t kTickMs = 55;
    // A moment just after the given tick (1 for the first) has been drawn.
    static uint32_t AfterTick(int tick) { return kStartMs + tick * kTickMs + 5; }

    HINSTANCE instance_ = 0;

private:
    std::string folder_;
    bool started_ = false;
    bool deadlineReached_ = false;
    int actionsScheduled_ = 0, actionsRun_ = 0;
    uint32_t endTime_ = 0;
};

// The section text as a profile line block: "[ScreenSaver.Wubrix]\n" + lines.
std::string SaverSection(const std::string &lines);

// Records what windows receive, for tests that check the order of messages.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace testsupport {

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Logged &o) const {
        return hwnd == o.hwnd && msg == o.msg && wParam == o.wParam && lParam == o.lParam;
    }
};

// Wraps a window's procedure: every message the window receives is logged
// (when its number is among the watched ones, or all when none are given)
// and then passed on.
class MessageLog {
public:
    explicit MessageLog(std::vector<UINT> watched = {});
    ~MessageLog();
    void Watch(HWND hwnd);
    const std::vector<Logged> &Entries() const { return entries_; }
    std::vector<UINT> Messages(HWND hwnd = 0) const;  // just the numbers, of one window or all
    void Clear() { entries_.clear(); }
    void SetWatched(std::vector<UINT> watched) { watched_ = std::move(watched); }
    // Logs a message into the current log, as Watch does, without passing it
    // on: for a class's own procedure, which sees creation messages too.
    static void Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    std::vector<UINT> watched_;
    std::vector<Logged> entries_;
};

}  // namespace testsupport

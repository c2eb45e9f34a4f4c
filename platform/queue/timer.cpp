// Timers on the backend's clock. Like Windows 3.1 they tick at the pace of
// the system clock, about every 55 ms, whatever finer interval is asked; a
// timer that falls behind does not pile up messages. Due times are
// compared across the clock's wrap.
#include <algorithm>
#include <vector>

#include "platform.h"
#include "queue/queue_shared.h"
#include "testing.h"

namespace plat {

namespace {
uint32_t g_clockTick = 55;         // ms, the system clock of Windows 3.1
constexpr size_t kMaxTimers = 32;  // the system-wide limit of Windows 3.1

struct Timer {
    HWND hwnd;
    UINT id;
    uint32_t interval;
    uint32_t due;
    TIMERPROC proc;
};
std::vector<Timer> g_timers;
int g_failNext;

uint32_t Pace(UINT elapse) {
    uint32_t ticks = (elapse + g_clockTick - 1) / g_clockTick;
    return std::max<uint32_t>(1, ticks) * g_clockTick;
}
}  // namespace

void SetClockTick(uint32_t ms) { g_clockTick = std::max<uint32_t>(1, ms); }

bool NextTimerDue(uint32_t *due) {
    if (g_timers.empty()) return false;
    *due = g_timers.front().due;
    for (const Timer &t : g_timers)
        if (TimeBefore(t.due, *due)) *due = t.due;
    return true;
}

bool TakeDueTimer(uint32_t now, MSG *msg, HWND filter) {
    Timer *best = nullptr;
    for (Timer &t : g_timers) {
        if (TimeBefore(now, t.due)) continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
        if (!best || TimeBefore(t.due, best->due)) best = &t;
    }
    if (!best) return false;
    best->due = now + best->interval;
    *msg = MSG{best->hwnd, WM_TIMER, (WPARAM)best->id, best->proc ? 1 : 0, now, {}};
    return true;
}

TIMERPROC TimerProcFor(HWND hwnd, UINT id) {
    for (const Timer &t : g_timers)
        if (t.hwnd == hwnd && t.id == id) return t.proc;
    return nullptr;
}

void KillWindowTimers(HWND hwnd) {
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [hwnd](const Timer &t) { return t.hwnd == hwnd; }),
                   g_timers.end());
}

void ResetTimers() {
    g_timers.clear();
    g_failNext = 0;
}

namespace test {
void FailSetTimer(int count) { g_failNext = count; }
int LiveTimers() { return (int)g_timers.size(); }
}  // namespace test

}  // namespace plat

using namespace plat;

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    if (g_failNext > 0) {
        --g_failNext;
        return 0;
    }
    if (hwnd && !GetWin(hwnd)) return 0;
    uint32_t now = CurrentBackend() ? CurrentBackend()->now() : 0;
    for (Timer &t : g_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = Pace(elapse);
            t.due = now + t.interval;
            t.proc = proc;
            return id ? id : 1;
        }
    }
    if (g_timers.size() >= kMaxTimers) return 0;
    g_timers.push_back(Timer{hwnd, id, Pace(elapse), now + Pace(elapse), proc});
    return id ? id : 1;
}

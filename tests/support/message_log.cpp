#include "support/message_log.h"

#include <algorithm>
#include <map>

#include "windows.h"

namespace testsupport {

namespace {
std::map<HWND, WNDPROC> g_original;
MessageLog *g_current;
}  // namespace

MessageLog::MessageLog(std::vector<UINT> watched) : watched_(std::move(watched)) { g_current = this; }

MessageLog::~MessageLog() {
    if (g_current == this) g_current = nullptr;
}

void MessageLog::Watch(HWND hwnd) {
    if (g_original.count(hwnd)) return;
    g_original[hwnd] = (WNDPROC)GetFarProc(SetWindowLong(hwnd, GWL_WNDPROC, GetProcFarAddress((FARPROC)Proc)));
}

std::vector<UINT> MessageLog::Messages(HWND hwnd) const {
    std::vector<UINT> v;
    for (const Logged &e : entries_)
        if (!hwnd || e.hwnd == hwnd) v.push_back(e.msg);
    return v;
}

void MessageLog::Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_current && (g_current->watched_.empty() || std::find(g_current->watched_.begin(), g_current->watched_.end(),
                                                               msg) != g_current->watched_.end()))
        g_current->entries_.push_back(Logged{hwnd, msg, wParam, lParam});
}

LRESULT CALLBACK MessageLog::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Record(hwnd, msg, wParam, lParam);
    WNDPROC original = g_original[hwnd];
    LRESULT r = original ? original(hwnd, msg, wParam, lParam) : 0;
    if (msg == WM_NCDESTROY) g_original.erase(hwnd);
    return r;
}

}  // namespace testsupport

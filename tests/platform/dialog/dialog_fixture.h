// The dialog manager tests' set-up: a recording dialog procedure, scripted
// steps, templates made in memory, and a plain owner window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_private.h"
#include "headless/headless.h"
#include "platform.h"
#include "system/resource.h"
#include "windows.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace dialog_test {

namespace headless = plat::headless;
namespace res = plat::res;

// Posted to a dialog of the tests: ends it with wParam.
inline constexpr UINT kEnd = WM_USER + 100;

struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool visible;
};

inline HWND g_dlg;
inline std::vector<Received> g_received;
inline std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> g_handler;

// Records what the dialog procedure is given, then lets the test's handler
// decide; kEnd ends the box.
inline BOOL CALLBACK RecordingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) g_dlg = dlg;
    g_received.push_back({msg, wParam, lParam, IsWindowVisible(dlg) != 0});
    if (msg == kEnd) {
        EndDialog(dlg, wParam);
        return TRUE;
    }
    return g_handler ? g_handler(dlg, msg, wParam, lParam) : FALSE;
}

// The ids of the clicks the dialog received (edit fields' notifications left out).
inline std::vector<WPARAM> Commands() {
    std::vector<WPARAM> ids;
    for (const Received &r : g_received)
        if (r.msg == WM_COMMAND && HIWORD(r.lParam) == BN_CLICKED) ids.push_back(r.wParam);
    return ids;
}

// Steps run one after another, 100 ms apart, once the dialog is waiting.
inline void Script(std::vector<std::function<void()>> steps) {
    uint32_t at = 100;
    for (auto &step : steps) {
        headless::After(at, step);
        at += 100;
    }
}

inline std::function<void()> Press(uint16_t vk, unsigned mods = 0, const char *text = nullptr) {
    return [=] { headless::Key(vk, mods, text); };
}

// Posts a message from a step. The backend wakes the loop only for input,
// so a pointer event that moves nothing goes with it.
inline void PostAndWake(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PostMessage(wnd, msg, wParam, lParam);
    int x, y;
    headless::Pointer(&x, &y);
    headless::MoveMouse(x, y);
}

inline std::function<void()> EndWith(int result) {
    return [=] { PostAndWake(g_dlg, kEnd, result, 0); };
}

inline int FocusId() { return GetDlgCtrlID(GetFocus()); }

inline res::DialogItem Item(const char *cls, const char *text, DWORD style, WORD id, short y = 0) {
    res::DialogItem item;
    item.className = cls;
    item.text = text;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.id = id;
    item.x = 4;
    item.y = y;
    item.cx = 60;
    item.cy = 12;
    return item;
}

inline res::DialogTemplate Template(std::vector<res::DialogItem> items,
                                    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) {
    res::DialogTemplate t;
    t.style = style | DS_SETFONT;
    t.x = 10;
    t.y = 10;
    t.cx = 160;
    t.cy = 100;
    t.caption = "Test";
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    t.items = std::move(items);
    return t;
}

// A plain top-level window to own dialogs and count its timer ticks.
inline int g_ticks;
inline LRESULT CALLBACK PlainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) ++g_ticks;
    return DefWindowProc(wnd, msg, wParam, lParam);
}

inline void RegisterPlainClass() {
    WNDCLASS wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "DialogTestPlain";
    RegisterClass(&wc);
}

inline HWND CreatePlainWindow(int x = 40, int y = 30) {
    return CreateWindow("DialogTestPlain", "owner", WS_POPUP | WS_VISIBLE | WS_CAPTION, x, y, 400, 300, 0, 0, 0,
                        nullptr);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Configure({});
        inst = plat::Start(headless::Get(), wubrix_res, wubrix_res_size, &previous);
        RegisterPlainClass();
        g_dlg = 0;
        g_received.clear();
        g_handler = nullptr;
    }
    void TearDown() override {
        EXPECT_FALSE(headless::BlockedForever());
        plat::End();
    }
    int Run(const res::DialogTemplate &t, HWND owner = 0, LPARAM param = 0) {
        return plat::dlg::RunModal(inst, t, owner, RecordingProc, param, MSGF_DIALOGBOX);
    }
    int RunResource(int id, HWND owner = 0) { return DialogBox(inst, MAKEINTRESOURCE(id), owner, RecordingProc); }
    HINSTANCE inst = 0, previous = 0;
};

}  // namespace dialog_test

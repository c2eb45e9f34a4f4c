// What the password dialog tests share: the saver's fixture started on a
// 640 x 480 screen with the module's real resources and the saver's texts
// loaded, scheduled steps of a dialog's run, and small readers of dialogs.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "password/password.h"
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "support/saver_fixture.h"

namespace hl = plat::headless;

class PasswordDialogTest : public SaverFixture {
protected:
    void SetUp() override {
        SaverFixture::SetUp();
        Start(640, 480);
        MainInstance = instance_;
        LoadSaverTexts();
        owner = MakeOwner();
        ASSERT_TRUE(owner);
    }

    static std::string Encoded(std::string text) {
        EncodePassword(&text[0]);
        return text;
    }

    // The text with the letter case of a to z swapped.
    static std::string OtherCase(std::string text) {
        for (char &c : text) {
            if (c >= 'a' && c <= 'z')
                c -= 'a' - 'A';
            else if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
        }
        return text;
    }

    static void StorePassword(const std::string &encoded) {
        ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", encoded.c_str(), "control.ini"));
    }

    // The stored value, or "<none>" when there is no key.
    static std::string StoredValue() {
        char buf[64];
        GetPrivateProfileString("ScreenSaver", "Password", "<none>", buf, sizeof buf, "control.ini");
        return buf;
    }

    static std::string Text(HWND hwnd) {
        char buf[512];
        GetWindowText(hwnd, buf, sizeof buf);
        return buf;
    }

    static std::string ItemText(HWND dialog, int id) {
        char buf[512];
        GetDlgItemText(dialog, id, buf, sizeof buf);
        return buf;
    }

    // The texts of a window's children, in order.
    static std::vector<std::string> ChildTexts(HWND hwnd) {
        std::vector<std::string> texts;
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            texts.push_back(Text(child));
        return texts;
    }

    static bool HasChildText(HWND hwnd, const std::string &text) {
        for (const std::string &t : ChildTexts(hwnd))
            if (t == text) return true;
        return false;
    }

    static void ClickItem(HWND dialog, int id) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        hl::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // Schedules the steps of a dialog's run 50 ms apart, from 50 ms on.
    void Steps(std::vector<std::function<void()>> steps) {
        uint32_t t = 50;
        stepsScheduled += (int)steps.size();
        for (auto &step : steps) {
            hl::After(t, [this, step] {
                ++stepsRun;
                step();
            });
            t += 50;
        }
    }

    // Runs a dialog box whose steps are scheduled and checks that every
    // step ran, so that a dialog that ended too early cannot skip checks.
    int RunSteps(int templateId, DLGPROC proc) {
        int result = DialogBox(MainInstance, MAKEINTRESOURCE(templateId), owner, proc);
        EXPECT_EQ(stepsRun, stepsScheduled) << "the dialog ended before all its steps ran";
        EXPECT_FALSE(hl::BlockedForever());
        return result;
    }

    // The id of the default button, as the dialog manager tells it.
    static int DefaultId(HWND dialog) { return LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)); }

    // A plain top-level window that owns the dialog under test, as the
    // saver window or the configuration dialog would.
    static HWND MakeOwner() {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = MainInstance;
        wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
        wc.lpszClassName = "PasswordTestOwner";
        RegisterClass(&wc);
        return CreateWindowEx(0, "PasswordTestOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, MainInstance,
                              nullptr);
    }

    HWND owner = 0;
    int stepsScheduled = 0, stepsRun = 0;
};

// The dialogs' writes of control.ini: a write that fails is shown to the
// user with the file's name and the dialog stays open, nothing being taken
// for saved; a new control.ini is readable by its owner only, whatever the
// umask, and an existing one keeps its permissions.
class DialogWrites : public PasswordDialogTest {
protected:
    void SetUp() override {
        PasswordDialogTest::SetUp();
        // SaverMain's part: the saver's section, where the settings go.
        LoadString(MainInstance, IDS_SAVERSECTION, SaverTexts.SaverSection, sizeof SaverTexts.SaverSection);
    }
    // Makes the profile's folder a plain file, so that no write can make
    // control.ini, root's included; returns the path the error names.
    std::string BlockTheFolder() {
        std::string folder = ProfilePath().substr(0, ProfilePath().rfind('/'));
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "not a folder";
        return ProfilePath();
    }
    // The message box that is up: its text, then Enter to dismiss it.
    static std::string TakeMessageBox(HWND under) {
        HWND box = GetActiveWindow();
        std::string all;
        if (box == under) return all;
        for (const std::string &t : ChildTexts(box)) all += t + "|";
        hl::Key(VK_RETURN);
        return all;
    }
    static mode_t ModeOf(const std::string &path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
};

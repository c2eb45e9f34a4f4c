// MessageBox on the headless backend: the result of each key per button
// set, the layout of the box, and its modal loop over the owner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "platform.h"
#include "windows.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace headless = plat::headless;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Configure({});
        plat::Start(headless::Get(), wubrix_res, wubrix_res_size, &previous);
    }
    void TearDown() override {
        EXPECT_FALSE(headless::BlockedForever());
        plat::End();
    }
    HINSTANCE previous = 0;
};

struct Stroke {
    uint16_t vk;
    unsigned mods;
    const char *text;
};

constexpr Stroke kEnter = {VK_RETURN, 0, nullptr};
constexpr Stroke kEsc = {VK_ESCAPE, 0, nullptr};
constexpr Stroke kTab = {VK_TAB, 0, nullptr};
constexpr Stroke kAltF4 = {VK_F4, plat::MOD_ALT, nullptr};

// The keys go one by one, 100 ms apart; before each key after the first the
// box must still be up.
int RunBox(UINT type, std::vector<Stroke> keys, std::vector<bool> *upBeforeKey) {
    uint32_t at = 100;
    for (size_t i = 0; i < keys.size(); ++i) {
        Stroke k = keys[i];
        headless::After(at, [=] {
            if (i > 0) upBeforeKey->push_back(GetActiveWindow() != 0);
            headless::Key(k.vk, k.mods, k.text);
        });
        at += 100;
    }
    return MessageBox(0, "Text", "Caption", type);
}

TEST_F(MessageBoxTest, KeysGiveTheResultOfTheirButton) {
    struct Case {
        const char *name;
        UINT type;
        std::vector<Stroke> keys;  // every key but the last does nothing
        int result;
    };
    const Case cases[] = {
        {"OK: Enter", MB_OK, {kEnter}, IDOK},
        {"OK: Esc", MB_OK, {kEsc}, IDOK},
        {"OK/Cancel: Enter", MB_OKCANCEL, {kEnter}, IDOK},
        {"OK/Cancel: Esc", MB_OKCANCEL, {kEsc}, IDCANCEL},
        {"OK/Cancel, second default: Enter", MB_OKCANCEL | MB_DEFBUTTON2, {kEnter}, IDCANCEL},
        {"OK/Cancel: Tab moves the default with the focus", MB_OKCANCEL, {kTab, kEnter}, IDCANCEL},
        {"OK/Cancel: Alt+F4", MB_OKCANCEL, {kAltF4}, IDCANCEL},
        {"Yes/No: Enter", MB_YESNO, {kEnter}, IDYES},
        {"Yes/No, second default: Enter", MB_YESNO | MB_DEFBUTTON2, {kEnter}, IDNO},
        {"Yes/No: Esc and Alt+F4 do nothing", MB_YESNO, {kEsc, kAltF4, kEnter}, IDYES},
        {"Yes/No: Alt+N", MB_YESNO, {{'N', plat::MOD_ALT, "n"}}, IDNO},
        {"Yes/No/Cancel, third default: Enter", MB_YESNOCANCEL | MB_DEFBUTTON3, {kEnter}, IDCANCEL},
        {"Yes/No/Cancel: Esc", MB_YESNOCANCEL, {kEsc}, IDCANCEL},
        {"Abort/Retry/Ignore: Esc does nothing", MB_ABORTRETRYIGNORE, {kEsc, kEnter}, IDABORT},
        {"Abort/Retry/Ignore: R", MB_ABORTRETRYIGNORE, {{'R', 0, "r"}}, IDRETRY},
        {"Abort/Retry/Ignore, third default: Enter", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {kEnter}, IDIGNORE},
        {"Retry/Cancel: Enter", MB_RETRYCANCEL, {kEnter}, IDRETRY},
        {"Retry/Cancel: Esc", MB_RETRYCANCEL, {kEsc}, IDCANCEL},
        {"Two buttons, third default: the first", MB_YESNO | MB_DEFBUTTON3, {kEnter}, IDYES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> up;
        EXPECT_EQ(RunBox(c.type, c.keys, &up), c.result);
        EXPECT_EQ(up, std::vector<bool>(c.keys.size() - 1, true));
    }
}

struct Child {
    HWND hwnd;
    std::string cls, text;
    DWORD style;
    RECT rect;  // in the box's client coordinates
};

std::vector<Child> Children(HWND box) {
    std::vector<Child> children;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        Child child{c, "", "", (DWORD)GetWindowLong(c, GWL_STYLE), {}};
        char buf[256];
        GetClassName(c, buf, sizeof buf);
        child.cls = buf;
        GetWindowText(c, buf, sizeof buf);
        child.text = buf;
        GetWindowRect(c, &child.rect);
        POINT tl = {child.rect.left, child.rect.top}, br = {child.rect.right, child.rect.bottom};
        ScreenToClient(box, &tl);
        ScreenToClient(box, &br);
        child.rect = {tl.x, tl.y, br.x, br.y};
        children.push_back(child);
    }
    return children;
}

// The box as it stands on the screen: icon left of the word-wrapped text,
// one row of equal buttons centred below both, the whole box centred.
TEST_F(MessageBoxTest, LayoutOfTheBox) {
    const char *text =
        "The first line.\n\nAnd a third line that runs on for a good while, long "
        "enough that it must wrap at least once within the width of the box.";
    RECT window = {}, client = {};
    std::string caption;
    std::vector<Child> children;
    int focusId = 0;
    headless::After(100, [&] {
        HWND box = GetActiveWindow();
        GetWindowRect(box, &window);
        GetClientRect(box, &client);
        char buf[64];
        GetWindowText(box, buf, sizeof buf);
        caption = buf;
        children = Children(box);
        focusId = GetDlgCtrlID(GetFocus());
        headless::Key(VK_ESCAPE);
    });
    int beeps = headless::Beeps();
    EXPECT_EQ(MessageBox(0, text, "Question", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(headless::Beeps(), beeps + 1);

    EXPECT_EQ(caption, "Question");
    EXPECT_NEAR((window.left + window.right) / 2, 320, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, 240, 1);
    EXPECT_EQ(focusId, IDNO);

    ASSERT_EQ(children.size(), 5u);
    const Child &icon = children[0], &label = children[1];
    EXPECT_EQ(icon.cls, "STATIC");
    EXPECT_EQ(icon.style & 0x0F, (DWORD)SS_ICON);
    EXPECT_EQ(label.text, text);
    EXPECT_LE(icon.rect.right, label.rect.left);
    // Word-wrapped: the two given lines, the empty one, and at least one more.
    LONG units = GetDialogBaseUnits();
    EXPECT_GE(label.rect.bottom - label.rect.top, 4 * HIWORD(units));
    EXPECT_LE(label.rect.right - label.rect.left, 640 * 5 / 8);

    const char *labels[] = {"&Yes", "&No", "Cancel"};
    int row = children[2].rect.top;
    for (int i = 0; i < 3; ++i) {
        const Child &b = children[2 + i];
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(b.cls, "BUTTON");
        EXPECT_EQ(b.text, labels[i]);
        EXPECT_EQ(b.rect.top, row);
        EXPECT_EQ(b.rect.right - b.rect.left, MulDiv(40, LOWORD(units), 4));
        EXPECT_EQ(b.rect.bottom - b.rect.top, MulDiv(14, HIWORD(units), 8));
        EXPECT_EQ(b.style & 0x0F, i == 1 ? (DWORD)BS_DEFPUSHBUTTON : (DWORD)BS_PUSHBUTTON);
    }
    EXPECT_GE(row, label.rect.bottom);
    EXPECT_GE(row, icon.rect.bottom);
    EXPECT_NEAR(children[2].rect.left, client.right - children[4].rect.right, 1);
    EXPECT_LT(children[4].rect.bottom, client.bottom);
}

TEST_F(MessageBoxTest, WithoutIconOrCaption) {
    std::string caption;
    size_t children = 0;
    headless::After(100, [&] {
        HWND box = GetActiveWindow();
        char buf[64];
        GetWindowText(box, buf, sizeof buf);
        caption = buf;
        children = Children(box).size();
        headless::Key(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(0, "Plain", nullptr, MB_OK), IDOK);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(children, 2u);  // the text and OK
}

// Modal over its owner: the owner is disabled while the box runs and gets
// the activation back; the loop calls the message filter with
// MSGF_MESSAGEBOX.
std::vector<int> g_codes;
LRESULT CALLBACK RecordCode(int code, WPARAM, LPARAM) {
    g_codes.push_back(code);
    return 0;
}

LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(wnd, msg, wParam, lParam);
}

TEST_F(MessageBoxTest, ModalOverItsOwner) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "MessageBoxTestOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("MessageBoxTestOwner", "owner", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 10, 300, 200, 0,
                              0, 0, nullptr);
    g_codes.clear();
    SetWindowsHook(WH_MSGFILTER, RecordCode);
    bool ownerEnabled = true, boxActive = false;
    headless::After(100, [&] {
        ownerEnabled = IsWindowEnabled(owner);
        HWND active = GetActiveWindow();
        boxActive = active && active != owner && GetParent(active) == owner;
        headless::Key(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(owner, "Over the owner", "Box", MB_OKCANCEL), IDOK);
    UnhookWindowsHook(WH_MSGFILTER, RecordCode);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(boxActive);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    ASSERT_FALSE(g_codes.empty());
    for (int code : g_codes) EXPECT_EQ(code, MSGF_MESSAGEBOX);
}

}  // namespace

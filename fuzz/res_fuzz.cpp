// The .res reader on damaged images: any bytes are refused with a one-line
// reason or accepted, and what is accepted can be used: every text, bitmap,
// icon and dialog template the saver asks for loads, draws or is refused,
// without a read outside the image.
#include <algorithm>
#include <cctype>
#include <string>

#include "fuzz_support.h"
#include "headless/headless.h"
#include "platform.h"
#include "system/resource.h"
#include "windows.h"

namespace res = plat::res;

namespace {

const char *const kBitmaps[] = {"BASS", "DRUMS", "WUBRIX", "GUITAR", "KEYBOARD", "NAMES", "BLANK"};

BOOL CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 7);
    return message == WM_INITDIALOG;
}

// What the reader keeps: the look-ups never meet a damaged structure.
void LookUpEverything() {
    std::string text;
    for (uint16_t id = 0; id < 32; ++id) res::FindString(id, &text);
    for (uint16_t id = 990; id < 1020; ++id) res::FindString(id, &text);
    for (uint16_t id = 2000; id < 2004; ++id) {
        res::Blob blob;
        if (!res::Find(res::RT_DIALOG, MAKEINTRESOURCE(id), &blob)) continue;
        res::DialogTemplate dialog;
        std::string error;
        FUZZ_CHECK(res::ParseDialog(blob, &dialog, &error), "an accepted image holds a damaged template: %s",
                   error.c_str());
    }
    res::Blob icon;
    res::FindIconImage("WUBRIX", &icon);
}

// The platform's users of the resources, on the headless screen.
void UseEverything(const uint8_t *data, size_t size) {
    plat::headless::Configure({});
    HINSTANCE previous;
    HINSTANCE inst = plat::Start(plat::headless::Get(), data, size, &previous);
    char buf[256];
    for (UINT id = 1000; id < 1010; ++id) LoadString(inst, id, buf, sizeof buf);

    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    for (const char *name : kBitmaps) {
        HBITMAP bitmap = LoadBitmap(inst, name);
        if (!bitmap) continue;
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(screen, 0, 0, 400, 300, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    if (HICON icon = LoadIcon(inst, "WUBRIX")) DrawIcon(screen, 10, 10, icon);
    ReleaseDC(0, screen);

    for (int id = 2000; id < 2004; ++id) {
        int result = DialogBox(inst, MAKEINTRESOURCE(id), 0, EndAtOnce);
        FUZZ_CHECK(result == 7 || result == -1, "dialog %d gave %d", id, result);
    }
    plat::End();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::ConfigHome();  // the instance lock goes there
    std::string error;
    if (!res::Load(data, size, &error)) {
        FUZZ_CHECK(
            !error.empty() && std::none_of(error.begin(), error.end(),
                                           [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; }),
            "reason \"%s\"", error.c_str());
        std::string text;
        FUZZ_CHECK(!res::FindString(1000, &text), "a refused image left its texts");
        return 0;
    }
    LookUpEverything();
    res::Unload();
    UseEverything(data, size);
    return 0;
}

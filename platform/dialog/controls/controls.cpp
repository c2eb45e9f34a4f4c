// Registers the platform's control classes: BUTTON, EDIT and STATIC.
#include "controls/common.h"
#include "dialog/dialog_shared.h"

namespace plat {

namespace {

void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style, int extraBytes, LPCSTR cursor) {
    WNDCLASS wc = {};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extraBytes;
    wc.hCursor = LoadCursor(0, cursor);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

}  // namespace

void RegisterControlClasses() {
    // Only buttons get double clicks: radio buttons report them.
    RegisterControlClass("BUTTON", controls::ButtonWndProc, CS_DBLCLKS, controls::kButtonExtraBytes, IDC_ARROW);
    RegisterControlClass("EDIT", controls::EditWndProc, 0, 0, IDC_IBEAM);
    RegisterControlClass("STATIC", controls::StaticWndProc, 0, controls::kStaticExtraBytes, IDC_ARROW);
}

}  // namespace plat

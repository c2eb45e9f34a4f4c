// GetSystemMetrics: the screen's size and the sizes of the window manager's
// frames, captions and icons.
#include "window/window_shared.h"

int GetSystemMetrics(int index) {
    using namespace plat;
    switch (index) {
    case SM_CXSCREEN: return DisplayReady() ? ScreenWidth() : 0;
    case SM_CYSCREEN: return DisplayReady() ? ScreenHeight() : 0;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYCAPTION: return CaptionHeight(WS_CAPTION);
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return FrameInsets(0, WS_EX_DLGMODALFRAME).left;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_PENWINDOWS: return 0;  // no pen extension here
    }
    return 0;
}

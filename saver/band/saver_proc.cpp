// The saver window's procedure: creation places the first figure and starts
// the timer, each tick steps the band, destruction frees the bitmaps; every
// message but the background goes on to the shell's SaverDefaultProc.
#include "band/band.h"
#include "crt.h"
#include "globals/globals.h"
#include "settings/settings.h"

#define ANIMATION_TIMER 1

// Returns FALSE when the user gave up on getting a timer.
static BOOL StartAnimationTimer(HWND window) {
    while (!SetTimer(window, ANIMATION_TIMER, 1, NULL))
        if (MessageBox(window, "Too Many of them Clocks!", "WUBRIX", MB_ICONEXCLAMATION | MB_RETRYCANCEL) == IDCANCEL)
            return FALSE;
    return TRUE;
}

// A random offset below span; an area no larger than the figure (never the
// case for a full-screen window) places it at 0.
static short RandomBelow(short span) {
    int r = crt_rand();
    return span > 0 ? r % span : 0;
}

static LRESULT CreateBand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    InitSpriteSizes();
    LoadSaverTexts();
    ReadSaverSettings();
    crt_srand((WORD)crt_time());
    for (int i = 0; i < BITMAP_COUNT; i++) SpriteTable.Bitmap[i] = LoadBitmap(MainInstance, SpriteTable.Name[i]);
    if (!StartAnimationTimer(window)) return 0;

    RECT client;
    GetClientRect(window, &client);
    BandState.AreaWidth = client.right;
    BandState.AreaHeight = client.bottom;

    BandState.Current = NextShownSprite(0);
    if (BandState.Current != NO_SPRITE) {
        BandState.X = RandomBelow(BandState.AreaWidth - SpriteTable.Width[BandState.Current]);
        BandState.Y = RandomBelow(BandState.AreaHeight - SpriteTable.Height[BandState.Current]);
    }
    // The first move is up and to the left.
    BandState.XStep = BandState.YStep = -(short)SaverSettings.Speed;
    return SaverDefaultProc(window, message, wParam, lParam);
}

static LRESULT DestroyBand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i < BITMAP_COUNT; i++) DeleteObject(SpriteTable.Bitmap[i]);
    return SaverDefaultProc(window, message, wParam, lParam);
}

EXPORT LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return CreateBand(window, message, wParam, lParam);
    case WM_DESTROY: return DestroyBand(window, message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect((HDC)wParam, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return 0;
    }
    case WM_TIMER: StepBand(window); return SaverDefaultProc(window, message, wParam, lParam);
    default: return SaverDefaultProc(window, message, wParam, lParam);
    }
}

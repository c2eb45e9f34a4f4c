// One animation tick: erase the last frame, move, bounce off the edges
// handing over to the next shown figure, and draw a random frame.
#include "band/band.h"
#include "crt.h"

BANDSTATE BandState;

// The four edge tests, each on what the earlier ones left. At the left and
// top the figure stays where the move put it (up to Speed pixels beyond the
// edge); at the right and bottom it is put back flush, measured with the
// figure that takes over.
static void BounceOffEdges(void) {
    if (BandState.X <= 0) {
        BandState.Current = NextShownSprite(BandState.Current);
        BandState.XStep = -BandState.XStep;
    }
    if (BandState.Y <= 0) {
        BandState.Current = NextShownSprite(BandState.Current);
        BandState.YStep = -BandState.YStep;
    }
    if (BandState.X > BandState.AreaWidth - SpriteTable.Width[BandState.Current]) {
        BandState.Current = NextShownSprite(BandState.Current);
        BandState.XStep = -BandState.XStep;
        BandState.X = BandState.AreaWidth - SpriteTable.Width[BandState.Current];
    }
    if (BandState.Y > BandState.AreaHeight - SpriteTable.Height[BandState.Current]) {
        BandState.Current = NextShownSprite(BandState.Current);
        BandState.YStep = -BandState.YStep;
        BandState.Y = BandState.AreaHeight - SpriteTable.Height[BandState.Current];
    }
}

void StepBand(HWND window) {
    if (BandState.Current == NO_SPRITE) return;
    HDC windowDC = GetDC(window);
    HDC spriteDC = CreateCompatibleDC(windowDC);
    HDC eraserDC = CreateCompatibleDC(windowDC);

    // The eraser covers the last frame: old place, old sprite's size.
    SelectObject(eraserDC, SpriteTable.Bitmap[BLANK_BITMAP]);
    BitBlt(windowDC, BandState.X, BandState.Y, SpriteTable.Width[BandState.Current],
           SpriteTable.Height[BandState.Current], eraserDC, 0, 0, SRCCOPY);

    BandState.Y += BandState.YStep;
    BandState.X += BandState.XStep;
    BounceOffEdges();

    // A bitmap that did not load cannot be selected: its sprite moves but
    // is never drawn.
    if (SelectObject(spriteDC, SpriteTable.Bitmap[BandState.Current])) {
        short frame = crt_rand() % FRAME_COUNT;
        short width = SpriteTable.Width[BandState.Current];
        BitBlt(windowDC, BandState.X, BandState.Y, width, SpriteTable.Height[BandState.Current], spriteDC,
               frame * width, 0, SRCCOPY);
    }

    DeleteDC(spriteDC);
    DeleteDC(eraserDC);
    ReleaseDC(window, windowDC);
}

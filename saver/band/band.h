// The band animation: the sprite table, the hand-over rule, the per-tick
// movement and drawing, and the saver window's own message handling.
#pragma once

#include "globals/band_constants.h"
#include "windows.h"

#define NO_SPRITE (-1)
// The six sprites' bitmaps in sprite order, then the eraser.
#define BLANK_BITMAP SPRITE_COUNT
#define BITMAP_COUNT (SPRITE_COUNT + 1)
// Each bitmap is a strip of this many frames side by side.
#define FRAME_COUNT 7

typedef struct tagSPRITETABLE {
    short Width[SPRITE_COUNT];  // frame size of each sprite
    short Height[SPRITE_COUNT];
    HBITMAP Bitmap[BITMAP_COUNT];
    const char *Name[BITMAP_COUNT];  // resource names, used only to load
} SPRITETABLE;

typedef struct tagBANDSTATE {
    short Current;                // the sprite on the screen, or NO_SPRITE
    short X, Y;                   // top-left corner of the current frame
    short XStep, YStep;           // +Speed or -Speed
    short AreaWidth, AreaHeight;  // right and bottom of the client area
} BANDSTATE;

// Read and written only by the band animation.
extern SPRITETABLE SpriteTable;
extern BANDSTATE BandState;

EXPORT LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void InitSpriteSizes(void);
short NextShownSprite(short index);
void StepBand(HWND window);

// The sprite table and the rule that picks the next shown figure.
#include "band/band.h"
#include "settings/settings.h"

SPRITETABLE SpriteTable = {
    {},
    {},
    {},
    {"BASS", "DRUMS", "WUBRIX", "GUITAR", "KEYBOARD", "NAMES", "BLANK"},
};

// The frame sizes are fixed by the art, not read from the bitmaps.
void InitSpriteSizes(void) {
    static const short widths[SPRITE_COUNT] = {38, 103, 33, 36, 109, 49};
    static const short heights[SPRITE_COUNT] = {47, 56, 54, 46, 54, 49};
    for (int sprite = 0; sprite < SPRITE_COUNT; sprite++) {
        SpriteTable.Width[sprite] = widths[sprite];
        SpriteTable.Height[sprite] = heights[sprite];
    }
    BandState.Current = 0;
}

// The next shown sprite after index, cyclically; the second scan includes
// index itself, so a single shown sprite follows itself.
short NextShownSprite(short index) {
    if (index == NO_SPRITE) return NO_SPRITE;
    for (short sprite = index + 1; sprite < SPRITE_COUNT; sprite++)
        if (SaverSettings.Shown[sprite] == 1) return sprite;
    for (short sprite = 0; sprite < SPRITE_COUNT; sprite++)
        if (SaverSettings.Shown[sprite] == 1) return sprite;
    return NO_SPRITE;
}

// Fonts for text drawing: a TrueType face found through fontconfig, drawn
// without smoothing, or a built-in bitmap font when none can be had.
#pragma once

#include <cstdint>

#include "backend/backend.h"

namespace plat::font {

struct Font;

// Opens the face closest to the given Windows face name ("Helv",
// "MS Sans Serif", "System") at a Windows point size (96 dpi), sized so that
// its average character width and height give Windows' dialog base units
// for that face (about 6 x 13 pixels at 8 points). "System" is bold; every
// face name gets the same sans serif. Never fails: falls back to the
// built-in font. Fonts are cached; callers never close them.
Font *Open(const char *face, int points, bool bold);
// What Open is asked for.
struct Request {
    const char *face;
    int points;
    bool bold;
};
// Makes the fonts that Open would make for the requests in a child process
// that starts now, while this process goes on: Open then takes the child's
// glyphs for them, and this process maps neither the TrueType rasteriser
// nor its libraries for them. For a run that shows no text for a while and
// then must show a dialog at once (a locked saver's password prompt).
// Once a process, and only while it runs one thread (the child of a process
// with more may not safely load libraries); a font the child could not
// make, Open makes as usual.
void Prefetch(const Request *requests, int count);
// The built-in bitmap font itself (a 13-pixel line at any point size).
Font *OpenBuiltin(bool bold);
// The height of a line, the ascent, the average character width (the width
// of "A".."Z" "a".."z" divided by 52, rounded), the widest advance.
int Height(const Font *f);
int Ascent(const Font *f);
int AveCharWidth(const Font *f);
int MaxCharWidth(const Font *f);
// The width of count ANSI characters (count < 0: up to the NUL), the
// distance Draw moves the pen by. '&' is an ordinary character here.
int TextWidth(const Font *f, const char *ansi, int count);
// Draws count ANSI characters (count < 0: up to the NUL) with the top of the
// line at (x, y) in color (a palette index) into a buffer of one index a
// pixel, pitch pixels a row, clipped to each of the clip rectangles (pixels outside all
// of them are left untouched; none: nothing is drawn). The clip rectangles
// must lie inside the buffer. Only ink is drawn; the background is left.
void Draw(const Font *f, uint8_t *pixels, int pitch, int x, int y, const char *ansi, int count, uint8_t color,
          const Rect *clips, int clipCount);
// True when f is the built-in fallback font.
bool IsBuiltin(const Font *f);

}  // namespace plat::font

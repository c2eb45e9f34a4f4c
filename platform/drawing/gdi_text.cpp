// Text output: TextOut, DrawText with its alignment, word wrap and '&'
// prefixes, and text measurement.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_objects.h"

namespace plat {

using namespace gdi;

namespace {

// Draws a run of plain text at logical (x, y) in the DC's colours.
void DrawRun(DC &dc, int x, int y, const char *text, int count, const Region &clip) {
    font::Font *f = FontOf(dc);
    int w = font::TextWidth(f, text, count);
    Rect r{x + dc.originX, y + dc.originY, x + dc.originX + w, y + dc.originY + font::Height(f)};
    // The background goes first, since it would cover the letters. In the transparent mode the
    // pixels between them stay as they are.
    if (dc.bkMode == OPAQUE) FillDevice(dc, clip, r, ToPixel(dc.bkColor));
    // Needed even after a fill: in transparent mode this call alone ends a bitmap's one-colour
    // mark.
    Canvas c = CanvasOf(dc);
    // The clip rectangles must lie inside the canvas; their room is kept
    // from run to run.
    static Region inside;
    // The list is shared by all calls, so its old contents are replaced each time, and only one
    // run may be drawn at once.
    inside.assign(clip.begin(), clip.end());
    ClipRegion(inside, Rect{0, 0, c.width, c.height});
    font::Draw(f, c.pixels, c.width, r.left, r.top, text, count, IndexFor(c, ToPixel(dc.textColor)), inside.data(),
               (int)inside.size());
    Touched(c, r);
}

// A line of text with its prefixes taken out: the text drawn, and the
// position of the underlined character or -1.
struct Line {
    std::string text;
    // Counts in the stripped text, not in the caller's string.
    int underline = -1;
};

// A doubled '&' becomes one that is drawn; a single one marks the next character. "Save && &Exit"
// gives "Save & Exit" with the underline at 7. Without prefixes every '&' is kept.
Line StripPrefixes(const char *s, int n, bool prefixes) {
    Line line;
    line.text.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (prefixes && s[i] == '&') {
            if (i + 1 < n && s[i + 1] == '&') {
                line.text += '&';
                ++i;
            } else if (i + 1 < n) {
                // A later mark replaces an earlier one, and an '&' at the very end is dropped
                // without marking anything.
                line.underline = (int)line.text.size();
            }
            continue;
        }
        line.text += s[i];
    }
    return line;
}

void DrawLine(DC &dc, int x, int y, const Line &line, const Region &clip) {
    DrawRun(dc, x, y, line.text.data(), (int)line.text.size(), clip);
    // The underline comes after the run, whose opaque background could otherwise wipe it out.
    if (line.underline < 0 || line.underline >= (int)line.text.size()) return;
    font::Font *f = FontOf(dc);
    int ux = x + font::TextWidth(f, line.text.data(), line.underline);
    int uw = font::TextWidth(f, line.text.data() + line.underline, 1);
    // One pixel high, just under the baseline: with y = 20 and an ascent of 10 it lies at 31.
    int uy = y + font::Ascent(f) + 1;
    FillDevice(dc, clip, Rect{ux + dc.originX, uy + dc.originY, ux + uw + dc.originX, uy + 1 + dc.originY},
               ToPixel(dc.textColor));
}

// Breaks text into lines: at line feeds, and with word wrap at blanks so
// that each line fits width.
std::vector<Line> BreakLines(font::Font *f, const char *text, int count, int width, bool wrap, bool single,
                             bool prefixes) {
    std::vector<Line> lines;
    lines.reserve(4);  // a label's few lines, in one allocation
    int start = 0;
    // The equality lets an empty text give one empty line, and "a" with a line feed after it give
    // two, the second empty.
    while (start <= count) {
        int end = start;
        while (end < count && (single || (text[end] != '\n' && text[end] != '\r'))) ++end;
        Line whole = StripPrefixes(text + start, end - start, prefixes);
        if (!wrap || single) {
            lines.push_back(std::move(whole));
        } else {
            // Wrap the stripped text, keeping the underline with its letter.
            const std::string &t = whole.text;
            size_t pos = 0;
            // The body runs at least once, so that an empty line still takes up its height.
            do {
                size_t lineEnd = t.size(), lastBreak = std::string::npos;
                int lineWidth = 0;  // of t[pos, i]: a text's width is its characters'
                for (size_t i = pos; i < t.size(); ++i) {
                    if (t[i] == ' ') lastBreak = i;
                    lineWidth += font::TextWidth(f, t.data() + i, 1);
                    if (lineWidth > width) {
                        // Breaks at the last blank, or inside a word that is too long, but takes
                        // at least one character so that pos moves on even in a tiny width. With
                        // characters 10 wide and a width of 50, "one two" overflows at 'w' and
                        // breaks at the blank, giving "one" and "two".
                        lineEnd = lastBreak != std::string::npos && lastBreak > pos ? lastBreak : std::max(i, pos + 1);
                        break;
                    }
                }
                Line l;
                l.text = t.substr(pos, lineEnd - pos);
                // The underline moves to the line that holds its letter, counted from that line's
                // start.
                if (whole.underline >= (int)pos && whole.underline < (int)lineEnd)
                    l.underline = whole.underline - (int)pos;
                lines.push_back(std::move(l));
                // Blanks at a break belong to neither line, and blanks that end the text make no
                // extra line.
                pos = lineEnd;
                while (pos < t.size() && t[pos] == ' ') ++pos;
            } while (pos < t.size());
        }
        if (end >= count) break;
        // A carriage return and line feed together end one line, not two; either alone ends one as
        // well.
        if (text[end] == '\r' && end + 1 < count && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace

}  // namespace plat

using namespace plat;
using namespace plat::gdi;

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int count) {
    DC *dc = DCOf(h);
    if (!dc || !text) return FALSE;
    // The text is drawn as it stands: '&' and line ends get no special treatment here.
    DrawRun(*dc, x, y, text, count, dc->clip);
    return TRUE;
}

int DrawText(HDC h, LPCSTR text, int count, LPRECT rect, UINT format) {
    DC *dc = DCOf(h);
    if (!dc || !text || !rect) return 0;
    // A negative count means the text runs to its terminating null.
    if (count < 0) count = (int)std::strlen(text);
    font::Font *f = FontOf(*dc);
    int lineHeight = font::Height(f);
    int width = rect->right - rect->left;
    std::vector<Line> lines =
        BreakLines(f, text, count, width, format & DT_WORDBREAK, format & DT_SINGLELINE, !(format & DT_NOPREFIX));
    int total = lineHeight * (int)lines.size();
    // Measuring draws nothing and keeps the left and top edges. Under word wrap the right edge
    // moves to the widest line, which may be narrower than the width given.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line &l : lines) widest = std::max(widest, font::TextWidth(f, l.text.data(), (int)l.text.size()));
        rect->right = (short)(rect->left + widest);
        rect->bottom = (short)(rect->top + total);
        return total;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    // Works on a copy, so the DC keeps its own clip. The rectangle is logical and the region in
    // device coordinates, hence the added origin.
    Region clip = dc->clip;
    if (!(format & DT_NOCLIP))
        ClipRegion(clip, Rect{rect->left + dc->originX, rect->top + dc->originY, rect->right + dc->originX,
                              rect->bottom + dc->originY});
    for (const Line &l : lines) {
        // Each line is aligned by its own width: 40 centred in 100 starts at 30. A line wider than
        // the rectangle starts left of it and is cut at both sides unless DT_NOCLIP is set.
        int w = font::TextWidth(f, l.text.data(), (int)l.text.size());
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        DrawLine(*dc, x, y, l, clip);
        y += lineHeight;
    }
    return total;
}

// Packs the width into the low word and the height into the high one. An '&' counts as an ordinary
// character, unlike in DrawText.
DWORD GetTextExtent(HDC h, LPCSTR text, int count) {
    DC *dc = DCOf(h);
    if (!dc || !text) return 0;
    font::Font *f = FontOf(*dc);
    return (DWORD)MAKELONG(font::TextWidth(f, text, count), font::Height(f));
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC FAR *tm) {
    DC *dc = DCOf(h);
    if (!dc || !tm) return FALSE;
    font::Font *f = FontOf(*dc);
    tm->tmHeight = (short)font::Height(f);
    tm->tmAscent = (short)font::Ascent(f);
    // Taken as the remainder, so that ascent and descent always add up to the height.
    tm->tmDescent = (short)(tm->tmHeight - tm->tmAscent);
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = (short)font::AveCharWidth(f);
    tm->tmMaxCharWidth = (short)font::MaxCharWidth(f);
    return TRUE;
}

// Draws the band's art from the text pixel maps in the source tree: the seven
// bitmap strips and the icon as the resource script takes them, the icon at
// each size of the desktop's icon theme, and a contact sheet of every frame
// for review.
//
//   artgen MAPDIR OUTDIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dib.h"
#include "pixmap.h"
#include "png.h"

namespace {

struct Strip {
    const char *name;  // of the map and of the .bmp
    int frameWidth, height, stripWidth;
};

// Seven frames side by side; the guitarist's strip has three black columns
// past its seventh frame.
constexpr int kFrames = 7;
constexpr Strip kStrips[] = {
    {"bass", 38, 47, 266},   {"drums", 103, 56, 721},    {"wubrix", 33, 54, 231},
    {"guitar", 36, 46, 255}, {"keyboard", 109, 54, 763}, {"names", 49, 49, 343},
};
// The eraser: one pixel wider and taller than any frame, all black.
constexpr int kBlankWidth = 110, kBlankHeight = 57;
constexpr int kIconSize = 32;

// The sizes of the hicolor icon theme. Each is one of the icon's maps
// enlarged by a whole factor, nearest neighbour, so the pixel art stays
// sharp; 16 and 24 have maps of their own, drawn to read when small.
struct ThemeIcon {
    int size;
    const char *map;
    int mapSize;
};
constexpr ThemeIcon kThemeIcons[] = {
    {16, "wubrix-icon-16", 16}, {24, "wubrix-icon-24", 24}, {32, "wubrix-icon", 32},  {48, "wubrix-icon-24", 24},
    {64, "wubrix-icon", 32},    {128, "wubrix-icon", 32},   {256, "wubrix-icon", 32},
};

// Contact sheet: frames enlarged, each ringed in grey, on black; the icon's
// transparent pixels in dark grey so that its black parts show.
constexpr int kSheetScale = 4, kSheetGap = 12, kSheetRing = 8, kIconBackground = 8;

bool WriteFile(const std::string &path, const std::vector<uint8_t> &data) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

void Paste(Image &dst, const Image &src, int left, int top, int scale, int transparentAs) {
    for (int y = 0; y < src.height * scale; ++y)
        for (int x = 0; x < src.width * scale; ++x) {
            int8_t v = src.at(x / scale, y / scale);
            dst.at(left + x, top + y) = v == kTransparent ? int8_t(transparentAs) : v;
        }
}

void Ring(Image &dst, int left, int top, int width, int height) {
    for (int x = left - 1; x <= left + width; ++x) dst.at(x, top - 1) = dst.at(x, top + height) = kSheetRing;
    for (int y = top - 1; y <= top + height; ++y) dst.at(left - 1, y) = dst.at(left + width, y) = kSheetRing;
}

Image Enlarge(const Image &src, int scale) {
    Image big(src.width * scale, src.height * scale);
    Paste(big, src, 0, 0, scale, kTransparent);
    return big;
}

// OUTDIR/hicolor/NxN/apps/wubrix.png, the theme's own layout, for each size.
bool WriteThemeIcons(const std::string &maps, const std::string &out, std::string *error) {
    for (const ThemeIcon &t : kThemeIcons) {
        std::vector<Image> icon;
        if (!ReadPixelMap(maps + "/" + t.map + ".txt", t.mapSize, t.mapSize, 1, true, &icon, error)) return false;
        std::string size = std::to_string(t.size), dir = out + "hicolor/" + size + "x" + size + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec || !WriteFile(dir + "/wubrix.png", EncodePng(Enlarge(icon[0], t.size / t.mapSize), true))) {
            *error = "cannot write " + dir + "/wubrix.png";
            return false;
        }
    }
    return true;
}

Image ContactSheet(const std::vector<std::vector<Image>> &frames, const Image &icon) {
    int width = 0, height = kSheetGap;
    for (const Strip &s : kStrips) {
        width = std::max(width, kSheetGap + kFrames * (s.frameWidth * kSheetScale + kSheetGap));
        height += s.height * kSheetScale + kSheetGap;
    }
    height += kIconSize * kSheetScale + kSheetGap;
    Image sheet(width, height);
    int top = kSheetGap;
    for (size_t i = 0; i < frames.size(); ++i) {
        int left = kSheetGap;
        for (const Image &frame : frames[i]) {
            Paste(sheet, frame, left, top, kSheetScale, 0);
            Ring(sheet, left, top, frame.width * kSheetScale, frame.height * kSheetScale);
            left += frame.width * kSheetScale + kSheetGap;
        }
        top += kStrips[i].height * kSheetScale + kSheetGap;
    }
    Paste(sheet, icon, kSheetGap, top, kSheetScale, kIconBackground);
    return sheet;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: artgen MAPDIR OUTDIR\n");
        return 2;
    }
    const std::string maps = argv[1], out = std::string(argv[2]) + "/";
    std::string error;
    auto fail = [&](const std::string &why) {
        std::fprintf(stderr, "artgen: %s\n", why.c_str());
        return 1;
    };

    std::vector<std::vector<Image>> allFrames;
    for (const Strip &s : kStrips) {
        std::vector<Image> frames;
        if (!ReadPixelMap(maps + "/" + s.name + ".txt", s.frameWidth, s.height, kFrames, false, &frames, &error))
            return fail(error);
        Image strip(s.stripWidth, s.height);
        for (int k = 0; k < kFrames; ++k) Paste(strip, frames[size_t(k)], k * s.frameWidth, 0, 1, 0);
        if (!WriteFile(out + s.name + ".bmp", EncodeBmp(strip))) return fail("cannot write " + out + s.name + ".bmp");
        allFrames.push_back(std::move(frames));
    }
    if (!WriteFile(out + "blank.bmp", EncodeBmp(Image(kBlankWidth, kBlankHeight))))
        return fail("cannot write " + out + "blank.bmp");

    std::vector<Image> icon;
    if (!ReadPixelMap(maps + "/wubrix-icon.txt", kIconSize, kIconSize, 1, true, &icon, &error)) return fail(error);
    if (!WriteThemeIcons(maps, out, &error)) return fail(error);
    if (!WriteFile(out + "wubrix.ico", EncodeIco(icon[0])) ||
        !WriteFile(out + "contact-sheet.png", EncodePng(ContactSheet(allFrames, icon[0]), false)))
        return fail("cannot write into " + out);
    return 0;
}

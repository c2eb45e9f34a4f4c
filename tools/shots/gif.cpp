// Animated GIFs through giflib: a global map of the platform's 16 colours,
// the looping extension, and per frame the rectangle that changed.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>

#include "picture.h"

namespace {

const uint32_t kColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                               0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The palette entry of a colour; the nearest one for a colour outside it.
GifPixelType IndexOf(uint32_t rgb) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        long d = 0;
        for (int shift : {16, 8, 0}) {
            long c = long((rgb >> shift) & 0xFF) - long((kColours[i] >> shift) & 0xFF);
            d += c * c;
        }
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
        if (d == 0) break;
    }
    return GifPixelType(best);
}

struct Box {
    int left, top, right, bottom;
};

// What differs between two frames; the whole frame for the first.
Box Changed(const Picture *before, const Picture &now) {
    if (!before) return {0, 0, now.width, now.height};
    Box b{now.width, now.height, 0, 0};
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
            if (before->at(x, y) != now.at(x, y)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    if (b.right <= b.left) return {0, 0, 1, 1};  // unchanged: one pixel keeps the frame's time
    return b;
}

bool PutLoop(GifFileType *gif) {
    static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kForever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof kApp, kApp) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof kForever, kForever) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType *gif, const Picture &frame, const Box &b, int delayCs) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    size_t extSize = EGifGCBToExtension(&control, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extSize), ext) != GIF_OK) return false;
    int w = b.right - b.left;
    if (EGifPutImageDesc(gif, b.left, b.top, w, b.bottom - b.top, false, nullptr) != GIF_OK) return false;
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    for (int y = b.top; y < b.bottom; ++y) {
        for (int x = b.left; x < b.right; ++x) line[size_t(x - b.left)] = IndexOf(frame.at(x, y));
        if (EGifPutLine(gif, line.data(), w) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

bool WriteGif(const std::string &path, const std::vector<Picture> &frames, int frameMs) {
    if (frames.empty()) return false;
    // Opened here rather than by giflib, which makes files only the owner may read.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int error = 0;
    GifFileType *gif = EGifOpenFileHandle(fd, &error);
    if (!gif) {
        close(fd);
        return false;
    }
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {GifByteType(kColours[i] >> 16), GifByteType(kColours[i] >> 8), GifByteType(kColours[i])};
    ColorMapObject *map = GifMakeMapObject(16, colours);
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, frames[0].width, frames[0].height, 8, 0, map) == GIF_OK && PutLoop(gif);
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        int delayCs = int(((i + 1) * frameMs + 5) / 10 - (i * frameMs + 5) / 10);
        ok = PutFrame(gif, frames[i], Changed(i ? &frames[i - 1] : nullptr, frames[i]), delayCs);
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

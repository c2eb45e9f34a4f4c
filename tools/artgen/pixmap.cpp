#include "pixmap.h"

#include <fstream>

namespace {

int PaletteDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ReadPixelMap(const std::string &path, int width, int height, int frames, bool allowTransparent,
                  std::vector<Image> *out, std::string *error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot open";
        return false;
    }
    std::vector<Image> images;
    int row = height;  // rows read into the current frame; none open yet
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        auto fail = [&](const std::string &why) {
            *error = path + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("frame ", 0) == 0) {
            if (row != height) return fail("previous frame has " + std::to_string(row) + " rows");
            if (line != "frame " + std::to_string(images.size()))
                return fail("expected \"frame " + std::to_string(images.size()) + "\"");
            images.emplace_back(width, height);
            row = 0;
            continue;
        }
        if (row == height) return fail("pixel row outside a frame");
        if (int(line.size()) != width)
            return fail("row of " + std::to_string(line.size()) + " pixels, expected " + std::to_string(width));
        for (int x = 0; x < width; ++x) {
            int v = PaletteDigit(line[x]);
            if (v < 0 && !(allowTransparent && line[x] == '.')) return fail(std::string("bad pixel '") + line[x] + "'");
            images.back().at(x, row) = int8_t(v < 0 ? kTransparent : v);
        }
        ++row;
    }
    if (row != height) {
        *error = path + ": last frame has " + std::to_string(row) + " rows";
        return false;
    }
    if (int(images.size()) != frames) {
        *error = path + ": " + std::to_string(images.size()) + " frames, expected " + std::to_string(frames);
        return false;
    }
    *out = std::move(images);
    return true;
}

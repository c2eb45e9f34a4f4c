// Text pixel maps: one character per pixel, a palette hex digit or '.' for a
// transparent pixel; frames introduced by "frame N" lines; '#' starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int8_t kTransparent = -1;

struct Image {
    int width = 0, height = 0;
    std::vector<int8_t> pixels;  // row-major, top row first; kTransparent or 0..15

    Image() = default;
    Image(int w, int h, int8_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    int8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    int8_t &at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// Reads exactly `frames` frames of width x height from the map at `path`.
// '.' is accepted only when `allowTransparent`. False with a one-line reason
// (file and line) for a map that does not have that shape.
bool ReadPixelMap(const std::string &path, int width, int height, int frames, bool allowTransparent,
                  std::vector<Image> *out, std::string *error);

// Prints "X Y", the top left of the first place where the small picture
// appears in the large one pixel for pixel, or nothing and exits with 1.
// Both are binary PPM files (P6, 8 bits), as ImageMagick writes them. The
// end-to-end tests find the program's windows on a desktop's screen by
// what the program draws there, whatever frames the desktop adds.
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char *row(int y) const { return rgb.data() + size_t(y) * width * 3; }
};

bool Read(const char *path, Picture *p) {
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    int maxval = 0;
    bool ok = std::fscanf(f, "P6 %d %d %d", &p->width, &p->height, &maxval) == 3 && maxval == 255 &&
              std::fgetc(f) != EOF && p->width > 0 && p->height > 0;
    if (ok) {
        p->rgb.resize(size_t(p->width) * p->height * 3);
        ok = std::fread(p->rgb.data(), 1, p->rgb.size(), f) == p->rgb.size();
    }
    std::fclose(f);
    return ok;
}

bool MatchesAt(const Picture &large, const Picture &small, int x, int y) {
    for (int row = 0; row < small.height; ++row)
        if (std::memcmp(large.row(y + row) + size_t(x) * 3, small.row(row), size_t(small.width) * 3) != 0) return false;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    Picture large, small;
    if (argc != 3 || !Read(argv[1], &large) || !Read(argv[2], &small)) {
        std::fprintf(stderr, "usage: find-picture LARGE.ppm SMALL.ppm (binary PPM files)\n");
        return 2;
    }
    for (int y = 0; y + small.height <= large.height; ++y)
        for (int x = 0; x + small.width <= large.width; ++x)
            if (MatchesAt(large, small, x, y)) {
                std::printf("%d %d\n", x, y);
                return 0;
            }
    return 1;
}

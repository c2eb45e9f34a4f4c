#include "dib.h"

#include "palette.h"

namespace {

void Put16(std::vector<uint8_t> &b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t> &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

int Stride(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// BITMAPINFOHEADER and palette; `headerHeight` is twice the height for an icon.
void PutInfo(std::vector<uint8_t> &b, int width, int headerHeight, uint32_t imageSize) {
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(headerHeight));
    Put16(b, 1);  // planes
    Put16(b, 4);  // bits per pixel
    Put32(b, 0);  // BI_RGB
    Put32(b, imageSize);
    Put32(b, 0);  // pixels per metre, x and y
    Put32(b, 0);
    Put32(b, 16);  // colours used
    Put32(b, 0);   // colours important
    for (const Rgb &c : kPalette) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
}

// Bottom-up 4-bit rows; a transparent pixel is stored as colour 0.
void PutPixels(std::vector<uint8_t> &b, const Image &image) {
    int stride = Stride(image.width, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < image.width; ++x) {
            int v = image.at(x, y) == kTransparent ? 0 : image.at(x, y);
            row[size_t(x / 2)] |= uint8_t((x & 1) ? v : v << 4);
        }
        b.insert(b.end(), row.begin(), row.end());
    }
}

void PutMask(std::vector<uint8_t> &b, const Image &image) {
    int stride = Stride(image.width, 1);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) == kTransparent) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const Image &image) {
    const uint32_t bitsOffset = 14 + 40 + 64;
    const uint32_t imageSize = uint32_t(Stride(image.width, 4) * image.height);
    std::vector<uint8_t> b;
    Put16(b, 0x4D42);  // "BM"
    Put32(b, bitsOffset + imageSize);
    Put32(b, 0);
    Put32(b, bitsOffset);
    PutInfo(b, image.width, image.height, imageSize);
    PutPixels(b, image);
    return b;
}

std::vector<uint8_t> EncodeIco(const Image &image) {
    const uint32_t xorSize = uint32_t(Stride(image.width, 4) * image.height);
    const uint32_t andSize = uint32_t(Stride(image.width, 1) * image.height);
    std::vector<uint8_t> dib;
    PutInfo(dib, image.width, image.height * 2, xorSize + andSize);
    PutPixels(dib, image);
    PutMask(dib, image);

    std::vector<uint8_t> b;
    Put16(b, 0);  // reserved
    Put16(b, 1);  // type: icon
    Put16(b, 1);  // one image
    b.push_back(uint8_t(image.width));
    b.push_back(uint8_t(image.height));
    b.push_back(16);  // colours
    b.push_back(0);
    Put16(b, 1);  // planes
    Put16(b, 4);  // bits per pixel
    Put32(b, uint32_t(dib.size()));
    Put32(b, 6 + 16);  // the image follows the header and its one entry
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// The conversion every display backend makes as it presents: palette
// indices into 32-bit pixels, enlarged by a whole factor for screens that
// count more pixels than the platform's; the plain copy and fill of a
// rectangle of indices that blits and the headless backend make; and the
// test for black.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "backend/backend.h"

namespace plat {

namespace {

// Rows are copied and filled in pieces of K bytes: the rows of a blit are
// short (a figure is about a hundred pixels wide), and for them a call to
// memcpy costs more than the copy. The pieces between the first and the
// last start where the target is a multiple of K, so that they cross no
// cache line; a row shorter than K goes in pieces half as long. A piece
// is one load or store of K bytes, never a call to memcpy or memset, which
// a sanitizer's build makes a call of its own however short.
template <size_t K>
struct PieceOf {
    typedef uint8_t Type __attribute__((vector_size(K), aligned(1), may_alias));
};
template <>
struct PieceOf<1> {
    typedef uint8_t Type;
};

template <size_t K>
[[gnu::always_inline]] inline void MovePiece(const uint8_t *from, uint8_t *to) {
    typedef typename PieceOf<K>::Type Piece;
    *(Piece *)to = *(const Piece *)from;
}

template <size_t K>
[[gnu::always_inline]] inline void SetPiece(uint8_t *to, uint8_t index) {
    typedef typename PieceOf<K>::Type Piece;
    *(Piece *)to = Piece{} + index;
}

// A copy's and a fill's piece of a row: K bytes at offset o of the row;
// and the step to the next row.
struct Copy {
    const uint8_t *from;
    size_t fromPitch;
    template <size_t K>
    [[gnu::always_inline]] void Piece(uint8_t *row, size_t o) const {
        MovePiece<K>(from + o, row + o);
    }
    void NextRow() { from += fromPitch; }
};

struct Fill {
    uint8_t index;
    template <size_t K>
    [[gnu::always_inline]] void Piece(uint8_t *row, size_t o) const {
        SetPiece<K>(row + o, index);
    }
    void NextRow() {}
};

// Height rows of n bytes (n >= K), toPitch apart, each in a piece at 0,
// pieces at the offsets of the rows' first multiple of K and on, and a
// piece that ends the row. M is how many of those between there are in
// every row, or -1 when the rows differ.
template <size_t K, int M, class Op>
[[gnu::always_inline]] inline void RowsOfPieces(Op op, uint8_t *to, size_t toPitch, size_t n, int height) {
    size_t first = K - ((uintptr_t)to & (K - 1));
    for (; height > 0; --height, to += toPitch, op.NextRow()) {
        op.template Piece<K>(to, 0);
        if constexpr (M < 0) {
            first = K - ((uintptr_t)to & (K - 1));
            for (size_t o = first; o + K < n; o += K) op.template Piece<K>(to, o);
        } else {
            for (int k = 0; k < M; ++k) op.template Piece<K>(to, first + k * K);
        }
        op.template Piece<K>(to, n - K);
    }
}

// Height rows of n bytes, toPitch apart, in pieces.
template <size_t K, class Op>
[[gnu::always_inline]] inline void Rows(Op op, uint8_t *to, size_t toPitch, size_t n, int height) {
    if constexpr (K > 1) {
        if (n < K) return Rows<K / 2>(op, to, toPitch, n, height);
    }
    // Two pieces of 32 for fewer than 48 bytes overlap and cross a cache
    // line more often than not: three of 16 go faster.
    if constexpr (K == 32) {
        if (n < 48) return Rows<16>(op, to, toPitch, n, height);
    }
    // Rows a multiple of K apart have their pieces at the same offsets,
    // as many between the first and the last in each.
    if (toPitch & (K - 1)) return RowsOfPieces<K, -1>(op, to, toPitch, n, height);
    const size_t first = K - ((uintptr_t)to & (K - 1));
    switch (n > first + K ? (n - first - 1) / K : 0) {
    case 0: return RowsOfPieces<K, 0>(op, to, toPitch, n, height);
    case 1: return RowsOfPieces<K, 1>(op, to, toPitch, n, height);
    case 2: return RowsOfPieces<K, 2>(op, to, toPitch, n, height);
    case 3: return RowsOfPieces<K, 3>(op, to, toPitch, n, height);
    default: return RowsOfPieces<K, -1>(op, to, toPitch, n, height);
    }
}

#if defined(__x86_64__)
// Pieces of 32 bytes where the processor has 32-byte registers.
template <class Op>
[[gnu::target("avx2")]] void RowsInWidePieces(const Op &op, uint8_t *to, size_t toPitch, size_t n, int height) {
    Rows<32>(op, to, toPitch, n, height);
}

bool Wide() {
    static const bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return wide;
}
#endif

// The rows of a copy or a fill, in the widest pieces the processor has.
template <class Op>
void RowsOf(const Op &op, uint8_t *to, size_t toPitch, size_t n, int height) {
#if defined(__x86_64__)
    if (Wide()) return RowsInWidePieces(op, to, toPitch, n, height);
#endif
    Rows<16>(op, to, toPitch, n, height);
}

// Source and target rows share bytes only in a blit within one surface.
bool Overlap(const uint8_t *from, size_t fromPitch, const uint8_t *to, size_t toPitch, size_t n, int height) {
    const uintptr_t f = (uintptr_t)from, t = (uintptr_t)to;
    return f < t + (height - 1) * toPitch + n && t < f + (height - 1) * fromPitch + n;
}

}  // namespace

void CopyIndices(const uint8_t *from, size_t fromPitch, uint8_t *to, size_t toPitch, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const size_t n = (size_t)width;
    if (Overlap(from, fromPitch, to, toPitch, n, height)) {
        // Each row moved as a whole, and from the bottom up when the target
        // lies below the source: no row is read after it was written on.
        if (to > from)
            for (int y = height - 1; y >= 0; --y) std::memmove(to + y * toPitch, from + y * fromPitch, n);
        else
            for (int y = 0; y < height; ++y) std::memmove(to + y * toPitch, from + y * fromPitch, n);
        return;
    }
    RowsOf(Copy{from, fromPitch}, to, toPitch, n, height);
}

void FillIndices(uint8_t *to, size_t toPitch, int width, int height, uint8_t index) {
    if (width <= 0 || height <= 0) return;
    RowsOf(Fill{index}, to, toPitch, (size_t)width, height);
}

bool IndicesZero(const uint8_t *p, size_t n) {
    typedef uint64_t Word __attribute__((may_alias, aligned(1)));
    for (; n && ((uintptr_t)p & 7); --n, ++p)
        if (*p) return false;
    // Eight words at once: a page of black is read at the memory's pace,
    // and anything else is found within a cache line.
    for (; n >= 64; n -= 64, p += 64) {
        const Word *w = (const Word *)p;
        if (w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) return false;
    }
    for (; n >= 8; n -= 8, p += 8)
        if (*(const Word *)p) return false;
    for (; n; --n, ++p)
        if (*p) return false;
    return true;
}

namespace {

// One row of indices into pixels. Eight indices are read at once: read
// one by one, each would be read again after every store, since a byte may
// alias the pixels.
void ConvertRow(const uint8_t *from, const uint32_t *palette, uint32_t *to, int width) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t v;
        std::memcpy(&v, from + x, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        v = __builtin_bswap64(v);
#endif
        to[x] = palette[v & 255];
        to[x + 1] = palette[v >> 8 & 255];
        to[x + 2] = palette[v >> 16 & 255];
        to[x + 3] = palette[v >> 24 & 255];
        to[x + 4] = palette[v >> 32 & 255];
        to[x + 5] = palette[v >> 40 & 255];
        to[x + 6] = palette[v >> 48 & 255];
        to[x + 7] = palette[v >> 56];
    }
    for (; x < width; ++x) to[x] = palette[from[x]];
}

// The same, each pixel repeated scale times.
void ExpandRow(const uint8_t *from, const uint32_t *palette, uint32_t *to, int width, int scale) {
    for (int x = 0; x < width; ++x, to += scale) {
        const uint32_t c = palette[from[x]];
        for (int k = 0; k < scale; ++k) to[k] = c;
    }
}

}  // namespace

void ConvertIndices(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect &r, int scale, uint32_t *dst,
                    int dstPitch) {
    if (r.empty() || scale < 1) return;
    const int width = r.width();
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t *from = pixels + (size_t)y * pitch + r.left;
        uint32_t *row = dst + (size_t)(y - r.top) * scale * dstPitch;
        if (scale == 1) {
            ConvertRow(from, palette, row, width);
            continue;
        }
        ExpandRow(from, palette, row, width, scale);
        for (int k = 1; k < scale; ++k) std::copy_n(row, (size_t)width * scale, row + (size_t)k * dstPitch);
    }
}

}  // namespace plat

// A table of live far addresses. A far address looks like a selector and an
// offset of 0; a stale or made-up one gives a null pointer.
#include "farptr.h"

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
constexpr int kSlots = 512;
constexpr uint32_t kSelectorBase = 0x1007;  // selectors 0x1007, 0x100F, ... (ring 3, LDT)
const void *g_slots[kSlots];
bool g_used[kSlots];

LPARAM Encode(int slot) { return (LPARAM)((kSelectorBase + slot * 8u) << 16); }
}  // namespace

FarRef::FarRef(const void *p) : value_(0) {
    if (!p) return;
    for (int i = 0; i < kSlots; ++i) {
        if (!g_used[i]) {
            g_used[i] = true;
            g_slots[i] = p;
            value_ = Encode(i);
            return;
        }
    }
    // Only runaway recursion of message sends can use up the table.
    std::fprintf(stderr, "%s: out of far addresses\n", program_invocation_short_name);
    std::abort();
}

FarRef::~FarRef() {
    if (!value_) return;
    int slot = (int)(((uint32_t)value_ >> 16) - kSelectorBase) / 8;
    g_used[slot] = false;
    g_slots[slot] = nullptr;
}

}  // namespace plat

LPVOID GetFarPointer(LPARAM farAddress) {
    uint32_t v = (uint32_t)farAddress;
    if (v & 0xFFFF) return nullptr;
    uint32_t sel = v >> 16;
    if (sel < plat::kSelectorBase || (sel - plat::kSelectorBase) % 8) return nullptr;
    int slot = (int)(sel - plat::kSelectorBase) / 8;
    if (slot >= plat::kSlots || !plat::g_used[slot]) return nullptr;
    return const_cast<void *>(plat::g_slots[slot]);
}

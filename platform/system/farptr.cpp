// Tables of live far addresses, of pointers and of procedures. A far
// address looks like a selector and an offset of 0; a stale or made-up one
// gives a null pointer.
#include "system/farptr.h"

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

// Procedures have addresses of their own, after the pointers' selectors,
// kept for the life of the process: code does not go away. A program has
// a few window procedures, far fewer than the slots.
constexpr int kProcSlots = 256;
constexpr uint32_t kProcSelectorBase = kSelectorBase + kSlots * 8u;
FARPROC g_procs[kProcSlots];
int g_procCount;

// The slot a far address of either kind names, -1 when none.
int SlotOf(uint32_t farAddress, uint32_t base, int slots) {
    if (farAddress & 0xFFFF) return -1;
    uint32_t sel = farAddress >> 16;
    if (sel < base || (sel - base) % 8) return -1;
    int slot = (int)(sel - base) / 8;
    return slot < slots ? slot : -1;
}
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

using namespace plat;

LPVOID GetFarPointer(LPARAM farAddress) {
    int slot = SlotOf((uint32_t)farAddress, kSelectorBase, kSlots);
    if (slot < 0 || !g_used[slot]) return nullptr;
    return const_cast<void *>(g_slots[slot]);
}

LONG GetProcFarAddress(FARPROC proc) {
    if (!proc) return 0;
    int slot = 0;
    while (slot < g_procCount && g_procs[slot] != proc) ++slot;
    if (slot == kProcSlots) {
        std::fprintf(stderr, "%s: out of procedure addresses\n", program_invocation_short_name);
        return 0;
    }
    if (slot == g_procCount) g_procs[g_procCount++] = proc;
    return (LONG)((kProcSelectorBase + slot * 8u) << 16);
}

FARPROC GetFarProc(LONG farAddress) {
    int slot = SlotOf((uint32_t)farAddress, kProcSelectorBase, kProcSlots);
    return slot >= 0 && slot < g_procCount ? g_procs[slot] : nullptr;
}

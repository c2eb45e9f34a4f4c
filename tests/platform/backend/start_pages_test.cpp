// The start's pages given back: the loaded files' read-only pages leave
// the resident set, and what the process wrote or the loader relocated
// (data, tables of addresses, the heap) reads as before, its code runs on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform.h"

namespace {

// The resident kB of the read-only mappings of files.
long ReadOnlyFilePagesKb() {
    FILE *f = std::fopen("/proc/self/smaps", "r");
    if (!f) return -1;
    char line[512], perms[8] = "", path[256];
    long total = 0, kb;
    bool counted = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long from, to;
        path[0] = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %255s", &from, &to, perms, path) >= 3)
            counted = perms[1] == '-' && path[0] == '/';
        else if (counted && std::sscanf(line, "Rss: %ld kB", &kb) == 1)
            total += kb;
    }
    std::fclose(f);
    return total;
}

int Written = 1;
const char *const Names[] = {"first", "second"};  // relocated by the loader
int Twice(int n) { return 2 * n; }
int (*const Doubler)(int) = Twice;

TEST(StartPages, ReadOnlyPagesLeaveAndWhatWasWrittenStays) {
    Written = 42;
    std::string onHeap(1000, 'x');
    const long before = ReadOnlyFilePagesKb();
    ASSERT_GT(before, 0);
    plat::GiveBackStartPages();
    const long after = ReadOnlyFilePagesKb();
    EXPECT_LT(after, before / 2) << "kB before " << before;
    EXPECT_EQ(42, Written);
    EXPECT_STREQ("second", Names[1]);
    EXPECT_EQ(14, Doubler(7));
    EXPECT_EQ(std::string(1000, 'x'), onHeap);
    // Again, as a second call in the program's start does.
    plat::GiveBackStartPages();
    EXPECT_STREQ("first", Names[0]);
    EXPECT_EQ(0, std::strcmp(Names[1], "second"));
}

}  // namespace

// The loader of the modules: a module of the program's own build is loaded
// once, one of another build is refused with a line on stderr, whatever
// version it names, and a missing one is said to be missing.
#include <gtest/gtest.h>

#include <string>

#include "system/system_shared.h"

namespace {

using Entry = int();

TEST(ModuleLoader, OnlyAModuleOfTheProgramsOwnBuildIsLoaded) {
    auto *same = reinterpret_cast<Entry *>(plat::ModuleEntry("wubrix-test-same.so", "WubrixTestEntry"));
    ASSERT_TRUE(same);
    EXPECT_EQ(7, same());
    EXPECT_EQ(reinterpret_cast<void *>(same), plat::ModuleEntry("wubrix-test-same.so", "WubrixTestEntry"))
        << "loaded once";

    struct Case {
        const char *file;
        const char *said;
    } cases[] = {
        {"wubrix-test-other.so", "is of another build (" TEST_OTHER_BUILD ")"},
        {"wubrix-test-none.so", "wubrix-test-none.so is missing from the program's library folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, plat::ModuleEntry(c.file, "WubrixTestEntry"));
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
    }
}

}  // namespace

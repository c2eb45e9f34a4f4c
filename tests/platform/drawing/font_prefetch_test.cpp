// Fonts made ahead by a child process: the process gets the very glyphs it
// would make itself, without mapping the rasteriser or its libraries, and
// is left no child; a size not made ahead and a machine without fonts
// still come out as they do without the child (a missing rasteriser:
// e2e.fault_missing_module). Each
// case runs in a fresh process (the font cache and the module are once a
// process).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "drawing/font.h"
#include "font_private.h"

using namespace plat::font;

namespace {

// Whether the process maps a shared object whose path holds name.
bool Maps(const char *name) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream all;
    all << maps.rdbuf();
    return all.str().find(name) != std::string::npos;
}

bool SameGlyphs(const Font &a, const Font &b) {
    if (a.height != b.height || a.ascent != b.ascent || a.aveCharWidth != b.aveCharWidth ||
        a.maxCharWidth != b.maxCharWidth)
        return false;
    for (int c = 0; c < 256; c++) {
        const Glyph &x = a.glyphs[c], &y = b.glyphs[c];
        if (x.advance != y.advance || x.left != y.left || x.top != y.top || x.width != y.width ||
            x.height != y.height || x.ink != y.ink)
            return false;
    }
    return true;
}

// The prompt's fonts: its template's bold 8 points and the caption's System.
const Request kPrompt[] = {{"MS Sans Serif", 8, true}, {"System", 10, false}};

void UseEmptyFontConfiguration() {
    const std::string conf = testing::TempDir() + "font_prefetch_empty.conf";
    std::FILE *file = std::fopen(conf.c_str(), "w");
    std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
    std::fclose(file);
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}

class FontPrefetch : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

namespace {

// Prefetches the prompt's fonts, opens them, and then makes them in the
// process itself, and one size more.
void OpenPrefetchedThenOwn() {
    Prefetch(kPrompt, 2);
    Font *dialog = Open("MS Sans Serif", 8, true);
    Font *caption = Open("System", 10, false);
    const bool mapped = Maps("wubrix-truetype.so") || Maps("libfontconfig") || Maps("libfreetype");
    std::unique_ptr<Font> ownDialog, ownCaption;
    LoadTrueType({8, true}, &ownDialog);
    LoadTrueType({10, true}, &ownCaption);
    const bool same = ownDialog && ownCaption && SameGlyphs(*dialog, *ownDialog) && SameGlyphs(*caption, *ownCaption);
    Font *other = Open("MS Sans Serif", 9, false);
    std::fprintf(stderr, "builtin %d, mapped %d, same %d, other builtin %d\n", IsBuiltin(dialog) || IsBuiltin(caption),
                 mapped, same, IsBuiltin(other));
    std::exit(0);
}

}  // namespace

TEST_F(FontPrefetch, TheChildsGlyphsAreTheProcesssOwnAndNothingIsMapped) {
    EXPECT_EXIT(OpenPrefetchedThenOwn(), testing::ExitedWithCode(0), "builtin 0, mapped 0, same 1, other builtin 0");
}

TEST_F(FontPrefetch, LeavesTheProcessNoChild) {
    EXPECT_EXIT(
        {
            Prefetch(kPrompt, 2);
            const bool childRight = waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
            Open("System", 10, true);
            const bool childAfter = waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
            std::fprintf(stderr, "no child %d %d\n", childRight, childAfter);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "no child 1 1");
}

// Without fonts the child's answer is the built-in font, and the process
// takes it without loading the rasteriser to find that out again.
TEST_F(FontPrefetch, NoFontFileGivesTheBuiltinFontWithoutTheRasteriser) {
    EXPECT_EXIT(
        {
            UseEmptyFontConfiguration();
            Prefetch(kPrompt, 2);
            Font *f = Open("MS Sans Serif", 8, true);
            std::fprintf(stderr, "builtin %d, mapped %d\n", IsBuiltin(f), Maps("wubrix-truetype.so"));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "builtin 1, mapped 0");
}

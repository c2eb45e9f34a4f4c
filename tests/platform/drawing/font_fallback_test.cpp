// No TrueType font at all (fontconfig pointed at a configuration without
// fonts): each of the four dialogs still opens, with the built-in font,
// and every static text of it is drawn. A program of its own, since
// fontconfig reads its configuration once a process.
#include <cstdio>
#include <string>

#include "drawing/font.h"
#include "resources/ids.h"
#include "support/password_fixture.h"

namespace {

class NoTrueTypeFont : public PasswordDialogTest {
protected:
    void SetUp() override {
        // Before anything opens a font, so that fontconfig reads this.
        const std::string conf = testing::TempDir() + "font_fallback_no_fonts.conf";
        FILE *file = fopen(conf.c_str(), "w");
        ASSERT_TRUE(file);
        fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
        fclose(file);
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        PasswordDialogTest::SetUp();
        LoadString(MainInstance, IDS_SAVERSECTION, SaverTexts.SaverSection, sizeof SaverTexts.SaverSection);
        ASSERT_TRUE(plat::font::IsBuiltin(plat::font::Open("MS Sans Serif", 8, true)))
            << "a TrueType font was found all the same";
    }

    // The static texts of the active dialog, each with some pixels of the
    // text colour (black, or grey for a disabled one) inside it on the
    // presented screen; their number.
    static int CheckTextsDrawn() {
        HWND dialog = GetActiveWindow();
        EXPECT_TRUE(IsWindowVisible(dialog));
        int texts = 0;
        for (HWND ctl = GetWindow(dialog, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) {
            char cls[16] = "";
            GetClassName(ctl, cls, sizeof cls);
            if (lstrcmpi(cls, "STATIC") != 0 || (GetWindowLong(ctl, GWL_STYLE) & 0x0F) == SS_ICON || Text(ctl).empty())
                continue;
            ++texts;
            RECT r;
            GetWindowRect(ctl, &r);
            int ink = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    uint32_t p = hl::Pixel(x, y);
                    ink += p == 0x000000 || p == 0x808080;
                }
            EXPECT_GT(ink, 20) << "\"" << Text(ctl) << "\" is not drawn";
        }
        return texts;
    }
};

TEST_F(NoTrueTypeFont, EveryDialogShowsItsTexts) {
    struct Dialog {
        int id;
        DLGPROC proc;
        UINT endKey;
    };
    const Dialog dialogs[] = {{DLG_CHANGEPASSWORD, DLGCHANGEPASSWORD, VK_ESCAPE},
                              {DLG_GETPASSWORD, DLGGETPASSWORD, VK_ESCAPE},
                              {DLG_INVALIDPASSWORD, DLGINVALIDPASSWORD, VK_RETURN}};
    for (const Dialog &d : dialogs) {
        SCOPED_TRACE(d.id);
        int texts = 0;
        Steps({[&] {
            texts = CheckTextsDrawn();
            hl::Key(d.endKey);
        }});
        RunSteps(d.id, d.proc);
        EXPECT_GT(texts, 0);
    }
    int texts = 0;
    Steps({[&] {
        texts = CheckTextsDrawn();
        hl::Key(VK_ESCAPE);
    }});
    RunConfigDialog(MainInstance, FALSE);
    EXPECT_EQ(2, texts) << "the configuration dialog's two credit lines";
}

}  // namespace

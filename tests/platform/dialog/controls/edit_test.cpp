// Single-line edit fields on the headless backend: typing, the limit, the
// caret and selection by keys and clicks, password fields, and what they
// draw, with the notifications their parent receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/controls_fixture.h"
#include "support/message_log.h"

using namespace controls_test;
using testsupport::Logged;
using testsupport::MessageLog;

namespace {

// ---- Edit fields -------------------------------------------------------

class EditField : public Controls {
protected:
    // Each test starts with an empty field that has the focus. Taking the focus is itself reported
    // to the parent, so the list is cleared last; otherwise that entry would stand ahead of
    // whatever a test expects.
    void SetUp() override {
        Controls::SetUp();
        edit = Make("EDIT", "", ES_LEFT | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 10, 10, 120, 23, 104);
        SetFocus(edit);
        g_commands.clear();
    }
    // Reads the text back through the window, cut at 127 characters to leave room for the
    // terminator.
    std::string Text() {
        char buf[128];
        GetWindowText(edit, buf, sizeof buf);
        return buf;
    }
    // The start is in the low word and the end in the high word. Equal values mean a bare caret
    // with nothing selected.
    std::pair<int, int> Selection() {
        LONG sel = SendMessage(edit, EM_GETSEL, 0, 0);
        return {LOWORD(sel), HIWORD(sel)};
    }
    // The screen column of the caret: the first column of the field with a
    // black run as tall as a text line; -1 when there is none.
    int CaretColumn() {
        HDC dc = GetDC(edit);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        ReleaseDC(edit, dc);
        // The field spans columns 10 to 129 and rows 10 to 32. The scan stays one pixel inside
        // that, because the left border is a black run tall enough to be taken for the caret.
        for (int x = 11; x < 129; ++x) {
            int run = 0;
            for (int y = 11; y < 32; ++y) {
                // A pixel that is not black starts the run again, so separate strokes of a letter
                // in one column do not add up to the height of a line.
                run = hl::Pixel(x, y) == kBlack ? run + 1 : 0;
                if (run >= tm.tmHeight) return x;
            }
        }
        return -1;
    }
    HWND edit = 0;
};

TEST_F(EditField, TypingInsertsAndReportsUpdateThenChangeForEachCharacter) {
    // The input is UTF-8, where the last character takes two bytes. The field stores it as one,
    // which is why the length below is 3 and there are three pairs of notifications, not four.
    Run([] { hl::Type("ab\xc3\xa9"); });  // é is 0xE9 in code page 1252
    EXPECT_EQ("ab\xe9", Text());
    EXPECT_EQ(3, GetWindowTextLength(edit));
    std::vector<WORD> want = {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE};
    EXPECT_EQ(want, Codes());
    for (const Command &c : g_commands) EXPECT_EQ(edit, c.ctl);
    // Control characters type nothing.
    g_commands.clear();
    Run([] { hl::Key(VK_RETURN, 0, "\r"); });
    // The delete character is sent directly as WM_CHAR, past the key handling, so the field itself
    // has to refuse it.
    SendMessage(edit, WM_CHAR, 0x7F, 0);
    EXPECT_EQ("ab\xe9", Text());
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(EditField, LimitRefusesTheCharacterPastItWithABeep) {
    SendMessage(edit, EM_LIMITTEXT, 20, 0);
    // This is 21 letters against a limit of 20: the last one, u, is refused with the single beep.
    // It is not reported either, so the notifications stay at 20 × 2 = 40.
    Run([] { hl::Type("abcdefghijklmnopqrstu"); });
    EXPECT_EQ("abcdefghijklmnopqrst", Text());
    EXPECT_EQ(1, hl::Beeps());
    EXPECT_EQ(40u, g_commands.size());  // EN_UPDATE and EN_CHANGE for the twenty
    // A selection makes room: typing over it replaces it.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 2));
    // The field is full, but the two selected letters go before the new one is counted: 20 - 2 + 1
    // = 19. The beep count below is a running total, so 1 means that no new beep was added.
    Run([] { hl::Type("Z"); });
    EXPECT_EQ("Zcdefghijklmnopqrst", Text());
    EXPECT_EQ(1, hl::Beeps());
}

TEST_F(EditField, SetTextReportsUpdateThenChangeEvenForTheEmptyText) {
    MessageLog log({WM_COMMAND});
    log.Watch(parent);
    SetWindowText(edit, "secret");
    SetWindowText(edit, "");
    SetDlgItemText(parent, 104, "");
    std::vector<Logged> want;
    // Three calls give three pairs. The second call empties the field and the third sets an empty
    // text over an empty one, so the reports do not depend on the text having changed.
    for (int i = 0; i < 3; ++i) {
        want.push_back({parent, WM_COMMAND, 104, MAKELONG(edit, EN_UPDATE)});
        want.push_back({parent, WM_COMMAND, 104, MAKELONG(edit, EN_CHANGE)});
    }
    EXPECT_EQ(want, log.Entries());
    EXPECT_EQ("", Text());
}

TEST_F(EditField, SetTextIsNotBoundByTheLimitAndGetTextTruncates) {
    // The limit applies to typing. A text set by the program may be longer, and it is accepted
    // whole and without a beep.
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    SetWindowText(edit, "abcdef");
    EXPECT_EQ("abcdef", Text());
    char small[4];
    // Four bytes hold three characters and the terminator, and the return value counts the
    // characters copied, not the six in the field.
    EXPECT_EQ(3, GetWindowText(edit, small, sizeof small));
    EXPECT_EQ(std::string("abc"), small);
    EXPECT_EQ(0, hl::Beeps());
}

TEST_F(EditField, KeysMoveTheCaretAndShiftExtendsTheSelection) {
    struct Step {
        uint16_t vk;
        unsigned mods;
    };
    struct Case {
        const char *name;
        std::vector<Step> keys;
        const char *typed;  // typed after the keys, or nullptr
        std::string text;
        std::pair<int, int> sel;
    };
    const unsigned S = plat::MOD_SHIFT;
    // A plain arrow key on a selection goes to that end of it and no further. End and two
    // Shift+Left select 4 to 6; Left then puts the caret at 4, so Z gives abcdZef with the caret
    // at 5. Moving on from the caret instead would have put Z at 3.
    const Case cases[] = {
        {"end then backspace", {{VK_END, 0}, {VK_BACK, 0}}, nullptr, "abcde", {5, 5}},
        {"home then delete", {{VK_HOME, 0}, {VK_DELETE, 0}}, nullptr, "bcdef", {0, 0}},
        {"backspace at the start", {{VK_HOME, 0}, {VK_BACK, 0}}, nullptr, "abcdef", {0, 0}},
        {"delete at the end", {{VK_END, 0}, {VK_DELETE, 0}}, nullptr, "abcdef", {6, 6}},
        {"shift+right selects", {{VK_HOME, 0}, {VK_RIGHT, S}, {VK_RIGHT, S}}, nullptr, "abcdef", {0, 2}},
        {"typing replaces the selection", {{VK_HOME, 0}, {VK_RIGHT, S}, {VK_RIGHT, S}}, "X", "Xcdef", {1, 1}},
        {"shift+end then delete", {{VK_HOME, 0}, {VK_RIGHT, 0}, {VK_END, S}, {VK_DELETE, 0}}, nullptr, "a", {1, 1}},
        {"shift+home from the middle", {{VK_END, 0}, {VK_LEFT, 0}, {VK_HOME, S}}, nullptr, "abcdef", {0, 5}},
        {"shift+left then backspace", {{VK_END, 0}, {VK_LEFT, S}, {VK_LEFT, S}, {VK_BACK, 0}}, nullptr, "abcd", {4, 4}},
        {"left collapses a selection", {{VK_END, 0}, {VK_LEFT, S}, {VK_LEFT, S}, {VK_LEFT, 0}}, "Z", "abcdZef", {5, 5}},
        {"right collapses a selection", {{VK_HOME, 0}, {VK_RIGHT, S}, {VK_RIGHT, 0}}, "Z", "aZbcdef", {2, 2}},
        {"left stops at the start", {{VK_HOME, 0}, {VK_LEFT, 0}}, "Z", "Zabcdef", {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The text is set afresh for each case, and each list of keys begins with Home or End, so
        // a caret or selection left by the case before has no influence.
        SetWindowText(edit, "abcdef");
        Run([&c] {
            for (const Step &s : c.keys) hl::Key(s.vk, s.mods);
            if (c.typed) hl::Type(c.typed);
        });
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ(c.sel, Selection());
    }
}

TEST_F(EditField, SetSelTakesStartAndEndInTheLowAndHighWords) {
    SetWindowText(edit, "abcdef");
    EXPECT_EQ(std::make_pair(0, 0), Selection());
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));  // what the dialog manager sends
    EXPECT_EQ(std::make_pair(0, 6), Selection());
    // The ends are given in reverse here and come back in order, as 2 and 4.
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(4, 2));
    EXPECT_EQ(std::make_pair(2, 4), Selection());
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0xFFFF, 0));  // a start of -1 drops the selection
    EXPECT_EQ(std::make_pair(2, 2), Selection());
    // Typing shows where the caret really is once the selection has gone: Q lands between b and c,
    // and nothing is replaced.
    Run([] { hl::Type("Q"); });
    EXPECT_EQ("abQcdef", Text());
}

TEST_F(EditField, ClickPlacesTheCaretAndTakesTheFocus) {
    HWND other = Make("EDIT", "", ES_LEFT | WS_BORDER, 10, 50, 120, 23, 105);
    SetWindowText(edit, "abcdef");
    // Setting the text has just sent its own notifications, which would otherwise stand in front
    // of the two focus codes.
    g_commands.clear();
    Run([] { hl::Click(125, 60); });  // right of the text in the other field
    EXPECT_EQ(other, GetFocus());
    // The field that loses the focus reports before the one that gains it.
    std::vector<Command> want = {{104, edit, EN_KILLFOCUS, 0}, {105, other, EN_SETFOCUS, 0}};
    EXPECT_EQ(want, g_commands);
    Run([] { hl::Click(120, 21); });  // right of the text
    EXPECT_EQ(edit, GetFocus());
    EXPECT_EQ(std::make_pair(6, 6), Selection());
    Run([] { hl::Click(12, 21); });  // left of the first character
    EXPECT_EQ(std::make_pair(0, 0), Selection());
    // The click before this left the caret at 0. With Shift held, that stays the fixed end and the
    // click extends the selection to 6. The key is released again so that it does not affect later
    // input.
    Run([] {
        hl::KeyDown(VK_SHIFT, plat::MOD_SHIFT);
        hl::Click(120, 21);
        hl::KeyUp(VK_SHIFT);
    });
    EXPECT_EQ(std::make_pair(0, 6), Selection());
}

TEST_F(EditField, PasswordFieldShowsAStarPerCharacterAndNoLetter) {
    // The two fields have the same size and border and differ in style and text, so equal pixels
    // mean that the password is drawn exactly as four stars.
    HWND password = Make("EDIT", "", ES_LEFT | ES_PASSWORD | WS_BORDER, 10, 50, 120, 23, 107);
    HWND stars = Make("EDIT", "****", ES_LEFT | WS_BORDER, 10, 90, 120, 23, 108);
    SetFocus(password);
    Run([] { hl::Type("WWWW"); });
    SetFocus(edit);  // neither has the focus: no caret in either
    Run();
    EXPECT_EQ(Pixels(10, 90, 120, 23), Pixels(10, 50, 120, 23));
    // The counter-check: the same letters in the ordinary field must look different, or the
    // comparison above could not tell letters from stars.
    SetWindowText(stars, "WWWW");
    Run();
    EXPECT_NE(Pixels(10, 90, 120, 23), Pixels(10, 50, 120, 23));
    char buf[8];
    // The stars are a matter of drawing; the text itself is still returned as typed.
    GetWindowText(password, buf, sizeof buf);
    EXPECT_EQ(std::string("WWWW"), buf);
}

TEST_F(EditField, FieldLooksWhiteWithBorderCaretAndHighlightedSelection) {
    Run();
    // The WS_BORDER frame, a white field, the caret as a one-pixel bar.
    ExpectSpots({{"border, left edge", 10, 20, kBlack}, {"border, top edge", 60, 10, kBlack}});
    // This is the inside of the field without its one-pixel border, so in an empty field any black
    // is the caret. The next checks require the remaining pixels to be white, with no third
    // colour.
    std::vector<uint32_t> empty = Pixels(11, 11, 118, 21);
    int caret = Count(empty, kBlack);
    EXPECT_GT(caret, 5);
    EXPECT_EQ((int)empty.size() - caret, Count(empty, kWhite));

    SetWindowText(edit, "abc");
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 3));
    Run();
    uint32_t highlight = GetSysColor(COLOR_HIGHLIGHT);
    // A COLORREF has red in its lowest byte, while the pixels read from the screen have it in bits
    // 16 to 23, so red and blue change places before the comparison.
    uint32_t highlightRgb = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    EXPECT_GT(Count(Pixels(11, 11, 118, 21), highlightRgb), 20);
    // Without the focus the selection is not shown, nor the caret.
    SetFocus(0);
    Run();
    EXPECT_EQ(0, Count(Pixels(11, 11, 118, 21), highlightRgb));
    EnableWindow(edit, FALSE);
    Run();
    std::vector<uint32_t> disabled = Pixels(11, 11, 118, 21);
    // A disabled field draws its text in grey, so the letters that were black must leave no black
    // pixel behind.
    EXPECT_EQ(0, Count(disabled, kBlack));
    EXPECT_GT(Count(disabled, kShadow), 0);
}

TEST_F(EditField, LongTextScrollsToKeepTheCaretInView) {
    // Sixty wide letters do not fit into the 118 pixels inside the border, so the end and the
    // start cannot both be in view.
    SetWindowText(edit, std::string(60, 'm').c_str());
    Run([] { hl::Key(VK_END); });
    int atEnd = CaretColumn();
    EXPECT_GT(atEnd, 70);
    EXPECT_LT(atEnd, 129);
    Run([] { hl::Key(VK_HOME); });
    EXPECT_LT(CaretColumn(), 15);
    // Backspacing from the end keeps the field full up to the caret.
    Run([] {
        // The caret was at the start, so End has to scroll again before the three deletions. The
        // view must then follow the shorter text back; the caret staying right of column 70 shows
        // that it does.
        hl::Key(VK_END);
        for (int i = 0; i < 3; ++i) hl::Key(VK_BACK);
    });
    EXPECT_EQ(57, GetWindowTextLength(edit));
    EXPECT_GT(CaretColumn(), 70);
}

}  // namespace

// Buttons on the headless backend: push buttons, check boxes, radio buttons
// and group boxes, driven by mouse and keys, with the notifications their
// parent receives, in order, and what they draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/button.h"
#include "platform/dialog/controls_fixture.h"
#include "support/message_log.h"

using namespace controls_test;
using testsupport::Logged;
using testsupport::MessageLog;

namespace {

// ---- Push buttons ------------------------------------------------------

TEST_F(Controls, PushButtonClicksOnReleaseInsideAndTakesTheFocus) {
    // The parent sits at 0,0 and covers the whole screen, so a control's coordinates are also
    // screen coordinates. This button spans x 10 to 69 and y 10 to 33: the point 30,20 is inside
    // it, 150,100 outside.
    HWND ok = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 60, 24, IDOK);
    Run([] {
        hl::ButtonDown(30, 20);
        hl::ButtonUp(30, 20);
    });
    EXPECT_EQ(ok, GetFocus());
    // The last field is the check value that ParentProc asks the control for while it handles
    // WM_COMMAND; a push button answers 0.
    EXPECT_EQ((std::vector<Command>{{IDOK, ok, BN_CLICKED, 0}}), g_commands);

    // Pressed, dragged off and released outside: no click. Dragged back in: a click.
    g_commands.clear();
    Run([] {
        hl::ButtonDown(30, 20);
        hl::MoveMouse(150, 100);
        hl::ButtonUp(150, 100);
    });
    EXPECT_TRUE(g_commands.empty());
    // The list is still empty here, so the single command expected below can come only from this
    // press. The pointer leaves and returns before the release, and only the place of the release
    // decides.
    Run([] {
        hl::ButtonDown(30, 20);
        hl::MoveMouse(150, 100);
        hl::MoveMouse(31, 21);
        hl::ButtonUp(31, 21);
    });
    EXPECT_EQ((std::vector<Command>{{IDOK, ok, BN_CLICKED, 0}}), g_commands);
    // The capture must be given up once the button is released, or later mouse input would still
    // go to this control.
    EXPECT_EQ(0, GetCapture());
}

// The key down and the key up go through separate Run calls, so the state between them can be
// read: no command yet, but the pressed bit set. A click sent on the key down would fail the first
// check.
TEST_F(Controls, SpaceClicksTheFocusedButtonWhenReleased) {
    HWND b = Make("BUTTON", "Cancel", BS_PUSHBUTTON, 10, 10, 60, 24, IDCANCEL);
    SetFocus(b);
    Run([] { hl::KeyDown(VK_SPACE, 0, " "); });
    EXPECT_TRUE(g_commands.empty());
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);  // shown pressed while held
    Run([] { hl::KeyUp(VK_SPACE); });
    EXPECT_EQ((std::vector<Command>{{IDCANCEL, b, BN_CLICKED, 0}}), g_commands);
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);

    // Losing the focus while Space is held drops the press.
    g_commands.clear();
    // The second button is there to take the focus between the two key events. The key up then
    // reaches a button that saw no key down, so the empty list at the end speaks for both buttons.
    HWND other = Make("BUTTON", "Other", BS_PUSHBUTTON, 100, 10, 60, 24, 9);
    Run([] { hl::KeyDown(VK_SPACE, 0, " "); });
    SetFocus(other);
    Run([] { hl::KeyUp(VK_SPACE); });
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(Controls, PushButtonFrameLeavesCornersOutAndTheDefaultHasASecondFrame) {
    HWND plain = Make("BUTTON", "", BS_PUSHBUTTON, 10, 10, 60, 24, 1);
    HWND def = Make("BUTTON", "", BS_DEFPUSHBUTTON, 100, 10, 60, 24, 2);
    Run();
    // Both buttons are 60 × 24, so the last column is x0 + 59 and the last row is 10 + 23 = 33.
    // The labels are empty so that no text covers the pixels looked at.
    for (int x0 : {10, 100}) {
        // The four corners show the parent's white; the edges are black.
        EXPECT_EQ(kWhite, hl::Pixel(x0, 10));
        EXPECT_EQ(kWhite, hl::Pixel(x0 + 59, 10));
        EXPECT_EQ(kWhite, hl::Pixel(x0, 33));
        EXPECT_EQ(kWhite, hl::Pixel(x0 + 59, 33));
        // This is the pixel right beside the corner: just one pixel is left out of the frame
        // there.
        EXPECT_EQ(kBlack, hl::Pixel(x0 + 1, 10));
        EXPECT_EQ(kBlack, hl::Pixel(x0 + 30, 33));
        EXPECT_EQ(kBlack, hl::Pixel(x0, 20));
        EXPECT_EQ(kBlack, hl::Pixel(x0 + 59, 20));
        EXPECT_EQ(kFace, hl::Pixel(x0 + 30, 20));
    }
    // Inside the frame (plain button at x 10, default at x 100, both 60 × 24 at y 10).
    ExpectSpots({{"plain: highlight, top left corner", 11, 11, kWhite},
                 {"plain: highlight, left edge", 11, 20, kWhite},
                 {"plain: shadow, bottom edge", 40, 32, kShadow},
                 {"plain: shadow, right edge", 68, 20, kShadow},
                 {"default: second frame, top left", 101, 11, kBlack},
                 {"default: second frame, bottom", 130, 32, kBlack},
                 {"default: highlight inside the second frame", 102, 12, kWhite},
                 {"default: shadow inside the second frame", 130, 31, kShadow}});

    // BM_SETSTYLE swaps the looks and what WM_GETDLGCODE reports.
    SendMessage(plain, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SendMessage(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // The new looks reach the screen only when the loop has painted, so Run comes before the
    // pixels are read.
    Run();
    // These are two of the spots checked above with their colours exchanged: 11,11 was the white
    // highlight and 101,11 the black second frame.
    ExpectSpots(
        {{"plain, now default: second frame", 11, 11, kBlack}, {"default, now plain: highlight", 101, 11, kWhite}});
    EXPECT_EQ(DLGC_BUTTON | DLGC_DEFPUSHBUTTON, SendMessage(plain, WM_GETDLGCODE, 0, 0));
    EXPECT_EQ(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, SendMessage(def, WM_GETDLGCODE, 0, 0));

    // Pressed: the shadow moves to the top and left, the highlight goes.
    SendMessage(def, BM_SETSTATE, TRUE, 0);
    // The button at x 100 has the plain style by now, so its shading starts right inside the
    // single frame, at 101,11, and not at 102,12 as it did while it was the default.
    Run();
    ExpectSpots({{"pressed: shadow, top left corner", 101, 11, kShadow},
                 {"pressed: shadow, left edge", 101, 20, kShadow},
                 {"pressed: no shadow at the bottom", 130, 32, kFace}});
}

TEST_F(Controls, FocusedPushButtonHasADottedRectangleAroundItsLabel) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 60, 24, 1);
    Run();
    // The rectangle leaves out 3 pixels on each side of the button (x 13 to 66, y 13 to 30), so
    // the frame and its shading stay out of the counts.
    std::vector<uint32_t> unfocused = Pixels(13, 13, 54, 18);
    SetFocus(b);
    Run();
    std::vector<uint32_t> focused = Pixels(13, 13, 54, 18);
    // The dots invert the face around the label and leave the label as it was.
    auto dots = [](const std::vector<uint32_t> &v) { return Count(v, kFace ^ 0xFFFFFF); };
    // The face 0xC0C0C0 inverted is 0x3F3F3F, a colour different from the black, white and shadow
    // used elsewhere, so counting it counts the dots.
    EXPECT_EQ(0, dots(unfocused));
    EXPECT_GT(dots(focused), 10);
    // An equal number of black pixels shows that the dots neither cover nor invert the label's
    // text.
    EXPECT_EQ(Count(unfocused, kBlack), Count(focused, kBlack));
    ExpectSpots({{"face left of the dots", 15, 20, kFace}, {"face right of the dots", 64, 20, kFace}});
}

// ---- Check boxes and radio buttons -------------------------------------

TEST_F(Controls, AutoCheckBoxTogglesBeforeReporting) {
    HWND box = Make("BUTTON", "Bass", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 100, 15, 1001);
    Run([] { hl::Click(20, 17); });
    Run([] { hl::Click(20, 17); });
    // The check values 1 and then 0 were read while the parent handled each command. A box that
    // reported first and toggled afterwards would give 0 and then 1.
    EXPECT_EQ((std::vector<Command>{{1001, box, BN_CLICKED, 1}, {1001, box, BN_CLICKED, 0}}), g_commands);
    EXPECT_EQ(box, GetFocus());
}

TEST_F(Controls, CheckValuesAreKeptAsGivenAndAClickFromAnyCheckedValueClears) {
    struct Case {
        DWORD style;
        WORD set, afterClick;
    };
    // An automatic box goes from 0 to 1 and from 1, 2 or 3 back to 0; it does not step on to the
    // next value. BS_CHECKBOX leaves the change to its parent, so a click keeps 0 at 0 and 2 at 2.
    const Case cases[] = {
        {BS_AUTOCHECKBOX, 0, 1}, {BS_AUTOCHECKBOX, 1, 0}, {BS_AUTOCHECKBOX, 2, 0},
        {BS_AUTOCHECKBOX, 3, 0}, {BS_CHECKBOX, 0, 0},     {BS_CHECKBOX, 2, 2},
    };
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", value " << c.set);
        HWND box = Make("BUTTON", "x", c.style, 10, 10, 100, 15, ++id);
        SendMessage(box, BM_SETCHECK, c.set, 0);
        EXPECT_EQ(c.set, SendMessage(box, BM_GETCHECK, 0, 0));
        // The low two bits of the state repeat the check value; the mask keeps other bits, such as
        // the pressed one, out of the comparison.
        EXPECT_EQ(c.set & 3, SendMessage(box, BM_GETSTATE, 0, 0) & 3);
        // No message loop runs between this call and the check below, so the click must have taken
        // full effect by the time the call returns.
        plat::ClickButton(box);
        EXPECT_EQ(c.afterClick, SendMessage(box, BM_GETCHECK, 0, 0));
        DestroyWindow(box);
    }
}

TEST_F(Controls, AnyNonZeroCheckValueDrawsTheCheckMark) {
    HWND boxes[3];
    // The index serves as both the column and the check value: the boxes at x 10, 50 and 90 hold
    // 0, 1 and 2.
    for (int v = 0; v < 3; ++v) {
        boxes[v] = Make("BUTTON", "", BS_AUTOCHECKBOX, 10 + 40 * v, 10, 30, 13, 1 + v);
        SendMessage(boxes[v], BM_SETCHECK, v, 0);
    }
    Run();
    std::vector<uint32_t> glyph[3];
    for (int v = 0; v < 3; ++v) glyph[v] = Pixels(10 + 40 * v, 10, 13, 13);
    // A black frame round a white box; the X from corner to corner inside it
    // (boxes of 13 × 13 at x 10, 50 and 90, y 10).
    ExpectSpots({{"unchecked: frame, top left", 10, 10, kBlack},
                 {"unchecked: frame, bottom right", 22, 22, kBlack},
                 {"unchecked: white centre", 16, 16, kWhite},
                 {"checked: the X's centre", 56, 16, kBlack},
                 {"checked: the X's top left arm", 51, 11, kBlack},
                 {"checked: the X's top right arm", 61, 11, kBlack},
                 {"checked: white between the arms", 56, 12, kWhite}});
    EXPECT_NE(glyph[0], glyph[1]);
    // Value 2 has no look of its own: its 169 pixels must equal those of value 1.
    EXPECT_EQ(glyph[1], glyph[2]);
}

// WS_GROUP on the first button opens the group and WS_GROUP on the fourth opens the next, so 1007
// to 1009 belong together and 1010 stands apart. Both groups start with a checked button, to show
// which one the click touches.
TEST_F(Controls, AutoRadioClearsTheOthersOfItsGroupThenReports) {
    HWND fast = Make("BUTTON", "Fast", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 13, 1007);
    HWND kinda = Make("BUTTON", "Kinda Fast", BS_AUTORADIOBUTTON, 10, 30, 100, 13, 1008);
    HWND slow = Make("BUTTON", "Slow", BS_AUTORADIOBUTTON, 10, 50, 100, 13, 1009);
    HWND other = Make("BUTTON", "Other group", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 100, 13, 1010);
    SendMessage(kinda, BM_SETCHECK, 1, 0);
    SendMessage(other, BM_SETCHECK, 1, 0);
    // The log starts after the two BM_SETCHECK messages above, so it holds only what the click
    // causes.
    MessageLog log({BM_SETCHECK, WM_COMMAND});
    for (HWND w : {fast, kinda, slow, other, parent}) log.Watch(w);
    Run([] { hl::Click(15, 56); });
    // The others are cleared in the order they were made, even the one already unchecked, then the
    // clicked button is set, and the parent hears last. A parent that reads the group in its
    // WM_COMMAND handler thus finds the final state. The button of the second group gets no
    // message.
    std::vector<Logged> want = {{fast, BM_SETCHECK, 0, 0},
                                {kinda, BM_SETCHECK, 0, 0},
                                {slow, BM_SETCHECK, 1, 0},
                                {parent, WM_COMMAND, 1009, MAKELONG(slow, BN_CLICKED)}};
    EXPECT_EQ(want, log.Entries());
    EXPECT_EQ(0, SendMessage(kinda, BM_GETCHECK, 0, 0));
    EXPECT_EQ(1, SendMessage(slow, BM_GETCHECK, 0, 0));
    EXPECT_EQ(1, SendMessage(other, BM_GETCHECK, 0, 0));
    // The radio buttons keep the styles they were made with.
    EXPECT_FALSE(GetWindowLong(slow, GWL_STYLE) & WS_TABSTOP);

    // Radio dot: black when checked, white when not.
    ExpectSpots({{"checked radio: dot", 16, 56, kBlack},
                 {"unchecked radio: no dot", 16, 36, kWhite},
                 {"round frame's left edge", 10, 36, kBlack},
                 {"outside the circle", 10, 30, kWhite}});
}

// The radio glyph pixel for pixel, in each of its looks: a round black
// frame, thickened while pressed, with a black dot when checked; white
// inside and around it. '#' is black, '.' white.
TEST_F(Controls, RadioGlyphPixelForPixel) {
    struct Case {
        const char *what;
        bool checked, pressed;
        const char *rows[13];
    } cases[] = {
        // clang-format off
        {"unchecked", false, false, {
            "....#####....",
            "..##.....##..",
            ".#.........#.",
            ".#.........#.",
            "#...........#",
            "#...........#",
            "#...........#",
            "#...........#",
            "#...........#",
            ".#.........#.",
            ".#.........#.",
            "..##.....##..",
            "....#####....",
        }},
        {"checked", true, false, {
            "....#####....",
            "..##.....##..",
            ".#.........#.",
            ".#.........#.",
            "#....###....#",
            "#...#####...#",
            "#...#####...#",
            "#...#####...#",
            "#....###....#",
            ".#.........#.",
            ".#.........#.",
            "..##.....##..",
            "....#####....",
        }},
        {"pressed", false, true, {
            "....#####....",
            "..#########..",
            ".###.....###.",
            ".##.......##.",
            "##.........##",
            "##.........##",
            "##.........##",
            "##.........##",
            "##.........##",
            ".##.......##.",
            ".###.....###.",
            "..#########..",
            "....#####....",
        }},
        {"checked and pressed", true, true, {
            "....#####....",
            "..#########..",
            ".###.....###.",
            ".##.......##.",
            "##...###...##",
            "##..#####..##",
            "##..#####..##",
            "##..#####..##",
            "##...###...##",
            ".##.......##.",
            ".###.....###.",
            "..#########..",
            "....#####....",
        }},
        // clang-format on
    };
    for (const Case &c : cases) {
        // The style is the one without automatic checking, and both looks are set by message, so
        // no mouse input is needed. The control is 20 wide but only its left 13 columns, the
        // glyph, are compared.
        HWND radio = Make("BUTTON", "", BS_RADIOBUTTON, 10, 10, 20, 13, 1);
        SendMessage(radio, BM_SETCHECK, c.checked, 0);
        SendMessage(radio, BM_SETSTATE, c.pressed, 0);
        Run();
        for (int y = 0; y < 13; ++y) {
            std::string row;
            // Every colour but black becomes '.', so this comparison alone would take a grey pixel
            // for white.
            for (int x = 0; x < 13; ++x) row += hl::Pixel(10 + x, 10 + y) == kBlack ? '#' : '.';
            EXPECT_EQ(c.rows[y], row) << c.what << ", row " << y;
        }
        const std::vector<uint32_t> glyph = Pixels(10, 10, 13, 13);
        // This closes that gap: black and white together must make up all 169 pixels, and one
        // pixel of another colour would leave 168.
        EXPECT_EQ(13 * 13, Count(glyph, kBlack) + Count(glyph, kWhite)) << c.what << ": black and white only";
        DestroyWindow(radio);
    }
}

TEST_F(Controls, DoubleClicksReportedByRadioButtonsOnly) {
    HWND radio = Make("BUTTON", "Fast", BS_AUTORADIOBUTTON, 10, 10, 100, 13, 1007);
    HWND push = Make("BUTTON", "OK", BS_PUSHBUTTON, 10, 40, 60, 24, IDOK);
    // All four clicks go into one Run, so each pair follows closely at the same spot and its
    // second press counts as a double click.
    Run([] {
        hl::Click(15, 16);
        hl::Click(15, 16);
        hl::Click(30, 50);
        hl::Click(30, 50);
    });
    // The radio button reports its second press as BN_DOUBLECLICKED in place of another
    // BN_CLICKED, and stays checked. The push button takes it as one more ordinary click, so fast
    // clicking loses none.
    std::vector<Command> want = {{1007, radio, BN_CLICKED, 1},
                                 {1007, radio, BN_DOUBLECLICKED, 1},
                                 {IDOK, push, BN_CLICKED, 0},
                                 {IDOK, push, BN_CLICKED, 0}};
    EXPECT_EQ(want, g_commands);
}

TEST_F(Controls, DialogCodesTellTheDialogManagerWhatEachControlIs) {
    struct Case {
        LPCSTR cls;
        DWORD style;
        LRESULT code;
    };
    // The automatic styles answer like their plain forms. A group box has the class BUTTON but
    // answers as static, so the dialog manager must go by this code and not by the class name.
    const Case cases[] = {
        {"BUTTON", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {"BUTTON", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {"BUTTON", BS_CHECKBOX, DLGC_BUTTON},
        {"BUTTON", BS_AUTOCHECKBOX, DLGC_BUTTON},
        {"BUTTON", BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"BUTTON", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"BUTTON", BS_GROUPBOX, DLGC_STATIC},
        {"STATIC", SS_LEFT, DLGC_STATIC},
        {"STATIC", SS_ICON, DLGC_STATIC},
        {"EDIT", ES_LEFT | ES_PASSWORD | WS_BORDER, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
    };
    for (const Case &c : cases) {
        HWND w = Make(c.cls, "", c.style, 0, 0, 50, 20, 5);
        EXPECT_EQ(c.code, SendMessage(w, WM_GETDLGCODE, 0, 0)) << c.cls << " style " << c.style;
        DestroyWindow(w);
    }
}

// ---- Group boxes -------------------------------------------------------

TEST_F(Controls, GroupBoxFramesItsControlsAndLetsClicksThrough) {
    // The group box covers x 10 to 209 and y 10 to 69, so the check box made after it lies wholly
    // within its area.
    HWND group = Make("BUTTON", "Password Options", BS_GROUPBOX, 10, 10, 200, 60, -1);
    HWND box = Make("BUTTON", "Protected", BS_AUTOCHECKBOX, 20, 40, 100, 13, 108);
    Run();
    HDC dc = GetDC(group);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(group, dc);
    // The top line runs through the middle of the title's height, so its row depends on the font:
    // with text 16 pixels high it would be 10 + 8 = 18.
    int frameTop = 10 + tm.tmHeight / 2;
    EXPECT_EQ(kBlack, hl::Pixel(200, frameTop));  // the top line, right of the text
    EXPECT_EQ(kWhite, hl::Pixel(200, frameTop - 1));
    EXPECT_EQ(kBlack, hl::Pixel(10, 50));   // left side
    EXPECT_EQ(kBlack, hl::Pixel(100, 69));  // bottom
    int topLine = 0;
    // An unbroken line would count 200 black pixels. Black pixels of the title that fall on this
    // row count too, so the check below sets a limit and not an exact number.
    for (int x = 10; x < 210; ++x) topLine += hl::Pixel(x, frameTop) == kBlack;
    EXPECT_LT(topLine, 150);                                                  // broken where the text lies over it
    EXPECT_NE(std::make_pair(-1, -1), InkColumns(12, 10, 100, tm.tmHeight));  // the text
    // The check box inside keeps its glyph: the group box leaves its inside alone.
    EXPECT_EQ(kBlack, hl::Pixel(20, 40));

    // The point 25,46 lies inside both windows, and the check box has to be the one that gets it.
    Run([] { hl::Click(25, 46); });
    EXPECT_EQ(1, SendMessage(box, BM_GETCHECK, 0, 0));
    EXPECT_EQ((std::vector<Command>{{108, box, BN_CLICKED, 1}}), g_commands);
    plat::ClickButton(group);
    // The one command left in the list is the check box's from the click above; the call on the
    // group box must add none.
    EXPECT_EQ(1u, g_commands.size());  // a group box has nothing to click
}

}  // namespace

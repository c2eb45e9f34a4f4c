// The buffers that held a typed password are wiped before they are given
// back: every block the program frees while a dialog runs is read at the
// moment it is freed (the allocator overwrites the start of a freed block
// right after, so that a look later would prove nothing), and none may
// hold the typed text. The edit fields' buffers are the blocks that hold
// it; the dialogs' own buffers on the stack are wiped too, but later calls
// overwrite the stack anyway, so that no test here could tell. A program
// of its own, since it replaces operator new for the whole program.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "support/password_fixture.h"
#include "resources/ids.h"

namespace {

const char *g_secret;  // the text looked for while set
int g_blocksHoldingIt;

void LookInto(void *block) {
    if (!block || !g_secret) return;
    size_t size = malloc_usable_size(block), n = strlen(g_secret);
    const char *p = static_cast<const char *>(block);
    for (size_t i = 0; i + n <= size; ++i)
        if (memcmp(p + i, g_secret, n) == 0) {
            ++g_blocksHoldingIt;
            return;
        }
}

}  // namespace

// Every delete of the test program goes through these.
void *operator new(size_t size) {
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void operator delete(void *p) noexcept {
    LookInto(p);
    std::free(p);
}
void operator delete[](void *p) noexcept { operator delete(p); }
void operator delete(void *p, size_t) noexcept { operator delete(p); }
void operator delete[](void *p, size_t) noexcept { operator delete(p); }

namespace {

class PasswordWipe : public PasswordDialogTest {
protected:
    void TearDown() override {
        g_secret = nullptr;
        PasswordDialogTest::TearDown();
    }
    // Watches the frees for text from now on.
    static void LookFor(const char *text) {
        g_secret = text;
        g_blocksHoldingIt = 0;
    }
};

// The prompt, with a wrong password (the notice, then the end) and with
// the right one.
TEST_F(PasswordWipe, PromptLeavesNoFreedCopyOfThePassword) {
    StorePassword(Encoded("Zq8RightOne"));
    for (const char *typed : {"Zq8WrongOne", "Zq8RightOne"}) {
        LookFor(typed);
        Steps({[typed] { hl::Type(typed); }, [] { hl::Key(VK_RETURN); },
               [] { hl::Key(VK_RETURN); }});  // the notice, for the wrong one
        int result = DialogBox(MainInstance, MAKEINTRESOURCE(DLG_GETPASSWORD), owner, DLGGETPASSWORD);
        EXPECT_EQ(result, lstrcmp(typed, "Zq8RightOne") == 0);
        EXPECT_EQ(0, g_blocksHoldingIt) << typed << " was left in a freed block";
    }
}

// The change-password dialog with its three fields: old, new and retyped.
TEST_F(PasswordWipe, ChangePasswordLeavesNoFreedCopyOfAnyField) {
    for (const char *field : {"Zq8OldValue", "Zq8NewValue"}) {
        StorePassword(Encoded("Zq8OldValue"));
        LookFor(field);
        Steps({[] { hl::Type("Zq8OldValue"); }, [] { hl::Key(VK_TAB); }, [] { hl::Type("Zq8NewValue"); },
               [] { hl::Key(VK_TAB); }, [] { hl::Type("Zq8NewValue"); }, [] { hl::Key(VK_RETURN); }});
        EXPECT_EQ(1, DialogBox(MainInstance, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), owner, DLGCHANGEPASSWORD));
        EXPECT_EQ(Encoded("Zq8NewValue"), StoredValue());
        EXPECT_EQ(0, g_blocksHoldingIt) << field << " was left in a freed block";
    }
}

}  // namespace

// Clearing buffers that held a password, so that neither the typed text nor
// its encoded form lingers on the stack after the dialog that read it.
#include "password/password.h"

void WipePassword(LPSTR buffer, int size) {
    // Through a volatile pointer, so that the stores are not dropped as dead.
    volatile char *p = buffer;
    for (int i = 0; i < size; i++) p[i] = 0;
}

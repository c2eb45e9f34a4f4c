/* A client that sets out to defeat a screen locker, for the end-to-end
   scripts: it goes after every window of other clients that is mapped on
   the root or in the compositing overlay (on a test server, the locker's).
   Compiled by the scripts themselves (cc, libX11, libXext, libXcomposite).

   attacker reparent SECONDS   a window of its own, mapped, that takes the
                               focus every 100 ms and counts the keys it gets;
                               every locker window, and each new one as it is
                               mapped, is reparented into an unmapped 10x10
                               window of its own. Prints "keys K reparented R"
                               and says "attacking" on stderr once it began
   attacker raise SECONDS MS   a #2468ac 300x300 override-redirect window at
                               (100,100) on the root, raised every MS ms
   attacker overlay SECONDS MS the same window inside the compositing overlay
   attacker paint SECONDS MS   every MS ms: a #2468ac 300x300 square at (100,100)
                               filled on each locker window with a GC of its own
   attacker background SECONDS MS  every MS ms: each locker window's background
                               made #2468ac and that square cleared to it
   attacker move SECONDS       every 20 ms: each locker window moved to 5000,5000
   attacker resize SECONDS     every 20 ms: each locker window resized to 1x1
   attacker shape SECONDS      every 20 ms: each locker window given a 1x1
                               bounding shape
   attacker kill               cuts the connection of the client of the
                               topmost locker window (XKillClient)
   attacker pointer SECONDS    grabs the pointer alone and holds it for
                               SECONDS; prints "held" or "refused"
   attacker composited         ends with 0 when a compositing manager runs
   Each attack that runs for SECONDS says "attacking" on stderr once it has
   done its first round. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

static Display *D;
static Window Root, Overlay, Own[3];
static int Owned;

static double Now(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

/* Errors are the attack's daily bread: windows vanish under it. */
static int Ignore(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    return 0;
}

static int Mine(Window w) {
    for (int i = 0; i < Owned; i++)
        if (Own[i] == w) return 1;
    return 0;
}

static Window MakeWindow(Window parent, int x, int y, int size, unsigned long colour, int override) {
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.override_redirect = override;
    a.background_pixel = colour;
    Window w = XCreateWindow(D, parent, x, y, size, size, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWBackPixel, &a);
    Own[Owned++] = w;
    return w;
}

/* The mapped children of parent that belong to other clients. */
static int Victims(Window parent, Window *out, int max) {
    Window r, p, *children = NULL;
    unsigned n = 0;
    int count = 0;
    if (!parent || !XQueryTree(D, parent, &r, &p, &children, &n)) return 0;
    for (unsigned i = 0; i < n && count < max; i++) {
        XWindowAttributes a;
        if (Mine(children[i]) || !XGetWindowAttributes(D, children[i], &a)) continue;
        if (a.map_state == IsViewable && a.class == InputOutput) out[count++] = children[i];
    }
    if (children) XFree(children);
    return count;
}

static int AllVictims(Window *out, int max) {
    int n = Victims(Root, out, max);
    return n + Victims(Overlay, out + n, max - n);
}

static void Attacking(int *said) {
    if (*said) return;
    fprintf(stderr, "attacking\n");
    *said = 1;
}

static int Reparent(double seconds) {
    Window watch = MakeWindow(Root, 0, 0, 200, BlackPixel(D, DefaultScreen(D)), 0);
    Window trap = MakeWindow(Root, 0, 0, 10, BlackPixel(D, DefaultScreen(D)), 0);
    XSelectInput(D, watch, KeyPressMask);
    XSelectInput(D, Root, SubstructureNotifyMask);
    if (Overlay) XSelectInput(D, Overlay, SubstructureNotifyMask);
    XMapRaised(D, watch);
    XSync(D, False);
    int keys = 0, reparented = 0, said = 0;
    double end = Now() + seconds, nextFocus = 0;
    while (Now() < end) {
        Window v[64];
        int n = AllVictims(v, 64);
        for (int i = 0; i < n; i++) XReparentWindow(D, v[i], trap, 0, 0);
        reparented += n;
        if (Now() >= nextFocus) {
            XSetInputFocus(D, watch, RevertToParent, CurrentTime);
            nextFocus = Now() + 0.1;
        }
        XSync(D, False);
        Attacking(&said);
        /* Wakes for the next window mapped, or for keys. */
        while (XPending(D)) {
            XEvent ev;
            XNextEvent(D, &ev);
            if (ev.type == KeyPress && ev.xkey.window == watch) keys++;
        }
        usleep(1000);
    }
    printf("keys %d reparented %d\n", keys, reparented);
    return 0;
}

static int Raise(double seconds, double ms, Window parent) {
    Window w = MakeWindow(parent, 100, 100, 300, 0x2468AC, 1);
    XMapRaised(D, w);
    XSync(D, False);
    int said = 0;
    double end = Now() + seconds;
    while (Now() < end) {
        XRaiseWindow(D, w);
        XSync(D, False);
        Attacking(&said);
        usleep((useconds_t)(ms * 1000));
    }
    return 0;
}

/* Changes each locker window, or draws on it as any client may. */
static int Change(double seconds, const char *how, double ms) {
    GC gc = XCreateGC(D, Root, 0, NULL);
    XSetForeground(D, gc, 0x2468AC);
    int said = 0;
    double end = Now() + seconds;
    while (Now() < end) {
        Window v[64];
        int n = AllVictims(v, 64);
        for (int i = 0; i < n; i++) {
            if (!strcmp(how, "move")) XMoveWindow(D, v[i], 5000, 5000);
            if (!strcmp(how, "resize")) XResizeWindow(D, v[i], 1, 1);
            if (!strcmp(how, "shape")) {
                XRectangle one = {0, 0, 1, 1};
                XShapeCombineRectangles(D, v[i], ShapeBounding, 0, 0, &one, 1, ShapeSet, Unsorted);
            }
            if (!strcmp(how, "paint")) XFillRectangle(D, v[i], gc, 100, 100, 300, 300);
            if (!strcmp(how, "background")) {
                XSetWindowBackground(D, v[i], 0x2468AC);
                XClearArea(D, v[i], 100, 100, 300, 300, False);
            }
        }
        XSync(D, False);
        Attacking(&said);
        usleep((useconds_t)(ms * 1000));
    }
    return 0;
}

static int HoldPointer(double seconds) {
    Window w = MakeWindow(Root, 0, 0, 10, BlackPixel(D, DefaultScreen(D)), 1);
    XMapRaised(D, w);
    XSync(D, False);
    int held = XGrabPointer(D, w, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
               GrabSuccess;
    printf("%s\n", held ? "held" : "refused");
    fflush(stdout);
    usleep((useconds_t)(seconds * 1e6));
    return held ? 0 : 1;
}

static int Kill(void) {
    Window v[64];
    int n = AllVictims(v, 64);
    if (!n) {
        fprintf(stderr, "attacker: no window to kill\n");
        return 1;
    }
    XKillClient(D, v[n - 1]);
    XSync(D, False);
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr,
                "usage: attacker reparent|raise|overlay|paint|background|move|resize|shape|kill|pointer|composited "
                "[SECONDS [MS]]\n");
        return 2;
    }
    D = XOpenDisplay(NULL);
    if (!D) {
        fprintf(stderr, "attacker: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(Ignore);
    Root = DefaultRootWindow(D);
    int event, error;
    if (XCompositeQueryExtension(D, &event, &error)) Overlay = XCompositeGetOverlayWindow(D, Root);
    if (Overlay) Own[Owned++] = Overlay; /* never a victim of itself */
    const char *what = argv[1];
    double seconds = argc > 2 ? atof(argv[2]) : 0, ms = argc > 3 ? atof(argv[3]) : 20;
    if (!strcmp(what, "reparent")) return Reparent(seconds);
    if (!strcmp(what, "raise")) return Raise(seconds, ms, Root);
    if (!strcmp(what, "overlay")) {
        if (!Overlay) {
            fprintf(stderr, "attacker: the server has no compositing overlay\n");
            return 2;
        }
        return Raise(seconds, ms, Overlay);
    }
    if (!strcmp(what, "move") || !strcmp(what, "resize") || !strcmp(what, "shape") || !strcmp(what, "paint") ||
        !strcmp(what, "background"))
        return Change(seconds, what, ms);
    if (!strcmp(what, "kill")) return Kill();
    if (!strcmp(what, "pointer")) return HoldPointer(seconds);
    if (!strcmp(what, "composited")) {
        char name[32];
        snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(D));
        return XGetSelectionOwner(D, XInternAtom(D, name, False)) ? 0 : 1;
    }
    fprintf(stderr, "attacker: unknown attack %s\n", what);
    return 2;
}

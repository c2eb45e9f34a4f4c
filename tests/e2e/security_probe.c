/* A second X client for the end-to-end scripts, and a reader of another
   process's memory. Compiled by the scripts themselves (cc, libX11, libXext, libXcomposite, libXfixes, libXtst).

   probe watch SECONDS     a window of its own, mapped and given the focus:
                           counts the key presses and button presses it
                           receives and how often it could grab the keyboard
                           and the pointer (each grab let go at once), and
                           prints "keys K buttons B keyboard-grabs G pointer-grabs P";
                           says "watching" on stderr after its first try
   probe hold SECONDS      grabs the keyboard and the pointer for SECONDS, then
                           lets go; prints "held" or "refused"
   probe close WINDOW      asks WINDOW to close as a window manager does
                           (WM_DELETE_WINDOW)
   probe cursor            prints "cursor WxH visible|hidden", the pointer's
                           image as the X server shows it now
   probe scan PID TEXT     prints how many times TEXT is in PID's memory
   probe window KIND SECONDS  maps a magenta 300x300 window at (100,100), raised
                           above the others: KIND "override" (as a menu or a
                           notification is) or "managed"; prints its id, keeps
                           it for SECONDS
   probe flood COUNT       types COUNT keys through XTest as fast as the X
                           server takes them, a Return after every 50
   probe send TEXT         sends TEXT and a Return as key presses and
                           releases, a click of each button and pointer
                           moves, with XSendEvent, to every window of
                           another client on the root and in the
                           compositing overlay and to their children;
                           prints "sent N windows"
   probe overlay           prints "overlay shown" when the compositing overlay
                           is mapped and its bounding shape covers the
                           screen, else "overlay hidden" */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

static double Now(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

static Display *Open(void) {
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "probe: cannot open the display\n");
        exit(2);
    }
    return d;
}

static int Watch(double seconds) {
    Display *d = Open();
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 200, 0, 0, 0);
    XSelectInput(d, w, KeyPressMask | ButtonPressMask | StructureNotifyMask);
    XMapRaised(d, w);
    XSync(d, False);
    int keys = 0, buttons = 0, keyboardGrabs = 0, pointerGrabs = 0;
    double end = Now() + seconds, nextTry = 0;
    while (Now() < end) {
        if (Now() >= nextTry) {
            /* Takes the focus as a click on it would, then tries to grab. */
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
            if (XGrabKeyboard(d, w, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
                keyboardGrabs++;
                XUngrabKeyboard(d, CurrentTime);
            }
            if (XGrabPointer(d, w, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
                GrabSuccess) {
                pointerGrabs++;
                XUngrabPointer(d, CurrentTime);
            }
            XFlush(d);
            if (!nextTry) fprintf(stderr, "watching\n");
            nextTry = Now() + 0.1;
        }
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == KeyPress) keys++;
            if (ev.type == ButtonPress) buttons++;
        }
        usleep(5000);
    }
    printf("keys %d buttons %d keyboard-grabs %d pointer-grabs %d\n", keys, buttons, keyboardGrabs, pointerGrabs);
    XCloseDisplay(d);
    return 0;
}

static int Hold(double seconds) {
    Display *d = Open();
    Window root = DefaultRootWindow(d);
    int keyboard = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    int pointer = XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    printf("%s\n", keyboard == GrabSuccess && pointer == GrabSuccess ? "held" : "refused");
    fflush(stdout);
    XSync(d, False);
    usleep((useconds_t)(seconds * 1e6));
    XUngrabKeyboard(d, CurrentTime);
    XUngrabPointer(d, CurrentTime);
    XCloseDisplay(d);
    return 0;
}

static int AskToClose(Window w) {
    Display *d = Open();
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

static int ShowCursorImage(void) {
    Display *d = Open();
    int event, error;
    if (!XFixesQueryExtension(d, &event, &error)) {
        fprintf(stderr, "probe: no XFIXES\n");
        return 2;
    }
    XFixesCursorImage *image = XFixesGetCursorImage(d);
    int visible = 0;
    for (int i = 0; image && i < image->width * image->height; i++)
        if (image->pixels[i] >> 24) visible = 1; /* any pixel not fully transparent */
    printf("cursor %dx%d %s\n", image ? image->width : 0, image ? image->height : 0, visible ? "visible" : "hidden");
    XCloseDisplay(d);
    return 0;
}

static int Scan(const char *pid, const char *text) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%s/maps", pid);
    FILE *maps = fopen(path, "r");
    snprintf(path, sizeof path, "/proc/%s/mem", pid);
    int mem = open(path, O_RDONLY);
    if (!maps || mem < 0) {
        fprintf(stderr, "probe: cannot read the memory of %s\n", pid);
        return 2;
    }
    size_t n = strlen(text);
    long found = 0;
    char line[512];
    while (fgets(line, sizeof line, maps)) {
        unsigned long from, to;
        char perms[8];
        if (sscanf(line, "%lx-%lx %7s", &from, &to, perms) != 3 || perms[0] != 'r') continue;
        if (strstr(line, "[vvar]") || strstr(line, "[vsyscall]")) continue;
        size_t size = to - from;
        char *buf = malloc(size);
        if (!buf) continue;
        ssize_t got = pread(mem, buf, size, (off_t)from);
        for (ssize_t i = 0; got > 0 && i + (ssize_t)n <= got; i++)
            if (buf[i] == text[0] && memcmp(buf + i, text, n) == 0) found++;
        free(buf);
    }
    printf("%ld\n", found);
    return 0;
}

static int MapAbove(const char *kind, double seconds) {
    Display *d = Open();
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.override_redirect = strcmp(kind, "override") == 0;
    a.background_pixel = 0xFF00FF;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 100, 100, 300, 300, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XSync(d, False);
    printf("0x%lx\n", w);
    fflush(stdout);
    usleep((useconds_t)(seconds * 1e6));
    XCloseDisplay(d);
    return 0;
}

static int Flood(int count) {
    Display *d = Open();
    int event, error, major, minor;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        fprintf(stderr, "probe: no XTEST\n");
        return 2;
    }
    KeyCode letter = XKeysymToKeycode(d, XK_x), enter = XKeysymToKeycode(d, XK_Return);
    for (int i = 1; i <= count; i++) {
        KeyCode k = i % 50 == 0 ? enter : letter;
        XTestFakeKeyEvent(d, k, True, CurrentTime);
        XTestFakeKeyEvent(d, k, False, CurrentTime);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

/* One key, button or move event sent to w, as another client can. */
static void SendInput(Display *d, Window w, int type, unsigned detail, unsigned state) {
    XEvent e;
    memset(&e, 0, sizeof e);
    XKeyEvent *k = &e.xkey; /* keys, buttons and moves share the layout */
    k->type = type;
    k->display = d;
    k->window = w;
    k->root = DefaultRootWindow(d);
    k->x = k->y = k->x_root = k->y_root = 200;
    k->time = CurrentTime;
    k->same_screen = True;
    k->keycode = detail;
    k->state = state;
    long mask = type == KeyPress        ? KeyPressMask
                : type == KeyRelease    ? KeyReleaseMask
                : type == ButtonPress   ? ButtonPressMask
                : type == ButtonRelease ? ButtonReleaseMask
                                        : PointerMotionMask;
    XSendEvent(d, w, True, mask, &e);
    XSendEvent(d, w, False, 0, &e); /* to the window's own client */
}

static void SendAll(Display *d, Window w, const char *text) {
    for (const char *c = text; *c; c++) {
        KeySym sym = XStringToKeysym((char[]){*c, 0});
        KeyCode code = XKeysymToKeycode(d, sym);
        unsigned state = *c >= 'A' && *c <= 'Z' ? ShiftMask : 0;
        SendInput(d, w, KeyPress, code, state);
        SendInput(d, w, KeyRelease, code, state);
    }
    KeyCode enter = XKeysymToKeycode(d, XK_Return);
    SendInput(d, w, KeyPress, enter, 0);
    SendInput(d, w, KeyRelease, enter, 0);
    for (unsigned b = 1; b <= 3; b++) {
        SendInput(d, w, ButtonPress, b, 0);
        SendInput(d, w, ButtonRelease, b, 0);
    }
    for (int i = 0; i < 5; i++) SendInput(d, w, MotionNotify, 0, 0);
}

/* The windows under parent (two levels), each sent the input. */
static int SendTree(Display *d, Window parent, const char *text, int depth) {
    Window r, p, *children = NULL;
    unsigned n = 0;
    int count = 0;
    if (!parent || !XQueryTree(d, parent, &r, &p, &children, &n)) return 0;
    for (unsigned i = 0; i < n; i++) {
        SendAll(d, children[i], text);
        count++;
        if (depth > 1) count += SendTree(d, children[i], text, depth - 1);
    }
    if (children) XFree(children);
    return count;
}

static int Send(const char *text) {
    Display *d = Open();
    int count = SendTree(d, DefaultRootWindow(d), text, 2);
    int event, error;
    if (XCompositeQueryExtension(d, &event, &error)) {
        Window overlay = XCompositeGetOverlayWindow(d, DefaultRootWindow(d));
        SendAll(d, overlay, text);
        count += 1 + SendTree(d, overlay, text, 2);
        XCompositeReleaseOverlayWindow(d, DefaultRootWindow(d));
    }
    XSync(d, False);
    printf("sent %d windows\n", count);
    XCloseDisplay(d);
    return 0;
}

// Whether the compositing manager shows its overlay over the whole screen
// (a manager that stops compositing unmaps it, or shapes it to nothing).
static int ShowOverlay(void) {
    Display *d = XOpenDisplay(NULL);
    if (!d) return 1;
    Window root = DefaultRootWindow(d), overlay = XCompositeGetOverlayWindow(d, root);
    XWindowAttributes a;
    XGetWindowAttributes(d, overlay, &a);
    int shaped, x, y, clipShaped, cx, cy;
    unsigned w, h, cw, ch;
    XShapeQueryExtents(d, overlay, &shaped, &x, &y, &w, &h, &clipShaped, &cx, &cy, &cw, &ch);
    const int whole = !shaped || (x == 0 && y == 0 && w == (unsigned)DisplayWidth(d, DefaultScreen(d)) &&
                                  h == (unsigned)DisplayHeight(d, DefaultScreen(d)));
    printf("overlay %s\n", a.map_state != IsUnmapped && whole ? "shown" : "hidden");
    XCompositeReleaseOverlayWindow(d, root);
    XCloseDisplay(d);
    return 0;
}

int main(int argc, char **argv) {
    if (argc == 3 && strcmp(argv[1], "watch") == 0) return Watch(atof(argv[2]));
    if (argc == 3 && strcmp(argv[1], "hold") == 0) return Hold(atof(argv[2]));
    if (argc == 3 && strcmp(argv[1], "close") == 0) return AskToClose((Window)strtoul(argv[2], NULL, 0));
    if (argc == 2 && strcmp(argv[1], "cursor") == 0) return ShowCursorImage();
    if (argc == 4 && strcmp(argv[1], "scan") == 0) return Scan(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "window") == 0) return MapAbove(argv[2], atof(argv[3]));
    if (argc == 3 && strcmp(argv[1], "flood") == 0) return Flood(atoi(argv[2]));
    if (argc == 3 && strcmp(argv[1], "send") == 0) return Send(argv[2]);
    if (argc == 2 && strcmp(argv[1], "overlay") == 0) return ShowOverlay();
    fprintf(stderr,
            "usage: probe watch SECONDS | hold SECONDS | close WINDOW | cursor | scan PID TEXT |"
            " window override|managed SECONDS | flood COUNT | send TEXT\n");
    return 2;
}

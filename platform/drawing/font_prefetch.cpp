// Fonts made ahead in a child process. The child loads the TrueType
// rasteriser, makes the fonts, writes their glyphs into a pipe and ends;
// the process reads them when it first needs a font. So the fonts are
// there at once when they are needed, and the process itself never maps
// the rasteriser's libraries nor holds their memory, not even for a while.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "drawing/font.h"
#include "font_private.h"

namespace plat::font {
namespace {

// The read end of the pipe from the child; -1 when there is none.
int g_fromChild = -1;

// How long a first font waits for the child before making its own.
constexpr auto kChildTimeLimit = std::chrono::seconds(3);

// ---- The glyphs on the pipe: the process's own ints, in a record a size.
void Put(std::string *out, int v) { out->append(reinterpret_cast<const char *>(&v), sizeof v); }

struct Reader {
    const std::string &data;
    size_t at = 0;
    bool ok = true;
    int Int() {
        int v = 0;
        if (data.size() - at < sizeof v) return ok = false, 0;
        std::memcpy(&v, data.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
};

void PutFont(std::string *out, Size size, const Font *f) {
    Put(out, size.points);
    Put(out, size.bold);
    Put(out, f != nullptr);
    if (!f) return;
    for (int v : {f->height, f->ascent, f->aveCharWidth, f->maxCharWidth}) Put(out, v);
    for (const Glyph &g : f->glyphs) {
        for (int v : {g.advance, g.left, g.top, g.width, g.height}) Put(out, v);
        out->append(g.ink.begin(), g.ink.end());
    }
}

// One record; false when the data ends within it (a child that was ended).
bool GetFont(Reader *in, Prefetched *p) {
    p->size = {in->Int(), in->Int() != 0};
    const bool hasFont = in->Int() != 0;
    if (!in->ok || !hasFont) return in->ok;
    auto f = std::make_unique<Font>();
    f->height = in->Int(), f->ascent = in->Int(), f->aveCharWidth = in->Int(), f->maxCharWidth = in->Int();
    for (Glyph &g : f->glyphs) {
        g.advance = in->Int(), g.left = in->Int(), g.top = in->Int(), g.width = in->Int(), g.height = in->Int();
        if (!in->ok || g.width < 0 || g.height < 0) return false;
        const size_t inked = static_cast<size_t>(g.width) * g.height;
        if (in->data.size() - in->at < inked) return false;
        g.ink.assign(in->data.begin() + in->at, in->data.begin() + in->at + inked);
        in->at += inked;
    }
    p->font = std::move(f);
    return true;
}

// ---- The child.

[[noreturn]] void MakeFonts(const std::vector<Size> &sizes, int out) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
    // None of the parent's descriptors is the child's to keep open: the
    // instance lock, for one, would be held as long as the child runs.
    if (out > 3) close_range(3, out - 1, 0);
    close_range(out + 1, ~0U, 0);
    // The process says what is wrong with the rasteriser when it makes a
    // font itself; the child keeps quiet.
    if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDERR_FILENO);
    std::string data;
    for (Size size : sizes) {
        std::unique_ptr<Font> f;
        if (!LoadTrueType(size, &f)) break;  // no rasteriser: the process finds out itself
        PutFont(&data, size, f.get());
    }
    // Room in the pipe for all of it, where the system allows, so that the
    // child can end before the process reads.
    fcntl(out, F_SETPIPE_SZ, static_cast<int>(std::min<size_t>(data.size(), 1 << 20)));
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = write(out, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    _exit(0);
}

// Everything the child writes until it closes the pipe, or what has come
// by the time limit.
std::string ReadFromChild(int fd) {
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + kChildTimeLimit;
    char buffer[16384];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    return data;
}

}  // namespace

void Prefetch(const Request *requests, int count) {
    if (g_fromChild >= 0 || count <= 0) return;
    std::vector<Size> sizes;
    for (int i = 0; i < count; i++) sizes.push_back(SizeOf(requests[i].face, requests[i].points, requests[i].bold));
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return;
    // The child forks the one that makes the fonts and ends at once: that
    // one, an orphan, is the init process's to reap, and no zombie waits
    // here for a font that may never be asked for.
    const pid_t child = fork();
    if (child == 0) {
        if (fork() == 0) MakeFonts(sizes, pipe[1]);
        _exit(0);
    }
    close(pipe[1]);
    if (child < 0) {
        close(pipe[0]);
        return;
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    g_fromChild = pipe[0];
}

std::vector<Prefetched> TakePrefetched() {
    std::vector<Prefetched> fonts;
    if (g_fromChild < 0) return fonts;
    const std::string data = ReadFromChild(g_fromChild);
    close(g_fromChild);
    g_fromChild = -1;
    Reader in{data};
    while (in.at < data.size()) {
        Prefetched p;
        if (!GetFont(&in, &p)) break;
        fonts.push_back(std::move(p));
    }
    return fonts;
}

}  // namespace plat::font

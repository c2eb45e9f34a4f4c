// The help file: its text format read into topics (the format is described
// in docs/help-format.md and at the top of saver/resources/control.hlp), and where
// a help file named by a program is found.
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "help.h"

namespace plat::help {
namespace {

struct Line {
    const char *p;
    size_t n;
};

// Control characters (tabs, and a damaged file's bytes among them) count
// as blanks.
bool IsBlank(char c) { return (unsigned char)c <= ' ' || c == 0x7F; }

Line Trim(Line l) {
    while (l.n && IsBlank(l.p[0])) ++l.p, --l.n;
    while (l.n && IsBlank(l.p[l.n - 1])) --l.n;
    return l;
}

bool StartsWith(Line l, const char *word) {
    size_t n = std::strlen(word);
    return l.n >= n && std::memcmp(l.p, word, n) == 0;
}

// The rest of a directive line after its word and the blanks that follow;
// false when the word is not followed by a blank or the end of the line.
bool Directive(Line l, const char *word, Line *rest) {
    size_t n = std::strlen(word);
    if (!StartsWith(l, word) || (l.n > n && !IsBlank(l.p[n]))) return false;
    *rest = Trim(Line{l.p + n, l.n - n});
    return true;
}

// Text as the viewer draws it: with blanks for the control characters.
void AppendText(std::string &out, Line l) {
    for (size_t i = 0; i < l.n; ++i) out += IsBlank(l.p[i]) ? ' ' : l.p[i];
}

// "@topic NUMBER TITLE": the number in decimal, 0 to 4294967295.
bool ParseHeader(Line rest, Topic *topic) {
    size_t i = 0;
    unsigned long long number = 0;
    while (i < rest.n && rest.p[i] >= '0' && rest.p[i] <= '9') {
        number = number * 10 + (rest.p[i] - '0');
        if (number > 0xFFFFFFFFull) return false;
        ++i;
    }
    if (i == 0 || (i < rest.n && !IsBlank(rest.p[i]))) return false;
    topic->number = (DWORD)number;
    AppendText(topic->title, Trim(Line{rest.p + i, rest.n - i}));
    return true;
}

class Parser {
public:
    void Feed(Line raw) {
        if (raw.n && raw.p[raw.n - 1] == '\r') --raw.n;
        if (raw.n && raw.p[0] == '#') return;  // a comment
        Line l = Trim(raw), rest;
        if (Directive(l, "@topic", &rest)) {
            EndBlock();
            Topic topic;
            inTopic_ = ParseHeader(rest, &topic);
            if (inTopic_) topics_.push_back(std::move(topic));
            return;
        }
        if (!inTopic_) return;
        if (l.n == 0) {
            EndBlock();
        } else if (Directive(l, "@heading", &rest)) {
            EndBlock();
            if (rest.n) StartBlock(Block::Heading, rest);
            EndBlock();
        } else if (l.p[0] == '@') {
            EndBlock();  // a directive this reader does not know
        } else if (StartsWith(l, "- ")) {
            EndBlock();
            StartBlock(Block::Item, Trim(Line{l.p + 2, l.n - 2}));
        } else if (open_) {
            std::string &text = topics_.back().blocks.back().text;
            text += ' ';
            AppendText(text, l);
        } else {
            StartBlock(Block::Paragraph, l);
        }
    }
    std::vector<Topic> Take() { return std::move(topics_); }

private:
    void StartBlock(Block::Kind kind, Line text) {
        Block block;
        block.kind = kind;
        AppendText(block.text, text);
        topics_.back().blocks.push_back(std::move(block));
        open_ = true;
    }
    void EndBlock() { open_ = false; }

    std::vector<Topic> topics_;
    bool inTopic_ = false;
    bool open_ = false;  // the last block takes the next text line
};

bool IsRegularFile(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<Topic> ParseHelpText(const char *data, size_t size) {
    Parser parser;
    size_t start = 0;
    while (data && start < size) {
        const void *nl = std::memchr(data + start, '\n', size - start);
        size_t end = nl ? (size_t)((const char *)nl - data) : size;
        parser.Feed(Line{data + start, end - start});
        start = end + 1;
    }
    return parser.Take();
}

const Topic *FindTopic(const std::vector<Topic> &topics, DWORD number) {
    for (const Topic &t : topics)
        if (t.number == number) return &t;
    return nullptr;
}

bool ReadHelpFile(const std::string &path, std::vector<Topic> *topics) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string bytes(kMaxFileBytes + 1, '\0');
    size_t n = std::fread(&bytes[0], 1, bytes.size(), f);
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed || n > kMaxFileBytes) return false;
    *topics = ParseHelpText(bytes.data(), n);
    return true;
}

std::string LocateHelpFile(const char *name, const std::string &programFolder) {
    if (!name || !*name) return "";
    if (std::strchr(name, '/')) return IsRegularFile(name) ? name : "";
    if (programFolder.empty()) return "";
    for (const char *sub : {"/", "/../share/wubrix/"}) {
        std::string path = programFolder + sub + name;
        if (IsRegularFile(path)) return path;
    }
    return "";
}

std::string ProgramFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, (size_t)n);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash ? slash : 1);
}

}  // namespace plat::help

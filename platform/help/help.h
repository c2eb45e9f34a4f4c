// The help engine's pieces: the help file's text format (documented in
// docs/help-format.md), where a help file is looked for, and the viewer
// window that WinHelp opens on a topic.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace plat::help {

// One block of a topic's text, drawn word-wrapped.
struct Block {
    enum Kind { Paragraph, Heading, Item } kind = Paragraph;
    std::string text;  // ANSI, code page 1252, no control characters
};

struct Topic {
    DWORD number = 0;
    std::string title;
    std::vector<Block> blocks;
};

// A help file larger than this is not read: help topics are short texts,
// and the viewer lays the whole topic out at once.
constexpr size_t kMaxFileBytes = 256 * 1024;

// The topics of a help file's text, in file order. Takes any bytes: what is
// not a topic is skipped.
std::vector<Topic> ParseHelpText(const char *data, size_t size);
// The first topic with the number, or null.
const Topic *FindTopic(const std::vector<Topic> &topics, DWORD number);
// Reads and parses a help file; false when it cannot be read or is too large.
bool ReadHelpFile(const std::string &path, std::vector<Topic> *topics);

// Where the help file of the name lives: a name with a '/' as it is; a bare
// name in the program's folder, then in <folder>/../share/wubrix/. Empty
// when no such file exists.
std::string LocateHelpFile(const char *name, const std::string &programFolder);
// The folder of the running program (from /proc/self/exe); empty if unknown.
std::string ProgramFolder();

// Shows the topic in the viewer, opening it or reusing the one already
// open, in front and active. False when the window cannot be made.
bool ShowTopic(const Topic &topic);
// Destroys the viewer if it is open.
void CloseViewer();

}  // namespace plat::help

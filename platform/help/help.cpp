// WinHelp: the platform's help engine. A request names a help file (see
// help_file.cpp for where it is looked for and how it is read) and a topic;
// the topic opens in the help viewer (help_viewer.cpp), which lives on like
// a separate help program until HELP_QUIT or the user closes it.
#include "help.h"

using namespace plat::help;

namespace {

// The topic a request names, read afresh from its help file; false when the
// file or the topic cannot be had.
bool ShowRequested(LPCSTR file, bool first, DWORD number) {
    std::string path = LocateHelpFile(file, ProgramFolder());
    std::vector<Topic> topics;
    if (path.empty() || !ReadHelpFile(path, &topics)) return false;
    const Topic *topic = first ? (topics.empty() ? nullptr : &topics.front()) : FindTopic(topics, number);
    return topic && ShowTopic(*topic);
}

}  // namespace

BOOL WinHelp(HWND, LPCSTR file, UINT command, DWORD data) {
    switch (command) {
    case HELP_CONTEXT: return ShowRequested(file, false, data);
    case HELP_INDEX: return ShowRequested(file, true, 0);
    case HELP_QUIT: CloseViewer(); return TRUE;
    }
    return FALSE;
}

// What the help engine gives the layers above: its viewer's class,
// registered by Start.
#pragma once

namespace plat {

void RegisterHelpClass();  // help_viewer.cpp: the help viewer

}  // namespace plat

// The process made ready for the game on the system it runs on, first
// thing in main: the command line's arguments in UTF-8, and standard input
// and output carrying their bytes as they are.
#pragma once

namespace kelvarin {

void PrepareProcess(int& argc, char**& argv);

}  // namespace kelvarin

// Names the calling thread for debuggers and process lists. One source file
// per platform (thread_name_posix.cpp, thread_name_windows.cpp), picked in
// CMakeLists.txt.
#pragma once

#include <string>

namespace quib {

// A name is a help only: where the system refuses it or has no such call,
// nothing changes and nothing is reported. `name` is UTF-8; Linux keeps its
// first 15 bytes.
void name_this_thread(const std::string& name);

}  // namespace quib

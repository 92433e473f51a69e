// Starts a program on its own: a new session, its standard streams on /dev/null,
// none of the caller's other descriptors, and no child left behind for the caller
// to reap (the program is the grandchild of the caller, adopted at once).
#pragma once

#include <string>
#include <vector>

namespace kreq {

// 0 when `argv[0]` (a path, run as it is, no shell) was started; else the errno of
// the step that failed (ENOENT for a missing program, EACCES for one that cannot run).
int StartDetached(const std::vector<std::string>& argv);

}  // namespace kreq

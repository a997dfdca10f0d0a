// What the POSIX form of base/platform.h offers beyond the shared interface, for its own tests.
#pragma once

namespace tolvarin::platform {

// Makes replacements use a named temporary file beside the target (removed on failure and, by a
// signal handler, when SIGINT, SIGTERM or SIGHUP ends the process before the rename) even where
// unnamed files exist. On Linux that path is otherwise taken only on file systems without
// O_TMPFILE, so the tests switch to it here.
void PreferNamedTemporaries(bool named);

}  // namespace tolvarin::platform

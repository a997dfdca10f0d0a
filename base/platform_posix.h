// What the POSIX form of base/platform.h offers beyond the shared interface, for its own tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/platform.h"

namespace tolvarin::platform {

// ReplaceAtomically as it behaves where unnamed files are unavailable: a named temporary file
// beside the target, removed on failure and by a signal handler when SIGINT, SIGTERM or SIGHUP
// ends the process before the rename. On Linux this path is otherwise taken only on file systems
// without O_TMPFILE, so the tests call it directly.
int ReplaceAtomicallyWithNamedTemporary(const std::string& path,
                                        std::span<const std::uint8_t> bytes,
                                        const ReplaceRequest& request, ReplaceStep& step);

}  // namespace tolvarin::platform

// Paths inside the program are UTF-8 std::string, on every system. These are the only ways they
// become std::filesystem::path and back: through std::u8string, which on Windows converts to and
// from UTF-16. (A path built from a plain std::string goes through the ANSI code page there, and
// path::string() back through it, which garbles every name outside that code page.)
#pragma once

#include <filesystem>
#include <string>

namespace tolvarin {

std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// The folder part of an absolute path: up to its last separator, without it, except at a root,
// where the separator stays ("/" for "/x.smc", "C:\" for "C:\x.smc").
std::string FolderPartOf(const std::string& path);

// `name` in `folder`, with the system's separator between them unless the folder already ends in
// one ("/" or "C:\").
std::string PathIn(const std::string& folder, const std::string& name);

}  // namespace tolvarin

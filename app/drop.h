// Files dropped on the window (or named on its command line): which job takes them. The window
// only receives the drop; the decision, and the message when there is nothing to load, are here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin {

// The smallest file taken for a cartridge image: one bank of 32 KiB.
inline constexpr std::int64_t kSmallestDroppedImage = 32 * 1024;

enum class DroppedKind {
  kImage,  // load it as Load ROM would
  kList,   // load it as Load pointers would
};

struct DroppedFile {
  DroppedKind kind;
  std::string path;
};

// Decides what the dropped `paths` (UTF-8) are. Exactly one file is expected: a file whose first
// line parses as a pointer line is a list; any other file of kSmallestDroppedImage bytes or more
// is an image. A file that cannot be read is passed on as an image, so that Load ROM reports why
// with its usual words. Throws DataError with the message to show, and nothing is loaded, for
// several paths, a folder, or a smaller file that is no list.
DroppedFile ClassifyDrop(const std::vector<std::string>& paths);

}  // namespace tolvarin

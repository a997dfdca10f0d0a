#include "app/drop.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/texts.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "rom/list_text.h"
#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

// The first line of a list file's text, without its line end.
std::string_view FirstLine(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

DroppedFile ClassifyDrop(const std::vector<std::string>& paths) {
  if (paths.size() != 1) {
    throw DataError(texts::DropNotOneFile(static_cast<std::int64_t>(paths.size())));
  }
  const std::string& path = paths.front();
  std::error_code error;
  if (std::filesystem::is_directory(PathOf(path), error)) {
    throw DataError(texts::DropFolder(FullPath(path)));
  }
  std::vector<std::uint8_t> bytes;
  if (ReadWholeFile(path, bytes)) {
    // Load ROM opens it again and says why it cannot, as it would for a chosen file.
    return {DroppedKind::kImage, path};
  }
  // A list is read as Load pointers reads it: Windows-1251 text, any of the three line ends.
  const std::string text = ListTextFromFileBytes(bytes);
  if (!TryParsePointerLine(FirstLine(text)).badField.has_value()) {
    return {DroppedKind::kList, path};
  }
  if (static_cast<std::int64_t>(bytes.size()) >= kSmallestDroppedImage) {
    return {DroppedKind::kImage, path};
  }
  throw DataError(texts::DropNeitherListNorImage(FullPath(path), kSmallestDroppedImage));
}

}  // namespace tolvarin

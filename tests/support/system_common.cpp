/*
 * Makes ScratchFolder's folder: a randomly named folder under the temporary folder, removed with
 * its contents on destruction, with paths inside it given as UTF-8.
 */
#include <random>

#include "base/paths.h"
#include "tests/support/system.h"

namespace tolvarin::testing {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& prefix) {
  // create_directory fails when the name exists, so each folder is the test's own.
  std::random_device random;
  // Up to 100 random names are tried; when every one exists, construction throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / PathOf(prefix + std::to_string(random() % 100000000));
    if (fs::create_directory(candidate)) {
      path_ = fs::canonical(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder in " + fs::temp_directory_path().string());
}

ScratchFolder::~ScratchFolder() {
  // Errors are dropped, so the destructor never throws.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ScratchFolder::operator/(const std::string& name) const {
  return Utf8Of(path_ / PathOf(name));
}

}  // namespace tolvarin::testing

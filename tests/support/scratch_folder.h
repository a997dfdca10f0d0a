// A scratch folder for one test, the same on every system. Header-only, so that any test can use
// it without linking the rest of the support library.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/paths.h"

namespace tolvarin::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the object
// goes. Its path is canonical, so that it compares equal to the full paths the program prints.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "tolvarin-test-") {
    // create_directory fails when the name exists, so each folder is the test's own.
    std::random_device random;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          temp / PathOf(prefix + std::to_string(random() % 100000000));
      if (std::filesystem::create_directory(candidate)) {
        path_ = std::filesystem::canonical(candidate);
        return;
      }
    }
    throw std::runtime_error("cannot make a scratch folder in " + Utf8Of(temp));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder, as UTF-8 (the form the program takes paths in).
  std::string operator/(const std::string& name) const { return Utf8Of(path_ / PathOf(name)); }

 private:
  std::filesystem::path path_;
};

}  // namespace tolvarin::testing

#include "app/outputs.h"

#include <filesystem>
#include <system_error>

#include "app/texts/files.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"

namespace tolvarin {
namespace {

// The path made absolute and normal, for comparing files that do not exist yet; empty when the
// system cannot make it absolute.
std::filesystem::path Spelled(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(PathOf(path), ec);
  return ec ? std::filesystem::path() : full.lexically_normal();
}

}  // namespace

bool OutputReaches(const std::string& outputPath, const std::string& inputPath) {
  if (outputPath.empty() || inputPath.empty()) {
    return false;
  }
  // IsSameFile follows every link; WriteWouldReach is what writing the output would touch, asked
  // too so that the rule can never allow less than the write reaches.
  if (IsSameFile(outputPath, inputPath) || WriteWouldReach(outputPath, inputPath)) {
    return true;
  }
  const std::filesystem::path output = Spelled(outputPath);
  return !output.empty() && output == Spelled(inputPath);
}

void RefuseOutputOverInput(const std::string& outputPath, const std::string& inputPath) {
  if (OutputReaches(outputPath, inputPath)) {
    throw DataError(texts::OutputIsInput(FullPath(outputPath), FullPath(inputPath)));
  }
}

void RefuseOutputsOverInputs(std::span<const std::string> outputPaths,
                             std::span<const std::string> inputPaths) {
  for (const std::string& output : outputPaths) {
    for (const std::string& input : inputPaths) {
      RefuseOutputOverInput(output, input);
    }
  }
  for (std::size_t i = 0; i < outputPaths.size(); ++i) {
    for (std::size_t j = i + 1; j < outputPaths.size(); ++j) {
      if (OutputReaches(outputPaths[i], outputPaths[j])) {
        throw DataError(texts::OutputsCoincide(FullPath(outputPaths[i])));
      }
    }
  }
}

}  // namespace tolvarin

// Extraction through app/ without the command-line tool: loads the image, reads its pointer table
// and unpacks every listed pack into DIR, exactly as Decompress does.
//   extract_bench IMAGE DIR
#include <cstdio>
#include <exception>

#include "app/jobs.h"
#include "app/texts.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: extract_bench IMAGE DIR\n");
    return 2;
  }
  try {
    const tolvarin::RomImage image = tolvarin::LoadRom(argv[1]);
    const int count =
        tolvarin::Extract(image, {.listText = {}, .folder = argv[2], .inputPaths = {}});
    std::printf("%s\n", tolvarin::texts::Extracted(count).c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  return 0;
}

// Extraction through app/ without the command-line tool: loads the image, reads its pointer table
// and unpacks every listed pack into DIR, exactly as Decompress does.
//   extract_bench IMAGE DIR
#include <cstdio>
#include <exception>

#include "app/commands.h"
#include "rom/pointer_table.h"
#include "rom/rom_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: extract_bench IMAGE DIR\n");
    return 2;
  }
  try {
    const tolvarin::RomImage image = tolvarin::LoadRomImage(argv[1]);
    const int count = tolvarin::ExtractPacks(image, tolvarin::ReadPointerTable(image), argv[2]);
    std::printf("%s\n", tolvarin::ExtractedMessage(count).c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  return 0;
}

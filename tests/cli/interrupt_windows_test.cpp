// interrupt_test.cpp's cases have no form that runs here; each is listed under its own name and
// skipped with the reason, so that a Windows run shows what it did not try.
#include <gtest/gtest.h>

namespace {

// Windows ends a console program with Ctrl+C or Ctrl+Break, which the tool answers by removing its
// temporary file. A test sends them with GenerateConsoleCtrlEvent, which needs a console that the
// test and the tool share; Wine, run without a terminal, gives them none (the call fails).
constexpr const char* kWhy =
    "Windows has no SIGINT, SIGTERM or SIGHUP, and its Ctrl+C and Ctrl+Break need a console "
    "shared with the tool, which Wine without a terminal does not give";

TEST(Interrupt, PackLeavesTheOldOutputAndNoTemporary) {
  GTEST_SKIP() << kWhy;
}

TEST(Interrupt, ExtractLeavesWholeFilesAndNoTemporary) {
  GTEST_SKIP() << kWhy;
}

}  // namespace

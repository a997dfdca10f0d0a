// The cases of files_posix_test.cpp have no Windows form; each is listed here under its own name
// and skipped with the reason, so that a run on Windows shows what it did not try and where the
// nearest Windows case lives.
#include <gtest/gtest.h>

namespace tolvarin {
namespace {

TEST(WriteFileAtomic, CharacterDeviceIsWrittenInPlaceNotReplaced) {
  GTEST_SKIP() << "Windows has no device nodes to make in a folder; writing to NUL is tested "
                  "through tolvarin.exe in windows_tests";
}

TEST(WriteFileAtomic, FifoAndDescriptorPathsAreWrittenInPlace) {
  GTEST_SKIP() << "Windows has no FIFOs in its file system and no /dev/fd or /proc/self/fd paths";
}

TEST(WriteFileAtomic, ModesKeepOnlyThePermissionBits) {
  GTEST_SKIP() << "Windows files have no mode bits or umask; their one permission, read-only, is "
                  "tested in windows_tests";
}

TEST(WriteFileAtomic, AFileTheUserMayNotWriteIsRefusedAndKept) {
  GTEST_SKIP() << "Windows has no user 'nobody' for a test to become; a read-only target's "
                  "refusal is tested in windows_tests";
}

TEST(WriteFileAtomic, OwnerIsKeptWhereAllowedAndAGroupThatCannotBeKeptGainsNothing) {
  GTEST_SKIP() << "Windows files have no POSIX owner and group to keep";
}

TEST(WriteWouldReach, TheInputsOwnDescriptorPathReachesIt) {
  GTEST_SKIP() << "Windows has no /dev/fd or /proc/self/fd path to an open file";
}

TEST(WriteFileAtomic, NoTemporarySurvivesASignalAndTheOldFileStays) {
  GTEST_SKIP() << "Windows has no SIGINT, SIGTERM or SIGHUP, and its Ctrl+C and Ctrl+Break need a "
                  "console shared with the process, which Wine without a terminal does not give";
}

}  // namespace
}  // namespace tolvarin

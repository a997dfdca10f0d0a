// The window program's icon and version record, as Windows reads them from an executable that
// carries the program's .rc: what Explorer shows under Properties > Details and on the task bar.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvarin {
namespace {

// This executable's version record, read from its file as Explorer reads it.
std::vector<unsigned char> OwnVersionRecord() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) {
    return {};
  }
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
  std::vector<unsigned char> record(size);
  if (size == 0 || !::GetFileVersionInfoW(path, 0, size, record.data())) {
    return {};
  }
  return record;
}

// A string of the Russian, Windows-1251 block; "(none)" when the record has no such value.
std::wstring StringValue(std::vector<unsigned char>& record, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = L"\\StringFileInfo\\041904E3\\" + name;
  if (!::VerQueryValueW(record.data(), query.c_str(), &value, &length) || value == nullptr) {
    return L"(none)";
  }
  return std::wstring(static_cast<const wchar_t*>(value));
}

std::wstring Wide(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

TEST(WindowResources, VersionRecordIsRussianInCodePage1251) {
  std::vector<unsigned char> record = OwnVersionRecord();
  ASSERT_FALSE(record.empty()) << "no version record, error " << ::GetLastError();

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(record.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // 1.0.0.0: the project's version and a zero build number.
  const std::string version = std::string(TOLVARIN_VERSION) + ".0";
  const std::string fileVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                  std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                  std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                  std::to_string(LOWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(fileVersion, version);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The one language and code page the record declares: Russian, 1251.
  ASSERT_TRUE(::VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0419);
  EXPECT_EQ(translation[1], 1251);

  EXPECT_EQ(StringValue(record, L"FileDescription"),
            L"\u041A\u043E\u0434\u0435\u043A \u0437\u0430\u043F\u0430\u043A\u043E\u0432\u0430"
            L"\u043D\u043D\u044B\u0445 \u0440\u0435\u0441\u0443\u0440\u0441\u043E\u0432 Tolvarin"
            L" (SNES)");  // "Кодек запакованных ресурсов Tolvarin (SNES)", spelled out
  EXPECT_EQ(StringValue(record, L"FileVersion"), Wide(version));
  EXPECT_EQ(StringValue(record, L"ProductVersion"), Wide(version));
  EXPECT_EQ(StringValue(record, L"OriginalFilename"), L"tolvarin-codec.exe");
}

TEST(WindowResources, IconHasTheSizesExplorerAndTheTaskBarAskFor) {
  for (const int size : {16, 24, 32, 48, 64, 256}) {
    SCOPED_TRACE(size);
    HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"IDI_ICON1",
                                                 IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr) << "error " << ::GetLastError();
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ASSERT_NE(::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmHeight, size);
    EXPECT_EQ(bitmap.bmBitsPixel, 32);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
}

}  // namespace
}  // namespace tolvarin

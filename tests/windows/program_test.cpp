// KelvIPTV.exe itself, started as a user would, with the fake engine library
// beside it.
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kelv::runner::windows::testing {
namespace {

// Builds the path of a file in the test executable's folder: the module file name up to and
// including its last backslash, plus name.
std::wstring besideTests(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

std::wstring programPath() { return besideTests(L"KelvIPTV.exe"); }

// Runs the program with the given command-line tail and the fake engine's
// mode; returns its exit code.
std::optional<DWORD> runProgram(const std::wstring& arguments, const wchar_t* engineMode,
                                const std::wstring& reportPath) {
  // CreateProcessW gets a null environment, so the child inherits both variables. An empty mode
  // sets the variable to an empty text, which lets the view start.
  SetEnvironmentVariableW(L"KELV_FAKE_ENGINE", engineMode);
  SetEnvironmentVariableW(L"KELV_FAKE_ENGINE_REPORT", reportPath.c_str());
  // Only the program path is quoted. arguments must bring its own leading space, as the "mixed"
  // case does.
  std::wstring commandLine = L"\"" + programPath() + L"\"" + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command-line buffer, so a mutable string's data is passed.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return std::nullopt;
  }
  // Only the process handle is needed, so the thread handle is closed at once.
  CloseHandle(process.hThread);
  std::optional<DWORD> exitCode;
  // A run that does not end within 30 seconds is killed and gives nullopt, so the assertions fail
  // instead of hanging.
  if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    exitCode = code;
  } else {
    TerminateProcess(process.hProcess, 99);
  }
  CloseHandle(process.hProcess);
  return exitCode;
}

// The fake engine's report: one key=value per line, keys may repeat.
std::vector<std::pair<std::string, std::string>> readReport(const std::wstring& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    const auto equals = line.find('=');
    // For a line without '=', equals is npos: the key becomes the whole line, and npos + 1 wraps
    // to 0, so the value is the whole line too.
    entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return entries;
}

// Returns every value stored under key, in file order, which lets a test check both the count and
// the order of repeated keys.
std::vector<std::string> valuesOf(const std::vector<std::pair<std::string, std::string>>& report,
                                  const std::string& key) {
  std::vector<std::string> values;
  for (const auto& [k, v] : report) {
    if (k == key) values.push_back(v);
  }
  return values;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Runs at both DPIs may overlap: each has its own file.
    const std::string name =
        std::string(info->name()) + "-" + std::to_string(GetCurrentProcessId()) + ".report";
    reportPath = besideTests(std::wstring(name.begin(), name.end()).c_str());
    // Removes any report left from an earlier run, so an old file cannot make the test pass.
    DeleteFileW(reportPath.c_str());
  }
  void TearDown() override { DeleteFileW(reportPath.c_str()); }
  std::wstring reportPath;
};

TEST_F(ProgramTest, ShowsTheWindowAfterTheFirstFrameAndExitsWithZeroWhenClosed) {
  struct Case {
    const char* name;
    std::wstring arguments;
    std::vector<std::string> expected;
  } const cases[] = {
      {"no arguments", L"", {}},
      // An unpaired surrogate keeps its place as an empty text.
      {"mixed",
       L" \"C:\\TV lists\\caf\u00e9.m3u\" x\xD800y \"\" --last",
       {"C:\\TV lists\\caf\xc3\xa9.m3u", "", "", "--last"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a report, so the report read below comes from this run only.
    DeleteFileW(reportPath.c_str());
    // An exit code of 0 shows that the window closed normally after the fake engine's report
    // callback posted WM_CLOSE.
    ASSERT_EQ(runProgram(c.arguments, L"", reportPath), DWORD{0});

    const auto report = readReport(reportPath);
    // Only the afterNextFrame callback writes the file, so an empty report means the host's
    // next-frame callback never ran.
    ASSERT_FALSE(report.empty()) << "the engine never drew a frame after the window was created";
    EXPECT_EQ(valuesOf(report, "visible"), std::vector<std::string>{"1"});
    // At 144 DPI everything scales by 1.5: the 10,10 origin becomes 15,15 and the 1280 by 800 size
    // becomes 1920 by 1200, which gives right 1935 and bottom 1215.
    const std::string expectedRect = expectedDpi() == 144 ? "15,15,1935,1215" : "10,10,1290,810";
    EXPECT_EQ(valuesOf(report, "rect"), std::vector<std::string>{expectedRect});
    // The paths stay relative, as the program gives them to the engine.
    EXPECT_EQ(valuesOf(report, "assets"), std::vector<std::string>{"data\\assets"});
    EXPECT_EQ(valuesOf(report, "icu"), std::vector<std::string>{"data\\icudtl.dat"});
    EXPECT_EQ(valuesOf(report, "app"), std::vector<std::string>{"data\\app.so"});
    // Only the count is checked here; view_host_window_test checks the order against kPluginOrder.
    EXPECT_EQ(valuesOf(report, "plugin").size(), 11u);
    EXPECT_EQ(valuesOf(report, "argument"), c.expected);
  }
}

TEST_F(ProgramTest, ExitsWithOneAndShowsNothingWhenTheViewCannotBeCreated) {
  // When the view cannot start, the program must exit with 1 before any frame, so no report file
  // may exist.
  EXPECT_EQ(runProgram(L"", L"no-view", reportPath), DWORD{1});
  EXPECT_EQ(GetFileAttributesW(reportPath.c_str()), INVALID_FILE_ATTRIBUTES) << "no frame may be reported";
}

// The resources, read from the file as Windows' shell and loader read them.
class ProgramResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The executable is mapped as data and image resources only, so none of its code runs while
    // the resources are read.
    module = LoadLibraryExW(programPath().c_str(), nullptr,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }

  std::string resource(LPCWSTR type, LPCWSTR name) const {
    // FindResourceW takes the name before the type. A missing resource gives an empty string.
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
  }

  HMODULE module = nullptr;
};

TEST_F(ProgramResourcesTest, HoldsTheIconGroupOfNineImages) {
#pragma pack(push, 2)
  struct GroupHeader {
    WORD reserved, type, count;
  };
  struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
  };
#pragma pack(pop)
  const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(101));
  ASSERT_GE(group.size(), sizeof(GroupHeader));
  const auto* header = reinterpret_cast<const GroupHeader*>(group.data());
  ASSERT_EQ(header->count, 9);
  // For nine entries this is 6 + 9 * 14 = 132 bytes.
  ASSERT_EQ(group.size(), sizeof(GroupHeader) + 9 * sizeof(GroupEntry));
  const auto* entries = reinterpret_cast<const GroupEntry*>(group.data() + sizeof(GroupHeader));
  std::vector<int> sizes;
  for (int i = 0; i < 9; ++i) {
    // A width byte of 0 in an icon group entry stands for 256 pixels.
    sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
    EXPECT_EQ(entries[i].bitCount, 32) << sizes.back();
    // Each entry's id must name an RT_ICON resource that holds data.
    EXPECT_FALSE(resource(RT_ICON, MAKEINTRESOURCEW(entries[i].id)).empty());
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 128, 256}));
  // The window class loads it by that id.
  EXPECT_NE(LoadImageW(module, MAKEINTRESOURCEW(101), IMAGE_ICON, 48, 48, 0), nullptr);
}

TEST_F(ProgramResourcesTest, DescribesTheProgramInItsVersionBlock) {
  const std::wstring path = programPath();
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  struct Translation {
    WORD language, codePage;
  }* translation = nullptr;
  UINT length = 0;
  // Only the first language and code page pair is used to find the string table.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  wchar_t prefix[64];
  swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);

  const std::pair<const wchar_t*, const wchar_t*> expected[] = {
      {L"CompanyName", L"Kelv"},
      {L"ProductName", L"Kelv IPTV"},
      {L"FileDescription", L"Kelv IPTV"},
      {L"InternalName", L"KelvIPTV"},
      {L"OriginalFilename", L"KelvIPTV.exe"},
      {L"FileVersion", L"1.0.0+2"},
      {L"ProductVersion", L"1.0.0+2"},
  };
  for (const auto& [key, value] : expected) {
    wchar_t* text = nullptr;
    const std::wstring query = std::wstring(prefix) + key;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
        << std::string(query.begin(), query.end());
    EXPECT_STREQ(text, value);
  }
}

TEST_F(ProgramResourcesTest, CarriesTheApplicationManifest) {
  const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  // Each part is found as a substring of the manifest text, without parsing the XML.
  for (const char* part : {
           R"(level="asInvoker" uiAccess="false")",
           ">PerMonitorV2</dpiAwareness>",
           ">true</longPathAware>",
           R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
       }) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace kelv::runner::windows::testing

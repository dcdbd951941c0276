#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "desktop_shortcut.h"
#include "directory_links.h"
#include "scoped_handles.h"
#include "test_files.h"

namespace {

constexpr wchar_t kShortcutName[] = L"维洛录屏.lnk";
constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::wstring DesktopFolder()
{
    wchar_t desktop[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
    return desktop;
}

// A shell link file starts with its header size and the shell link class.
bool IsShellLinkFile(const std::wstring& path)
{
    const std::string bytes = ReadFileBytes(path);
    const char header[] = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0, 0, 0, 0, static_cast<char>(0xC0), 0, 0, 0,
                           0, 0, 0, 0x46};
    return bytes.size() > sizeof(header) && bytes.compare(0, sizeof(header), header, sizeof(header)) == 0;
}

// The user's desktop (the prefix's, shared with the other tests that hold the
// machine's state), COM ready, and the shortcut gone before and after.
struct DesktopShortcutTest : testing::Test {
    ScopedTempDir temp;
    std::wstring installDir = temp / L"Orvicap";
    std::wstring outside = temp / L"outside.txt";
    std::wstring shortcut = DesktopFolder() + L"\\" + kShortcutName;

    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        RemoveFileLink(shortcut);
        ASSERT_TRUE(WriteFileBytes(outside, "outside"));
    }

    void TearDown() override
    {
        RemoveFileLink(shortcut);
        CoUninitialize();
    }
};

TEST_F(DesktopShortcutTest, ShortcutIsWrittenAndAnExistingOneReplaced)
{
    ASSERT_TRUE(CreateDesktopShortcut(installDir));
    EXPECT_TRUE(IsShellLinkFile(shortcut));

    ASSERT_TRUE(WriteFileBytes(shortcut, "an old shortcut"));
    EXPECT_TRUE(CreateDesktopShortcut(installDir));
    EXPECT_TRUE(IsShellLinkFile(shortcut));
}

// Anyone who can write the desktop could put these at the shortcut's name;
// the elevated installer writing through them would overwrite a file of
// their choosing.
TEST_F(DesktopShortcutTest, NothingIsWrittenThroughWhatStandsAtTheShortcutsName)
{
    const struct {
        const char* description;
        bool (*plant)(const std::wstring& target, const std::wstring& at);
    } cases[] = {
        {"a link to a file elsewhere", [](const std::wstring& target, const std::wstring& at) { return MakeFileLink(target, at); }},
        {"a second name of a file elsewhere",
         [](const std::wstring& target, const std::wstring& at) { return CreateHardLinkW(at.c_str(), target.c_str(), nullptr) != 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        ASSERT_TRUE(c.plant(outside, shortcut));
        EXPECT_FALSE(CreateDesktopShortcut(installDir));
        EXPECT_EQ(ReadFileBytes(outside), "outside");
        RemoveFileLink(shortcut);
    }
}

// A desktop moved elsewhere and reached through a link, as an administrator
// may move profile folders to another drive, still gets its shortcut.
TEST_F(DesktopShortcutTest, DesktopReachedThroughALinkGetsTheShortcutWhereTheLinkLeads)
{
    const std::wstring moved = temp / L"moved desktop";
    const std::wstring link = temp / L"desktop link";
    ASSERT_TRUE(CreateDirectories(moved));
    ASSERT_TRUE(MakeDirectoryLink(moved, link));
    ScopedRegistryKey folders;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &folders.key),
              ERROR_SUCCESS);
    wchar_t saved[MAX_PATH] = {};
    DWORD savedSize = sizeof(saved);
    DWORD savedType = 0;
    const bool hadValue = RegQueryValueExW(folders.key, L"Desktop", nullptr, &savedType,
                                           reinterpret_cast<BYTE*>(saved), &savedSize) == ERROR_SUCCESS;
    const DWORD linkSize = static_cast<DWORD>((link.size() + 1) * sizeof(wchar_t));
    ASSERT_EQ(RegSetValueExW(folders.key, L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(link.c_str()), linkSize),
              ERROR_SUCCESS);

    const bool created = CreateDesktopShortcut(installDir);

    if (hadValue) {
        RegSetValueExW(folders.key, L"Desktop", 0, savedType, reinterpret_cast<const BYTE*>(saved), savedSize);
    } else {
        RegDeleteValueW(folders.key, L"Desktop");
    }
    EXPECT_TRUE(created);
    EXPECT_TRUE(IsShellLinkFile(moved + L"\\" + kShortcutName));
    DeleteFileW((moved + L"\\" + kShortcutName).c_str());
    RemoveDirectoryLink(link);
}

}  // namespace

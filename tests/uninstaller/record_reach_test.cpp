#include <gtest/gtest.h>

#include <windows.h>

#include <cwctype>

#include "linked_tree.h"
#include "owned_entry.h"
#include "record_reach.h"
#include "scratch_uninstall_entry.h"
#include "test_files.h"

namespace {

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    return text;
}

std::wstring ShortPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer) : std::wstring();
}

// The install directory as the uninstaller knows it (where it lies), and an
// entry whose InstallLocation each case spells its own way.
struct EntryReachTest : testing::Test {
    ScopedTempDir temp;
    std::wstring installDir = temp / L"Orvicap Install Folder";
    ScratchUninstallEntry entry{L"OrvicapReachTest"};

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(installDir + L"\\bin"));
        ASSERT_TRUE(CreateDirectories(temp / L"Other Product"));
        ASSERT_TRUE(entry.Create());
    }
};

TEST_F(EntryReachTest, EntryIsOwnOnlyWhenItsInstallLocationIsTheInstallDirectoryItself)
{
    const std::wstring shortName = ShortPath(installDir);
    ASSERT_FALSE(shortName.empty());
    ASSERT_NE(Upper(shortName), Upper(installDir)) << "the folder has no short name of its own";
    const struct {
        const char* label;
        std::wstring location;
        bool own;
    } cases[] = {
        {"spelled as the uninstaller's own folder", installDir, true},
        {"with a trailing separator", installDir + L"\\", true},
        {"in other letter case", Upper(installDir), true},
        {"by its short name", shortName, true},
        {"through a dot-dot", installDir + L"\\bin\\..", true},
        {"another product's folder", temp / L"Other Product", false},
        {"the folder above", temp.path, false},
        {"a folder inside", installDir + L"\\bin", false},
        {"a folder that does not exist", temp / L"Gone", false},
        {"empty", L"", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(entry.SetString(L"InstallLocation", row.location));
        EXPECT_EQ(EntryNamesInstallDir(entry.subkey, installDir), row.own);
    }
}

TEST_F(EntryReachTest, EntryWithoutAPlainInstallLocationOrWithoutANameIsNotOwn)
{
    EXPECT_FALSE(EntryNamesInstallDir(entry.subkey, installDir)) << "no InstallLocation";
    ASSERT_TRUE(entry.SetString(L"InstallLocation", installDir, REG_EXPAND_SZ));
    EXPECT_FALSE(EntryNamesInstallDir(entry.subkey, installDir)) << "an expandable string";
    ASSERT_TRUE(entry.SetString(L"InstallLocation", installDir));
    EXPECT_TRUE(EntryNamesInstallDir(entry.subkey, installDir)) << "the control";
    EXPECT_FALSE(EntryNamesInstallDir(L"", installDir)) << "no ArpSubkey";
}

// An installed tree with the uninstaller, a folder named like a program, and
// a link at its top and further down to a folder outside that holds files.
struct TreeReachTest : testing::Test {
    ScopedTempDir temp;
    std::wstring installDir = temp / L"Orvicap";
    std::wstring selfPath = installDir + L"\\uninstall.exe";
    LinkedTree links{installDir, temp / L"outside"};

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectories(installDir + L"\\bin\\64bit"));
        ASSERT_TRUE(CreateDirectories(installDir + L"\\Folder.exe"));
        ASSERT_TRUE(WriteFileBytes(installDir + L"\\bin\\64bit\\Orvicap.exe", "main"));
        ASSERT_TRUE(WriteFileBytes(selfPath, "own"));
        ASSERT_TRUE(links.Build());
        ASSERT_TRUE(FileExists(links.topLink + L"\\precious.txt")) << "the link leads to the outside files";
    }

    void TearDown() override
    {
        ForgetReparseMarksForTesting();
        links.RemoveLinks();
    }
};

TEST_F(TreeReachTest, OnlyAFileOfTheTreeItselfCountsAsInstalled)
{
    const struct {
        const wchar_t* name;
        bool installed;
    } cases[] = {
        {L"Orvicap.exe", true},
        {L"ORVICAP.EXE", true},
        {L"svchost.exe", false},
        {L"uninstall.exe", false},   // the uninstaller itself is not the application
        {L"Folder.exe", false},      // a folder
        {L"precious.txt", false},    // only through a link
        {L"shared", false},          // the link itself
        {L"64bit", false},
        {L"Orvicap", false},
        {L"", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        EXPECT_EQ(TreeHoldsFileNamed(installDir, selfPath, row.name), row.installed);
    }
}

// The main program compressed by the system, deduplicated or left in the
// cloud is a reparse point that still counts; a link of that name does not.
// (Marked through the seam, as Wine makes no such files.)
TEST_F(TreeReachTest, MainProgramKeepingItsDataElsewhereCountsAndALinkOfItsNameDoesNot)
{
    const struct {
        DWORD tag;
        bool installed;
    } cases[] = {{IO_REPARSE_TAG_WOF, true}, {IO_REPARSE_TAG_DEDUP, true}, {IO_REPARSE_TAG_SYMLINK, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tag);
        MarkAsReparsePointForTesting(installDir + L"\\bin\\64bit\\Orvicap.exe", c.tag);
        EXPECT_EQ(TreeHoldsFileNamed(installDir, selfPath, L"Orvicap.exe"), c.installed);
        ForgetReparseMarksForTesting();
    }
}

TEST_F(TreeReachTest, InstallDirectoryThatIsALinkOrIsGoneHoldsNothing)
{
    EXPECT_FALSE(TreeHoldsFileNamed(links.topLink, L"", L"precious.txt"));
    EXPECT_FALSE(TreeHoldsFileNamed(temp / L"Gone", L"", L"Orvicap.exe"));
}

}  // namespace

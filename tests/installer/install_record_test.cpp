/*
 * Tests the records an installation writes or reads: uninstall.ini written through a held install
 * folder, the uninstall entry's values in the 32-bit registry view, and FindInstalledDir.
 * FindInstalledDir accepts an entry only when its InstallLocation names a directory holding the
 * main program. Its table-driven test builds each case in a fresh entry and temporary directory.
 * Some directories are reached only through "\\?\" paths longer than MAX_PATH and are removed
 * through that same form afterwards.
 */
#include <gtest/gtest.h>

#include "install_location.h"
#include "install_record.h"
#include "test_files.h"
#include "uninstall_entry_fixture.h"

namespace {

// The install directory as the installation holds it while writing.
struct HeldInstallDir {
    ScopedTempDir temp;
    HeldFolder folder;
    // Holding the temporary directory as the install root gives WriteInstallRecord the folder it
    // writes through. Anything other than Owned fails the test.
    HeldInstallDir() { EXPECT_EQ(HoldRootFolder(temp.path, folder), EntryCheck::Owned); }
};

TEST(InstallRecord, FileHoldsTheMarkAndFourLinesEndedByCrLf)
{
    HeldInstallDir dir;
    WriteInstallRecord(dir.folder);
    EXPECT_EQ(ReadFileBytes(dir.temp / L"uninstall.ini"), kExpectedInstallRecord);
}

TEST(InstallRecord, ExistingRecordIsReplacedAndOneThatCannotBeWrittenIsSkipped)
{
    HeldInstallDir dir;
    // The 500 bytes are longer than the record, so any leftover bytes would show if the file were
    // only overwritten in place instead of replaced.
    ASSERT_TRUE(WriteFileBytes(dir.temp / L"uninstall.ini", std::string(500, 'x')));
    WriteInstallRecord(dir.folder);
    EXPECT_EQ(ReadFileBytes(dir.temp / L"uninstall.ini"), kExpectedInstallRecord);

    ASSERT_TRUE(WriteFileBytes(dir.temp / L"uninstall.ini", "held"));
    // Opened with share mode 0, the file cannot be replaced. WriteInstallRecord then leaves it as
    // it was, without failing the test.
    HANDLE held = CreateFileW((dir.temp / L"uninstall.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    WriteInstallRecord(dir.folder);
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(dir.temp / L"uninstall.ini"), "held");
}

TEST(UninstallEntry, EightValuesInThe32BitViewOnly)
{
    ScopedUninstallEntry entry;
    InstallerState state;
    state.view.productVersion = L"2.5.0.1";
    // A directory with non-ASCII characters and a space checks UTF-16 storage and the quoting of
    // UninstallString.
    const std::wstring installDir = L"D:\\测试 目录\\Orvicap";

    ASSERT_TRUE(RegisterUninstallEntry(installDir, state));

    struct Expected {
        const wchar_t* name;
        DWORD type;
        std::string data;
    };
    const Expected values[] = {
        {L"DisplayName", REG_SZ, StringData(L"Orvicap")},
        {L"DisplayVersion", REG_SZ, StringData(L"2.5.0.1")},
        {L"InstallLocation", REG_SZ, StringData(installDir)},
        {L"UninstallString", REG_SZ, StringData(L"\"D:\\测试 目录\\Orvicap\\uninstall.exe\"")},
        {L"DisplayIcon", REG_SZ, StringData(L"D:\\测试 目录\\Orvicap\\app.ico")},
        {L"Publisher", REG_SZ, StringData(L"维洛电子商务有限公司")},
        {L"NoModify", REG_DWORD, DwordData(1)},
        {L"NoRepair", REG_DWORD, DwordData(1)},
    };
    for (const Expected& expected : values) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(expected.name)));
        EntryValue value = ReadEntryValue(KEY_WOW64_32KEY, expected.name);
        ASSERT_TRUE(value.present);
        EXPECT_EQ(value.type, expected.type);
        EXPECT_EQ(value.data, expected.data) << "data and size, terminator included";
        EXPECT_FALSE(ReadEntryValue(KEY_WOW64_64KEY, expected.name).present) << "written to the 64-bit view";
    }
}

TEST(UninstallEntry, RegisteringAgainReplacesTheValuesAndKeepsOthers)
{
    ScopedUninstallEntry entry;
    // Comments is a value that registration does not write, so it must survive while
    // InstallLocation is overwritten.
    WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", L"C:\\Old");
    WriteEntryString(KEY_WOW64_32KEY, L"Comments", L"kept");
    InstallerState state;
    state.view.productVersion = L"1.0.0.0";

    ASSERT_TRUE(RegisterUninstallEntry(L"C:\\New", state));

    EXPECT_EQ(ReadEntryValue(KEY_WOW64_32KEY, L"InstallLocation").data, StringData(L"C:\\New"));
    EXPECT_EQ(ReadEntryValue(KEY_WOW64_32KEY, L"Comments").data, StringData(L"kept"));
}

// One row of the FindInstalledDir table: arrange builds the directory and the entry, and found is
// the expected result.
struct FindCase {
    const char* description;
    void (*arrange)(const std::wstring& installDir);
    bool found;
    // 0: the install directory is temp\Orvicap; otherwise a "\\?\" path
    // below it of exactly this many characters, so that its main program
    // can exist although the directory alone fills the registry buffer.
    size_t locationLength = 0;
};

// SHCreateDirectoryExW takes no "\\?\" path: each level is made in turn
// (the levels that cannot be made, such as the drive, already exist).
bool CreateDirectoryLevels(const std::wstring& path)
{
    // The search starts at index 4, past the "\\?\" prefix, and creates each prefix in turn,
    // ignoring failures. The loop ends after trying the whole path, and the result is whether it
    // exists. For \\?\C:\a\b it tries \\?\C:, then \\?\C:\a, then \\?\C:\a\b.
    for (size_t end = path.find(L'\\', 4);; end = path.find(L'\\', end + 1)) {
        CreateDirectoryW(path.substr(0, end).c_str(), nullptr);
        if (end == std::wstring::npos) {
            return DirectoryExists(path);
        }
    }
}

void MakeMainProgram(const std::wstring& installDir)
{
    ASSERT_TRUE(CreateDirectoryLevels(ProgramDir(installDir)));
    ASSERT_TRUE(WriteFileBytes(MainProgramPath(installDir), "MZ"));
}

std::wstring PathOfLength(const std::wstring& base, size_t length)
{
    std::wstring path = L"\\\\?\\" + base;
    // Appends 100-character segments while more than 150 characters remain, then one final segment
    // of y's. The 1 subtracted is that segment's backslash. Example: a 60-character base and
    // length 260 give a 64-character prefix, one x segment brings it to 165, and 260-165-1 = 94
    // y's make 260.
    while (length > path.size() + 150) {
        path += L"\\" + std::wstring(100, L'x');
    }
    path += L"\\" + std::wstring(length - path.size() - 1, L'y');
    return path;
}

// A REG_SZ value stored without its terminating NUL.
void WriteUnterminatedLocation(const std::wstring& dir)
{
    // The byte count covers only the characters, two bytes each, with no terminator: 260
    // characters give 520 bytes.
    WriteEntryValue(KEY_WOW64_32KEY, L"InstallLocation", REG_SZ, dir.c_str(),
                    static_cast<DWORD>(dir.size() * sizeof(wchar_t)));
}

// Each row differs from a complete installation in one way. Only the first row and the
// 259-character row may be accepted.
const FindCase kFindCases[] = {
    {"a complete installation",
     [](const std::wstring& dir) { MakeMainProgram(dir); WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", dir); },
     true},
    {"no uninstall entry", [](const std::wstring& dir) { MakeMainProgram(dir); }, false},
    {"InstallLocation missing",
     [](const std::wstring& dir) { MakeMainProgram(dir); WriteEntryString(KEY_WOW64_32KEY, L"DisplayName", L"Orvicap"); },
     false},
    {"InstallLocation of type REG_EXPAND_SZ",
     [](const std::wstring& dir) { MakeMainProgram(dir); WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", dir, REG_EXPAND_SZ); },
     false},
    {"InstallLocation longer than MAX_PATH",
     [](const std::wstring& dir) { MakeMainProgram(dir); WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", dir + L"\\" + std::wstring(300, L'x')); },
     false},
    {"no main program in the directory",
     [](const std::wstring& dir) { CreateDirectories(dir); WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", dir); },
     false},
    {"entry in the 64-bit view only",
     [](const std::wstring& dir) { MakeMainProgram(dir); WriteEntryString(KEY_WOW64_64KEY, L"InstallLocation", dir); },
     false},
    // 259 characters and the terminator fill the 260-character buffer exactly.
    {"InstallLocation of 259 characters",
     [](const std::wstring& dir) { MakeMainProgram(dir); WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", dir); },
     true, 259},
    {"InstallLocation of 260 characters",
     [](const std::wstring& dir) { MakeMainProgram(dir); WriteEntryString(KEY_WOW64_32KEY, L"InstallLocation", dir); },
     false, 260},
    {"InstallLocation of 260 characters stored without its terminator",
     [](const std::wstring& dir) { MakeMainProgram(dir); WriteUnterminatedLocation(dir); },
     false, 260},
};

TEST(FindInstalledDir, RecognisesOnlyAnEntryNamingADirectoryWithTheMainProgram)
{
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.description);
        ScopedUninstallEntry entry;
        ScopedTempDir temp;
        const std::wstring installDir =
            c.locationLength == 0 ? temp / L"Orvicap" : PathOfLength(temp / L"Orvicap", c.locationLength);
        if (c.locationLength != 0) {
            ASSERT_EQ(installDir.size(), c.locationLength);
        }
        c.arrange(installDir);

        // A sentinel value, so a rejected case also shows that FindInstalledDir left its output
        // untouched.
        std::wstring found = L"unchanged";
        EXPECT_EQ(FindInstalledDir(found), c.found);
        EXPECT_EQ(found, c.found ? installDir : L"unchanged");
        // Paths past MAX_PATH are removed only through the "\\?\" form.
        RemoveTree(L"\\\\?\\" + temp.path);
    }
}

}  // namespace

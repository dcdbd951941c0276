/*
 * Tests the uninstall-registry helpers against scratch entries created per registry view. Deletion
 * is shown to touch only the 32-bit view and to ignore an empty name. InstallLocation is shown to
 * be read only as a REG_SZ in the 32-bit view that fits within MAX_PATH.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "scratch_uninstall_entry.h"
#include "uninstall_entry.h"

namespace {

TEST(SharedUninstallEntry, KeyLiesBelowTheUninstallKeyOfAllProducts)
{
    EXPECT_EQ(UninstallKeyPath(L"Orvicap"), L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvicap");
}

TEST(SharedUninstallEntry, DeletionTakesThe32BitViewOnlyAndNothingForAnEmptyName)
{
    ScratchUninstallEntry entry(L"OrvicapEntryTest");
    // The same subkey exists in both views, so deleting from one can be seen to leave the other.
    ASSERT_TRUE(entry.Create(KEY_WOW64_32KEY));
    ASSERT_TRUE(entry.Create(KEY_WOW64_64KEY));

    DeleteUninstallEntry(L"");
    EXPECT_TRUE(entry.Exists(KEY_WOW64_32KEY)) << "an empty name deleted something";
    DeleteUninstallEntry(entry.subkey);
    EXPECT_FALSE(entry.Exists(KEY_WOW64_32KEY));
    // The 64-bit copy survives, so deletion never reached that view.
    EXPECT_TRUE(entry.Exists(KEY_WOW64_64KEY));
}

TEST(SharedUninstallEntry, InstallLocationIsReadOnlyAsAPlainStringThatFits)
{
    // In the length rows, "C:\" plus MAX_PATH-4 letters is 259 characters, which is 260 with the
    // terminator and fits. One more letter no longer fits.
    const struct {
        const char* label;
        std::wstring value;  // empty: no value written
        DWORD type;
        REGSAM view;
        bool found;
    } cases[] = {
        {"plain string, stored as it is", L"C:\\Apps\\Orvicap\\", REG_SZ, KEY_WOW64_32KEY, true},
        {"expandable string", L"%ProgramFiles%\\Orvicap", REG_EXPAND_SZ, KEY_WOW64_32KEY, false},
        {"64-bit view only", L"C:\\Apps\\Orvicap", REG_SZ, KEY_WOW64_64KEY, false},
        {"no value", L"", REG_SZ, KEY_WOW64_32KEY, false},
        {"longest that fits", L"C:\\" + std::wstring(MAX_PATH - 4, L'a'), REG_SZ, KEY_WOW64_32KEY, true},
        {"one character too long", L"C:\\" + std::wstring(MAX_PATH - 3, L'a'), REG_SZ, KEY_WOW64_32KEY, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        ScratchUninstallEntry entry(L"OrvicapEntryTest");
        ASSERT_TRUE(entry.Create(KEY_WOW64_32KEY));
        if (!row.value.empty()) {
            ASSERT_TRUE(entry.SetString(L"InstallLocation", row.value, row.type, row.view));
        }
        // The "untouched" sentinel shows that a failed read leaves the output as it was.
        std::wstring location = L"untouched";
        EXPECT_EQ(ReadInstallLocation(entry.subkey, location), row.found);
        EXPECT_EQ(location, row.found ? row.value : L"untouched");
    }
    std::wstring location;
    // No entry was created under this process-id name, so a missing key must read as not found.
    EXPECT_FALSE(ReadInstallLocation(L"OrvicapNoSuchEntry-" + std::to_wstring(GetCurrentProcessId()), location));
}

}  // namespace

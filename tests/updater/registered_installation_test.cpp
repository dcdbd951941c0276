/*
 * Tests that HoldRegisteredInstallRoot accepts a folder only when it opens as the very folder the
 * uninstall entry names, that a root it holds cannot be moved, and that
 * ReadRegisteredInstallLocation looks only in the 32-bit registry view. Entries are written
 * through ScopedInstallRegistration, and folders are made under a ScopedTempDir. The table test
 * clears the entry before each row, so every row sees only its own registration.
 */
#include <gtest/gtest.h>

#include <cwctype>
#include <iostream>

#include "directory_links.h"
#include "path_spellings.h"
#include "registered_installation.h"
#include "test_files.h"
#include "uninstall_entry_registration.h"

namespace {

// Produces the "another letter case" spelling. Characters that towupper leaves alone, such as
// separators, spaces and digits, stay as they are.
std::wstring Uppercase(std::wstring text)
{
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    return text;
}

// A sentinel compared by value in the loop: a row that registers this text gets no Register call
// at all.
constexpr wchar_t kNoEntry[] = L"(no entry)";

// One table row: the location written to the uninstall entry, the spelling handed to
// HoldRegisteredInstallRoot, and the result expected.
struct RootCase {
    const char* description;
    std::wstring registered;   // kNoEntry: no entry at all
    std::wstring installRoot;
    bool accepted;             // either path left empty: this system gives no such spelling
};

// A name with a space, so that it has an 8.3 short name distinct from it.
TEST(RegisteredInstallRoot, OnlyTheFolderTheUninstallEntryNamesIsAccepted)
{
    ScopedTempDir temp;
    ScopedInstallRegistration registration;
    const std::wstring root = temp / L"Orvicap Installation";
    const std::wstring other = temp / L"Other Installation";
    ASSERT_TRUE(CreateDirectories(root + L"\\bin"));
    ASSERT_TRUE(CreateDirectories(other));
    const std::wstring link = temp / L"link to root";
    ASSERT_TRUE(MakeDirectoryLink(root, link));

    // ShortPathOf gives an empty string where the volume keeps no distinct 8.3 name, and the loop
    // skips such rows.
    const RootCase cases[] = {
        {"the registered spelling", root, root, true},
        {"a trailing separator", root, root + L"\\", true},
        {"a trailing separator in the entry", root + L"\\", root, true},
        {"another letter case", root, Uppercase(root), true},
        {"forward slashes", root, temp.path + L"/Orvicap Installation", true},
        {"\\\\?\\ before it", root, SpelledWithLongPathPrefix(root), true},
        {"8.3 short name", root, ShortPathOf(root), true},
        {"8.3 short name in the entry", ShortPathOf(root), root, true},
        {"a folder that is not registered", root, other, false},
        {"a folder inside the registered one", root, root + L"\\bin", false},
        {"the folder above the registered one", root, temp.path, false},
        {"a link to the registered folder", root, link, false},
        {"a registered folder that does not exist", temp / L"gone", temp / L"gone", false},
        {"no entry at all", kNoEntry, root, false},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.description << ": " << testing::PrintToString(c.installRoot));
        // A row with no spelling on this system is printed rather than failed, so the test still
        // passes on volumes without short names.
        if (c.installRoot.empty() || c.registered.empty()) {
            std::cout << "not shown here: " << c.description << "\n";
            continue;
        }
        // Clearing the entry first keeps one row's registration from carrying into the next,
        // including into the "no entry at all" row.
        ScopedInstallRegistration::Remove();
        if (c.registered != kNoEntry) {
            ASSERT_TRUE(registration.Register(c.registered));
        }
        // Each row starts from a fresh HeldFolder.
        HeldFolder held;
        EXPECT_EQ(HoldRegisteredInstallRoot(c.installRoot, held), c.accepted);
    }
    RemoveDirectoryLink(link);
}

TEST(RegisteredInstallRoot, HeldRootCannotBeRenamedAway)
{
    ScopedTempDir temp;
    ScopedInstallRegistration registration;
    const std::wstring root = temp / L"Orvicap";
    ASSERT_TRUE(CreateDirectories(root));
    ASSERT_TRUE(registration.Register(root));
    HeldFolder held;
    ASSERT_TRUE(HoldRegisteredInstallRoot(root, held));

    // While the root is held, the rename is expected to be refused.
    EXPECT_FALSE(MoveFileW(root.c_str(), (temp / L"moved").c_str()));
}

TEST(RegisteredInstallRoot, LocationIsReadFromThe32BitViewOnly)
{
    ScopedInstallRegistration registration;
    ASSERT_TRUE(registration.Register(L"C:\\Program Files (x86)\\Orvicap"));
    std::wstring location;
    ASSERT_TRUE(ReadRegisteredInstallLocation(location));
    EXPECT_EQ(location, L"C:\\Program Files (x86)\\Orvicap");

    ScopedInstallRegistration::Remove();
    // The entry goes only to the 64-bit view, so the read must fail. The check below shows that a
    // failed read leaves the out parameter unchanged.
    ASSERT_TRUE(registration.Register(L"C:\\elsewhere", KEY_WOW64_64KEY));
    EXPECT_FALSE(ReadRegisteredInstallLocation(location));
    EXPECT_EQ(location, L"C:\\Program Files (x86)\\Orvicap") << "left as it was";
}

}  // namespace

#include <gtest/gtest.h>

#include <iostream>

#include "directory_identity.h"
#include "directory_links.h"
#include "path_spellings.h"
#include "staging_cleanup.h"
#include "test_files.h"

namespace {

struct StagingAliasCase {
    const char* description;
    std::wstring installRoot;
    std::wstring stagingDir;  // either left empty: this system gives no such spelling
    bool cleared;
};

// Whether the updater, once the application has ended, would hold this
// staging folder and clear it: only a plain folder that is neither the
// install directory nor one above it, however either is spelt.
bool WouldClear(const std::wstring& stagingDir, const std::wstring& installRoot)
{
    HeldFolder staging;
    return HoldFolderToRemove(stagingDir, staging) == EntryCheck::Owned &&
           !IsSameOrAncestorDirectory(staging.hold.handle, installRoot);
}

// Names with spaces, so that each has an 8.3 short name distinct from its
// long one.
TEST(DirectoryIdentity, StagingDirThatOpensAsTheInstallDirOrAnAncestorIsNeverCleared)
{
    ScopedTempDir temp;
    const std::wstring programs = temp / L"programs";
    const std::wstring parent = programs + L"\\Installed Programs";
    const std::wstring root = parent + L"\\Orvicap Installation";
    const std::wstring sibling = parent + L"\\Orvicap Staging";
    const std::wstring inside = root + L"\\update-staging";
    ASSERT_TRUE(CreateDirectories(inside));
    ASSERT_TRUE(CreateDirectories(sibling));
    // Outside the tree they lead into, so that the folders above a link are
    // not the folders above its target.
    const std::wstring links = temp / L"links";
    ASSERT_TRUE(CreateDirectories(links));
    const std::wstring linkToRoot = links + L"\\to root";
    const std::wstring linkToParent = links + L"\\to parent";
    const std::wstring linkToSibling = links + L"\\to sibling";
    ASSERT_TRUE(MakeDirectoryLink(root, linkToRoot));
    ASSERT_TRUE(MakeDirectoryLink(parent, linkToParent));
    ASSERT_TRUE(MakeDirectoryLink(sibling, linkToSibling));

    const StagingAliasCase cases[] = {
        {"\\\\?\\ before the install directory", root, SpelledWithLongPathPrefix(root), false},
        {"\\\\?\\ before its parent", root, SpelledWithLongPathPrefix(parent), false},
        {"\\\\?\\ before the folder above its parent", root, SpelledWithLongPathPrefix(programs), false},
        {"\\\\.\\ before the install directory", root, WithDevicePrefix(root), false},
        {"8.3 short name of the install directory", root, ShortPathOf(root), false},
        {"8.3 short name of its parent", root, ShortPathOf(parent), false},
        {"trailing dot", root, root + L".", false},
        {"second drive letter onto the install directory", root, UnixDriveSpellingOf(root), false},
        {"install directory given with \\\\?\\, staging plainly its parent", SpelledWithLongPathPrefix(root), parent, false},
        {"install directory given as a short name, staging plainly itself", ShortPathOf(root), root, false},
        {"install directory not created yet, staging its parent with \\\\?\\", root + L"\\not yet",
         SpelledWithLongPathPrefix(root), false},
        {"install directory given through a link, staging a folder above where the link leads",
         linkToParent + L"\\Orvicap Installation", programs, false},
        // A staging folder that is a link is neither copied nor cleared.
        {"link to the install directory", root, linkToRoot, false},
        {"link to its parent", root, linkToParent, false},
        {"link to a sibling", root, linkToSibling, false},
        {"a staging directory that does not exist", root, SpelledWithLongPathPrefix(parent + L"\\absent"), false},
        {"\\\\?\\ before a sibling", root, SpelledWithLongPathPrefix(sibling), true},
        {"\\\\?\\ before a directory inside the install directory", root, SpelledWithLongPathPrefix(inside), true},
        {"8.3 short name of a sibling", root, ShortPathOf(sibling), true},
    };
    for (const StagingAliasCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.description << ": " << testing::PrintToString(c.stagingDir));
        if (c.stagingDir.empty() || c.installRoot.empty()) {
            std::cout << "not shown here: " << c.description << "\n";
            continue;
        }
        EXPECT_EQ(WouldClear(c.stagingDir, c.installRoot), c.cleared);
    }
    RemoveDirectoryLink(linkToRoot);
    RemoveDirectoryLink(linkToParent);
    RemoveDirectoryLink(linkToSibling);
}

}  // namespace

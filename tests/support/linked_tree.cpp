/*
 * Builds a test tree whose two folder links both lead to one outside folder, and checks that
 * folder against what it was made with. OutsideFolder's constructor turns the file list into an
 * expected listing in ListTree's format, Make writes that listing to disk, and Changes compares a
 * fresh ListTree against it. LinkedTree owns one such folder, and Build must succeed before
 * OutsideUntouched means anything.
 */
#include "linked_tree.h"

#include "directory_links.h"

OutsideFolder::OutsideFolder(const std::wstring& folder,
                             const std::vector<std::pair<std::wstring, std::string>>& files)
    : path(folder)
{
    for (const auto& [relative, bytes] : files) {
        for (size_t separator = relative.find(L'\\'); separator != std::wstring::npos;
             separator = relative.find(L'\\', separator + 1)) {
            // Each backslash adds the parent folder, keyed with a closing backslash as ListTree
            // keys folders: "inner\deep.txt" adds "inner\" with no bytes.
            expected[relative.substr(0, separator + 1)] = std::string();
        }
        expected[relative] = bytes;
    }
}

bool OutsideFolder::Make() const
{
    if (!CreateDirectories(path)) {
        return false;
    }
    for (const auto& [relative, bytes] : expected) {
        // Folder keys lose their closing backslash before they are created; file keys are written
        // with their expected bytes.
        const bool folder = relative.back() == L'\\';
        if (folder ? !CreateDirectories(path + L"\\" + relative.substr(0, relative.size() - 1))
                   : !WriteFileBytes(path + L"\\" + relative, bytes)) {
            return false;
        }
    }
    return true;
}

std::string OutsideFolder::Changes() const
{
    const TreeListing now = ListTree(path);
    std::string changes;
    // An entry present in both listings with equal bytes gives no line; folder entries hold empty
    // bytes on both sides, so only their presence counts.
    for (const auto& [relative, bytes] : expected) {
        auto found = now.find(relative);
        if (found == now.end()) {
            changes += "deleted: " + WideToUtf8ForTest(relative) + "\n";
        } else if (found->second != bytes) {
            changes += "changed: " + WideToUtf8ForTest(relative) + "\n";
        }
    }
    // Anything made inside the outside folder, a link included (keyed with "@"), shows here as
    // added.
    for (const auto& [relative, bytes] : now) {
        if (!expected.contains(relative)) {
            changes += "added: " + WideToUtf8ForTest(relative) + "\n";
        }
    }
    return changes;
}

LinkedTree::LinkedTree(const std::wstring& tree, const std::wstring& outsideFolder)
    : outside(outsideFolder),
      topLink(tree + L"\\shared"),
      nestedLink(tree + L"\\data\\cache"),
      outsideFiles(outsideFolder, {{L"precious.txt", "keep"}, {L"inner\\deep.txt", "keep too"}})
{
}

bool LinkedTree::Build() const
{
    // The data folder, the parent of nestedLink, must exist before a link can be made there; &&
    // stops at the first failing step and leaves what was already made.
    return outsideFiles.Make() && CreateDirectories(nestedLink.substr(0, nestedLink.find_last_of(L'\\'))) &&
           MakeDirectoryLink(outside, topLink) && MakeDirectoryLink(outside, nestedLink);
}

void LinkedTree::RemoveLinks() const
{
    RemoveDirectoryLink(nestedLink);
    RemoveDirectoryLink(topLink);
}

bool LinkedTree::OutsideUntouched() const
{
    return outsideFiles.Changes().empty();
}

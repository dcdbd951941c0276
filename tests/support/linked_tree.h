#pragma once

#include <string>
#include <utility>
#include <vector>

#include "test_files.h"

// A folder outside every tree a test works on, which links in those trees
// lead to.  What it must hold is known from the start, so that any file
// written, changed, added or deleted there through a link shows.
struct OutsideFolder {
    std::wstring path;
    TreeListing expected;

    // files: paths relative to the folder, with their bytes.
    OutsideFolder(const std::wstring& folder, const std::vector<std::pair<std::wstring, std::string>>& files);

    // Makes the folder with its files and the folders on their way.
    bool Make() const;
    // One line for each entry added, deleted or changed since Make; empty
    // when it holds exactly what Make put there.
    std::string Changes() const;
};

// A tree that holds folder links, one at its top ("shared") and one further
// down ("data\cache"), both to a folder outside it whose files must survive
// whatever is done to the tree.  Used by every test of a remover.
struct LinkedTree {
    std::wstring outside;
    std::wstring topLink;
    std::wstring nestedLink;
    OutsideFolder outsideFiles;

    LinkedTree(const std::wstring& tree, const std::wstring& outsideFolder);

    // Makes the outside folder with its files, the tree's "data" folder and
    // both links; false when any of it fails.
    bool Build() const;
    void RemoveLinks() const;
    // Whether the outside folder still holds exactly what Build put there.
    bool OutsideUntouched() const;
};

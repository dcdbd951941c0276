#include "payload_extraction.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>
#include <map>

#include "message_pump.h"
#include "miniz.h"
#include "payload_loading.h"

namespace {

// The first path component (separator included) that every entry shares, or
// empty when the entries do not all lie under one folder.
std::wstring FindTopFolder(mz_zip_archive* zip)
{
    std::wstring candidate;
    mz_uint count = mz_zip_reader_get_num_files(zip);
    for (mz_uint i = 0; i < count; ++i) {
        mz_zip_archive_file_stat stat;
        if (!mz_zip_reader_file_stat(zip, i, &stat)) {
            return {};
        }
        std::wstring name = NormalizeEntryName(stat.m_filename);
        if (name.empty()) {
            continue;
        }
        std::wstring prefix = FirstComponentOf(name);
        if (prefix.empty()) {
            return {};
        }
        if (candidate.empty()) {
            candidate = prefix;
        } else if (prefix != candidate) {
            return {};
        }
    }
    return candidate;
}

// Folders below the install directory by their path below it ("\\a\\b"),
// in any letter case, as the file system finds them.
struct FolderNameLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const
    {
        return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                    TRUE) == CSTR_LESS_THAN;
    }
};

// What one extraction works with, entry after entry.
struct ExtractionRun {
    mz_zip_archive* zip = nullptr;
    mz_uint count = 0;
    std::wstring installDir;
    std::wstring base;       // the install directory's full path
    std::wstring topFolder;  // dropped from every name
    ProgressTarget target;
    // The install directory where it really lies, held by the caller, and
    // every folder below it that an entry went through, each held for the
    // rest of the run: a folder swapped for a link after it was judged
    // cannot be, since none of them can be renamed while held, and none is
    // opened or judged twice however the archive orders its entries.
    const HeldFolder* baseFolder = nullptr;
    std::map<std::wstring, HeldFolder, FolderNameLess> folders;
};

// The installer runs elevated, and the install directory may be one its
// user can write to: a junction or symbolic link standing in it, or put
// there while the extraction runs, would carry the files wherever it points.
// So each folder on the way to an entry is created or opened without
// following links, in the folder above it as held, and confirmed by its
// handle to be a plain folder at its place below the install directory
// before anything is created in it.  Null when that does not hold.
const HeldFolder* EnterFolder(ExtractionRun& run, const std::wstring& relativeFolder)
{
    if (relativeFolder.empty()) {
        return run.baseFolder;
    }
    const auto known = run.folders.find(relativeFolder);
    if (known != run.folders.end()) {
        return &known->second;
    }
    const size_t separator = relativeFolder.find_last_of(L'\\');
    const HeldFolder* parent = EnterFolder(run, relativeFolder.substr(0, separator));
    if (parent == nullptr) {
        return nullptr;
    }
    HeldFolder& folder = run.folders[relativeFolder];
    if (CreateOwnedFolderIn(*parent, relativeFolder.substr(separator + 1), folder) != EntryCheck::Owned) {
        run.folders.erase(relativeFolder);
        return nullptr;
    }
    return &folder;
}

bool ExtractEntry(ExtractionRun& run, mz_uint index)
{
    mz_zip_archive_file_stat stat;
    if (!mz_zip_reader_file_stat(run.zip, index, &stat) || !stat.m_is_supported || stat.m_is_encrypted) {
        return false;
    }
    std::wstring relative = RelativeEntryPath(stat.m_filename, run.topFolder);
    if (relative.empty()) {
        return true;
    }
    if (!HasOnlyAcceptedNames(relative)) {
        return false;
    }
    std::wstring targetPath = run.installDir + L"\\" + relative;
    const std::wstring fullTarget = FullPathOf(targetPath);
    // The resolved form only decides; the unresolved target is what gets
    // written.
    if (!IsSameOrBelowPath(fullTarget, run.base)) {
        return false;
    }
    // Where the target lies below the install directory, "\\a\\b"; empty for
    // the install directory itself.  A directory entry's closing separator
    // goes: the folder steps are compared as final paths, which have none.
    std::wstring below = fullTarget.substr(run.base.size());
    while (!below.empty() && below.back() == L'\\') {
        below.pop_back();
    }
    if (run.folders.size() >= kMostFoldersHeld) {
        run.folders.clear();
    }
    if (mz_zip_reader_is_file_a_directory(run.zip, index) || stat.m_is_directory) {
        return EnterFolder(run, below) != nullptr;
    }
    const HeldFolder* folder = below.empty() ? nullptr : EnterFolder(run, ParentFolderOf(below));
    return folder != nullptr &&
           WriteEntryFile(run.zip, index, *folder, below.substr(below.find_last_of(L'\\') + 1)) &&
           ReportProgress(static_cast<int>((index + 1u) * 100u / run.count), run.target);
}

bool ExtractEntries(mz_zip_archive* zip, const HeldFolder& installFolder, const std::wstring& installDir,
                    const ProgressTarget& target)
{
    ExtractionRun run;
    run.zip = zip;
    run.count = mz_zip_reader_get_num_files(zip);
    run.installDir = installDir;
    run.base = FullPathOf(installDir);
    run.topFolder = FindTopFolder(zip);
    run.target = target;
    run.baseFolder = &installFolder;
    for (mz_uint i = 0; i < run.count; ++i) {
        PumpMessages();
        if (!ExtractEntry(run, i)) {
            return false;
        }
    }
    return true;
}

bool EnsureDirectory(const std::wstring& path)
{
    return PathFileExistsW(path.c_str()) || SHCreateDirectoryExW(nullptr, path.c_str(), nullptr) == ERROR_SUCCESS;
}

}  // namespace

bool ExtractPayloadInto(const std::vector<unsigned char>& payload, const HeldFolder& installFolder,
                        const std::wstring& installDir, const ProgressTarget& target)
{
    OpenedPayload archive;
    return OpenPayload(payload, archive) && ExtractEntries(&archive.zip, installFolder, installDir, target);
}

bool ExtractPayload(const std::vector<unsigned char>& payload, const std::wstring& installDir,
                    const ProgressTarget& target)
{
    HeldFolder installFolder;
    return EnsureDirectory(installDir) && HoldRootFolder(installDir, installFolder) == EntryCheck::Owned &&
           ExtractPayloadInto(payload, installFolder, installDir, target);
}

bool ReportProgress(int percent, const ProgressTarget& target)
{
    target.state->progress = percent;
    // Without a window there is nothing to repaint; InvalidateRect(nullptr)
    // would repaint every window of the desktop instead.
    if (target.window != nullptr) {
        InvalidateRect(target.window, nullptr, FALSE);
        UpdateWindow(target.window);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

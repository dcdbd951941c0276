/*
 * Works out where the product is installed and what it is called there: a default directory below
 * the 32-bit Program Files folder, with one below the Windows directory when that folder cannot be
 * found; the program folder and main program path inside an install directory; the ProductVersion
 * string of a file's version resource; and a folder picked by the user. The version reading loads
 * version.dll's three functions at run time and gives up with an empty string if any is missing.
 * The picker opens a shell folder dialog at the current directory and returns the chosen file
 * system path, or empty on cancel or failure.
 */
#include "install_location.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "installer_constants.h"
#include "scoped_handles.h"
#include "system_library.h"
#include "system_paths.h"

std::wstring DefaultInstallDir()
{
    ScopedCoTaskMemory<PWSTR> programFiles;
    // On 64-bit Windows this is the "Program Files (x86)" folder. A success that still yields no
    // path also falls back.
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, 0, nullptr, &programFiles.pointer)) &&
        programFiles.pointer != nullptr) {
        return std::wstring(programFiles.pointer) + L"\\" + kProductId;
    }
    return FallbackInstallDir();
}

std::wstring FallbackInstallDir()
{
    // Below the Windows directory itself, not its drive's root.  When even
    // that cannot be read the buffer stays empty, which leaves the path
    // relative to the current drive.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // For example, "C:\Windows" gives "C:\Windows\Program Files\Orvicap".
    return std::wstring(windows) + L"\\Program Files\\" + kProductId;
}

std::wstring ProgramDir(const std::wstring& installDir)
{
    return installDir + L"\\" + kMainProgramSubdir;
}

std::wstring MainProgramPath(const std::wstring& installDir)
{
    // For example, "D:\Apps\Orvicap" gives "D:\Apps\Orvicap\bin\64bit\Orvicap.exe".
    return ProgramDir(installDir) + L"\\" + kMainProgramName;
}

namespace {

// version.dll is not one of the DLLs Windows always takes from System32, so
// it is loaded from there explicitly rather than imported.
struct VersionFunctions {
    SystemLibrary library{L"version.dll"};
    decltype(&GetFileVersionInfoSizeW) getSize = library.Find<decltype(&GetFileVersionInfoSizeW)>("GetFileVersionInfoSizeW");
    decltype(&GetFileVersionInfoW) getInfo = library.Find<decltype(&GetFileVersionInfoW)>("GetFileVersionInfoW");
    decltype(&VerQueryValueW) query = library.Find<decltype(&VerQueryValueW)>("VerQueryValueW");

    // A library that did not load or an export it lacks leaves a null pointer. Callers check this
    // before calling any of them.
    bool Loaded() const { return getSize != nullptr && getInfo != nullptr && query != nullptr; }
};

std::wstring ProductVersionOfBlock(const VersionFunctions& version, const std::vector<BYTE>& block)
{
    LPVOID translation = nullptr;
    UINT length = 0;
    // Translation holds language and code page WORD pairs, and only the first pair is used. Fewer
    // than four bytes means no pair at all.
    if (!version.query(block.data(), L"\\VarFileInfo\\Translation", &translation, &length) ||
        length < 2 * sizeof(WORD)) {
        return {};
    }
    const WORD* languageAndCodePage = static_cast<const WORD*>(translation);
    wchar_t query[MAX_PATH] = {};
    // For example, language 0x0409 with code page 0x04b0 gives
    // "\StringFileInfo\040904b0\ProductVersion".
    wsprintfW(query, L"\\StringFileInfo\\%04x%04x\\ProductVersion", languageAndCodePage[0], languageAndCodePage[1]);
    LPVOID value = nullptr;
    if (!version.query(block.data(), query, &value, &length) || value == nullptr) {
        return {};
    }
    // The value points into the block, so it is copied out before the block is freed.
    return std::wstring(static_cast<const wchar_t*>(value));
}

}  // namespace

std::wstring ProductVersionOfFile(const std::wstring& path)
{
    VersionFunctions version;
    if (!version.Loaded()) {
        return {};
    }
    DWORD ignored = 0;
    DWORD size = version.getSize(path.c_str(), &ignored);
    // Zero means the file has no version resource or could not be read, so an empty version is
    // returned.
    if (size == 0) {
        return {};
    }
    std::vector<BYTE> block(size);
    if (!version.getInfo(path.c_str(), 0, size, block.data())) {
        return {};
    }
    return ProductVersionOfBlock(version, block);
}

std::wstring ProductVersion()
{
    return ProductVersionOfFile(OwnProgramPath());
}

namespace {

void OpenDialogAt(IFileDialog* dialog, const std::wstring& directory)
{
    ScopedCoTaskMemory<PIDLIST_ABSOLUTE> idList;
    // A directory the shell cannot parse leaves the dialog at its own starting folder.
    if (FAILED(SHParseDisplayName(directory.c_str(), nullptr, &idList.pointer, 0, nullptr)) ||
        idList.pointer == nullptr) {
        return;
    }
    ScopedComPtr<IShellItem> item;
    if (SUCCEEDED(SHCreateShellItem(nullptr, nullptr, idList.pointer, &item.pointer))) {
        dialog->SetFolder(item.pointer);
    }
}

std::wstring ChosenPath(IFileDialog* dialog)
{
    ScopedComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(&item.pointer)) || item.pointer == nullptr) {
        return {};
    }
    ScopedCoTaskMemory<PWSTR> name;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name.pointer)) || name.pointer == nullptr) {
        return {};
    }
    return name.pointer;
}

}  // namespace

std::wstring PickFolder(HWND owner, const std::wstring& currentInstallDir)
{
    ScopedComPtr<IFileDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                dialog.out()))) {
        return {};
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The existing options are read first so their defaults stay set. FOS_FORCEFILESYSTEM keeps
    // the choice to file system folders, which ChosenPath needs for SIGDN_FILESYSPATH to give a
    // path.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (!currentInstallDir.empty()) {
        OpenDialogAt(dialog.pointer, currentInstallDir);
    }
    dialog->SetTitle(kPickFolderTitle);
    // Cancelling makes Show fail, so a cancelled pick returns an empty string, just as an error
    // does.
    if (FAILED(dialog->Show(owner))) {
        return {};
    }
    return ChosenPath(dialog.pointer);
}

std::wstring InstallDirForPickedFolder(const std::wstring& pickedFolder)
{
    // For example, picking "D:\Apps" gives "D:\Apps\Orvicap".
    return pickedFolder + L"\\" + kProductId;
}

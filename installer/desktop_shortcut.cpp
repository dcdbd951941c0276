#include "desktop_shortcut.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "file_writing.h"
#include "install_location.h"
#include "installer_constants.h"
#include "scoped_handles.h"

namespace {

bool DesktopFolderPath(std::wstring& desktop)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return false;
    }
    desktop = path;
    return true;
}

// The user may point their desktop anywhere through their own registry hive,
// so a link on the way to it gives them nothing more and is followed, as the
// shell follows it.  What matters is the file written in it (see the header).
bool HoldDesktopFolder(const std::wstring& desktop, HeldFolder& folder)
{
    folder.hold.reset(CreateFileW(desktop.c_str(), kHoldFolderAccess, kHoldShare, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.hold.valid() || !IsFolder(folder.hold.handle)) {
        return false;
    }
    folder.finalPath = FinalPathOf(folder.hold.handle);
    return !folder.finalPath.empty();
}

// The setters' results are not looked at: a shortcut missing its icon or
// description still starts the application.
void DescribeShortcut(IShellLinkW* link, const std::wstring& installDir)
{
    link->SetPath(MainProgramPath(installDir).c_str());
    link->SetWorkingDirectory(ProgramDir(installDir).c_str());
    link->SetIconLocation((installDir + L"\\" + kIconFileName).c_str(), 0);
    link->SetDescription(kProductId);
}

// The shortcut file's bytes, as saving it to a file would write them.
bool ShortcutBytes(IShellLinkW* link, std::vector<unsigned char>& bytes)
{
    ScopedComPtr<IPersistStream> persist;
    ScopedComPtr<IStream> stream;
    if (FAILED(link->QueryInterface(IID_IPersistStream, persist.out())) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream.pointer)) ||
        FAILED(persist->Save(stream.pointer, TRUE))) {
        return false;
    }
    ULARGE_INTEGER size{};
    const LARGE_INTEGER start{};
    if (FAILED(stream->Seek(start, STREAM_SEEK_CUR, &size)) || size.QuadPart == 0 || size.HighPart != 0 ||
        FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
        return false;
    }
    bytes.resize(size.LowPart);
    ULONG read = 0;
    return SUCCEEDED(stream->Read(bytes.data(), size.LowPart, &read)) && read == size.LowPart;
}

}  // namespace

bool CreateDesktopShortcut(const std::wstring& installDir)
{
    std::wstring desktop;
    if (!DesktopFolderPath(desktop)) {
        return false;
    }
    ScopedComPtr<IShellLinkW> link;
    std::vector<unsigned char> bytes;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out()))) {
        return false;
    }
    DescribeShortcut(link.pointer, installDir);
    if (!ShortcutBytes(link.pointer, bytes)) {
        return false;
    }
    const std::wstring name = std::wstring(kDisplayName) + kShortcutExtension;
    HeldFolder folder;
    if (!HoldDesktopFolder(desktop, folder) || !WriteWholeFileIn(folder, name, bytes.data(), bytes.size())) {
        return false;
    }
    // Saving through the shell tells Explorer; a file written by handle does so here.
    const std::wstring shortcutPath = desktop + L"\\" + name;
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, shortcutPath.c_str(), nullptr);
    return true;
}

#include "update_request.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>

#include "owned_entry.h"
#include "restart.h"
#include "scoped_handles.h"

bool SplitCommandLine(const wchar_t* commandLine, std::vector<std::wstring>& arguments)
{
    int count = 0;
    ScopedLocalMemory<LPWSTR*> argv;
    argv.pointer = CommandLineToArgvW(commandLine, &count);
    if (argv.pointer == nullptr) {
        return false;
    }
    arguments.assign(argv.pointer, argv.pointer + count);
    return true;
}

// _wtol accepts leading blanks and a sign and stops at the first non-digit;
// its 32-bit result is the process id as it stands, so "-1" is 0xFFFFFFFF.
static DWORD ParsePid(const std::wstring& text)
{
    return static_cast<DWORD>(_wtol(text.c_str()));
}

static std::wstring* OptionTarget(UpdateRequest& request, const std::wstring& argument)
{
    if (argument == kInstallRootOption) return &request.installRoot;
    if (argument == kStagingDirOption) return &request.stagingDir;
    if (argument == kExeSubdirOption) return &request.exeSubdir;
    if (argument == kRestartOption) return &request.restartExe;
    return nullptr;
}

UpdateRequest ParseUpdateArguments(const std::vector<std::wstring>& arguments)
{
    UpdateRequest request;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        bool isPid = argument == kPidOption;
        std::wstring* target = OptionTarget(request, argument);
        if (!isPid && target == nullptr) {
            continue;
        }
        std::wstring value = i + 1 < arguments.size() ? arguments[++i] : std::wstring();
        if (isPid) {
            request.pid = ParsePid(value);
        } else {
            *target = value;
        }
    }
    return request;
}

// Whether path is folder itself or lies below it, as full paths.
static bool IsSameOrBelow(const std::wstring& path, const std::wstring& folder)
{
    return IsSameOrBelowPath(FullPathWithoutTrailingSeparators(path), FullPathWithoutTrailingSeparators(folder));
}

// A piece of the restart path that names no place of its own: no drive (nor
// a stream, which also takes a colon), no root, no server.
static bool IsRelativePiece(const std::wstring& piece)
{
    return piece.find(L':') == std::wstring::npos && (piece.empty() || (piece[0] != L'\\' && piece[0] != L'/'));
}

// Whether walking the components never climbs above where the walk began.
static bool NeverClimbsAboveStart(const std::wstring& relative)
{
    int depth = 0;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find_first_of(L"\\/", start), relative.size());
        const std::wstring component = relative.substr(start, end - start);
        if (component == L"..") {
            if (--depth < 0) {
                return false;
            }
        } else if (!component.empty() && component != L".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

// The program started again runs elevated: it must be one of the
// installation's own.  The pieces are judged as text, and the joined path as
// the system will read it, which settles whatever the text rules leave open.
static bool RestartStaysInInstallRoot(const UpdateRequest& request)
{
    return IsRelativePiece(request.exeSubdir) && IsRelativePiece(request.restartExe) &&
           NeverClimbsAboveStart(request.exeSubdir + L"\\" + request.restartExe) &&
           IsSameOrBelow(RestartTargetOf(request).programPath, request.installRoot);
}

bool IsValidUpdateRequest(const UpdateRequest& request)
{
    if (request.pid == 0 || request.installRoot.empty() || request.stagingDir.empty()) {
        return false;
    }
    return !IsSameOrBelow(request.installRoot, request.stagingDir) && RestartStaysInInstallRoot(request);
}

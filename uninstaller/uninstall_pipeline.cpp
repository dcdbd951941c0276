#include "uninstall_pipeline.h"

#include <cwchar>

#include "message_pump.h"
#include "record_reach.h"
#include "root_links.h"
#include "system_command.h"
#include "uninstall_entry.h"
#include "uninstaller_constants.h"

namespace {

void Repaint(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

int FirstPassPercent(unsigned long long done, unsigned long long total)
{
    unsigned long long percent = total == 0 ? 100 : done * 100 / total;
    return percent < 99 ? static_cast<int>(percent) : 99;
}

// Characters that make a name more than one plain file name on taskkill's
// command line: blanks split it into further arguments, '/' starts a switch,
// '*' and '?' are wildcards, a backslash or ':' makes a path, and the rest
// are what cmd.exe acts on before taskkill sees anything.
constexpr wchar_t kImageNameRefusedCharacters[] = L" \\/:*?&|<>^\"%!(),;=`";

bool IsRefusedInImageName(wchar_t c)
{
    return c < L' ' || c == 0x7F || wcschr(kImageNameRefusedCharacters, c) != nullptr;
}

}  // namespace

void DeleteInstallTree(const std::wstring& installDir, const std::wstring& excludedPath, UninstallerState& state,
                       HWND window)
{
    // Held for the whole removal; a directory that is a link, or cannot be
    // opened, has nothing the removal may delete.
    HeldFolder root;
    std::vector<FileEntry> files;
    if (HoldFolderToRemove(installDir, root) == EntryCheck::Owned) {
        CollectFiles(installDir, excludedPath, files);
    }
    unsigned long long total = 0;
    for (const FileEntry& entry : files) {
        total += entry.size;
    }
    unsigned long long done = 0;
    for (const FileEntry& entry : files) {
        // The window is repainted and other messages handled between
        // entries: each one is judged again when it goes.
        DeleteTreeEntry(installDir, root, entry);
        done += entry.size;
        state.progress = FirstPassPercent(done, total);
        Repaint(window);
        PumpMessages();
    }
    DeleteRemainingDirectories(installDir, root, excludedPath);
    state.progress = 100;
}

bool IsPlainImageName(const std::wstring& imageName)
{
    // A leading '-' is read as a switch as well as a leading '/'.
    if (imageName.empty() || imageName.front() == L'-') {
        return false;
    }
    for (wchar_t c : imageName) {
        if (IsRefusedInImageName(c)) {
            return false;
        }
    }
    return true;
}

void StopMainExe(const std::wstring& imageName)
{
    // The name comes from a file that others may be able to write and goes
    // unquoted into the command line of an elevated cmd.exe: anything but a
    // plain file name (a second /IM, a wildcard, a path) is not run at all,
    // as if the record had named no program.
    if (!IsPlainImageName(imageName)) {
        return;
    }
    StopApplicationNamed(imageName);
}

void ScheduleSelfDelete(const std::wstring& ownPath, const std::wstring& installDir)
{
    // An installation an administrator moved elsewhere, leaving a link at
    // its old place: the moved folder goes once emptied, then the link.
    std::vector<std::wstring> emptiedFolders;
    const std::wstring movedTo = FolderBehindTrustedLink(installDir);
    if (!movedTo.empty()) {
        emptiedFolders.push_back(movedTo);
    }
    emptiedFolders.push_back(installDir);
    // Without the interpreter the uninstaller and the directory simply remain.
    StartSelfDeletionCommand(ownPath, emptiedFolders);
}

void RunUninstallPipeline(HWND window, UninstallerState& state)
{
    state.view.statusText = kStatusClosingPrograms;
    Repaint(window);
    PumpMessages();
    // Decided before anything is deleted: the tree holds the main program,
    // and the entry's InstallLocation names the directory that goes.
    JudgeRecordReach(state);
    if (state.mainExeInstalled) {
        StopMainExe(state.mainExe);
    }
    // The first deleted file repaints with this text.
    state.view.statusText = kStatusDeletingFiles;
    DeleteInstallTree(state.installDir, state.selfPath, state, window);
    state.view.statusText = kStatusCleaningRegistry;
    Repaint(window);
    PumpMessages();
    if (state.entryIsOwn) {
        DeleteUninstallEntry(state.arpSubkey);
    }
    // No pump after the last repaint: the window's closing timer follows.
    state.view.statusText = kStatusDone;
    Repaint(window);
    ScheduleSelfDelete(state.selfPath, state.installDir);
}

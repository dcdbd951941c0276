#include "installer_entry.h"

#include <objbase.h>
#include <shellapi.h>

#include "gdiplus_session.h"
#include "installer_constants.h"
#include "popup_window.h"
#include "scoped_handles.h"
#include "uninstall_mode.h"
#include "window_interaction.h"
#include "window_layout.h"

namespace {

constexpr int kWindowCreationFailed = 1;
constexpr int kMachineCannotRunApplication = 1;

// The handle is never closed or released: the mutex keeps a second window
// mode out for as long as this process lives, and ends with it.
bool TakeSingleInstanceMutex()
{
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
    if (mutex == nullptr) {
        return false;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    return true;
}

using IsWow64GuestMachineSupportedFunction = HRESULT(WINAPI*)(USHORT guestMachine, BOOL* supported);

// Looked up at run time: the function came with Windows 10 version 1709,
// and a static import would keep older systems from starting the installer.
bool SystemRunsX64AsGuest()
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto isGuestSupported = reinterpret_cast<IsWow64GuestMachineSupportedFunction>(
        reinterpret_cast<void*>(kernel ? GetProcAddress(kernel, "IsWow64GuestMachineSupported") : nullptr));
    BOOL supported = FALSE;
    return isGuestSupported != nullptr && SUCCEEDED(isGuestSupported(IMAGE_FILE_MACHINE_AMD64, &supported)) &&
           supported;
}

// Called from this 32-bit program, GetNativeSystemInfo reports the machine
// under WOW64, not the x86 of the process itself.
bool MachineRunsX64Programs()
{
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    return CanRunX64Programs(system.wProcessorArchitecture, SystemRunsX64AsGuest());
}

int RunWindowMode(HINSTANCE instance)
{
    if (!TakeSingleInstanceMutex()) {
        MessageBoxW(nullptr, kAlreadyRunningMessage, kProductId, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // Refused before anything is written: the application is 64-bit only,
    // and an installation it could never start would be reported complete.
    if (!MachineRunsX64Programs()) {
        MessageBoxW(nullptr, kNeeds64BitWindowsMessage, kProductId, MB_OK | MB_ICONERROR);
        return kMachineCannotRunApplication;
    }
    return RunInstallerWindow(instance);
}

}  // namespace

bool HasUninstallSwitch(const wchar_t* commandLine)
{
    int count = 0;
    ScopedLocalMemory<LPWSTR*> arguments;
    arguments.pointer = CommandLineToArgvW(commandLine, &count);
    if (arguments.pointer == nullptr) {
        return false;
    }
    for (int i = 1; i < count; ++i) {
        if (_wcsicmp(arguments.pointer[i], kUninstallSwitch) == 0 ||
            _wcsicmp(arguments.pointer[i], kUninstallLongSwitch) == 0) {
            return true;
        }
    }
    return false;
}

bool CanRunX64Programs(WORD nativeArchitecture, bool x64GuestSupported)
{
    // The guest answer alone would not do: x64 Windows runs x64 programs
    // natively, not as WOW64 guests, and answers no for them.  An x86 program
    // on ARM64 Windows that emulates x64 is told AMD64 as native architecture.
    return nativeArchitecture == PROCESSOR_ARCHITECTURE_AMD64 || x64GuestSupported;
}

HWND CreateInstallerWindow(HINSTANCE instance, InstallerState& state)
{
    const PopupShape shape{kInstallerWindowClass, kProductId, WS_POPUP | WS_MINIMIZEBOX, kWindowWidth,
                         WindowHeightFor(state.view.expanded)};
    return CreateCentredPopup(instance, shape, &state);
}

int RunInstallerWindow(HINSTANCE instance)
{
    GdiplusSession gdiplus;
    // A class that cannot be registered shows as a window that cannot be
    // created, which is reported there.
    RegisterPopupClass(instance, kInstallerWindowClass, InstallerWindowProc);
    InstallerState state;
    HWND window = CreateInstallerWindow(instance, state);
    if (window == nullptr) {
        return kWindowCreationFailed;
    }
    RunPopup(window);
    return 0;
}

int RunInstaller(HINSTANCE instance)
{
    // A failure is not reported here: the folder picker and the shortcut
    // need the apartment, and a failure shows there.
    const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    const int result = HasUninstallSwitch(GetCommandLineW()) ? RunUninstallMode() : RunWindowMode(instance);
    if (comStarted) {
        CoUninitialize();
    }
    return result;
}

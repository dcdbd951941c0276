/*
 * Table tests for two decisions made at the installer's entry point. The first is whether a
 * command line carries the uninstall switch. The second is whether a machine can run x64 programs,
 * given its native processor architecture and whether it runs x64 as a guest. Each row is traced
 * by its command line or machine name, so a failing row names itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "installer_entry.h"

namespace {

struct SwitchCase {
    const wchar_t* commandLine;
    bool uninstall;
};

TEST(InstallerEntry, UninstallSwitchIsAWholeArgumentInAnyCaseAnywhereAfterTheProgram)
{
    // Per these rows, the switch counts only as a whole argument after the program, led by / or
    // --, in any letter case. Surrounding quotes are removed, but a space inside them spoils the
    // match.
    const SwitchCase cases[] = {
        {L"VLInstaller.exe", false},
        {L"VLInstaller.exe /uninstall", true},
        {L"VLInstaller.exe /UNINSTALL", true},
        {L"VLInstaller.exe --Uninstall", true},
        {L"\"C:\\Down loads\\VLInstaller.exe\" -x /UnInstall more", true},
        {L"VLInstaller.exe first second --uninstall", true},
        {L"VLInstaller.exe -uninstall", false},
        {L"VLInstaller.exe /uninstall:yes", false},
        {L"VLInstaller.exe uninstall", false},
        {L"VLInstaller.exe \"/uninstall \"", false},
        {L"VLInstaller.exe \"/uninstall\"", true},
        // The program name itself is never an argument.
        {L"/uninstall", false},
    };
    for (const SwitchCase& row : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.commandLine)));
        EXPECT_EQ(HasUninstallSwitch(row.commandLine), row.uninstall);
    }
}

struct X64Case {
    const char* machine;
    WORD nativeArchitecture;
    bool x64GuestSupported;
    bool canRun;
};

// x64 Windows answers no when asked whether it runs x64 programs as guests:
// they run natively there.  The installer must not refuse it for that.
TEST(InstallerEntry, InstallsOnlyWhereTheMachineRunsX64Programs)
{
    // Only an AMD64 native architecture or a true guest answer allows installing. For example, x86
    // reporting x64 guest support is accepted, while ARM64 without it is not.
    const X64Case cases[] = {
        {"x64 Windows", PROCESSOR_ARCHITECTURE_AMD64, false, true},
        {"x64 Windows that also says it runs x64 as a guest", PROCESSOR_ARCHITECTURE_AMD64, true, true},
        {"32-bit Windows", PROCESSOR_ARCHITECTURE_INTEL, false, false},
        {"ARM64 Windows without x64 emulation", PROCESSOR_ARCHITECTURE_ARM64, false, false},
        {"ARM64 Windows running x64 as a guest", PROCESSOR_ARCHITECTURE_ARM64, true, true},
        {"x86 reported, x64 as a guest", PROCESSOR_ARCHITECTURE_INTEL, true, true},
        {"Itanium", PROCESSOR_ARCHITECTURE_IA64, false, false},
        {"unknown", PROCESSOR_ARCHITECTURE_UNKNOWN, false, false},
    };
    for (const X64Case& row : cases) {
        SCOPED_TRACE(row.machine);
        EXPECT_EQ(CanRunX64Programs(row.nativeArchitecture, row.x64GuestSupported), row.canRun);
    }
}

}  // namespace

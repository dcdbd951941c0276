// Names and texts that the installer and the uninstaller both use, each
// spelled once: the uninstall entries' parent key and the pieces of the
// hidden commands both programs start.
#pragma once

#include <windows.h>

// What the installer writes beside the application and the uninstaller reads
// from its own folder.
inline constexpr wchar_t kInstallRecordFileName[] = L"uninstall.ini";
inline constexpr wchar_t kIconFileName[] = L"app.ico";

// Both removers ask the same question: these two pieces around the
// product's name.
inline constexpr wchar_t kConfirmTextBeforeName[] = L"确定要完全卸载 ";
inline constexpr wchar_t kConfirmTextAfterName[] = L" 吗？" L"\n\n" L"卸载后安装目录下的所有文件将被删除。";

// The uninstall entries of all products, in HKLM's 32-bit registry view; a
// product's entry is one key below it.
inline constexpr wchar_t kUninstallKeyParent[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The command interpreter, started from System32.  /d comes first: without it
// cmd.exe runs the AutoRun command of the user's HKCU before anything else,
// and the programs that start it run elevated.
inline constexpr wchar_t kCommandInterpreter[] = L"cmd.exe";
inline constexpr wchar_t kCommandInterpreterSwitches[] = L" /d ";

// Stopping the application: these pieces around its image name, unquoted;
// waited for at most kStopApplicationWaitMs.
inline constexpr wchar_t kStopCommandBeforeName[] = L"/c taskkill /F /T /IM ";
inline constexpr wchar_t kStopCommandAfterName[] = L" >nul 2>nul";
inline constexpr DWORD kStopApplicationWaitMs = 5000;

// The self-deletion: these pieces around the program's own path and, for the
// uninstaller, the install directory it leaves emptied.  The two pings take
// about a second, by which time the program that asked has ended.
inline constexpr wchar_t kSelfDeleteBeforeOwnPath[] = L"/c ping 127.0.0.1 -n 2 >nul & del \"";
inline constexpr wchar_t kSelfDeleteAfterOwnPath[] = L"\"";
inline constexpr wchar_t kSelfDeleteBeforeFolder[] = L" & rmdir \"";
inline constexpr wchar_t kSelfDeleteAfterFolder[] = L"\"";

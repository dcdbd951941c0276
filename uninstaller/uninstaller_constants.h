// Texts and names of the uninstaller.  Nothing about the product is built in:
// its name, registry key and main program come from the installation record.
#pragma once

#include <windows.h>

#include "shared_constants.h"

inline constexpr wchar_t kWindowClassName[] = L"VelorinVidronaUninstallerWnd";
inline constexpr wchar_t kHeaderSmallTitle[] = L"卸载";

inline constexpr wchar_t kRecordMissingMessage[] = L"未找到卸载配置文件 uninstall.ini，无法卸载。";
inline constexpr wchar_t kRecordMissingCaption[] = L"卸载";

inline constexpr wchar_t kStatusClosingPrograms[] = L"正在关闭程序...";
inline constexpr wchar_t kStatusDeletingFiles[] = L"正圠删除文件...";
inline constexpr wchar_t kStatusCleaningRegistry[] = L"正圠清理注册表...";
inline constexpr wchar_t kStatusDone[] = L"卸载完成！";

// The record is read whole with a 32-bit count: a file of 2 GiB or more
// counts as no record at all.
inline constexpr LONGLONG kRecordSizeLimit = 2LL * 1024 * 1024 * 1024;

#pragma once

#include <string>

// UTF-8 to UTF-16.  Bytes that are not valid UTF-8 become U+FFFD, as the
// uninstaller reads its record.  Empty for empty input or when the
// conversion fails.
std::wstring Utf8ToWide(const std::string& bytes);

// UTF-8 to UTF-16, or, for bytes that are not valid UTF-8, the system's ANSI
// code page instead, as older archivers stored entry names.  Empty when
// neither works.
std::wstring Utf8OrAnsiToWide(const std::string& bytes);

// UTF-16 to UTF-8; empty for empty input or when the conversion fails.
std::string WideToUtf8(const std::wstring& text);

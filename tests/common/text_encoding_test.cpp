#include <gtest/gtest.h>

#include <windows.h>

#include "text_encoding.h"

namespace {

// The uninstaller's record is UTF-8 and nothing else: a stray byte reads as
// U+FFFD.  Archive names from older archivers may be in the ANSI code page,
// which only the extraction falls back to.
TEST(TextEncoding, OnlyTheExplicitFallbackReadsBytesThatAreNotUtf8AsAnsi)
{
    EXPECT_EQ(Utf8ToWide("\xE7\xBB\xB4\xE6\xB4\x9B"), L"维洛");
    EXPECT_EQ(Utf8OrAnsiToWide("\xE7\xBB\xB4\xE6\xB4\x9B"), L"维洛");
    EXPECT_EQ(Utf8ToWide(""), L"");
    EXPECT_EQ(Utf8OrAnsiToWide(""), L"");

    const std::string notUtf8 = "a\xE9z";
    EXPECT_EQ(Utf8ToWide(notUtf8), L"a\uFFFDz");
    wchar_t ansi[8] = {};
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, notUtf8.c_str(), -1, ansi, 8), 0);
    EXPECT_EQ(Utf8OrAnsiToWide(notUtf8), ansi);

    EXPECT_EQ(WideToUtf8(L"维洛"), "\xE7\xBB\xB4\xE6\xB4\x9B");
}

}  // namespace

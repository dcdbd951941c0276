/*
 * Checks the path text helpers against fixed tables: trimming trailing separators while roots keep
 * theirs, comparing and testing containment without regard to letter case, adding and removing the
 * long path prefix for drives and shares, and finding a parent folder. Each row runs through the
 * helper and is compared with its expected text, and SCOPED_TRACE names the row that fails.
 */
#include <gtest/gtest.h>

#include "path_text.h"

namespace {

TEST(PathText, TrailingSeparatorsGoAndRootsStayRoots)
{
    EXPECT_EQ(FullPathWithoutTrailingSeparators(L"C:\\x\\link\\"), L"C:\\x\\link");
    EXPECT_EQ(FullPathWithoutTrailingSeparators(L"C:\\x\\link\\\\/"), L"C:\\x\\link");
    EXPECT_EQ(FullPathWithoutTrailingSeparators(L"C:\\x\\.\\y\\..\\"), L"C:\\x");
    // A root keeps its separator: C: alone would name the drive's current directory.
    EXPECT_EQ(FullFolderPath(L"C:\\"), L"C:\\");
}

// One rule for every comparison: letter case aside, character by character,
// beyond ASCII too, as NTFS compares names.
TEST(PathText, PathsCompareWithoutLetterCaseAndOnlyWholeComponentsLieBelow)
{
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
        bool same;
        bool sameOrBelow;
    } cases[] = {
        {L"C:\\Apps\\Orvicap", L"c:\\apps\\ORVICAP", true, true},
        {L"C:\\Été\\x", L"C:\\ÉTÉ", false, true},
        {L"C:\\Été", L"C:\\ÉTÉ", true, true},
        {L"C:\\Apps\\OrvicapOld", L"C:\\Apps\\Orvicap", false, false},
        {L"C:\\Apps", L"C:\\Apps\\Orvicap", false, false},
        {L"C:\\Apps", L"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " / " << c.folder);
        EXPECT_EQ(SamePathText(c.path, c.folder), c.same);
        // OrvicapOld begins with the text Orvicap yet is not below it, because only whole
        // components count; an empty folder has nothing below it.
        EXPECT_EQ(IsSameOrBelowPath(c.path, c.folder), c.sameOrBelow);
    }
    EXPECT_TRUE(StartsWithPathText(L"\\\\?\\globalroot\\Device", L"\\\\?\\GLOBALROOT"));
    // One backslash is always added between the pieces, so a trailing separator on the first piece
    // doubles and a forward slash in the second stays.
    EXPECT_EQ(JoinPath(L"C:\\a\\", L"b/c"), L"C:\\a\\\\b/c") << "the pieces are not looked at";
}

TEST(PathText, LongPathPrefixComesAndGoesForDrivesAndShares)
{
    const struct {
        const wchar_t* plain;
        const wchar_t* prefixed;
    } cases[] = {
        {L"C:\\Apps\\Orvicap", L"\\\\?\\C:\\Apps\\Orvicap"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\host\\share\\Orvicap", L"\\\\?\\UNC\\host\\share\\Orvicap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plain);
        EXPECT_EQ(WithLongPathPrefix(c.plain), c.prefixed);
        EXPECT_EQ(WithLongPathPrefix(c.prefixed), c.prefixed) << "a prefixed path stays";
        EXPECT_EQ(WithoutLongPathPrefix(c.prefixed), c.plain);
        EXPECT_EQ(WithoutLongPathPrefix(c.plain), c.plain);
    }
    EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\unc\\host\\share"), L"\\\\host\\share") << "letter case aside";
}

TEST(PathText, ParentFolderIsTheTextBeforeTheLastSeparatorAndRootsHaveNone)
{
    const struct {
        const wchar_t* path;
        const wchar_t* parent;
    } cases[] = {
        {L"C:\\Program Files (x86)\\Orvicap\\uninstall.exe", L"C:\\Program Files (x86)\\Orvicap"},
        {L"D:\\应用\\Orvicap\\uninstall.exe", L"D:\\应用\\Orvicap"},
        {L"C:\\x", L"C:\\"},
        {L"C:\\", L""},
        {L"\\\\?\\C:\\dir\\name", L"\\\\?\\C:\\dir"},
        {L"\\\\?\\C:\\name", L"\\\\?\\C:\\"},
        {L"\\\\?\\C:\\", L""},
        {L"\\\\host\\share\\x", L"\\\\host\\share"},
        {L"\\\\host", L""},
        {L"name", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParentFolderOf(c.path), c.parent) << c.path;
    }
}

}  // namespace

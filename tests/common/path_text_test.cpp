#include <gtest/gtest.h>

#include "path_text.h"

namespace {

TEST(PathText, TrailingSeparatorsGoAndRootsStayRoots)
{
    EXPECT_EQ(FullPathWithoutTrailingSeparators(L"C:\\x\\link\\"), L"C:\\x\\link");
    EXPECT_EQ(FullPathWithoutTrailingSeparators(L"C:\\x\\link\\\\/"), L"C:\\x\\link");
    EXPECT_EQ(FullPathWithoutTrailingSeparators(L"C:\\x\\.\\y\\..\\"), L"C:\\x");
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
        EXPECT_EQ(IsSameOrBelowPath(c.path, c.folder), c.sameOrBelow);
    }
    EXPECT_TRUE(StartsWithPathText(L"\\\\?\\globalroot\\Device", L"\\\\?\\GLOBALROOT"));
    EXPECT_EQ(JoinPath(L"C:\\a\\", L"b/c"), L"C:\\a\\\\b/c") << "the pieces are not looked at";
}

}  // namespace

/*
 * Checks IsAcceptedName against single names and HasOnlyAcceptedNames against backslash-separated
 * paths, each with a table of expected results. Reserved device names are refused with any
 * extension, trailing space or superscript digit. Longer words that start with those names are
 * accepted. Trailing dots or spaces, reserved punctuation, control characters and the empty name
 * are refused.
 */
#include <gtest/gtest.h>

#include "entry_names.h"

namespace {

struct NameCase {
    const wchar_t* name;
    bool accepted;
};

TEST(EntryNamesTest, NamesWindowsProgramsCannotReachAreRefused)
{
    const NameCase cases[] = {
        {L"readme.txt", true},
        {L"说明.txt", true},
        {L".cfg", true},
        {L"a;b,c=d", true},
        {L"console", true},
        {L"com10", true},
        {L"nul_", true},
        {L"CON", false},
        {L"con", false},
        {L"nul.txt", false},
        {L"Aux.tar.gz", false},
        {L"prn ", false},
        {L"con .txt", false},
        {L"COM1", false},
        {L"lpt9.log", false},
        {L"COM0", false},
        {L"LPT\u00B9", false},
        {L"CONIN$", false},
        {L"conout$.txt", false},
        {L"ends with a dot.", false},
        {L"ends with a space ", false},
        {L"a:b", false},
        {L"a*b", false},
        {L"a?b", false},
        {L"a<b>", false},
        {L"a\"b", false},
        {L"a|b", false},
        {L"tab\there", false},
        {L"", false},
    };
    for (const NameCase& c : cases) {
        // The brackets make leading and trailing spaces visible in a failure trace.
        SCOPED_TRACE(testing::Message() << "name: [" << c.name << "]");
        EXPECT_EQ(IsAcceptedName(c.name), c.accepted);
    }
}

TEST(EntryNamesTest, EveryComponentOfAPathIsJudgedButPathStepsAreNot)
{
    // ".." steps and a UNC prefix pass, while a bad component anywhere or a drive-rooted path
    // fails.
    const NameCase cases[] = {
        {L"bin\\64bit\\Orvicap.exe", true},
        {L"bin\\..\\bin\\a.dll", true},
        {L"\\\\host\\share\\x", true},
        {L"docs\\", true},
        {L"con\\x.txt", false},
        {L"bin\\sub.\\x.txt", false},
        {L"bin\\nul", false},
        {L"C:\\Windows\\x.dll", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "path: [" << c.name << "]");
        EXPECT_EQ(HasOnlyAcceptedNames(c.name), c.accepted);
    }
}

}  // namespace

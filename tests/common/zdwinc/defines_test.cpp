// Global defines: the names the compiler is given, the project file's list and ".def" files.
#include <gtest/gtest.h>

#include "common/projectmodel.h"
#include "common/zdwinc.h"
#include "platform/inifile.h"
#include "projecttree.h"

namespace qvx {
namespace {

using test::crlf;

TEST(CleanDefineName, MakesAValidIdentifier)
{
    // Blanks and tabs go, and a name that does not start with a letter or underscore gets an
    // underscore: "2 fast" becomes "2fast" and then "_2fast". A name with nothing left becomes
    // "space", and bytes beyond ASCII are kept.
    const std::pair<const char *, const char *> rows[] = {
        {"2 fast", "_2fast"}, {"", "space"},     {"   ", "space"},   {"DEBUG", "DEBUG"},
        {"_x", "_x"},         {"a b\tc", "abc"}, {"$v", "_$v"},     {"x1", "x1"},
        {"-O", "_-O"},        {"Zed", "Zed"},    {"\xc3\xa9t\xc3\xa9", "_\xc3\xa9t\xc3\xa9"},
    };
    for (const auto &[name, clean] : rows)
        EXPECT_EQ(CleanDefineName(name), clean) << '"' << name << '"';
}

class DefinesTest : public test::ProjectTree {};

TEST_F(DefinesTest, GlobalDefinesOnlyWhenEnabledAndUpToTheFirstEmptyName)
{
    // D3 is empty and ends the list, so LATE is not reached. A pair is given as name=value and a
    // tab, also when it is the last one or its value is empty.
    write("p.pjt", crlf("[defines]\nenabled=1\nD1=2 fast\nV1=10\nD2=DEBUG\nV2=\nD3=\nV3=x\n"
                        "D4=LATE\nV4=1\n"));
    EXPECT_EQ(GetGlobalDefines(path("p.pjt")), "_2fast=10\tDEBUG=\t");

    write("p.pjt", "[defines]\nenabled=0\nD1=A\nV1=1\n");
    EXPECT_EQ(GetGlobalDefines(path("p.pjt")), "");
    EXPECT_EQ(GetGlobalDefines(path("missing.pjt")), "");
}

TEST_F(DefinesTest, NoMoreThanNineReachTheCompilerAndNoMoreThanNineAreSaved)
{
    ProjectOptionsModel model;
    model.definesEnabled = true;
    // Eleven rows are two over the limit, so the file must stop at D9 and have no D10 key.
    for (int n = 1; n <= 11; ++n)
        model.defines.push_back({"N" + std::to_string(n), std::to_string(n)});
    SaveProjectFile(model, path("p.pjt"), false);

    const IniFile ini(path("p.pjt"));
    EXPECT_EQ(ini.ReadString("defines", "D9", ""), "N9");
    EXPECT_FALSE(ini.ValueExists("defines", "D10"));
    std::string expected;
    for (int n = 1; n <= 9; ++n)
        expected += "N" + std::to_string(n) + "=" + std::to_string(n) + "\t";
    EXPECT_EQ(GetGlobalDefines(path("p.pjt")), expected);
}

TEST_F(DefinesTest, SavedRowsAreNumberedWithoutGapsAndEndWithAnEmptyPair)
{
    // A longer list saved before must not come back after the new end.
    write("p.pjt", "[defines]\nenabled=1\nD1=OLD1\nV1=1\nD2=OLD2\nV2=2\nD3=OLD3\nV3=3\n");
    ProjectOptionsModel model;
    model.definesEnabled = true;
    // The pair without a name is dropped and the next one moves up to D2. The empty D3 and V3
    // overwrite OLD3 and mark the end for GetGlobalDefines.
    model.defines = {{"A", "1"}, {"", "orphan"}, {"2 b", "two"}};
    SaveProjectFile(model, path("p.pjt"), false);

    const IniFile ini(path("p.pjt"));
    // The default "?" tells a key with an empty value from one that is not there.
    EXPECT_EQ(ini.ReadString("defines", "D1", "?"), "A");
    EXPECT_EQ(ini.ReadString("defines", "D2", "?"), "_2b");
    EXPECT_EQ(ini.ReadString("defines", "V2", "?"), "two");
    EXPECT_EQ(ini.ReadString("defines", "D3", "?"), "");
    EXPECT_EQ(ini.ReadString("defines", "V3", "?"), "");
    EXPECT_EQ(GetGlobalDefines(path("p.pjt")), "A=1\t_2b=two\t");
}

TEST(DefinesFile, ReadsDefineLinesOnly)
{
    // The name runs from just after one blank to the next blank, and the rest is the value: the
    // second blank before LEAD gives an empty name, and B keeps its extra blank in the value. D
    // and E are passed over because a line must start with "#define" and a blank.
    const DefinesFile file = parseDefinesFile(
        "// globals\r\n#define A 1\r\n#define  LEAD\r\n#define B  two words\r\n#define C\r\n"
        "#defineD 4\r\n  #define E 5\r\n#define F 6");
    const std::vector<GlobalDefine> expected = {
        {"A", "1"}, {"", "LEAD"}, {"B", " two words"}, {"C", ""}, {"F", "6"}};
    EXPECT_EQ(file.defines, expected);
    EXPECT_EQ(file.leftOut, 0);
}

TEST(DefinesFile, MoreThanNineAreCountedAsLeftOut)
{
    std::string text;
    for (int n = 1; n <= 12; ++n)
        text += "#define N" + std::to_string(n) + " " + std::to_string(n) + "\n";
    const DefinesFile file = parseDefinesFile(text);
    ASSERT_EQ(file.defines.size(), 9u);
    EXPECT_EQ(file.defines.back(), (GlobalDefine{"N9", "9"}));
    EXPECT_EQ(file.leftOut, 3);
}

TEST_F(DefinesTest, DefFilesRoundTrip)
{
    const std::vector<GlobalDefine> defines = {{"2 fast", "10"}, {"", ""}, {"MODE", "a b"}};
    ASSERT_TRUE(WriteDefinesFile(path("g.def"), defines));
    // Names are cleaned on writing and the empty pair leaves no line, so what is read back differs
    // from what was given.
    EXPECT_EQ(read("g.def"), "#define _2fast 10\n#define MODE a b\n");
    const auto back = ReadDefinesFile(path("g.def"));
    ASSERT_TRUE(back);
    const std::vector<GlobalDefine> expected = {{"_2fast", "10"}, {"MODE", "a b"}};
    EXPECT_EQ(back->defines, expected);

    const auto missing = ReadDefinesFile(path("none.def"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().text().find("none.def"), std::string::npos);
}

} // namespace
} // namespace qvx

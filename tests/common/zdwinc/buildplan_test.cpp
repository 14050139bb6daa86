// The build plan: which units a build compiles and links, by the project file and the ages of
// the files the compiler made.
#include "common/zdwinc.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "projecttree.h"

namespace qvx {
namespace {

using test::crlf;
using Names = std::vector<std::string>;

// A project of three units, A (main), B in a sub-folder and C, linked, with every output of an
// earlier build; sources 100 seconds old, outputs 50.
class BuildPlanTest : public test::ProjectTree {
protected:
    void SetUp() override
    {
        ProjectTree::SetUp();
        // Each entry is a path relative to the project, with a backslash after a folder and an
        // optional mark after a blank; the plan gives these three as A, units/B and C.
        write("proj/proj.pjt",
              crlf("[PROJECT]\nProcessor=0x877A\nProcessor_Text=PIC16F877A\n"
                   "[Units]\nCount=3\nLink=1\n1=A.c (main)\n2=units\\B.c\n3=C.c (#import)\n"));
        source("A.c", {"A.h"});
        source("units/B.c", {"units/B.h"});
        source("C.c", {});
        for (const char *name : {"proj.sym", "proj.hex"})
            output(name);
    }

    // A unit's source and headers, and its ".osym" (naming them with '\') and ".o".
    void source(const std::string &name, const Names &headers)
    {
        // Cuts the last two characters, so name must end in ".c": "units/B.c" gives "units/B".
        const std::string base = name.substr(0, name.size() - 2);
        // This list names the files whose ages count for the unit, the source first and then its
        // headers; it is what ties B.h to B.c.
        std::string sym = "Project Files:\n    " + backslashed(project(name)) + "\n";
        for (const std::string &header : headers) {
            write("proj/" + header, "");
            age("proj/" + header, -100);
            sym += "    " + backslashed(project(header)) + "\n";
        }
        write("proj/" + name, "");
        age("proj/" + name, -100);
        write("proj/" + base + ".osym", crlf(sym + "\nOutput Files:\n"));
        age("proj/" + base + ".osym", -50);
        output(base + ".o");
    }
    // Writing gives the file the present time, so the age has to be set afterwards. At -50 an
    // output is newer than the sources at -100.
    void output(const std::string &name)
    {
        write("proj/" + name, "");
        age("proj/" + name, -50);
    }
    std::string project(const std::string &name) const { return path("proj/" + name); }
    static std::string backslashed(std::string name)
    {
        std::replace(name.begin(), name.end(), '/', '\\');
        return name;
    }
    // As the IDE calls it: the project folder set and current.
    BuildPlan plan(bool force)
    {
        // With the folder set, the plan names the hex file as plain "proj.hex"; without it the
        // full path comes back.
        SetProjectDir(dir() + "proj/");
        return GetUnitsToCompile(project("proj.pjt"), force);
    }
};

TEST_F(BuildPlanTest, UpToDateUnitsAreNotCompiled)
{
    const BuildPlan result = plan(false);
    EXPECT_EQ(result.toCompile, Names{});
    // These names have lost their extension, while those in toCompile keep it.
    EXPECT_EQ(result.allUnits, (Names{"A", "units/B", "C"}));
    EXPECT_EQ(result.linkObjects, (Names{"A", "units/B", "C"}));
    EXPECT_EQ(result.hexFile, "proj.hex");
}

TEST_F(BuildPlanTest, ANewerHeaderRecompilesItsUnitOnly)
{
    // At -10 the header is newer than B.osym and B.o at -50; the files of A and C are untouched.
    age("proj/units/B.h", -10);
    EXPECT_EQ(plan(false).toCompile, (Names{"units/B.c"}));
}

TEST_F(BuildPlanTest, MissingOutputsRecompile)
{
    // One missing output is enough: C loses its .o and A its .osym. The result follows the order
    // of the project, not that of the removals.
    std::filesystem::remove(scratch / "proj/C.o");
    std::filesystem::remove(scratch / "proj/A.osym");
    EXPECT_EQ(plan(false).toCompile, (Names{"A.c", "C.c"}));
}

TEST_F(BuildPlanTest, ForceCompilesEveryUnit)
{
    EXPECT_EQ(plan(true).toCompile, (Names{"A.c", "units/B.c", "C.c"}));
}

TEST_F(BuildPlanTest, AReadOnlyProjectPlansTheSameAndStaysAsItWas)
{
    age("proj/units/B.h", -10);
    const BuildPlan writable = plan(false);
    // Taken after the first plan, so that anything that plan wrote is already in the text to
    // compare with.
    const std::string before = read("proj/proj.pjt");
    makeReadOnly("proj/proj.pjt");
    const BuildPlan readOnly = plan(false);
    EXPECT_EQ(readOnly.toCompile, writable.toCompile);
    EXPECT_EQ(readOnly.allUnits, writable.allUnits);
    EXPECT_EQ(readOnly.linkObjects, writable.linkObjects);
    EXPECT_EQ(readOnly.hexFile, writable.hexFile);
    EXPECT_EQ(read("proj/proj.pjt"), before);
}

TEST_F(BuildPlanTest, OneUnitRewritesLinkAsFalseUnlessReadOnly)
{
    // A lone unit is not linked, so Link=1 is rewritten as 0 and the unit is judged by A.sym and
    // A.hex; the A.osym and A.o from the set-up do not count.
    write("proj/proj.pjt", crlf("[Units]\nCount=1\nLink=1\n1=A.c\n"));
    const BuildPlan result = plan(false);
    EXPECT_EQ(result.allUnits, (Names{"A"}));
    EXPECT_EQ(result.linkObjects, Names{});
    EXPECT_EQ(result.toCompile, (Names{"A.c"})); // no A.sym and A.hex
    EXPECT_EQ(read("proj/proj.pjt"), crlf("[Units]\nCount=1\nLink=0\n1=A.c\n"));

    // The first plan changed the file, so Link=1 has to be written again before the file is made
    // read-only.
    const std::string text = crlf("[Units]\nCount=1\nLink=1\n1=A.c\n");
    write("proj/proj.pjt", text);
    makeReadOnly("proj/proj.pjt");
    EXPECT_EQ(plan(false).toCompile, (Names{"A.c"}));
    EXPECT_EQ(read("proj/proj.pjt"), text);
}

TEST_F(BuildPlanTest, OneUnitIsCheckedByItsSymAndHex)
{
    write("proj/proj.pjt", crlf("[Units]\nCount=1\n1=A.c\n"));
    // This list has forward slashes and plain LF, unlike the .osym files of the set-up, and is
    // read all the same. Both files it names are at -100, older than the -50 set next.
    write("proj/A.sym", "Project Files:\n    " + project("A.c") + "\n    " + project("A.h") + "\n");
    age("proj/A.sym", -50);
    output("A.hex");
    EXPECT_EQ(plan(false).toCompile, Names{});
    EXPECT_EQ(plan(true).toCompile, (Names{"A.c"}));
    age("proj/A.h", -5); // a project file newer than the symbol file
    EXPECT_EQ(plan(false).toCompile, (Names{"A.c"}));
}

TEST_F(BuildPlanTest, UnitsNotLinkedPutTheProjectUnitFirstAndAlwaysCompileIt)
{
    // proj.c stands second in the list but first in allUnits. It is compiled although proj.sym and
    // proj.hex at -50 are newer than it, while A and C are left out as up to date.
    write("proj/proj.pjt", crlf("[Units]\nCount=3\nLink=0\n1=A.c\n2=proj.c (main)\n3=C.c\n"));
    source("proj.c", {});
    const BuildPlan result = plan(false);
    EXPECT_EQ(result.allUnits, (Names{"proj", "A", "C"}));
    EXPECT_EQ(result.linkObjects, Names{});
    EXPECT_EQ(result.toCompile, (Names{"proj.c"}));
    EXPECT_EQ(IniFile(project("proj.pjt")).ReadString("Units", "Link", ""), "0");
}

TEST_F(BuildPlanTest, MarkedUnitsWithoutAMainAreLinked)
{
    // A project with several units and none marked main links them, and says so.
    write("proj/proj.pjt", crlf("[Units]\nCount=2\nLink=0\n1=A.c\n2=C.c (#import)\n"));
    // Link=0 is overruled and stored as 1; A and C still have newer .osym and .o files, so nothing
    // is compiled.
    const BuildPlan result = plan(false);
    EXPECT_EQ(result.linkObjects, (Names{"A", "C"}));
    EXPECT_EQ(result.toCompile, Names{});
    EXPECT_EQ(IniFile(project("proj.pjt")).ReadString("Units", "Link", ""), "1");
}

TEST_F(BuildPlanTest, WithoutAProjectFileTheSymbolFileNamesTheImportedUnits)
{
    std::filesystem::remove(scratch / "proj/proj.pjt");
    // The imported files follow the project's own unit in allUnits, but only proj.c is to be
    // compiled. The test writes no proj.c: the plan names it without needing the file.
    write("proj/proj.sym", crlf("Project Files:\n    " + project("proj.c") +
                                "\n\nImported Files:\n    A.c\n    units\\B.c\n\n"));
    age("proj/proj.sym", -50);
    const BuildPlan result = plan(false);
    EXPECT_EQ(result.allUnits, (Names{"proj", "A", "units/B"}));
    EXPECT_EQ(result.linkObjects, Names{});
    EXPECT_EQ(result.toCompile, (Names{"proj.c"}));
    EXPECT_FALSE(std::filesystem::exists(scratch / "proj/proj.pjt"));

    std::filesystem::remove(scratch / "proj/proj.sym");
    EXPECT_EQ(plan(false).allUnits, (Names{"proj"}));
    EXPECT_EQ(plan(false).toCompile, (Names{"proj.c"}));
}

TEST_F(BuildPlanTest, AProjectWithoutUnitsCompilesItself)
{
    // A project file without [Units] leaves allUnits empty, whereas a missing one puts proj there;
    // proj.c is compiled in both cases.
    write("proj/proj.pjt", crlf("[PROJECT]\nProcessor_Text=PIC16F877A\n"));
    const BuildPlan result = plan(false);
    EXPECT_EQ(result.allUnits, Names{});
    EXPECT_EQ(result.toCompile, (Names{"proj.c"}));
}

TEST_F(BuildPlanTest, UnitsAreFoundBesideTheProjectFromAnyCurrentFolder)
{
    // As qvxc calls it: no project folder, another current folder.
    ASSERT_TRUE(setCurrentFolder(dir()));
    // Makes C.c newer than its outputs at -50, so finding it shows that ages are read beside the
    // project and not in the current folder.
    age("proj/C.c", -10);
    const BuildPlan result = GetUnitsToCompile(project("proj.pjt"), false);
    EXPECT_EQ(result.allUnits, (Names{"A", "units/B", "C"}));
    EXPECT_EQ(result.toCompile, (Names{"C.c"}));
    EXPECT_EQ(result.hexFile, project("proj.hex"));
}

TEST_F(BuildPlanTest, AHugeCountCostsNothing)
{
    // Entry 2 is absent and is passed over, so C is still found as entry 3. The work must follow
    // the entries present, since stepping through two billion numbers would stall the test.
    write("proj/proj.pjt", crlf("[Units]\nCount=2000000000\nLink=1\n1=A.c (main)\n3=C.c\n"));
    const BuildPlan result = plan(false);
    EXPECT_EQ(result.allUnits, (Names{"A", "C"}));
    EXPECT_EQ(result.toCompile, Names{});
}

struct MainFileRow {
    const char *name;
    const char *project; // the file's lines, LF for CR LF
    const char *mainFile; // in the project folder; "" for none
};

// The order of choice: a unit marked main beats FileList, the first name in FileList beats unit 1,
// and unit 1 comes last, with a.o taken as a.c.
const MainFileRow kMainFileRows[] = {
    {"TheMarkedUnit", "[Target Data]\nFileList=x.c\n[Units]\nCount=2\n1=a.c\n2=src\\b.c (main)\n",
     "src/b.c"},
    {"TheFileListsFirst", "[Target Data]\nFileList=x.c;y.c\n[Units]\nCount=1\n1=a.c\n", "x.c"},
    {"UnitOneAsASource", "[Units]\nCount=1\n1=a.o\n", "a.c"},
    {"AMarkedUnitFarOnUnderAHugeCount", "[Units]\nCount=2000000000\n7=z.c (main)\n", "z.c"},
    {"None", "[Units]\nCount=2000000000\n", ""},
};

// ProjectTree is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ProjectMainFileRows : public test::ProjectTree,
                            public ::testing::WithParamInterface<MainFileRow> {};

TEST_P(ProjectMainFileRows, AreFoundInTheProjectFolder)
{
    write("p.pjt", crlf(GetParam().project));
    const std::string expected = GetParam().mainFile;
    // No main file gives an empty text, not the bare folder.
    EXPECT_EQ(ProjectMainFile(IniFile(path("p.pjt")), dir()),
              expected.empty() ? expected : dir() + expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProjectMainFileRows, ::testing::ValuesIn(kMainFileRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(BuildPlanTest, ACountPastWhatTheFileCanHoldIsNamed)
{
    EXPECT_EQ(ProjectCountFault(IniFile(project("proj.pjt"))), "");
    // With CR LF the lines take 9+9+7+17+13 = 55 bytes. Count=3 with a single entry passes, and
    // only the 99999 is reported.
    write("proj/big.pjt", crlf("[Units]\nCount=3\n1=A.c\n[Documentation]\nCount=99999\n"));
    EXPECT_EQ(ProjectCountFault(IniFile(project("big.pjt"))),
              project("big.pjt") + ": [Documentation] Count=99999 is more entries than the file "
                                   "can hold (55 bytes). The project file is damaged.");
}

} // namespace
} // namespace qvx

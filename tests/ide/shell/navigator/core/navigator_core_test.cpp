// The navigator's model without a window: the tree of the fixture project, the unit and
// documentation edits of the project file, which outputs "Delete output files" may delete, the
// command table, the properties texts and the recent-project list.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/shell/navigator/core/filetree.h"
#include "ide/shell/navigator/core/projectlist.h"
#include "ide/shell/navigator/core/projectunits.h"
#include "ide/shell/navigator/core/properties.h"
#include "navigatorfixture.h"
#include "platform/inifile.h"
#include "tests/support/env.h"

namespace qvx {
namespace {

// One line per node, indented two blanks per level: text, kind and file name.
void dump(const NavNode &node, int depth, std::string &out)
{
    // The kind is printed as its number, so two nodes that agree in text and file name but differ
    // in kind, like main [4] and main [5], still show as different lines.
    out += std::string(static_cast<std::size_t>(depth * 2), ' ') + node.Text + " [" +
           std::to_string(node.Data.Kind) + "] " + node.Data.FileName + "\n";
    // Children follow their parent depth first and in stored order, so comparing the dump checks
    // the order of the nodes as well as their content.
    for (const NavNode &child : node.Children)
        dump(child, depth + 1, out);
}

std::string dump(const NavNode &root)
{
    std::string out;
    dump(root, 0, out);
    return out;
}

// Base of the tests that work on a copied fixture project. Tests that touch no project folder use
// plain TEST instead.
class NavigatorModel : public test::ScratchTest {
protected:
    // copyNavigatorProject sets the project folder through SetProjectDir, which belongs to no
    // single test. Without this reset the next test would start with the folder of a scratch copy
    // that is gone.
    ~NavigatorModel() override { SetProjectDir(""); }
};

TEST_F(NavigatorModel, TreeOfAProjectWithUnitsOutputsAndDocumentation)
{
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    const ProjectTree tree = BuildProjectTree(folder + "main", "");
    // The main unit's outputs stand directly below Output, while those of b get a group node of
    // kind 5, the kind that units have below Source. That group carries the file name sub/b, which
    // matters when outputs are deleted.
    EXPECT_EQ(dump(tree.Root), "main [4] " + folder + "main\n"
                               "  Source [7] \n"
                               "    main [5] main\n"
                               "      main.c [6] main.c\n"
                               "      main.h [6] main.h\n"
                               "    b [5] sub/b\n"
                               "      b.c [6] sub/b.c\n"
                               "      b.h [6] sub/b.h\n"
                               "  Output [8] \n"
                               "    main.err [10] main.err\n"
                               "    main.hex [10] main.hex\n"
                               "    main.lst [10] main.lst\n"
                               "    main.sta [10] main.sta\n"
                               "    main.sym [10] main.sym\n"
                               "    b [5] sub/b\n"
                               "      b.o [10] sub/b.o\n"
                               "      b.err [10] sub/b.err\n"
                               "  Documentation [9] \n"
                               "    Guide [0] docs/guide.txt\n"
                               "    docs\\Manual [1] docs/manual.pdf\n"
                               "    Notes [2] docs/notes.txt\n");
    EXPECT_EQ(tree.MainUnit, "main") << "no main unit stored: the first unit";
    // The list is flat and follows the units, each with its .c before its .h. Its order is a rule
    // to keep, because other code refers to these files by index.
    EXPECT_EQ(tree.ProjectFiles,
              (std::vector<std::string>{"main.c", "main.h", "sub/b.c", "sub/b.h"}));
    ASSERT_EQ(tree.Units.size(), 2u);
    EXPECT_EQ(tree.Units[1].FileName, "sub/b");
    EXPECT_TRUE(tree.Warnings.empty());
    // The project may be named with or without its .pjt extension, and a second argument that
    // names a unit replaces the default choice of the first one.
    EXPECT_EQ(BuildProjectTree(folder + "main.pjt", "sub/b").MainUnit, "sub/b");
    EXPECT_EQ(tree.Root.Children[2].Children[2].Data.Program, "viewer");

    // A full path is matched against names relative to the folder, and letter case does not count:
    // SUB/B.H finds sub/b.h, the fourth entry, so the index is 3. A file that is not listed gives
    // -1.
    EXPECT_EQ(IndexOfProjectFile(tree.ProjectFiles, folder, folder + "SUB/B.H"), 3);
    EXPECT_EQ(IndexOfProjectFile(tree.ProjectFiles, folder, folder + "other.c"), -1);
}

TEST_F(NavigatorModel, AProjectWithoutUnitsShowsItsMainFileAndGetsLinkedByAddUnit)
{
    const std::string folder = test::copyNavigatorProject(scratch, "nounits");
    const ProjectTree tree = BuildProjectTree(folder + "main", "");
    const NavNode &source = tree.Root.Children[0];
    // Without stored units the tree still shows one unit, made from the project's own name, so
    // Source is not empty.
    ASSERT_EQ(source.Children.size(), 1u);
    EXPECT_EQ(source.Children[0].Text, "main");
    EXPECT_EQ(source.Children[0].Children[0].Text, "main.c");
    EXPECT_EQ(tree.Root.Children[1].Children[0].Text, "main.hex");

    // The first unit added to such a project does more than append: it turns Link on and enters
    // the main file as number 1, so the new file becomes number 2. The result true tells the
    // caller about this switch; the next call finds the project linked, only appends number 3 and
    // returns false.
    EXPECT_TRUE(AddProjectUnit(folder + "main", folder + "lib/uart.c"));
    // This object stays in use after the second AddProjectUnit below, so the checks depend on
    // IniFile showing values written to the file after it was opened.
    const IniFile project(folder + "main.pjt");
    EXPECT_EQ(project.ReadString("Units", "Link", ""), "1") << "a number: the word reads false";
    EXPECT_EQ(project.ReadString("Units", "1", ""), "main.o");
    EXPECT_EQ(project.ReadString("Units", "2", ""), "lib/uart.c");
    EXPECT_EQ(project.ReadInteger("Units", "Count", 0), 2);

    EXPECT_FALSE(AddProjectUnit(folder + "main", folder + "lib/spi.c"));
    EXPECT_EQ(project.ReadString("Units", "3", ""), "lib/spi.c");
    EXPECT_EQ(project.ReadInteger("Units", "Count", 0), 3);
}

// One removal: the unit to remove and the entries that must remain, in the order of their numbers.
// The size of kept is also the expected Count.
struct RemoveCase {
    const char *name;
    const char *unit;
    std::vector<std::string> kept;
};

// Joins the project folder clean-up of NavigatorModel with the parameter interface, so each row
// runs as its own test on a fresh copy.
class RemoveUnit : public NavigatorModel, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveUnit, KeepsTheOtherEntriesAsTheyWere)
{
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    RemoveProjectUnit(folder + "main.pjt", GetParam().unit);
    const IniFile project(folder + "main.pjt");
    const auto &kept = GetParam().kept;
    EXPECT_EQ(project.ReadInteger("Units", "Count", 0), static_cast<int>(kept.size()));
    // Entries are numbered from 1 without gaps, so those behind the removed one move up: with main
    // gone, sub/b.c changes from number 2 to number 1.
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(project.ReadString("Units", std::to_string(i + 1), ""), kept[i]);
    EXPECT_FALSE(project.ValueExists("Units", std::to_string(kept.size() + 1)))
        << "no stale entry beyond the count";
}

// The stored entries are "main.c (main)" and "sub/b.c". The first row shows that neither the
// extension nor the mark hinders a match, the second that letter case does not count, and the
// third that an unknown name leaves both entries and their order alone.
const RemoveCase kRemoveCases[] = {
    {"MarkedMainUnit", "main", {"sub/b.c"}},
    {"OtherCaseAndExtension", "SUB/B.C", {"main.c (main)"}},
    {"NotAUnit", "sub/c", {"main.c (main)", "sub/b.c"}},
};

// The row's name becomes part of the test name, so it has to be unique and may hold only
// characters that GoogleTest accepts, which rules out blanks and dashes.
INSTANTIATE_TEST_SUITE_P(Rows, RemoveUnit, ::testing::ValuesIn(kRemoveCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(NavigatorModel, RemovingAnAbsoluteUnitName)
{
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    // The entry is stored as sub/b.c, relative to the project, yet the full path without an
    // extension has to find it. Count then falls from 2 to 1.
    RemoveProjectUnit(folder + "main.pjt", folder + "sub/b");
    EXPECT_EQ(IniFile(folder + "main.pjt").ReadInteger("Units", "Count", 0), 1);
}

TEST_F(NavigatorModel, DeletesOnlyOutputFilesWhateverTheSymbolFileLists)
{
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    // The symbol file has to be replaced before the tree is built, because the Output nodes that
    // the plan is made from follow what this file lists.
    std::filesystem::copy_file(folder + "doctored.sym", folder + "main.sym",
                               std::filesystem::copy_options::overwrite_existing);
    const ProjectTree tree = BuildProjectTree(folder + "main", "main");
    // Children[1] is the Output group. The plan sorts its files into those to delete and those to
    // leave alone, both as full paths.
    const OutputDeletion plan = PlanOutputDeletion(tree.Root.Children[1], folder);
    EXPECT_EQ(plan.Delete, (std::vector<std::string>{folder + "main.err", folder + "main.hex",
                                                     folder + "sub/b.o", folder + "sub/b.err"}))
        << "the unit's group node (named like the file sub/b) is no output";
    // Both names are listed as outputs but are C sources: main.c inside the project folder and
    // outside.c in the folder above it. They are reported as skipped instead of being dropped
    // silently.
    EXPECT_EQ(plan.Skipped, (std::vector<std::string>{folder + "main.c",
                                                      scratch.dir() + "outside.c"}));
}

TEST_F(NavigatorModel, DocumentationRoundTrip)
{
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    const std::vector<TfileObj> entries = {
        {"/docs/a.txt", "A", "", NodeKind::DocInIde},
        {"/docs/b.pdf", "c:docs\\B", "/usr/bin/viewer", NodeKind::DocProgram},
    };
    // The fixture has three entries and only two are saved. The keys of the third remain in the
    // file, hidden by the smaller Count, which matters for the checks further down.
    SaveDocumentation(folder + "main.pjt", entries);
    EXPECT_EQ(ReadDocumentation(folder + "main.pjt"), entries);
    EXPECT_EQ(DocumentationNodeText("c:docs\\B"), "B");
    EXPECT_EQ(DocumentationNodeText("plain"), "plain");

    // Entries without a file and modes out of range, from a file someone else wrote.
    IniFile project(folder + "main.pjt");
    // A Count this large must not make the reader produce two billion entries. It also brings the
    // leftover third entry back into range, which gives three in all.
    project.WriteInteger("Documentation", "Count", 2000000000);
    // No mode 9 exists, so entry 2 is read as DocInIde although it was saved as DocProgram. Entry
    // 7 below has an empty file name and is left out of the result.
    project.WriteString("Documentation", "2W", "9");
    project.WriteString("Documentation", "7", "");
    const auto read = ReadDocumentation(folder + "main.pjt");
    ASSERT_EQ(read.size(), 3u) << "the fixture's third entry counts again";
    EXPECT_EQ(read[1].Kind, NodeKind::DocInIde);
}

TEST(NavigatorCommands, EnableTableByKind)
{
    // Each row pairs a command with the node kinds it is enabled for. Kinds absent from a row are
    // checked to be disabled, so a new kind or command needs its numbers entered here.
    const std::vector<std::pair<int, std::set<int>>> table = {
        {NavCommand::Open, {0, 1, 2, 5, 6, 10}},
        {NavCommand::AddUnit, {0, 1, 2, 4, 5, 7, 8}},
        {NavCommand::Remove, {4, 5, 7}},
        {NavCommand::AddDocumentation, {0, 1, 2, 4, 7, 9}},
        {NavCommand::CompileUnit, {5}},
        {NavCommand::BuildAll, {4, 5, 7, 8}},
        {NavCommand::BuildNeeded, {4, 5, 7, 8}},
        {NavCommand::DeleteOutputs, {4, 8, 10}},
        {NavCommand::MakeCurrentUnit, {5}},
        {NavCommand::SearchText, {4, 5, 7}},
        {NavCommand::PrintAllSource, {4, 5, 7}},
        {NavCommand::OpenAllSource, {4, 5, 7}},
        {NavCommand::Properties, {0, 1, 2, 4, 5, 6, 10}},
        {NavCommand::ExpandTree, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}},
        {NavCommand::CollapseTree, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}},
        {3, {}}, // a Projects panel command
    };
    for (const auto &[command, kinds] : table) {
        for (int kind = 0; kind <= 10; ++kind) {
            // Kind 3 appears in no row, not even in those of the tree commands, and is left out so
            // that the table says nothing about it.
            if (kind == 3)
                continue;
            EXPECT_EQ(CommandEnabled(command, static_cast<std::uint8_t>(kind)),
                      kinds.count(kind) == 1)
                << "command " << command << ", kind " << kind;
        }
    }
    // Without a kind, a command that needs a node is off, while expanding the tree needs none and
    // stays on.
    EXPECT_FALSE(CommandEnabled(NavCommand::Open, std::nullopt));
    EXPECT_TRUE(CommandEnabled(NavCommand::ExpandTree, std::nullopt));
}

TEST_F(NavigatorModel, PropertiesTextsPerKind)
{
    // The texts show local time and the fixture's stamp is 14:07 UTC, so the zone is fixed first.
    // On a machine in another zone the expected hour would differ.
    test::ScopedEnv utc("TZ", "UTC");
    tzset();
    const std::string folder = test::copyNavigatorProject(scratch, "project");
    // copyNavigatorProject stamps only the outputs it writes itself. These three files come from
    // the fixture and carry the time of the copy until they are stamped here.
    test::stampFile(folder + "main.sym");
    test::stampFile(folder + "sub/b.osym");
    test::stampFile(folder + "main.c");
    const std::string base = folder + "main";
    const struct {
        TfileObj node;
        std::string text;
    } rows[] = {
        {{"main.lst", "", "", NodeKind::OutputFile},
         "main.lst\r\nC/ASM List file\r\nLast Changed: 05-Mar-24 14:07\r\nSize: 1K"},
        {{"main.hex", "", "", NodeKind::OutputFile},
         "main.hex\r\nIntel HEX file\r\nLast Changed: 05-Mar-24 14:07\r\nSize: 2K"},
        {{"main.err", "", "", NodeKind::OutputFile},
         "main.err\r\nError message text file\r\nLast Changed: 05-Mar-24 14:07\r\nSize: 0K"},
        {{"main.sta", "", "", NodeKind::OutputFile},
         "main.sta\r\nStatistics text file\r\nLast Changed: 05-Mar-24 14:07\r\nSize: 0K"},
        {{"sub/b.o", "", "", NodeKind::OutputFile},
         "sub/b.o\r\nRelocatable Object file\r\nLast Changed: 05-Mar-24 14:07\r\nSize: 1K"},
        {{"gone.xyz", "", "", NodeKind::OutputFile}, "gone.xyz\r\n\r\nLast Changed: ???\r\nSize: ???"},
        {{base, "", "", NodeKind::Project}, base + "\r\nLast Compiled: 05-Mar-24 14:07\r\n"},
        {{"sub/b", "", "", NodeKind::Unit}, "sub/b\r\nLast Compiled: 05-Mar-24 14:07\r\n"},
        {{"main.c", "", "", NodeKind::UnitFile}, "main.c\r\nLast Changed: 05-Mar-24 14:07\r\nLines: 4"},
        {{"docs/none.txt", "T", "", NodeKind::DocDefault},
         "docs/none.txt\r\nLast Changed: ???\r\nSize: ???"},
        {{"", "", "", NodeKind::OutputGroup}, ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PropertiesText(row.node, base), row.text) << row.node.FileName;
    // Unlike the text of a project node, this one has no line end after the date.
    EXPECT_EQ(ProjectListPropertiesText(folder + "main.pjt"),
              folder + "main.pjt\r\nLast Compiled: 05-Mar-24 14:07");
    // Only the extension decides, in either letter case; no such file exists here.
    EXPECT_EQ(OutputKindDescription("x.OSYM"), "Unit Symbol text file");
    EXPECT_EQ(OutputKindDescription("x.cof"), "COFF Debug file");
}

TEST(NavigatorLines, CountsEveryLineEnd)
{
    test::ScratchDir scratch;
    // CR LF counts as one line end, and a lone CR or LF as one each. Text after the last line end
    // is one more line: "a\r\nb" has one end and a rest, so 2, while "a\rb\r" has two ends and no
    // rest, so also 2.
    const struct {
        const char *text;
        const char *lines;
    } rows[] = {{"", "0"}, {"a", "1"}, {"a\n", "1"}, {"a\r\nb", "2"}, {"a\rb\r", "2"}, {"\n\n", "2"}};
    for (const auto &row : rows) {
        test::writeFile(scratch / "f.c", row.text);
        EXPECT_EQ(FileLinesText(scratch.dir() + "f.c"), row.lines) << row.text;
    }
    EXPECT_EQ(FileLinesText(scratch.dir() + "missing.c"), "???");
}

TEST(NavigatorIdentifiers, TargetByFileIndex)
{
    const std::vector<std::string> files = {"main.c", "main.h"};
    FilePosition target;
    ASSERT_TRUE(IdentifierTarget(files, 1, 12, true, target));
    EXPECT_EQ(target.FileName, "main.h");
    EXPECT_EQ(target.Line, 12);
    ASSERT_TRUE(IdentifierTarget(files, 0, 0, false, target));
    EXPECT_EQ(target.FileName, "main.c");
    EXPECT_EQ(target.Line, 0);
    // Two files allow the indexes 0 and 1, so 2 is the first one refused.
    EXPECT_FALSE(IdentifierTarget(files, 2, 3, true, target)) << "beyond the list";
    EXPECT_FALSE(IdentifierTarget(files, -1, 3, true, target));
    EXPECT_FALSE(IdentifierTarget({}, 0, 0, false, target));
}

TEST(NavigatorProjectList, RecentProjects)
{
    test::ScratchDir scratch;
    IniFile settings(scratch.dir() + "zdw.ini");
    // Count includes the blank entry 2, which Load drops. The others close up in their order, so
    // three files remain.
    settings.WriteInteger("ProjectList", "Count", 4);
    settings.WriteString("ProjectList", "1", "/p/one.pjt");
    settings.WriteString("ProjectList", "2", "");
    settings.WriteString("ProjectList", "3", "/p/Two.pjt");
    settings.WriteString("ProjectList", "4", "/p/three.pjt");
    TProjectList list;
    list.Load(settings);
    EXPECT_EQ(list.Files(),
              (std::vector<std::string>{"/p/one.pjt", "/p/Two.pjt", "/p/three.pjt"}));
    EXPECT_EQ(TProjectList::DisplayName("/p/Two.pjt"), "Two");

    // The match ignores letter case, but the new spelling replaces the stored one.
    list.Add("/P/TWO.PJT");
    EXPECT_EQ(list.Files(),
              (std::vector<std::string>{"/P/TWO.PJT", "/p/one.pjt", "/p/three.pjt"}))
        << "moved to the top, not added twice";
    EXPECT_EQ(list.Selected(), 2) << "the last entry is selected";
    list.MoveDown();
    EXPECT_EQ(list.Selected(), 2) << "the last stays last";
    // The entry at index 2 changes places with its neighbour and the selection moves along to 1,
    // so a further move would act on the same project.
    list.MoveUp();
    EXPECT_EQ(list.Files()[1], "/p/three.pjt");
    EXPECT_EQ(list.Selected(), 1);
    list.Select(0);
    list.MoveUp();
    EXPECT_EQ(list.Files()[0], "/P/TWO.PJT");
    // Removing an entry clears the selection, so the second call has nothing to act on and two
    // projects remain.
    list.RemoveSelected();
    list.RemoveSelected(); // nothing selected now
    EXPECT_EQ(list.Files().size(), 2u);

    list.Save(settings);
    TProjectList again;
    again.Load(settings);
    EXPECT_EQ(again.Files(), list.Files());
    // The settings held four numbered entries before. Save has to remove the numbers beyond the
    // new count of 2, or old projects would stay in the file.
    EXPECT_FALSE(settings.ValueExists("ProjectList", "3"));
}

} // namespace
} // namespace qvx

// Saving the Project Options dialog's values and reading them back, and the parts of its
// Apply that need no screen.
#include "common/projectmodel.h"

#include <gtest/gtest.h>

#include "platform/inifile.h"
#include "projecttree.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

using test::crlf;
using Names = std::vector<std::string>;

// Saves a ProjectOptionsModel through SaveProjectFile into a .pjt file in the scratch folder, then
// checks the result as raw text, through ReadProjectOptions or through the single getters. Other
// tests start from hand-written project text or call the small path and source-text helpers
// directly. LoadFileFormatOptions fills the global that FileFormats() returns, so that state
// outlives a call; the base fixture resets it before and after each test.
class ProjectFileTest : public test::ProjectTree {
protected:
    // Every value set away from its default.
    ProjectOptionsModel sampleModel() const
    {
        // Made here because the project is saved into this folder. As an argument of
        // SaveProjectFile, sampleModel() runs before the save begins, so the folder is there in
        // time.
        std::filesystem::create_directories(scratch / "golden");
        ProjectOptionsModel model;
        model.includeFolders = {"/opt/qvx/Devices/", "/opt/qvx/Drivers/"};
        model.definesEnabled = true;
        // The first name starts with a digit and holds a blank, so it comes back as "_2fast"; the
        // second has no value and must still survive.
        model.defines = {{"2 fast", "10"}, {"DEBUG", ""}};
        model.output.debug = DebugFormat::ExpandedCod;
        model.output.object = ObjectFormat::Hex16;
        model.output.list = ListFormat::Symbolic;
        model.output.scratch = true;
        model.output.callTree = false;
        model.output.allErrors = false;
        model.output.stayUpNoErrors = 4;
        model.output.stayUpOnError = 1;
        // Three spellings of files below the project's folder: absolute, relative, and absolute
        // with a backslash in it. They come back as "main.c", "sub/uart.c" and "lib/spi.c".
        model.sourceFiles = {path("golden/main.c"), "sub/uart.c", path("golden") + "/lib\\spi.c"};
        model.linkSeparately = true;
        model.device = "PIC16F877A";
        return model;
    }
    static std::string golden()
    {
        return test::readFile(std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/golden.pjt");
    }
};

TEST_F(ProjectFileTest, AFullSaveWritesTheGoldenProjectFile)
{
    SaveProjectFile(sampleModel(), path("golden/proj.pjt"), true);
    EXPECT_EQ(read("golden/proj.pjt"), golden());
}

TEST_F(ProjectFileTest, TheSavedOptionsComeBack)
{
    const ProjectOptionsModel model = sampleModel();
    SaveProjectFile(model, path("golden/proj.pjt"), true);

    FileFormatOptions expected = model.output;
    expected.forceCoff = false; // saving makes "debug" count
    LoadFileFormatOptions(path("golden/proj.pjt"));
    EXPECT_EQ(FileFormats(), expected);
    EXPECT_EQ(GetStayUpWord(), 0x4E0);
    EXPECT_EQ(GetErrorFileWord(), 0x4000);
    // A tab follows each define, the last one too, and a define without a value keeps its equals
    // sign.
    EXPECT_EQ(GetGlobalDefines(path("golden/proj.pjt")), "_2fast=10\tDEBUG=\t");
    // This getter is given the project's path without ".pjt", unlike the calls around it.
    EXPECT_EQ(GetProjectProcessor(path("golden/proj")), "PIC16F877A");

    // The empty second argument offers no fallback folders, so the include folders can come only
    // from the file.
    ProjectOptionsModel back = ReadProjectOptions(path("golden/proj.pjt"), "", false);
    EXPECT_EQ(back.includeFolders, model.includeFolders);
    EXPECT_EQ(back.defines, (std::vector<GlobalDefine>{{"_2fast", "10"}, {"DEBUG", ""}}));
    EXPECT_EQ(back.output, expected);
    EXPECT_EQ(back.sourceFiles, (Names{"main.c", "sub/uart.c", "lib/spi.c"}));
    EXPECT_TRUE(back.linkSeparately);
    EXPECT_TRUE(back.definesEnabled);
}

TEST_F(ProjectFileTest, SavingIntoAWindowsProjectKeepsItsOtherLinesAndLineEnds)
{
    write("p.pjt", crlf("[Directories]\nInclude=C:\\qvx\\Devices\\;\n[Debugger]\nWatch1=x\n"
                        "[fileformats]\nerror=2\n"));
    ProjectOptionsModel model;
    // Only the include folders are set. With false as the last argument, the empty device and
    // source list must not add the [PROJECT] or [Units] sections checked below.
    model.includeFolders = {"/opt/qvx/fe/"};
    SaveProjectFile(model, path("p.pjt"), false);
    const std::string text = read("p.pjt");
    // One search proves three things: the old Include value is replaced, the next section still
    // follows it directly, and the line ends are still CR LF.
    EXPECT_NE(text.find("Include=/opt/qvx/fe/;\r\n[Debugger]\r\nWatch1=x\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Library"), std::string::npos);
    EXPECT_EQ(text.find("[PROJECT]"), std::string::npos);
    EXPECT_EQ(text.find("[Units]"), std::string::npos);
    // The first line feed must be the second half of the first CR LF. With "[Directories]" as the
    // first line, CR is at index 13 and LF at 14.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST_F(ProjectFileTest, ReadsAHandWrittenProject)
{
    // The doubled semicolon must give no empty folder. The blank D2 and the D3 after it are both
    // left out, and Count=3 hides the leftover entry 4.
    write("p.pjt", crlf("[Directories]\nInclude=C:\\qvx\\Devices\\;;C:\\qvx\\Drivers\\;\n"
                        "[defines]\nenabled=1\nD1=A\nV1=1\nD2=\nD3=C\n"
                        "[fileformats]\nerror=1\ndebug=3\nforcecoff=0\n"
                        "[Units]\nCount=3\nLink=0\n1=main.c (main)\n2=src\\b.c (#import)\n"
                        "3=c.c\n4=stale.c\n"));
    // The file has its own Include line, so the fallback "/unused/;" must not show up in the
    // result.
    const ProjectOptionsModel model = ReadProjectOptions(path("p.pjt"), "/unused/;", false);
    EXPECT_EQ(model.includeFolders, (Names{"C:/qvx/Devices/", "C:/qvx/Drivers/"}));
    EXPECT_EQ(model.defines, (std::vector<GlobalDefine>{{"A", "1"}}));
    EXPECT_EQ(model.output.error, ErrorFormat::Standard);
    EXPECT_EQ(model.output.debug, DebugFormat::ExpandedCod);
    // The markers "(main)" and "(#import)" are cut off and the backslash becomes a slash.
    EXPECT_EQ(model.sourceFiles, (Names{"main.c", "src/b.c", "c.c"}));
    EXPECT_FALSE(model.linkSeparately);

    // In SX-family mode any debug format but None shows as Standard .COD.
    EXPECT_EQ(ReadProjectOptions(path("p.pjt"), "", true).output.debug, DebugFormat::StandardCod);
}

TEST_F(ProjectFileTest, WithoutIncludeFoldersTheCurrentPathIsShown)
{
    // With no [Directories] section the second argument is split and used instead.
    write("p.pjt", "[Units]\nCount=0\n");
    const ProjectOptionsModel model = ReadProjectOptions(path("p.pjt"), "/a/;/b/;", false);
    EXPECT_EQ(model.includeFolders, (Names{"/a/", "/b/"}));
    EXPECT_EQ(model.sourceFiles, Names{});
}

TEST_F(ProjectFileTest, AnUnknownDeviceLeavesNoStaleNumber)
{
    write("p.pjt", "[PROJECT]\nProcessor=0x877A\n");
    ProjectOptionsModel model;
    model.device = "PIC99X";
    model.sourceFiles = {"main.c"};
    SaveProjectFile(model, path("p.pjt"), true);
    // Opened after the save, so it sees what is on disk rather than the model. The numeric
    // Processor entry must be gone, or it would contradict the new name.
    const IniFile ini(path("p.pjt"));
    EXPECT_FALSE(ini.ValueExists("PROJECT", "Processor"));
    EXPECT_EQ(ini.ReadString("PROJECT", "Processor_Text", ""), "PIC99X");
    EXPECT_EQ(ini.ReadString("Target Data", "OptionString", ""), "+F");
    EXPECT_EQ(ini.ReadString("Units", "1", ""), "main.c"); // one unit needs no marker
    EXPECT_FALSE(ini.ValueExists("Target Data", "FileList"));
    EXPECT_FALSE(ini.ValueExists("Directories", "Library")); // not a new project
}

TEST(IncludePath, JoinedWithASemicolonAfterEachFolder)
{
    // Joining keeps a backslash, while splitting turns it into a slash and drops the empty piece,
    // so a round trip can change a folder's spelling.
    EXPECT_EQ(JoinIncludePath({"/a/", "b\\"}), "/a/;b\\;");
    EXPECT_EQ(JoinIncludePath({}), "");
    EXPECT_EQ(SplitIncludePath("/a/;b\\;;"), (Names{"/a/", "b/"}));
}

TEST_F(ProjectFileTest, DefaultIncludeFoldersByTheInstallTree)
{
    EXPECT_EQ(DefaultIncludeFolders(),
              (Names{dir() + "install/Devices/", dir() + "install/Drivers/"}));
    std::filesystem::create_directories(scratch / "install/fe");
    // Creating "fe" alone switches both results: "fh" is listed though this test never creates it.
    EXPECT_EQ(DefaultIncludeFolders(), (Names{dir() + "install/fe/", dir() + "install/fh/"}));
}

TEST(NewSourceFile, IncludesTheDeviceHeader)
{
    // The header's name starts at the fourth character of the device name, so "PIC16F877A" gives
    // "16F877A".
    EXPECT_EQ(NewSourceFileText("PIC16F877A"),
              "#include <16F877A.h>\n\nvoid main() {\n\n}\n");
    // Ten characters of the name at most.
    EXPECT_EQ(NewSourceFileText("PIC18F67J60ABCDEFG"), NewSourceFileText("PIC18F67J60AB"));
    // 23 characters are ten for the opening text, ten for the name and three for ".h>".
    EXPECT_EQ(NewSourceFileText("PIC18F67J60AB").substr(0, 23), "#include <18F67J60AB.h>");
    // A name shorter than the three characters skipped leaves an empty header name instead of
    // failing.
    EXPECT_EQ(NewSourceFileText("SX"), "#include <.h>\n\nvoid main() {\n\n}\n");
    EXPECT_EQ(SourceWhenNoneListed("src/prog"), "src/prog.c");
    EXPECT_EQ(SourceWhenNoneListed(""), "noname.c");
}

} // namespace
} // namespace qvx

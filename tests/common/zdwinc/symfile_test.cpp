// The symbol-file readers over files written by hand and by the test compiler engine.
#include "common/symfile.h"

#include <gtest/gtest.h>

#include "platform/ioerror.h"
#include "projecttree.h"
#include "testing/engine/outputfiles.h"

namespace qvx {
namespace {

using test::crlf;
using Names = std::vector<std::string>;

// A program's symbol file as the Windows compiler wrote it.
const char kProgramSym[] =
    "Project Files:\n"
    "    C:\\p\\main.c\n"
    "    C:\\p\\main.h   \n"
    "    C:\\p\\unit.o (link)\n"
    "\n"
    "Imported Files:\n"
    "    lib\\uart.c\n"
    "\n"
    "Output Files:\n"
    "    Errors:      C:\\p\\main.err\n"
    "    Hex:         C:\\p\\main.hex  \n"
    "    Short:\n"
    "\n"
    "Compiler Settings:\n"
    "    Processor:      PIC16F628\n"
    "    ICD Provisions: Yes\n"
    "    Debug/COFF:     Yes\n"
    "\n"
    "Other:\n"
    "    Processor:      PIC16F877A  \n";

// Checks the symbol-file readers at two levels. parseSymbolFile turns text in memory into lists
// and flags, so its tests need no files. The SymbolFiles tests write .sym, .osym and .pjt files
// into the scratch folder and call the functions that take a path, which first have to choose the
// file to read. Paths come back with forward slashes, and a "(link)" mark stays in the parsed list
// until StripLinkSuffix or a path-level reader deals with it.
TEST(SymbolFile, ReadsTheSectionsItsReadersUse)
{
    const SymbolFileContents contents = parseSymbolFile(crlf(kProgramSym));
    // Trailing blanks are gone from "main.h", but the link mark is kept, since later readers need
    // it to tell linked units from sources.
    EXPECT_EQ(contents.projectFiles, (Names{"C:/p/main.c", "C:/p/main.h", "C:/p/unit.o (link)"}));
    EXPECT_EQ(contents.importedFiles, (Names{"lib/uart.c"}));
    // "Short:" has a label but no file name, so it adds no empty entry.
    EXPECT_EQ(contents.outputFiles, (Names{"C:/p/main.err", "C:/p/main.hex"}));
    // That line stands under "Other:", so the processor is taken outside the compiler settings too
    // and PIC16F628 is overwritten.
    EXPECT_EQ(contents.processor, "PIC16F877A"); // the last such line
    EXPECT_TRUE(contents.hasCompilerSettings);
    EXPECT_TRUE(contents.icdProvisions);
    EXPECT_TRUE(contents.debugInfo);
}

TEST(SymbolFile, DebuggerLinesAndTheProcessorName)
{
    struct Row {
        const char *text;
        bool settings, provisions, debug;
    };
    // The label matters for debug information: Debug/COD with "Yes" does not count, while
    // Debug/COFF counts even with nothing after it. The first row shows that all three flags stay
    // false without a settings section.
    const Row rows[] = {
        {"Project Files:\n    a.c\n", false, false, false},
        {"Compiler Settings:\n    ICD Provisions: No\n    Debug/COD:      Yes\n", true, false,
         false},
        {"Compiler Settings:\n    ICD Provisions: Yes\n    Debug/eCOD:     Yes\n", true, true,
         true},
        {"Compiler Settings:\n    Debug/COFF:\n", true, false, true},
    };
    for (const Row &row : rows) {
        const SymbolFileContents contents = parseSymbolFile(row.text);
        EXPECT_EQ(contents.hasCompilerSettings, row.settings) << row.text;
        EXPECT_EQ(contents.icdProvisions, row.provisions) << row.text;
        EXPECT_EQ(contents.debugInfo, row.debug) << row.text;
    }
    // The name is the text from the 21st character, at most 99 characters of it.
    const std::string longName(120, 'X');
    // Four blanks, the ten characters of "Processor:" and six more blanks make 20, so the name
    // starts at the 21st. Of the 120 letters, 99 are kept.
    EXPECT_EQ(parseSymbolFile("    Processor:      " + longName + "\n").processor,
              std::string(99, 'X'));
    // With two blanks after the colon the name starts at the 17th character. The line is not
    // recognised at all, rather than being read as "6F877A".
    EXPECT_FALSE(parseSymbolFile("    Processor:  PIC16F877A\n").processor);
}

TEST(SymbolFile, ReadsWhatTheTestEngineWrites)
{
    // The error file given here becomes the first output file, ahead of the two added below.
    testengine::OutputSet outputs("/p/main.err");
    outputs.add("Hex", "/p/main.hex", 80, "");
    outputs.add("Symbols", "/p/main.sym", 90, "");
    testengine::SymbolFile sym;
    sym.projectFiles = {"/p/main.c", "/p/main.h", "/p/a.o (link)"};
    sym.device = "PIC18F4520";
    sym.debuggerProvisions = true;
    sym.debugFormat = 4;

    // The engine's writer and the reader meet here, so a change to the layout on one side alone
    // breaks this test.
    const SymbolFileContents contents = parseSymbolFile(testengine::symbolFile(sym, outputs));
    EXPECT_EQ(contents.projectFiles, (Names{"/p/main.c", "/p/main.h", "/p/a.o (link)"}));
    EXPECT_EQ(contents.outputFiles, (Names{"/p/main.err", "/p/main.hex", "/p/main.sym"}));
    EXPECT_EQ(contents.processor, "PIC18F4520");
    EXPECT_TRUE(contents.icdProvisions);
    EXPECT_TRUE(contents.debugInfo);
}

TEST(SymbolFile, StripLinkSuffix)
{
    // Blanks at both ends go, and so does whatever follows the link mark, as the third case shows.
    EXPECT_EQ(StripLinkSuffix("  a.o (link)"), "a.o");
    EXPECT_EQ(StripLinkSuffix("b.c  "), "b.c");
    EXPECT_EQ(StripLinkSuffix("c.o (link) tail"), "c.o");
}

class SymbolFiles : public test::ProjectTree {};

TEST_F(SymbolFiles, NewestProjectFileAgeSkipsLinkedAndMissingFiles)
{
    write("main.c", "");
    write("main.h", "");
    write("unit.o", "");
    // The files were all just written, so their times are set apart by hand. Of the two unlinked
    // files main.h, 50 seconds old, is the newer and must win.
    age("main.c", -100);
    age("main.h", -50);
    age("unit.o", -10); // newest, but linked
    write("main.sym", crlf("Project Files:\n    " + path("main.c") + "\n    " + path("main.h") +
                           "\n    " + path("gone.h") + "\n    " + path("unit.o") + " (link)\n"));
    EXPECT_EQ(NewestProjectFileAge(path("main.sym")), modificationTime(path("main.h")));

    // A symbol file whose sources are all missing and a symbol file that does not exist give the
    // same empty time, so a caller cannot tell them apart.
    write("empty.sym", "Project Files:\n    " + path("gone.c") + "\n");
    EXPECT_EQ(NewestProjectFileAge(path("empty.sym")), FileTime{});
    EXPECT_EQ(NewestProjectFileAge(path("none.sym")), FileTime{});
}

TEST_F(SymbolFiles, OutputFilesOfTheSymOrTheOsym)
{
    // The name is passed without an extension. False prefers ".osym" and falls back to ".sym";
    // true takes ".sym" even when the other exists.
    write("u.sym", "Output Files:\n    Hex:         u.hex\n");
    EXPECT_EQ(GetCompileOutputFiles(path("u"), false), (Names{"u.hex"})); // no ".osym" yet
    write("u.osym", "Output Files:\n    Object:      u.o\n");
    EXPECT_EQ(GetCompileOutputFiles(path("u"), false), (Names{"u.o"}));
    EXPECT_EQ(GetCompileOutputFiles(path("u"), true), (Names{"u.hex"}));
    EXPECT_EQ(GetCompileOutputFiles(path("none"), true), Names{});
}

TEST_F(SymbolFiles, ProjectFileListPicksItsSymbolFile)
{
    write("p.sym", "Project Files:\n    p.c\n    a.o (link)\n");
    write("u.osym", "Project Files:\n    u.c\n    u.h\n");
    write("v.sym", "Project Files:\n    v.c\n");
    // Without the flag the linked a.o is left out; with it, as on the next line, a.o is listed
    // without its link mark.
    EXPECT_EQ(GetProjectFileList(path("p.c"), false), (Names{"p.c"}));
    EXPECT_EQ(GetProjectFileList(path("p.sym"), true), (Names{"p.c", "a.o"}));
    // A name without an extension leads to "u.osym", while the ".c" name on the next line asks for
    // a ".sym" even though "u.osym" is there.
    EXPECT_EQ(GetProjectFileList(path("u"), false), (Names{"u.c", "u.h"}));
    EXPECT_EQ(GetProjectFileList(path("u.c (main)"), false), Names{}); // wants u.sym
    EXPECT_EQ(GetProjectFileList(path("v.o"), false), (Names{"v.c"})); // ".osym" missing
}

TEST_F(SymbolFiles, WithoutASymbolFileAProgramListsItsUnits)
{
    write("q.pjt", crlf("[Units]\nCount=3\n1=q.c (main)\n2=sub\\r.c (#import)\n3=s.c\n4=t.c\n"));
    // There is no q.sym, so the units of q.pjt beside it are used. Count=3 leaves out the fourth
    // entry.
    EXPECT_EQ(GetProjectFileList(path("q.c"), false), (Names{"q.c", "sub/r.c", "s.c"}));
    // Being a unit of q.pjt is not enough: r.c has neither a symbol file nor a project of its own
    // name.
    EXPECT_EQ(GetProjectFileList(path("r.c"), false), Names{});
}

TEST_F(SymbolFiles, AnUnreadableSymbolFileRaisesTheIoError)
{
    // Reading this file fails for every user, root included.
    std::filesystem::create_symlink("/proc/self/mem", scratch / "f.sym");
    // The link can be opened, but reading at its start fails because address 0 is not mapped. The
    // error must reach the caller and not pass for a missing file.
    EXPECT_THROW(NewestProjectFileAge(path("f.sym")), IoError);
    EXPECT_THROW(GetCompileOutputFiles(path("f"), true), IoError);
    // A folder of that name is no symbol file.
    std::filesystem::create_directories(scratch / "g.sym");
    EXPECT_EQ(GetCompileOutputFiles(path("g"), true), Names{});
}

} // namespace
} // namespace qvx

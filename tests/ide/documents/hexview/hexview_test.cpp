// The HEX document in the running IDE and its memory grid: files built by gpasm open through the
// main window in the layout of the selected compiler and show the words objcopy finds in them;
// a cell edited in the grid and saved changes exactly its record, a save without edits changes
// nothing, and a saved document is neither starred nor asked about.
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/hexfiledocument.h"
#include "platform/fileio.h"
#include "tests/ide/documents/core/hex/hexpeers.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Splits at LF. A final line break adds no empty line, and a CR would stay in its line.
std::vector<std::string> textLines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The lines of after that differ from those of before (same number of lines).
std::vector<std::string> changedLines(const std::string &before, const std::string &after)
{
    const auto oldLines = textLines(before);
    const auto newLines = textLines(after);
    EXPECT_EQ(oldLines.size(), newLines.size());
    std::vector<std::string> changed;
    // Compares line by line up to the shorter text, since the failed size check above does not
    // stop the function. An inserted line would make the ones after it count as changed.
    for (std::size_t i = 0; i < std::min(oldLines.size(), newLines.size()); ++i) {
        if (oldLines[i] != newLines[i])
            changed.push_back(newLines[i]);
    }
    return changed;
}

// In an Intel HEX record all bytes, the checksum included, add up to a multiple of 256. For
// ":00000001FF" that is 00+00+00+01+FF = 0x100. The length must be odd: one colon and two digits
// for each byte.
bool checksumHolds(const std::string &line)
{
    unsigned sum = 0;
    for (std::size_t at = 1; at + 1 < line.size(); at += 2)
        sum += static_cast<unsigned>(std::stoul(line.substr(at, 2), nullptr, 16));
    return line.size() % 2 == 1 && sum % 0x100 == 0;
}

// The grid's index of the cell at address; invalid when no shown row holds it.
QModelIndex cellIndex(const TFrmMemory &frame, std::uint64_t address)
{
    const TMemoryRows &rows = frame.RowMap();
    const std::uint64_t step = frame.Layout().AddressStep;
    for (std::size_t row = 0; row < rows.Count(); ++row) {
        const std::uint64_t first = rows.RowAddress(row);
        // Accepts an address inside the row that is also the start of a cell; one that points into
        // the middle of a cell finds nothing. Column 0 holds the row's address, hence the + 1: in
        // a row from 0 with a step of 1, address 5 is in column 6.
        if (address >= first && address < first + rows.CellsPerRow() * step &&
            (address - first) % step == 0) {
            return frame.DataGrid().model()->index(static_cast<int>(row),
                                                   static_cast<int>((address - first) / step + 1));
        }
    }
    return {};
}

// The marker text makes a failed comparison say that the row is missing, where an invalid index
// would give just an empty string.
QString shownCell(const TFrmMemory &frame, std::uint64_t address)
{
    const QModelIndex index = cellIndex(frame, address);
    return index.isValid() ? index.data().toString() : QStringLiteral("<no row>");
}

// Types value into the cell's editor and presses Return, as a person edits the grid.
void editCell(TFrmMemory &frame, std::uint64_t address, const QString &value)
{
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
    // the cell unedited.
    QTableView &grid = frame.DataGrid();
    const QModelIndex index = cellIndex(frame, address);
    ASSERT_TRUE(index.isValid()) << address;
    grid.setCurrentIndex(index);
    grid.edit(index);
    // The view creates the editor as a child of its viewport when editing begins, so it is looked
    // up there.
    auto *editor = grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(value);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits in a queued call
}

// One fixture with the processor and compiler to use it under, plus two cells to look at: one with
// a known value and one to overwrite.
struct HexProgram {
    const char *name;
    const char *fixture;
    const char *processor;
    const char *compiler;
    // Both the number the main window must report as its chip family and the key for the expected
    // memory layout.
    int compilerId;
    std::uint64_t checkedAddress; // a cell whose value the case names
    std::uint32_t checkedValue;
    // Must lie in a record the file already has, because the test expects the edit to change one
    // existing line.
    std::uint64_t editedAddress;
};

// The first program counts in words, so byte address 0x400E in the file is cell 0x400E / 2 =
// 0x2007. In the second the edited cell 0x300002 begins one byte into its record, so saving has to
// place a word at an odd offset.
const HexProgram kPrograms[] = {
    // The configuration word 0x2007 sits at the odd word that gpasm's record at 0x400E makes.
    {"Pic16f877aUnderZke", "gaps16f877a", "p16f877a", "ZKE", 1, 0x2007, 0x3F72, 5},
    // CONFIG1H..: gpasm's record starts at the odd byte address 0x300001.
    {"Pic18f452UnderZki", "gaps18f452", "p18f452", "ZKI", 3, 0x300002, 0x0E0F, 0x300002},
};

enum class Route { OpenFile, ReadOnlyView };

struct OpenCase {
    HexProgram program;
    Route route;
};

class HexInTheIde : public ::testing::TestWithParam<OpenCase> {
protected:
    HexInTheIde()
    {
        host.world.writeSettings("first-run.ini");
        host.start();
    }

    // Opens the file the way the test parameter says and insists on a HEX document. The compiler
    // has to be selected before this, since the layout depends on the chip family.
    TEditorFileHex &open(const std::string &fileName)
    {
        Tfzdwmain &main = host.main();
        // ".HEX" by extension takes the read-only view; both ways must give the chip family.
        const int index = GetParam().route == Route::OpenFile ? main.doopenfile(fileName)
                                                              : main.OpenFileByExt(fileName, false);
        auto *document = dynamic_cast<TEditorFileHex *>(host.files().GetFile(index));
        if (!document)
            throw std::runtime_error("not opened as a HEX document: " + fileName);
        return *document;
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
};

TEST_P(HexInTheIde, ShowsTheWordsOfTheImageAndSavesExactlyTheEditedRecord)
{
    const HexProgram &program = GetParam().program;
    const std::string hex = test::assembleFixture(program.fixture, program.processor,
                                                  host.world.project);
    ASSERT_FALSE(hex.empty());
    // The bytes as gpasm wrote them, read before the IDE touches the file; both saves below are
    // measured against them.
    const std::string original = *readFileBytes(hex);
    // The expected values come from objcopy's reading of the file, not from the IDE's own parser,
    // so a mistake there cannot confirm itself.
    const std::string image = test::byteImage(hex);
    host.main().SelectCompiler(program.compiler);
    ASSERT_EQ(host.main().SelectedChipFamily(), program.compilerId);

    TEditorFileHex &document = open(hex);
    TFrmMemory &frame = document.Frame();
    const TMemoryLayout layout = MemoryLayoutForCompiler(program.compilerId);
    int compared = 0;
    for (const auto &[first, block] : frame.Cells().Blocks()) {
        for (CellAddress i = 0; i < TcellBlock::kCells; ++i) {
            // Cells the file does not set are passed over: they have no value in the image to
            // compare with.
            if (!block.Cells[i].Used)
                continue;
            const std::uint32_t expected = test::imageCell(image, first + i, layout);
            EXPECT_EQ(shownCell(frame, first + i).toStdString(),
                      MemoryValueText(expected, layout.CellSize))
                << std::hex << "cell " << first + i;
            ++compared;
        }
    }
    // Guards the loop above, which would pass without a single comparison if the document had no
    // used cells.
    EXPECT_GT(compared, 10);
    EXPECT_EQ(shownCell(frame, program.checkedAddress).toStdString(),
              MemoryValueText(program.checkedValue, layout.CellSize));

    // Saved without edits: the file stays byte for byte.
    Supports<IEditorSave>(static_cast<TeditorfileBase *>(&document))->Save();
    // The unedited save must not tidy the file either, for instance by regrouping records or
    // changing the case of digits.
    EXPECT_EQ(*readFileBytes(hex), original);

    editCell(frame, program.editedAddress, QStringLiteral("1234"));
    EXPECT_TRUE(document.IsModified());
    // The star on the tab is how the user sees an unsaved change; it has to vanish again after the
    // save below.
    EXPECT_TRUE(host.fileTabs().tabText(0).endsWith(QStringLiteral("*")))
        << host.fileTabs().tabText(0).toStdString();
    ASSERT_TRUE(host.main().Actions().Get("ActionFileSave").Execute());

    const std::string saved = *readFileBytes(hex);
    const auto changed = changedLines(original, saved);
    // One new word touches one record, and the new checksum is in the same line.
    ASSERT_EQ(changed.size(), 1u) << saved;
    EXPECT_TRUE(checksumHolds(changed[0])) << changed[0];
    // Reads the saved file back through objcopy, so the value is confirmed outside the grid that
    // produced it.
    EXPECT_EQ(test::imageCell(test::byteImage(hex), static_cast<CellAddress>(program.editedAddress),
                              layout),
              0x1234u);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(host.fileTabs().tabText(0).contains(QLatin1Char('*')))
        << host.fileTabs().tabText(0).toStdString();
    // Saving changes the file's time on disk, so the document has to take the new stamp with the
    // save. Otherwise the IDE would ask about its own change.
    EXPECT_TRUE(document.CheckFileChanged()) << "the IDE's own save is no outside change";
    answers.verify();
}

TEST_P(HexInTheIde, SavingAfterTheFileVanishedWritesNothingAndKeepsTheEdits)
{
    const std::string hex = host.world.project + "gone.hex";
    // Four data bytes 01 02 03 04 at address 0 make two words, so cell 1 exists and can be edited.
    // The checksum fits: 04+01+02+03+04+F2 = 0x100.
    test::writeFile(hex, ":0400000001020304F2\n:00000001FF\n");
    host.main().SelectCompiler("ZKE");
    TEditorFileHex &document = open(hex);
    editCell(document.Frame(), 1, QStringLiteral("BEEF"));
    fs::remove(hex);

    answers.expectError(hex);
    // Execute() gives true although nothing could be saved: it tells that the action ran, while
    // the failure is reported in the error box.
    EXPECT_TRUE(host.main().Actions().Get("ActionFileSave").Execute());
    answers.verify();
    EXPECT_FALSE(fs::exists(hex)) << "no empty file in its place";
    // The mark and the edited cell must survive the failed save, or the user would lose the work
    // without being asked.
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(shownCell(document.Frame(), 1).toStdString(), "BEEF");
}

// Pairs both programs with both routes, which makes four cases, each run through both HexInTheIde
// tests.
std::vector<OpenCase> openCases()
{
    std::vector<OpenCase> cases;
    for (const HexProgram &program : kPrograms) {
        cases.push_back({program, Route::OpenFile});
        cases.push_back({program, Route::ReadOnlyView});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, HexInTheIde, ::testing::ValuesIn(openCases()),
                         [](const auto &info) {
                             // Joins program and route into a name such as
                             // Pic16f877aUnderZkeOpened. GoogleTest requires these names to be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.program.name) +
                                    (info.param.route == Route::OpenFile ? "Opened"
                                                                         : "ReadOnlyView");
                         });

// Tests the document without the IDE around it. Its grid is made of widgets, so a Qt application
// must exist before the document is created.
class HexDocument : public test::ScratchTest {
protected:
    HexDocument() { test::testApplication(); }
};

TEST_F(HexDocument, LoadingWithoutTheChipFamilyCallbackFails)
{
    const std::string hex = scratch.dir() + "a.hex";
    test::writeFile(hex, ":00000001FF\n");
    // An empty callback is accepted here; the missing chip family matters when a file is loaded.
    TEditorFileHex document({});
    try {
        document.LoadFromFile(hex);
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "This class requires info about chip family");
    }
}

TEST_F(HexDocument, GridLooksAndEditsAsACellAllows)
{
    const std::string hex = scratch.dir() + "a.hex";
    // Words 0-2 used; word 3 is in the block but never set.
    test::writeFile(hex, ":06000000723F0102FF00C9\n:00000001FF\n");
    // The callback stands in for the main window's selected compiler and returns 1, the id that
    // goes with ZKE in kPrograms.
    TEditorFileHex document([] { return 1; });
    document.LoadFromFile(hex);
    TFrmMemory &frame = document.Frame();
    QTableView &grid = frame.DataGrid();
    QAbstractItemModel &model = *grid.model();

    EXPECT_EQ(frame.palette().color(QPalette::Window),
              frame.palette().color(QPalette::ToolTipBase));
    EXPECT_TRUE(frame.autoFillBackground());
    EXPECT_TRUE(grid.font().bold());
    // One address column and eight cells headed 00 to 07, so the three used words fit in a single
    // row.
    ASSERT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Address");
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "07");
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), "0000");
    // The record starts with the bytes 72 3F, and a word is stored low byte first, so the cell
    // reads 3F72.
    EXPECT_EQ(model.index(0, 1).data().toString(), "3F72");
    EXPECT_FALSE(model.index(0, 1).data(Qt::ForegroundRole).isValid()) << "used: the normal look";
    EXPECT_TRUE(model.index(0, 4).data(Qt::ForegroundRole).isValid()) << "unused: the grey look";
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // The editor takes at most the cell's digits; the model refuses what is not a cell value.
    grid.edit(model.index(0, 2));
    auto *editor = grid.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 4);
    EXPECT_TRUE(document.IsModified()) << "beginning an edit marks the document";
    // Refused are one digit too many, a letter that is no hex digit and an empty text. The calls
    // go straight to the model, past the editor's length limit.
    for (const char *refused : {"12345", "G1", ""})
        EXPECT_FALSE(model.setData(model.index(0, 2), QString(refused))) << refused;
    // A short value in small letters is taken and shown in full width and capitals: abc becomes
    // 0ABC.
    EXPECT_TRUE(model.setData(model.index(0, 2), QStringLiteral("abc")));
    EXPECT_EQ(model.index(0, 2).data().toString(), "0ABC");

    // Every column equally wide whatever the frame's width.
    frame.resize(900, 300);
    // The column widths depend on the viewport, which gets its real size once the frame is shown
    // and the pending layout events are handled.
    frame.show();
    QApplication::processEvents();
    const int width = grid.columnWidth(0);
    EXPECT_GT(width, 0);
    for (int c = 1; c < model.columnCount(); ++c)
        EXPECT_EQ(grid.columnWidth(c), width) << c;
    // Less than the full width is allowed, since nine equal columns of whole pixels cannot fill
    // every width: 880 pixels hold nine of 97, with 7 left over.
    EXPECT_LE(width * model.columnCount(), grid.viewport()->width());
}

} // namespace
} // namespace qvx

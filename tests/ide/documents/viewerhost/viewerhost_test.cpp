// The statistics and call-tree viewers and the COD dump in the running IDE: files opened through
// the main window land in their documents and show what their readers read; the statistics
// viewer's sections, footer and percentage bars behave as drawn.
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ide/documents/core/cod/coddump.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/viewerdocuments.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "testing/coff/codwriter.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures =
    std::string(QVX_SOURCE_ROOT) + "/tests/ide/documents/core/viewers/fixtures/";

// QTableWidget returns null for a cell that never got an item. Such a cell reads as an empty
// string here, so an expected "" matches both a missing item and an item without text.
std::string cell(const QTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The grid's rows below its heading, as texts.
std::vector<std::vector<std::string>> rows(const QTableWidget &grid)
{
    std::vector<std::vector<std::string>> texts;
    for (int row = 0; row < grid.rowCount(); ++row) {
        texts.emplace_back();
        for (int column = 0; column < grid.columnCount(); ++column)
            texts.back().push_back(cell(grid, row, column));
    }
    return texts;
}

// A file's text as a text document gives it: its lines joined by CR LF.
std::string documentText(std::string_view text)
{
    // Every line, the last included, first gets a CR LF, and the final pair is cut off afterwards
    // because a document's text has line breaks only between its lines.
    std::string joined;
    const LineBreakInfo info = forEachLine(text, [&](std::string_view line) {
        joined.append(line).append("\r\n");
    });
    // With no lines there is no pair to cut, and size() - 2 on an empty string would wrap around
    // to a huge length.
    if (info.lineCount > 0)
        joined.resize(joined.size() - 2);
    return joined;
}

std::string bytesOf(const std::string &file)
{
    // A file that cannot be read gives an empty string instead of an error, so a missing fixture
    // shows up later, as a failed expectation on the contents.
    const auto bytes = readFileBytes(file);
    return bytes ? *bytes : std::string();
}

class ViewersInTheIde : public ::testing::Test {
protected:
    // The settings file is written before start(), so it is in place when the IDE comes up. The
    // project is set only afterwards, because it goes through the running main window.
    ViewersInTheIde()
    {
        host.world.writeSettings("first-run.ini");
        host.start();
        host.main().SetProject(host.world.project + "main.pjt");
    }

    // Opens a file of the project folder through the main window and returns its document as the
    // class the test expects. A negative index or a document of another class throws, since a
    // reference cannot stand for "none"; the test framework reports the exception as a failure of
    // that test. The file has to be written to the project folder before this is called.
    template <class Document>
    Document &open(const std::string &fileName)
    {
        const int index = host.main().doopenfile(host.world.project + fileName);
        if (index < 0)
            throw std::runtime_error("not opened: " + fileName);
        auto *document = dynamic_cast<Document *>(host.files().GetFile(index));
        if (!document)
            throw std::runtime_error("another class: " + fileName);
        return *document;
    }

    // Declaration order matters: members are destroyed in reverse, so the host goes down first,
    // while the scripted dialogs are still installed, and the answers outlive the object that
    // refers to them. A failure reported by the script becomes a failure of the running test.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
};

TEST_F(ViewersInTheIde, StatisticsFileShowsItsSections)
{
    test::writeFile(host.world.project + "blink.sta", bytesOf(kFixtures + "blink.sta"));
    TstaViewer &viewer = open<TSTAfileHelper>("blink.sta").Viewer();
    EXPECT_EQ(viewer.FileName(), host.world.project + "blink.sta");
    // Percentages appear as whole numbers: 312 of 2048 is 15.2, shown as 15, and 24 of 128 is
    // 18.75, shown as 19.
    EXPECT_EQ(viewer.lblROMUsed(1).text().toStdString(), "312/2048 (15%)");
    EXPECT_EQ(viewer.lblROMUsed(4).text().toStdString(), "2.4 Average locations per statement");
    EXPECT_EQ(viewer.lblRAMUsed(2).text().toStdString(), "24/128 (19%) worst case");
    EXPECT_EQ(viewer.lblStackUsed1().text().toStdString(),
              "3 locations (2 in main + 1 for interrupts)");
    // The totals agree with the rows below: 120 + 60 + 12 lines make 192, and 64 + 30 + 5
    // statements make 99.
    EXPECT_EQ(viewer.lblFilesLinesTotal().text().toStdString(), "192");
    EXPECT_EQ(viewer.lblFilesStatementsTotal().text().toStdString(), "99");
    using Rows = std::vector<std::vector<std::string>>;
    // Two of these names contain spaces, and each must still arrive whole in the last column.
    EXPECT_EQ(rows(viewer.grdFiles()),
              (Rows{{"120", "64", "44", "blink.c"},
                    {"60", "30", "22", "my lib/delay util.h"},
                    {"12", "5", "3", "C:\\Program Files\\QVX\\Devices\\16F877A.h"}}));
    // The third column is the second as a share of the 312 locations used: 40 gives 13, 200 gives
    // 64 and 72 gives 23. "@main" has no values for the two columns before the name, and they stay
    // empty while the name keeps its own column.
    EXPECT_EQ(rows(viewer.grdFunctions()),
              (Rows{{"0", "40", "13", "3", "120", "5.2", "delay_ms"},
                    {"0", "200", "64", "8", "", "", "@main"},
                    {"0", "72", "23", "5", "80", "3.1", "isr"}}));
    EXPECT_EQ(rows(viewer.grdProgramMetrics()),
              (Rows{{"Functions", "3"}, {"Statements", "99"}, {"Comments", "48"},
                    {"Volume (V)", "4120"}, {"Difficutly (D)", "31.4"}}));
    EXPECT_EQ(rows(viewer.grdSegmentUsage()),
              (Rows{{"00000-00003", "4", "0"}, {"00004-007FF", "308", "1740"}}));
}

TEST_F(ViewersInTheIde, StatisticsFileCorruptedOnLine23ShowsTheLineAlone)
{
    std::string text = bytesOf(kFixtures + "blink.sta");
    const std::string line23 = "    0   200   64  8  @main";
    // Asserted first because replace() would throw on a position of npos.
    ASSERT_NE(text.find(line23), std::string::npos);
    // The changed line has one extra number before the name, where the fixture's functions show
    // either two values there or none.
    text.replace(text.find(line23), line23.size(), "    0   200   64  8  1 @main");
    test::writeFile(host.world.project + "bad.sta", text);
    TstaViewer &viewer = open<TSTAfileHelper>("bad.sta").Viewer();
    // The message takes the first cell of the only row in the files grid, so no file rows read
    // ahead of the bad line remain. The labels are emptied as well, and the functions grid is down
    // to a single row.
    EXPECT_EQ(rows(viewer.grdFiles()),
              (std::vector<std::vector<std::string>>{{"Error in file at line 23.", "", "", ""}}));
    EXPECT_EQ(viewer.lblROMUsed(1).text().toStdString(), "") << "cleared";
    EXPECT_EQ(viewer.grdFunctions().rowCount(), 1);
}

std::vector<std::string> texts(const QTreeWidgetItem &item)
{
    std::vector<std::string> columns;
    for (int column = 0; column < 4; ++column)
        columns.push_back(item.text(column).toStdString());
    return columns;
}

TEST_F(ViewersInTheIde, CallTreeShowsItsLevelsOrWhyNot)
{
    test::writeFile(host.world.project + "calls.tre", bytesOf(kFixtures + "calls.tre"));
    test::writeFile(host.world.project + "other.tre", "+-main 0/4\n");
    TtreViewer &tree = open<TTreFileHelper>("calls.tre").Viewer();
    // Counts are asserted before items are dereferenced, here and below, because Qt returns null
    // for an item index out of range and the test would crash instead of failing.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    using Columns = std::vector<std::string>;
    EXPECT_EQ(texts(*tree.topLevelItem(0)), (Columns{"@const1", "0", "4", ""}));
    const QTreeWidgetItem &main = *tree.topLevelItem(1);
    EXPECT_EQ(texts(main), (Columns{"main", "0", "40", "3"}));
    // Nesting is checked by walking down: delay_ms and isr are both children of main, and
    // @delay_us sits one level deeper, under delay_ms. An entry without a value for the fourth
    // column leaves it empty.
    ASSERT_EQ(main.childCount(), 2);
    EXPECT_EQ(texts(*main.child(0)), (Columns{"delay_ms", "0", "12", "2"}));
    ASSERT_EQ(main.child(0)->childCount(), 1);
    EXPECT_EQ(texts(*main.child(0)->child(0)), (Columns{"@delay_us", "0", "8", ""}));
    EXPECT_EQ(texts(*main.child(1)), (Columns{"isr", "0", "72", "5"}));
    EXPECT_EQ(tree.headerItem()->text(2).toStdString(), "ROM");

    // A file that is not accepted still opens as a document; its tree then holds one item with the
    // reason in the first column.
    TtreViewer &other = open<TTreFileHelper>("other.tre").Viewer();
    ASSERT_EQ(other.topLevelItemCount(), 1);
    EXPECT_EQ(other.topLevelItem(0)->text(0).toStdString(), "Not a valid \".tre\" file.");
}

TEST_F(ViewersInTheIde, CodFileOpensAsItsDumpReadOnly)
{
    test::CodDirectorySpec d;
    d.processor = "16F877A";
    // Program words are stored low byte first, so these two bytes are the word 118A that the dump
    // shows at address 000000. The position after it has no word and prints as dashes.
    d.rom = {0x8A, 0x11};
    const test::CodImage image = test::CodWriter().directory(d).build();
    test::writeFile(host.world.project + "prog.cod",
                    std::string(image.bytes.begin(), image.bytes.end()));
    // The returned index belongs to the text document holding the dump, which is why its name is
    // that of the COD file with ".txt" added.
    const int index = host.main().OpenFileByExt(host.world.project + "prog.cod", false);
    ASSERT_GE(index, 0);
    TeditorfileBase &document = *host.files().GetFile(index);
    EXPECT_EQ(document.FullName, host.world.project + "prog.cod.txt");
    EXPECT_TRUE(document.ReadOnly);
    const std::string text = document.GetText();
    EXPECT_NE(text.find("Processor:    16F877A\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("000000: 118A ---- "), std::string::npos) << text;
}

TEST_F(ViewersInTheIde, GpasmCodFileOpensAsTheDumpThatAgreesWithGpvc)
{
    // The dump's agreement with gpvc on this file is checked beside the dump itself; here the
    // main window writes that same dump, with the listing beside the COD file.
    const fs::path built = fs::path(QVX_BUILD_DIR) / "testing/coff/gputils/cod";
    // Both files are copied before opening, since the expected dump below is made with the
    // listing's path too. A missing build product makes copy_file throw, which fails the test.
    for (const char *name : {"abs14.cod", "abs14.lst"})
        fs::copy_file(built / name, host.world.project + name);
    const int index = host.main().OpenFileByExt(host.world.project + "abs14.cod", false);
    ASSERT_GE(index, 0);
    TeditorfileBase &document = *host.files().GetFile(index);
    EXPECT_TRUE(document.ReadOnly);
    // The expected text is made from the same bytes and listing path, then given the document's
    // line breaks so that the two can be compared directly.
    const std::string expected = CodDumpText(bytesOf(host.world.project + "abs14.cod"),
                                             host.world.project + "abs14.lst", false);
    EXPECT_EQ(document.GetText(), documentText(expected));
    // Equality alone would also hold for two empty texts; this shows that the dump has content.
    EXPECT_NE(expected.find("List File:   "), std::string::npos);
}

// The viewer on its own, shown, for its layout.
class StatisticsViewer : public ::testing::Test {
protected:
    // Show() fills the viewer with the parsed statistics, while show() is Qt's own call that makes
    // the widget visible. The fixed size and the processed events let the layout settle, so
    // heights and positions read in the tests are real ones.
    StatisticsViewer()
    {
        viewer.resize(600, 900);
        viewer.Show(ParseStaFile(bytesOf(kFixtures + "blink.sta")));
        viewer.show();
        QApplication::processEvents();
    }
    // Made before the viewer: a test run on its own has no application yet.
    QApplication &app = test::testApplication();
    TstaViewer viewer;
};

TEST_F(StatisticsViewer, SectionCollapsesToItsHeaderAndComesBackToItsHeight)
{
    StaSection &files = viewer.Section(1);
    const int before = files.height();
    // Without a height above the collapsed one, the checks after the click would prove nothing.
    ASSERT_GT(before, files.CollapsedHeight());
    EXPECT_EQ(files.Chevron().toolTip().toStdString(), "Hide Section");
    files.Chevron().click();
    QApplication::processEvents();
    EXPECT_FALSE(files.IsExpanded());
    EXPECT_EQ(files.height(), files.CollapsedHeight());
    EXPECT_EQ(files.Chevron().toolTip().toStdString(), "Show Section");

    // The splitter cannot open a collapsed section.
    QSplitter &splitter = viewer.Splitter();
    // The 200 pixels given to the section are taken from its neighbour, so the total stays the
    // same and only the section's own limit can refuse the change.
    QList<int> sizes = splitter.sizes();
    sizes[1] += 200;
    sizes[2] -= 200;
    splitter.setSizes(sizes);
    QApplication::processEvents();
    EXPECT_EQ(files.height(), files.CollapsedHeight());

    // Expanding must bring back the height from before the collapse, unaffected by the splitter
    // sizes tried in between.
    files.Chevron().click();
    QApplication::processEvents();
    EXPECT_TRUE(files.IsExpanded());
    EXPECT_EQ(files.height(), before);
    EXPECT_EQ(files.Chevron().toolTip().toStdString(), "Hide Section");
}

TEST_F(StatisticsViewer, FooterFollowsTheLinesAndStatementsColumns)
{
    QTableWidget &grid = viewer.grdFiles();
    grid.setColumnWidth(0, 120);
    grid.setColumnWidth(1, 90);
    QApplication::processEvents();
    // A label's x counts from its parent's edge but a column's position from the grid's viewport,
    // which starts inside the frame; the frame width bridges the two. The second label therefore
    // begins at origin + 120, where the first column ends.
    const int origin = grid.frameWidth();
    EXPECT_EQ(viewer.lblFilesLinesTotal().x(), origin + grid.columnViewportPosition(0));
    EXPECT_EQ(viewer.lblFilesLinesTotal().width(), 120);
    EXPECT_EQ(viewer.lblFilesStatementsTotal().x(), origin + 120);
    EXPECT_EQ(viewer.lblFilesStatementsTotal().width(), 90);
}

TEST_F(StatisticsViewer, PercentageCellsDrawASilverBarOfTheirShare)
{
    QTableWidget &grid = viewer.grdFiles();
    // One pixel of the column goes to the grid line, leaving a cell 100 pixels wide, so that a
    // percentage can be read directly as pixels.
    grid.setColumnWidth(2, 101);
    QApplication::processEvents();
    const QRect cell = grid.visualRect(grid.model()->index(1, 2)); // 22%
    // The viewport is rendered, not the whole grid, because visualRect gives viewport coordinates.
    // The white fill keeps unpainted pixels from passing as silver.
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    grid.viewport()->render(&image);
    const int y = cell.top() + cell.height() / 2 + 3; // below the centred text's baseline area
    auto silver = [&](int x) { return image.pixel(x, y) == QColor(0xC0, 0xC0, 0xC0).rgb(); };
    // Points 2 and 20 lie inside a bar that starts one pixel in and is about 22 long; 30 lies past
    // its end, and the cell's first pixel lies before its start.
    EXPECT_TRUE(silver(cell.left() + 2));
    EXPECT_TRUE(silver(cell.left() + 20));
    EXPECT_FALSE(silver(cell.left() + 30)) << "22% of 100 pixels ends near 23";
    EXPECT_FALSE(silver(cell.left())) << "a 1-pixel inset on the left";
}

} // namespace
} // namespace qvx

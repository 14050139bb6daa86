// Printing in the running IDE: an open C document printed to a PDF with line numbers, syntax
// colours and 1-inch margins, whole or its selected lines; a named snapshot text printed from
// the "Print File" dialog, or refused when there is no printer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPageSize>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/frmpreview.h"
#include "ide/documents/frmprintfile.h"
#include "ide/documents/previewprinter.h"
#include "platform/inifile.h"
#include "tests/ide/documents/print/ink.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

std::string cText(int lines)
{
    std::string text = "/* print test */\n";
    for (int k = 2; k <= lines; ++k)
        text += "int v" + std::to_string(k) + " = " + std::to_string(k) + ";\n";
    return text;
}

// The text of a PDF's pages (from..to, 1-based; 0: all), pages ended by form feeds.
std::string pdfText(const std::string &file, int from = 0, int to = 0)
{
    std::string command = "pdftotext -layout -enc UTF-8";
    if (from > 0)
        command += " -f " + std::to_string(from) + " -l " + std::to_string(to);
    // The dash sends the text to standard output, where the pipe reads it; error messages are
    // dropped, so a command that cannot run gives an empty text.
    command += " '" + file + "' - 2>/dev/null";
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, read);
    pclose(pipe);
    return text;
}

// The non-blank lines of a text, leading blanks removed and runs of blanks made one (the
// layout spaces the number column out).
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs up to and including the end of the text, so a last line without a newline is taken as
    // well. After a final newline the extra round finds an empty line and drops it.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // The form feed that ends a page stands in front of the next page's first line, so it is
        // stripped with the blanks.
        const size_t first = line.find_first_not_of(" \f\r");
        if (first != std::string::npos) {
            std::string squeezed;
            // A blank is dropped when the character kept before it is a blank too, so a number and
            // its text end up one blank apart.
            for (const char ch : line.substr(first))
                if (ch != ' ' || squeezed.empty() || squeezed.back() != ' ')
                    squeezed += ch;
            lines.push_back(squeezed);
        }
        start = end + 1;
    }
    return lines;
}

// The tests read their PDFs with separate programs, and skip where the program cannot be run.
bool havePdfToText()
{
    return std::system("pdftotext -v >/dev/null 2>&1") == 0;
}

bool havePdfToPpm()
{
    return std::system("pdftoppm -v >/dev/null 2>&1") == 0;
}

// Page 1 of a PDF drawn in grey at a few dots per inch, as an independent renderer sees it.
QImage firstPageImage(const std::string &file, int dotsPerInch)
{
    const std::string base = file + ".page1";
    const std::string command = "pdftoppm -gray -singlefile -f 1 -l 1 -r " +
                                std::to_string(dotsPerInch) + " '" + file + "' '" + base +
                                "' 2>/dev/null";
    // A failed run gives a null image, on which inkOf finds no ink.
    if (std::system(command.c_str()) != 0)
        return {};
    // pdftoppm adds .pgm to the given name for a grey image.
    return QImage(QString::fromStdString(base + ".pgm"));
}

class PrintHost : public ::testing::Test {
protected:
    PrintHost()
    {
        // The settings and the project files are put in place before the host starts.
        host.world.writeSettings("first-run.ini");
        test::makeTree(host.world.project, {"long.c=" + cText(130), "snap.txt=SNAPSHOT 1\n"});
        host.start();
        pdf = host.world.project + "out.pdf";
        QPrinter &printer = ApplicationPrinter();
        // A PDF file takes the place of a printer: with an output file name set, the jobs can run
        // and the result can be read back.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        // Print jobs are made through this factory, so the fixture can listen to the status
        // messages of runs started inside the IDE.
        PrintJobFactory() = [this] {
            auto job = std::make_unique<TPreviewPrinter>();
            job->OnStatus = [this](const std::string &message, int, TPrintStatus) {
                reports.push_back(message);
            };
            return job;
        };
    }
    // The printer outlives the fixture, so the file name set above is taken off again.
    ~PrintHost() override { ApplicationPrinter().setOutputFileName({}); }

    TeditorFileMemo &open(const std::string &name) { return host.openText(name); }

    // Made before the host and destroyed after it, so the scripted dialogs are there while the
    // host starts and closes.
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
    std::string pdf;
    std::vector<std::string> reports;
};

TPrintSettings numberedColours()
{
    TPrintSettings settings;
    settings.LineNumbers = true;
    settings.SyntaxPrint = true;
    settings.PrintColors = true;
    settings.Left = settings.Top = settings.Bottom = settings.Right = 1.0f;
    return settings;
}

TEST_F(PrintHost, ACDocumentPrintsNumberedPagesWithItsTitle)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    TeditorFileMemo &document = open("long.c");
    IEditorPrint &print = document;
    // With false the job prints at once; true opens the preview first.
    print.PrintText(numberedColours(), false);

    const std::string all = pdfText(pdf);
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    const auto pages = static_cast<int>(std::count(all.begin(), all.end(), '\f'));
    ASSERT_EQ(pages, 3); // 130 lines of about 54 a page at 1-inch margins
    std::vector<std::string> expected;
    for (int page = 1; page <= pages; ++page)
        expected.push_back("Paginating page " + std::to_string(page));
    expected.push_back("Pagination Complete");
    for (int page = 1; page <= pages; ++page)
        expected.push_back("Printing page " + std::to_string(page));
    expected.push_back("Print Job Complete");
    EXPECT_EQ(reports, expected);

    const auto first = linesOf(pdfText(pdf, 1, 1));
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[0], document.FileName);
    EXPECT_EQ(first[1], "1: /* print test */");
    EXPECT_EQ(first[2], "2: int v2 = 2;");
    EXPECT_EQ(first[3], "3: int v3 = 3;");
    const auto last = linesOf(pdfText(pdf, 3, 3));
    ASSERT_GE(last.size(), 2u);
    // Searched for and not taken from the end, since the page number is printed on the page as
    // well.
    EXPECT_NE(std::find(last.begin(), last.end(), "130: int v130 = 130;"), last.end());
}

TEST_F(PrintHost, SelectedLinesKeepTheirNumbers)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    TeditorFileMemo &document = open("long.c");
    document.SelectRange(99, 101, 0, 4); // lines 100 to 102
    TPrintSettings settings = numberedColours();
    settings.PrintSelection = true;
    document.PrintText(settings, false);
    const auto lines = linesOf(pdfText(pdf));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "100: int v100 = 100;");
    EXPECT_EQ(lines[2], "101: int v101 = 101;");
    EXPECT_EQ(lines[3], "102: int v102 = 102;");
    EXPECT_EQ(lines.size(), 5u); // title, three lines, page number
}

TEST_F(PrintHost, MarginsThatLeaveNoRoomPrintOneLineAPage)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    test::makeTree(host.world.project, {"three.c=a;\nb;\nc;\n"});
    TeditorFileMemo &document = open("three.c");
    TPrintSettings settings = numberedColours();
    // 6 + 6 is 12 inches, so the space left for text is below zero. A page still takes one line,
    // so the three lines make three pages and the printing ends.
    settings.Top = settings.Bottom = 6.0f; // more than the page
    document.PrintText(settings, false);
    const std::string all = pdfText(pdf);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\f'), 3);
}

TEST_F(PrintHost, APreviewShowsThePagesAndPrintsThemFromItsPrintButton)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    TeditorFileMemo &document = open("long.c");
    bool previewed = false;
    // PrintText does not return while the preview is open, so the steps are queued beforehand and
    // run from the preview's event loop.
    QTimer::singleShot(0, [&previewed] {
        auto *form = qobject_cast<TPreviewForm *>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no preview window";
            return;
        }
        previewed = true;
        EXPECT_EQ(form->PageLabel().text().toStdString(), "Page 1 of 3");
        EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
        // The system print dialog, confirmed as it comes.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no print dialog";
                return;
            }
            dialog->accept();
        });
        // Blocks in its turn until the system dialog is answered, which is why the answer is
        // queued before this click.
        form->PrintButton().click();
        // Ends the preview, which lets PrintText return.
        form->CloseButton().click();
    });
    document.PrintText(numberedColours(), true);
    // Without this the test could pass with the steps not run at all.
    EXPECT_TRUE(previewed);
    const std::string all = pdfText(pdf);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\f'), 3);
    const auto first = linesOf(pdfText(pdf, 1, 1));
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[1], "1: /* print test */");
}

TEST_F(PrintHost, PrintingFromThePreviewGivesThePageThatPrintingAtOnceGives)
{
    if (!havePdfToPpm())
        GTEST_SKIP() << "pdftoppm is not installed";
    // The screen layout is a Letter page, so the direct print has to use the same size to be
    // comparable.
    ApplicationPrinter().setPageSize(QPageSize(QPageSize::Letter));
    TeditorFileMemo &document = open("long.c");
    document.PrintText(numberedColours(), false);
    const QRect direct = test::inkOf(firstPageImage(pdf, 30));

    // No printer while the preview lays the pages out (the screen measures them); a PDF file
    // is chosen when printing from it.
    const std::string fromPreview = host.world.project + "preview.pdf";
    ApplicationPrinter().setOutputFileName({});
    QTimer::singleShot(0, [&fromPreview] {
        auto *form = qobject_cast<TPreviewForm *>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no preview window";
            return;
        }
        // Set once the preview is up, so the pages are already laid out by the screen's measure
        // and get scaled when printed.
        ApplicationPrinter().setOutputFileName(QString::fromStdString(fromPreview));
        QTimer::singleShot(0, [] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
            else
                ADD_FAILURE() << "no print dialog";
        });
        form->PrintButton().click();
        form->CloseButton().click();
    });
    document.PrintText(numberedColours(), true);
    const QRect previewed = test::inkOf(firstPageImage(fromPreview, 30));

    // The screen measures text a little differently, so the far edges may move a little.
    ASSERT_FALSE(direct.isEmpty());
    // At 30 dots per inch one pixel is a thirtieth of an inch. The far edges may differ by a
    // twentieth of the ink's size, which is 10 pixels for a width of 200.
    EXPECT_NEAR(previewed.left(), direct.left(), 1);
    EXPECT_NEAR(previewed.top(), direct.top(), 1);
    EXPECT_NEAR(previewed.right(), direct.right(), direct.width() / 20);
    EXPECT_NEAR(previewed.bottom(), direct.bottom(), direct.height() / 20);
}

// Answers the "Print File" dialog once it is up.
void answerPrintDialog(bool ok)
{
    // The dialog is modal, so this has to be called before the function that shows it; the answer
    // waits for the dialog's event loop.
    QTimer::singleShot(0, [ok] {
        auto *dialog = qobject_cast<TFPrintFile *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no print dialog";
            return;
        }
        EXPECT_TRUE(dialog->PreviewButton().isEnabled());
        dialog->LineNumbers().setChecked(true);
        (ok ? dialog->OkButton() : dialog->CancelButton()).click();
    });
}

TEST_F(PrintHost, ASnapshotTextPrintsFromThePrintFileDialog)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    answerPrintDialog(true);
    ShowPrintFileDialog(host.world.project + "snap.txt", "Snapshot", 0);
    const auto lines = linesOf(pdfText(pdf));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Snapshot");
    EXPECT_EQ(lines[1], "1: SNAPSHOT 1");
    // The choices were stored like any other use of the dialog.
    EXPECT_TRUE(IniFile(GetIniFileName()).ReadBool("Printer", "Print-Line-no", false));

    // The first print's file is removed, so that a file found afterwards would have to come from
    // the cancelled dialog.
    fs::remove(pdf);
    answerPrintDialog(false);
    ShowPrintFileDialog(host.world.project + "snap.txt", "", 0);
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PrintHost, WithoutAPrinterTheSnapshotIsRefused)
{
    ApplicationPrinter().setOutputFileName({});
    // Clearing the file name puts QPrinter back to its native format. Setting PDF again gives a
    // printer with nowhere to print, even on a machine that has a real one.
    ApplicationPrinter().setOutputFormat(QPrinter::PdfFormat);
    answers.expectError("ZDW can not attach to printer");
    answerPrintDialog(true);
    ShowPrintFileDialog(host.world.project + "snap.txt", "Snapshot", 0);
    // No report means the refusal came before the first page was laid out.
    EXPECT_TRUE(reports.empty());
}

TEST_F(PrintHost, AMissingSnapshotFileIsReportedAndNothingPrinted)
{
    answers.expectError("missing.txt");
    answerPrintDialog(true);
    ShowPrintFileDialog(host.world.project + "missing.txt", "", 0);
    EXPECT_TRUE(reports.empty());
    // Nothing was printed earlier in this test, so a file here would mean that a job had been
    // started in spite of the error.
    EXPECT_FALSE(fs::exists(pdf));
}

} // namespace
} // namespace qvx

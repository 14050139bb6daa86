// The "Format Source Code" dialog: its initial states, the golden source formatted through it
// as one undo step, and a document closed while the dialog is open.
#include "ide/documents/formatsourcecode.h"

#include <filesystem>
#include <string>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(QVX_TEST_SOURCE_DIR) / ".." / "core" / "format" / "golden";

// Brings a golden file into the form GetText() gives: CRLF between lines and no line break at the
// end. For example "a\nb\n" becomes "a\r\nb". CRs already present are dropped first, so a CRLF
// file gives the same result, and of several final line breaks one is removed.
std::string asText(const std::string &bytes)
{
    std::string text;
    for (const char ch : bytes) {
        if (ch != '\r')
            text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    return text;
}

class FormatDialog : public ScratchTest {
protected:
    FormatDialog() { testApplication(); }
    // Works on a copy in the scratch folder, so no test can change the golden source. The caller
    // owns the document and must let go of it before the fixture's window goes.
    std::unique_ptr<TEditorFileMemoText> openDriver()
    {
        fs::copy_file(kGolden / "driver.c", scratch / "driver.c");
        auto document = window.document(scratch.dir() + "driver.c");
        document->Activate();
        return document;
    }
    MemoWindow window;
};

TEST_F(FormatDialog, InitialStatesFollowTheSelectionAndTheTrailBrace)
{
    auto document = openDriver();
    for (const bool selected : {false, true}) {
        if (selected)
            document->SelectRange(2, 4, 0, 1);
        // A new dialog is made in each round because the state of its selection box is decided
        // when it is created.
        Tfsource dialog(*document);
        EXPECT_EQ(dialog.FormatSelection->isEnabled(), selected);
        EXPECT_EQ(dialog.FormatSelection->isChecked(), selected);
        EXPECT_TRUE(dialog.testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(dialog.isModal());
        EXPECT_FALSE(dialog.space_brace->isEnabled());
        dialog.space_brace->setChecked(true);
        // The box is ticked but disabled here, and Options() must not report it. It counts once
        // format_brace is ticked too.
        EXPECT_FALSE(dialog.Options().bracesSpaced());
        dialog.format_brace->setChecked(true);
        EXPECT_TRUE(dialog.space_brace->isEnabled());
        EXPECT_TRUE(dialog.Options().bracesSpaced());
        // This dialog lives on the stack, so Qt must not delete it when it closes.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    }
}

TEST_F(FormatDialog, FormatsTheGoldenSourceAsOneUndoStepAndCloses)
{
    auto document = openDriver();
    const std::string original = document->GetText();
    // Allocated with new because the dialog deletes itself on closing. The QPointer turns null at
    // that moment, which is how the test sees it.
    QPointer<Tfsource> dialog = new Tfsource(*document);
    dialog->show();
    dialog->BitBtn1->click();
    // Deferred deletion waits for an event loop, and none runs here, so the pending deletions are
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(document->GetText(), asText(readFile(kGolden / "driver.default.out")));
    EXPECT_TRUE(document->IsModified());
    // A single Undo has to bring back the whole source, however many lines were formatted.
    document->Undo();
    EXPECT_EQ(document->GetText(), original);
}

TEST_F(FormatDialog, ClosingTheDocumentDisablesFormat)
{
    auto document = openDriver();
    Tfsource dialog(*document);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(dialog.BitBtn1->isEnabled());
    // The document goes while the dialog that was built on it stays open, so the dialog has to
    // notice this itself.
    document.reset();
    EXPECT_FALSE(dialog.BitBtn1->isEnabled());
    // Called directly because click() on a disabled button would never reach the handler.
    dialog.BitBtn1Click(); // does nothing
}

} // namespace
} // namespace qvx::test

// Every dialog with a "?" help button, laid out at its own size: the button shows and lies over
// none of the dialog's controls.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <QDialog>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/build/gendoc.h"
#include "ide/build/projectoptionsdialog.h"
#include "ide/build/zdwfuse.h"
#include "ide/build/zdwgcal.h"
#include "ide/build/zdwints.h"
#include "ide/build/zdwpdf.h"
#include "ide/build/zdwprgm.h"
#include "ide/documents/frmeditorproperties.h"
#include "ide/documents/frmprintfile.h"
#include "ide/documents/zdwdasm.h"
#include "ide/documents/zdwfcd.h"
#include "ide/documents/zdwfif.h"
#include "ide/shell/navigator/zdwgetdocdesc.h"
#include "ide/shell/seldesktop.h"
#include "ide/shell/zdwfileass.h"
#include "ide/shell/zdwsupport.h"
#include "tests/common/zdwinc/projecttree.h"
#include "tests/ide/build/harness/harnesshost.h"
#include "tests/support/overlap.h"
#include "tests/support/qtapp.h"
#include "ui/core/helphandler.h"

namespace qvx {
namespace {

// Builds each dialog that has a "?" button, shows it at the size its layout asks for and fails if
// the button is hidden or lies over another control. The stubs at the top give the Find in Files
// dialog hosts that find nothing and answer with empty values. A table pairs each dialog's name
// with a function that makes it, and the test's loop passes the results one at a time to
// expectClear.
class NoFindHost final : public FindInFilesHost {
public:
    void ClearFindResults() override {}
    void AddFindResult(const std::string &, const std::string &) override {}
    int FindResultCount() override { return 0; }
    void ShowFindResults() override {}
    std::string ProjectDir() override { return {}; }
    std::string ProjectBaseName() override { return {}; }
    std::string IncludePath() override { return {}; }
    QWidget *CentreOn() override { return nullptr; }
};

class NoEditorSearch final : public ActiveEditorSearch {
public:
    bool FindInActiveEditor(const std::string &, bool, int) override { return false; }
    void FindAllInActiveEditor(const std::string &, bool, int) override {}
};

// Adds to the project tree the objects that some dialogs need to be built. As fixture members they
// are destroyed after the test body, and so outlive the dialogs made in it.
class HelpButtons : public test::ProjectTree {
protected:
    void SetUp() override
    {
        ProjectTree::SetUp();
        test::testApplication();
        // The name is base() plus ".sym", so the project whose base name two of the dialogs
        // receive has a symbol file naming a processor.
        write("p/proj.sym", test::crlf("Compiler Settings:\n    Processor:      PIC18F4520\n"));
    }

    // The dialog shown at the size its layout gives it; what its "?" button lies over.
    static void expectClear(QDialog &dialog)
    {
        const auto buttons = dialog.findChildren<QToolButton *>();
        // The button is recognised by its text alone; the first tool button showing "?" is taken.
        const auto help = std::find_if(buttons.begin(), buttons.end(), [](QToolButton *button) {
            return button->text() == QStringLiteral("?");
        });
        // Must come before help is dereferenced. As a fatal failure it leaves this function but
        // not the caller's loop, so the remaining dialogs are still checked.
        ASSERT_NE(help, buttons.end());
        // Overlap can be judged only on final geometry, so the dialog takes its layout's size, is
        // shown, and is exposed before anything is measured.
        dialog.adjustSize();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // isVisible is also false when a parent is hidden, so a button on a page not showing would
        // fail here.
        EXPECT_TRUE((*help)->isVisible());
        const QStringList under = test::controlsUnder(**help, dialog);
        EXPECT_TRUE(under.isEmpty()) << under.join(", ").toStdString();
        dialog.hide();
    }

    std::string base() const { return path("p/proj"); }
    std::string settings() const { return path("settings.ini"); }

    // Help requests made while a test runs end in this empty handler.
    ScopedHelpHandler help{[](int) {}};
    test::HarnessHost host;
    ActionToolHost toolHost;
    // Built from toolHost, so it has to be declared after it.
    UserTools tools{toolHost};
};

TEST_F(HelpButtons, NoDialogsHelpButtonCoversAControl)
{
    // Holds functions and not dialogs, so a dialog is created only when its turn comes. Those that
    // need the project or settings paths capture the fixture.
    const std::pair<const char *, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"File Associations", [] { return std::make_unique<TFzdwfileass>(); }},
        {"Technical Support", [] { return std::make_unique<Tfzdwsupport>(SupportContext{}); }},
        {"Document Description", [] { return std::make_unique<Tfzdwgetdocdesc>(); }},
        {"Select Desktop",
         [] {
             return std::make_unique<TFrmSelDesktop>(std::vector<std::string>{"One", "Two"}, true,
                                                     0, "", "Save Desktop", nullptr);
         }},
        {"User Defined Tools", [this] { return std::make_unique<Tfzdwprgm>(tools); }},
        {"Data Sheet", [this] { return std::make_unique<Tfzdwpdf>(base(), kAllCompilers); }},
        {"Calibration", [this] { return std::make_unique<Tfzdwgcal>(base(), kAllCompilers); }},
        {"Fuse Review", [] { return std::make_unique<Tfzdwfuse>(); }},
        {"Valid Interrupts", [] { return std::make_unique<Tfzdwints>(); }},
        {"Generate Documentation", [] { return std::make_unique<Tfzdwgendoc>(); }},
        {"Project Options",
         [this] {
             return std::make_unique<Tfzdwinc>(ProjectNames{dir() + "p/", "proj", "", ""}, 0,
                                               kAllCompilers, host);
         }},
        {"Print File", [this] { return std::make_unique<TFPrintFile>(settings()); }},
        {"Find in Files",
         [this] {
             // Both stubs are handed over as unique_ptr, so the dialog owns them.
             return std::make_unique<Tfzdwfif>(std::make_unique<NoFindHost>(),
                                               std::make_unique<NoEditorSearch>(), settings());
         }},
        {"Disassembly", [] { return std::make_unique<Tfzdwdasm>(); }},
        {"Editor Properties", [this] { return std::make_unique<TFrmEditorProperties>(settings()); }},
        {"Compare Files", [] { return std::make_unique<Tfzdwfcd>(); }},
    };
    for (const auto &[name, make] : dialogs) {
        // Adds the dialog's name to failures reported inside expectClear, which does not know
        // which dialog it was given.
        SCOPED_TRACE(name);
        // Freed at the end of each pass, so no earlier dialog is still there when the next is
        // shown.
        std::unique_ptr<QDialog> dialog = make();
        expectClear(*dialog);
    }
}

} // namespace
} // namespace qvx

// The capability matrix: which interfaces each document class answers. Each class adds its row
// when it lands; a row lists exactly the interfaces the class offers, so a missing one and one
// too many both show.
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "ide/documents/codefoldingeditor.h"
#include "ide/documents/core/memo/breakpointeditor.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ide/documents/core/compare/filecomparedocument.h"
#include "ide/documents/editorfilesrc.h"
#include "ide/documents/hexfiledocument.h"
#include "tests/support/qtapp.h"
#include "ide/documents/viewerdocuments.h"

namespace qvx {
namespace {

// One column of the matrix. The interface type survives only inside offeredBy, so columns for
// unrelated interfaces fit in one array.
struct Capability {
    std::string_view name;
    std::string_view identifier;
    bool (*offeredBy)(TeditorfileBase *document);
};

// The lambda captures nothing and so converts to a plain function pointer; Interface is fixed at
// compile time for both the identifier and the query.
template <class Interface>
Capability capability(std::string_view name)
{
    return {name, Interface::Identifier,
            [](TeditorfileBase *document) { return Supports<Interface>(document) != nullptr; }};
}

// The matrix asks only about the 22 interfaces listed here. A new interface needs an entry in this
// table as well as in the rows of the classes that offer it, with the same spelling in both.
const Capability kCapabilities[] = {
    capability<IEditorFile>("IEditorFile"),
    capability<IEditorMouseText>("IEditorMouseText"),
    capability<IEditorUndo>("IEditorUndo"),
    capability<IEditorKeywordHelp>("IEditorKeywordHelp"),
    capability<IEditorClipboard>("IEditorClipboard"),
    capability<IEditorCaret>("IEditorCaret"),
    capability<IEditorSelectRange>("IEditorSelectRange"),
    capability<IEditorBraceMatch>("IEditorBraceMatch"),
    capability<IEditorEncrypt>("IEditorEncrypt"),
    capability<IEditorPrint>("IEditorPrint"),
    capability<IEditorSave>("IEditorSave"),
    capability<IEditorFind>("IEditorFind"),
    capability<IEditorFindAll>("IEditorFindAll"),
    capability<IEditorBookmarks>("IEditorBookmarks"),
    capability<IEditorSelection>("IEditorSelection"),
    capability<IEditorIndent>("IEditorIndent"),
    capability<IEditorFormat>("IEditorFormat"),
    capability<IEditorDebugMarks>("IEditorDebugMarks"),
    capability<IEditorFolding>("IEditorFolding"),
    capability<IEditorCommentToggle>("IEditorCommentToggle"),
    capability<IEditorAutoBrace>("IEditorAutoBrace"),
    capability<IEditorSpellCheck>("IEditorSpellCheck"),
};

// Offers every interface that extends another, and nothing else of its own: the interfaces it
// extends must answer through it.
class Extensions final : public TeditorfileBase,
                         public IEditorSelectRange,
                         public IEditorFindAll,
                         public IEditorIndent,
                         public IEditorCommentToggle {
public:
    // The class names four interfaces, yet its row in kClasses expects nine: those four,
    // IEditorFile from the base, and IEditorCaret, IEditorFind, IEditorSelection and
    // IEditorFormat, which are reached through the four.
    Extensions() : TeditorfileBase({}) {}
    // The bodies from here on only make the class concrete. The tests ask which interfaces answer
    // and call none of these methods.
    void GotoLine(int) override {}
    void SetCaretPos(int, int) override {}
    int GetCaretCol() override { return 0; }
    int GetCaretLine() override { return 0; }
    int GetCaretTextCol() override { return 0; }
    std::string GetFileNameAtCaret() override { return {}; }
    void CaretMoved() override {}
    void SelectRange(int, int, int, int) override {}
    bool FindText(std::string_view, int, bool) override { return false; }
    void ShowFindDialog() override {}
    void FindNext() override {}
    void ShowReplaceDialog() override {}
    bool SearchAll(std::string_view, int, bool, TSearchAllCallback, void *) override
    {
        return false;
    }
    bool HasSelection() override { return false; }
    void SelectAll() override {}
    void IndentSelection() override {}
    void UnindentSelection() override {}
    void FormatSource() override {}
    void ToggleComment() override {}
};

// One row of the matrix. It holds a factory instead of a finished document, so nothing is
// constructed until the test runs and a row can set up Qt first.
struct ClassRow {
    const char *className;
    std::function<std::unique_ptr<TeditorfileBase>()> make;
    // The views point at string literals, which live as long as the program, and the set compares
    // them by their text.
    std::set<std::string_view> offers;
};

// The text documents' interfaces.
const std::set<std::string_view> kMemoOffers = {
    "IEditorFile",      "IEditorMouseText",   "IEditorUndo",        "IEditorClipboard",
    "IEditorCaret",     "IEditorSelectRange", "IEditorSelection",   "IEditorBookmarks",
    "IEditorPrint",     "IEditorSave",        "IEditorFind",        "IEditorFindAll",
    "IEditorKeywordHelp", "IEditorBraceMatch", "IEditorIndent",     "IEditorFormat",
    "IEditorEncrypt"};

// Each of these three helpers copies the smaller set and adds to it: 17 text interfaces become 18
// here, 19 with folding and 22 for the C source document, which is the whole of kCapabilities.
std::set<std::string_view> withDebugMarks()
{
    std::set<std::string_view> offers = kMemoOffers;
    offers.insert("IEditorDebugMarks");
    return offers;
}

std::set<std::string_view> withFolding()
{
    std::set<std::string_view> offers = withDebugMarks();
    offers.insert("IEditorFolding");
    return offers;
}

std::set<std::string_view> cSourceOffers()
{
    std::set<std::string_view> offers = withFolding();
    offers.insert({"IEditorCommentToggle", "IEditorAutoBrace", "IEditorSpellCheck"});
    return offers;
}

// The sets are computed while this array is initialised, before main runs. kMemoOffers must stay
// defined above it, since objects in one source file are initialised in the order they are
// written.
const ClassRow kClasses[] = {
    {"TeditorfileBase", [] { return std::make_unique<TeditorfileBase>(TCompilerIdEvent{}); },
     {"IEditorFile"}},
    {"extensions of the interfaces", [] { return std::make_unique<Extensions>(); },
     {"IEditorFile", "IEditorCaret", "IEditorSelectRange", "IEditorFind", "IEditorFindAll",
      "IEditorSelection", "IEditorIndent", "IEditorFormat", "IEditorCommentToggle"}},
    {"TEditorFileHex",
     [] {
         // Qt aborts when a widget is constructed without an application object, so this call has
         // to precede Create.
         test::testApplication(); // its memory grid is a widget
         return EditorFileHexClass()->Create({});
     },
     {"IEditorFile", "IEditorSave"}},
    {"TSTAfileHelper", [] { return STAfileHelperClass()->Create({}); }, {"IEditorFile"}},
    {"TEditorFileMemoText", [] { return EditorFileMemoTextClass()->Create({}); }, kMemoOffers},
    {"TeditorFileMemoBinary", [] { return EditorFileMemoBinaryClass()->Create({}); },
     kMemoOffers},
    {"TTreFileHelper", [] { return TreFileHelperClass()->Create({}); }, {"IEditorFile"}},
    {"TBreakpointEditor", [] { return BreakpointEditorClass()->Create({}); }, withDebugMarks()},
    {"TcodefoldingEditor",
     [] {
         test::testApplication(); // its fold timer is a Qt timer
         return CodefoldingEditorClass()->Create({});
     },
     withFolding()},
    {"TeditorFileSrc",
     [] {
         test::testApplication();
         return EditorFileSrcClass()->Create({});
     },
     cSourceOffers()},
    {"TeditorFilememoFileCompare", [] { return EditorFilememoFileCompareClass()->Create({}); },
     kMemoOffers},
};

// Compares all 11 rows with all 22 capabilities. For TEditorFileHex, two queries must succeed and
// the other twenty must return null.
TEST(CapabilityMatrix, EachClassOffersExactlyItsInterfaces)
{
    for (const ClassRow &row : kClasses) {
        // One document serves every query of its row and is destroyed before the next row makes
        // its own.
        const auto document = row.make();
        for (const Capability &capability : kCapabilities) {
            // Both sides are plain truth values, so an interface missing from the class and one
            // missing from the row fail alike. EXPECT lets the loop go on, and one run reports
            // every wrong pair.
            EXPECT_EQ(capability.offeredBy(document.get()), row.offers.count(capability.name) > 0)
                << row.className << " x " << capability.name;
        }
    }
}

// Checks that asking for the base interface leads to the same object as asking for the extending
// one, and that a null document yields null.
TEST(CapabilityMatrix, AnExtensionAnswersForTheInterfaceItExtendsWithTheSameDocument)
{
    Extensions document;
    TeditorfileBase *base = &document;
    auto *selectRange = Supports<IEditorSelectRange>(base);
    auto *caret = Supports<IEditorCaret>(base);
    // Must stop the test on failure: casting a null pointer gives null again, so the comparison
    // below would pass if both queries had found nothing.
    ASSERT_NE(selectRange, nullptr);
    // With several base classes, each interface has its own address inside the document. The cast
    // moves from the IEditorSelectRange part to the IEditorCaret part it contains, and Supports
    // must return exactly that address.
    EXPECT_EQ(static_cast<IEditorCaret *>(selectRange), caret);
    EXPECT_EQ(Supports<IEditorCaret>(static_cast<TeditorfileBase *>(nullptr)), nullptr);
}

// Two interfaces sharing an identifier could not be told apart by it, so the form and the
// uniqueness of each one are checked.
TEST(CapabilityMatrix, IdentifiersAreDistinctGuids)
{
    // Braces, upper-case hexadecimal digits and groups of 8, 4, 4, 4 and 12, which makes 38
    // characters. A lower-case digit fails.
    const std::regex guid("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    // Seeded with an identifier that has no entry in kCapabilities, so a clash with that one shows
    // too.
    std::set<std::string_view> seen{IactiveHelpers::Identifier};
    for (const Capability &capability : kCapabilities) {
        // The pattern must cover the whole identifier. It is passed as an iterator pair because
        // std::regex_match has no overload for string_view.
        EXPECT_TRUE(std::regex_match(capability.identifier.begin(), capability.identifier.end(),
                                     guid))
            << capability.name << " " << capability.identifier;
        // insert reports false in second when an equal text is already in the set, so the later of
        // two equal entries is the one named in the failure.
        EXPECT_TRUE(seen.insert(capability.identifier).second)
            << capability.name << " shares " << capability.identifier;
    }
}

} // namespace
} // namespace qvx

// File associations over the registry store: the extension table, the helpers, the rows the
// dialog builds from what the store holds, and what Apply writes for each choice.
#include "common/fileassoc/fileassoc.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;
// The current user's Explorer key for the extension C; a program chosen there is kept apart from
// the class key.
constexpr const char *kUserChoice =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.c";

// Puts an entry on one line, marker first, so that whole tables compare as text: HEX becomes ";HEX
// output icd".
std::string describe(const ExtensionEntry &entry)
{
    return std::string(1, entry.Marker) + entry.Extension + (entry.IsSource ? " source" : " output") +
           (entry.OffersDebugger ? " icd" : "");
}

TEST(ExtensionTable, ThirteenRowsWithTheirMarkers)
{
    std::vector<std::string> rows;
    for (const ExtensionEntry &entry : ExtensionTable())
        rows.push_back(describe(entry));
    // The marker goes with the kind of row: '.' stands before sources, ':' before outputs without
    // the debugger, and ';' or '/' before outputs that offer it.
    const std::vector<std::string> expected{
        ".C source",      ".H source",      ".PJT source",    ":LST output",    ":SYM output",
        ":STA output",    ":TRE output",    ";HEX output icd", "/COF output icd", "/COD output icd",
        ".RTF source",    ".RVF source",    ".DGR source"};
    EXPECT_EQ(rows, expected);
}

TEST(ExtensionTable, DigitsBelongToTheExtensionAndLeadingTextIsDropped)
{
    std::vector<std::string> rows;
    // "XY" stands before the first marker and is dropped; "C18" then runs up to the ';', which is
    // the marker of "H2".
    for (const ExtensionEntry &entry : ParseExtensionTable("XY.C18;H2"))
        rows.push_back(describe(entry));
    EXPECT_EQ(rows, (std::vector<std::string>{".C18 source", ";H2 output icd"}));
}

struct TextCase {
    const char *input;
    const char *expected;
};

TEST(AssociationHelpers, CommandProgram)
{
    // A quoted program ends at the closing quote, or at the end of the text if there is none; an
    // unquoted one ends at the first blank. A single character gives no program, two characters
    // do.
    const TextCase cases[] = {
        {"\"/a b/x\" %1", "/a b/x"}, {"notepad.exe %1", "notepad.exe"}, {"x", ""},
        {"ab", "ab"},                {"", ""},                          {"\"/open/end", "/open/end"},
        {"\"\" %1", ""},
    };
    for (const TextCase &row : cases)
        EXPECT_EQ(CommandProgram(row.input), row.expected) << row.input;
}

TEST(AssociationHelpers, ExtensionDots)
{
    // The extension starts at the first dot, not the last, so "a.b.c" gives ".b.c". Text without a
    // dot gets one in front, and the case of the letters is kept.
    const TextCase ensured[] = {
        {"c", ".c"}, {".c", ".c"}, {"a.b.c", ".b.c"}, {".bashrc", ".bashrc"}, {"HEX", ".HEX"},
    };
    for (const TextCase &row : ensured)
        EXPECT_EQ(EnsureExtensionDot(row.input), row.expected) << row.input;
    // Only one leading dot is taken off, so "..c" keeps its second one.
    const TextCase stripped[] = {{".c", "c"}, {"c", "c"}, {"..c", ".c"}, {"", ""}};
    for (const TextCase &row : stripped)
        EXPECT_EQ(StripExtensionDot(row.input), row.expected) << row.input;
}

class Associations : public test::ScratchTest {
protected:
    void SetUp() override { SetInstallDirForTesting(scratch.dir() + "qvx/"); }
    // The install folder is a setting of the whole process and must not reach the next test.
    void TearDown() override { SetInstallDirForTesting(""); }

    // ".c" a foreign program's, ".hex" the debugger's, ".h" an old IDE ProgID, ".lst" only a
    // former association with a quoted program path, ".sym" the debugger's on a row without it.
    void seed()
    {
        // These keys are in lower case and the table's extensions in upper case, so the tests that
        // seed the store also depend on key names matching without regard to case.
        store.WriteString(kClasses, ".c", "", "txtfile");
        store.WriteString(kClasses, ".hex", "", "QVX.OFile");
        store.WriteString(kClasses, ".h", "", "QVX.ZDW.X");
        store.WriteString(kClasses, ".lst", "OldAssociation", "\"/opt/my tools/lister\" \"%1\"");
        store.WriteString(kClasses, ".sym", "", "QVX.OFile");
    }

    // Builds the row from what the store holds at the time of the call. A row fetched before an
    // ApplyChoice keeps showing the earlier state, so tests fetch it again after a change.
    TFileAssocRow row(const char *extension)
    {
        for (const ExtensionEntry &entry : ExtensionTable()) {
            if (entry.Extension == extension)
                return BuildFileAssocRow(store, entry);
        }
        ADD_FAILURE() << extension << " is not in the table";
        return {};
    }

    std::string value(const char *key, const char *name = "")
    {
        // The default tells a missing value from an empty one, which matters because choosing
        // "none" leaves an empty value behind.
        return store.ReadString(kClasses, key, name, "<missing>");
    }

    Registry store{(scratch / "registry.ini").string()};
};

struct RowCase {
    const char *extension;
    std::vector<std::string> items;
    // This and the next two are positions in items; for the debugger and old items -1 means that
    // the row does not offer them.
    int selected;
    int debuggerItem;
    int oldItem;
};

TEST_F(Associations, RowsOfferAndSelectWhatTheStoreHolds)
{
    seed();
    // A foreign program, as for C, gets an item of its own and is selected. The old IDE ProgID of
    // H counts neither as the IDE nor as foreign, so "none" is selected. LST has only a former
    // association: its path is cut down to "lister" and offered, but not selected. SYM holds the
    // debugger's ProgID on a row without a debugger item, and the IDE is selected instead.
    const RowCase cases[] = {
        {"C", {"ZDW   ", "txtfile   ", "none"}, 1, -1, 1},
        {"HEX", {"ZDW   ", "ICD   ", "none"}, 1, 1, -1},
        {"H", {"ZDW   ", "none"}, 1, -1, -1},
        {"LST", {"ZDW   ", "lister   ", "none"}, 2, -1, 1},
        {"COD", {"ZDW   ", "ICD   ", "none"}, 2, 1, -1},
        {"SYM", {"ZDW   ", "none"}, 0, -1, -1},
    };
    for (const RowCase &expected : cases) {
        SCOPED_TRACE(expected.extension);
        const TFileAssocRow built = row(expected.extension);
        EXPECT_EQ(built.Items, expected.items);
        EXPECT_EQ(built.InitialChoice, expected.selected);
        EXPECT_EQ(built.DebuggerItem, expected.debuggerItem);
        EXPECT_EQ(built.OldItem, expected.oldItem);
        // "none" closes the list whatever stands before it, so its position follows from the size.
        EXPECT_EQ(built.NoneItem, static_cast<int>(expected.items.size()) - 1);
    }
}

TEST_F(Associations, ApplyDecisionForEachChoice)
{
    // ".cod" with a former association: ZDW, ICD, old, none; "none" selected at first.
    store.WriteString(kClasses, ".cod", "OldAssociation", "codview");
    const TFileAssocRow cod = row("COD");
    // Must be an ASSERT: the choices below are positions that mean something only in a row of
    // four.
    ASSERT_EQ(cod.Items.size(), 4u);
    EXPECT_EQ(ApplyDecision(cod, 0), AssocAction::Ide);
    EXPECT_EQ(ApplyDecision(cod, 1), AssocAction::Debugger);
    EXPECT_EQ(ApplyDecision(cod, 2), AssocAction::RestoreOld);
    // Item 3 was the initial choice, and choosing what is already selected writes nothing.
    EXPECT_EQ(ApplyDecision(cod, 3), AssocAction::Nothing) << "unchanged";
    EXPECT_EQ(ApplyDecision(cod, -1), AssocAction::Nothing) << "no selection";

    store.WriteString(kClasses, ".c", "", "QVX.CSource");
    const TFileAssocRow c = row("C");
    EXPECT_EQ(ApplyDecision(c, 0), AssocAction::Nothing) << "unchanged";
    // With no former association the row is just the IDE and "none", so item 1 is "none" here,
    // whereas it was the debugger for COD.
    EXPECT_EQ(ApplyDecision(c, 1), AssocAction::Remove);
}

TEST_F(Associations, IdeChoiceWritesTheProgIdOfTheRowsKind)
{
    // Item 0 is the IDE in these rows, and its ProgID depends on the kind: PJT is a source, TRE an
    // output. Item 1 of COF is the debugger.
    ApplyChoice(store, row("PJT"), 0);
    ApplyChoice(store, row("TRE"), 0);
    ApplyChoice(store, row("COF"), 1);
    EXPECT_EQ(value(".PJT"), "QVX.CSource");
    EXPECT_EQ(value(".TRE"), "QVX.COutput");
    EXPECT_EQ(value(".COF"), "QVX.OFile");
    // The extension had no value before, so there is nothing to keep as the former one.
    EXPECT_EQ(value(".TRE", "OldAssociation"), "<missing>");
}

// The user's own association survives every round through the IDE's choices.
TEST_F(Associations, FormerAssociationSurvivesZdwThenNoneThenRestore)
{
    seed();
    ApplyChoice(store, row("C"), 0);
    EXPECT_EQ(value(".c"), "QVX.CSource");
    // The foreign value is moved aside when the IDE takes the extension; without this copy the
    // later restore would have nothing to bring back.
    EXPECT_EQ(value(".c", "OldAssociation"), "txtfile");

    // The same items as before the change, but "txtfile" now comes from OldAssociation and the IDE
    // is selected.
    const TFileAssocRow again = row("C");
    EXPECT_EQ(again.Items, (std::vector<std::string>{"ZDW   ", "txtfile   ", "none"}));
    EXPECT_EQ(again.InitialChoice, 0);
    ApplyChoice(store, again, again.NoneItem);
    // An empty value, not a missing one, which would read as "<missing>".
    EXPECT_EQ(value(".c"), "");
    EXPECT_EQ(value(".c", "OldAssociation"), "txtfile") << "our ProgID is never kept";

    const TFileAssocRow third = row("C");
    EXPECT_EQ(third.InitialChoice, third.NoneItem);
    ApplyChoice(store, third, third.OldItem);
    EXPECT_EQ(value(".c"), "txtfile");
}

TEST_F(Associations, DebuggerToNoneKeepsNoOldAssociation)
{
    seed();
    const TFileAssocRow hex = row("HEX");
    ApplyChoice(store, hex, hex.NoneItem);
    EXPECT_EQ(value(".hex"), "");
    // The value replaced was the debugger's ProgID, one of our own, so it is not saved as the
    // user's former association.
    EXPECT_FALSE(store.ValueExists(kClasses, ".hex", "OldAssociation"));
}

TEST_F(Associations, NoneKeepsAForeignFormerValue)
{
    seed();
    // An empty ProgID stands for "none"; the foreign value is still saved before it is cleared.
    AssociateExtension(store, "c", "");
    EXPECT_EQ(value(".c"), "");
    EXPECT_EQ(value(".c", "OldAssociation"), "txtfile");
}

TEST_F(Associations, RestoreSwapsAForeignCurrentValueWithTheFormerOne)
{
    store.WriteString(kClasses, ".rtf", "", "wordpad");
    store.WriteString(kClasses, ".rtf", "OldAssociation", "writer");
    RestoreOldAssociation(store, "RTF");
    EXPECT_EQ(value(".rtf"), "writer");
    // The current value is foreign too, so it takes the place of the one restored, and a second
    // restore could bring it back.
    EXPECT_EQ(value(".rtf", "OldAssociation"), "wordpad");
}

TEST_F(Associations, RestoreOnAMissingExtensionWritesNothing)
{
    RestoreOldAssociation(store, "DGR");
    // Not even an empty key may be left behind for an extension that had none.
    EXPECT_FALSE(store.KeyExists(kClasses, ".DGR"));
}

TEST_F(Associations, TheUsersExplorerChoiceIsClearedOnlyWhereItExists)
{
    // The Explorer key for this extension does not exist, and associating must not create it.
    AssociateExtension(store, "H", "QVX.CSource");
    EXPECT_FALSE(store.KeyExists(RegistryRoot::CurrentUser,
                                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.h"));
    store.WriteString(RegistryRoot::CurrentUser, kUserChoice, "Application", "gedit");
    AssociateExtension(store, "C", "QVX.CSource");
    // The value is emptied but stays: had it been deleted, the default "x" would come back.
    EXPECT_EQ(store.ReadString(RegistryRoot::CurrentUser, kUserChoice, "Application", "x"), "");
}

// What qvxc's set-up does, with the store it finds by itself.
TEST_F(Associations, SetupRegistersTheProgIdsAndAssociatesC)
{
    const std::string file = (scratch / "setup.ini").string();
    // Names the store file for the Registry below, which is constructed without a path.
    test::ScopedEnv env("QVX_REGISTRY", file.c_str());
    Registry registry;
    RegisterFileTypes(registry);
    AssociateExtension(registry, "C", kSourceProgId);

    // A second store on the same file shows that the values were written to it and are not just
    // held by the first object.
    Registry check(file);
    const std::string ide = GetIdeDir() + "zdw";
    const std::string viewer = GetUtilsDir() + "zuza.exe";
    struct ProgIdCase {
        const char *progId, *description, *program, *perceived;
    };
    // Sources and outputs open in the IDE, object files in the viewer; only the first two get a
    // PerceivedType.
    const ProgIdCase cases[] = {
        {"QVX.CSource", "C Source File", ide.c_str(), "text"},
        {"QVX.COutput", "C Output File", ide.c_str(), "text"},
        {"QVX.OFile", "C Object File", viewer.c_str(), "<missing>"},
    };
    for (const ProgIdCase &row : cases) {
        SCOPED_TRACE(row.progId);
        const std::string key = row.progId;
        EXPECT_EQ(check.ReadString(kClasses, key, "", ""), row.description);
        EXPECT_EQ(check.ReadString(kClasses, key, "PerceivedType", "<missing>"), row.perceived);
        EXPECT_EQ(check.ReadString(kClasses, key + "\\DefaultIcon", "", ""),
                  std::string(row.program) + ",0");
        const std::string command = check.ReadString(kClasses, key + "\\Shell\\Open\\Command", "", "");
        EXPECT_EQ(command, "\"" + std::string(row.program) + "\" \"%1\"");
        // The command written at set-up must give back its program through the same helper that is
        // tested above, quotes included.
        EXPECT_EQ(CommandProgram(command), row.program);
    }
    EXPECT_EQ(check.ReadString(kClasses, ".C", "", ""), "QVX.CSource");
    // ".C" had no value before, so no former one is recorded.
    EXPECT_FALSE(check.ValueExists(kClasses, ".C", "OldAssociation"));
}

} // namespace
} // namespace qvx

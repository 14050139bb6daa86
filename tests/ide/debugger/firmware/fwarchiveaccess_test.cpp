// Firmware archives: listing, extraction into temporary files once per member, member
// specifications, and what damaged, foreign or hostile archives give.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ide/debugger/firmware/fwarchiveaccess.h"
#include "tests/ide/debugger/firmware/productfolder.h"
#include "tests/ide/debugger/support/firmwarefiles.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The archive and member columns are compared only for rows that are member specifications.
struct SpecRow {
    const char *spec;
    bool isMember;
    const char *archive;
    const char *member;
};
// The first bar ends the archive name, and with two or more bars the text after the last one is
// dropped, as with the temporary path in the second row. So a|b|c|d leaves b|c as the member. A
// single bar is enough, even with nothing after it.
const SpecRow kSpecs[] = {
    {"/p/a.fw|b.hex", true, "/p/a.fw", "b.hex"},
    {"/p/a.fw|b.hex|/tmp/icd123", true, "/p/a.fw", "b.hex"},
    {"a|b|c|d", true, "a", "b|c"},
    {"a|", true, "a", ""},
    {"/p/plain.hex", false, "", ""},
};

TEST(MemberSpec, SplitsAtTheFirstAndLastBar)
{
    for (const SpecRow &row : kSpecs) {
        const auto spec = SplitMemberSpec(row.spec);
        // Must stop the test on a mismatch, because the checks below rely on isMember agreeing
        // with the result.
        ASSERT_EQ(spec.has_value(), row.isMember) << row.spec;
        if (spec) {
            EXPECT_EQ(spec->Archive, row.archive) << row.spec;
            EXPECT_EQ(spec->Member, row.member) << row.spec;
        }
    }
    EXPECT_EQ(JoinMemberSpec("/p/a.fw", "b.hex"), "/p/a.fw|b.hex");
}

// Uses an access object of its own beside the shared one. As a member of the derived class it is
// destroyed first, so its files are deleted while the scratch folder still exists.
class FwArchive : public test::ProductFolderTest {
protected:
    std::string archive() const { return product + "firmware.fw"; }
    TFWArchiveAccess access;
};

TEST_F(FwArchive, ListsRegularMembersInArchiveOrder)
{
    // link.hex is missing because it is a symbolic link. The second argument keeps only HEX files,
    // and the extension is matched without regard to case, as OLD.HEX shows.
    EXPECT_THAT(access.ListMembers(archive(), false),
                ElementsAre("qvxicd40.hex", "readme.txt", "../evil.hex", "OLD.HEX"));
    EXPECT_THAT(access.ListMembers(archive(), true),
                ElementsAre("qvxicd40.hex", "../evil.hex", "OLD.HEX"));
}

TEST_F(FwArchive, ADamagedArchiveListsWhatItCanReadAndDeliversNoCutMember)
{
    const std::string damaged = product + "damaged.fw";
    // The header of cut.hex is intact, but its data runs past the end of the file, so it is not
    // listed.
    EXPECT_THAT(access.ListMembers(damaged, false), ElementsAre("ok.hex"));
    EXPECT_EQ(access.GetMemberFile(damaged, "cut.hex"), "");
    EXPECT_THAT(tempFiles(), IsEmpty()) << "the half-written file is removed";
    EXPECT_THAT(access.Extracted(), IsEmpty());
    // Damage further on does not spoil a member that lies wholly before it.
    EXPECT_NE(access.GetMemberFile(damaged, "ok.hex"), "");
}

TEST_F(FwArchive, AnythingNamedFwIsReadAsTar)
{
    // The text holds the very name asked for below, so a search through the raw bytes would find
    // it; only a tar header counts.
    test::writeFile(product + "text.fw", "qvxicd40.hex\n");
    const std::string notTar = product + "text.fw";
    EXPECT_THAT(access.ListMembers(notTar, false), IsEmpty());
    EXPECT_EQ(access.GetMemberFile(notTar, "qvxicd40.hex"), "");
    EXPECT_THAT(access.ListMembers(product + "missing.fw", false), IsEmpty());
    EXPECT_THAT(access.ListMembers(product, false), IsEmpty()) << "a folder";
    EXPECT_EQ(access.GetMemberFile(archive(), "link.hex"), "") << "a symbolic link";
    EXPECT_EQ(access.GetMemberFile(archive(), "absent.hex"), "");
    EXPECT_THAT(tempFiles(), IsEmpty());
}

TEST_F(FwArchive, AMemberIsExtractedOnceIntoATemporaryFile)
{
    const std::string file = access.GetMemberFile(archive(), "qvxicd40.hex");
    EXPECT_THAT(file, StartsWith(temp.string() + "/icd"));
    EXPECT_THAT(test::readFile(file), StartsWith(";QVX ICDV-40 firmware\n;$\n"));

    // Marks the extracted file: a second extraction would overwrite this text, so finding it again
    // below proves the file was reused.
    test::writeFile(file, "changed since");
    EXPECT_EQ(access.GetMemberFile(archive(), "QVXICD40.HEX"), file) << "names without case";
    EXPECT_EQ(access.ResolveFile(archive() + "|qvxicd40.hex"), file);
    EXPECT_EQ(test::readFile(file), "changed since") << "not extracted again";
    EXPECT_THAT(tempFiles(), SizeIs(1));
    // A name without a bar is no member specification and comes back unchanged.
    EXPECT_EQ(access.ResolveFile(product + "qvxicd40.hex"), product + "qvxicd40.hex");
}

TEST_F(FwArchive, AHostileMemberNameIsOnlyALookupKey)
{
    // The snapshot leaves out the temporary folder, the one place where a new file may appear.
    const std::set<std::string> before = test::filesBelow(scratch.path(), temp);
    const std::string file = access.GetMemberFile(archive(), "../evil.hex");
    ASSERT_NE(file, "");
    EXPECT_THAT(test::readFile(file), StartsWith(";QVX evil"));
    EXPECT_EQ(fs::path(file).parent_path(), temp);
    EXPECT_EQ(test::filesBelow(scratch.path(), temp), before);
    // These are the places the name would lead to if it were joined to the current folder or,
    // below, to the temporary folder, whose parent is the scratch folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "../evil.hex"));
    EXPECT_FALSE(fs::exists(scratch / "evil.hex"));
}

TEST_F(FwArchive, ReleasingDeletesTheFileAsSpeltWhateverCaseTheSpecUses)
{
    // The temporary folder's path has upper-case letters, so a lower-cased path names nothing.
    const std::string first = access.GetMemberFile(archive(), "qvxicd40.hex");
    const std::string second = access.GetMemberFile(archive(), "../evil.hex");
    access.ReleaseMember(archive() + "|QVXICD40.HEX");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    ASSERT_THAT(access.Extracted(), SizeIs(1));
    EXPECT_EQ(access.Extracted()[0].Member, "../evil.hex");

    // Neither a member that was not extracted nor a name without a bar releases anything.
    access.ReleaseMember(archive() + "|other.hex");
    access.ReleaseMember(archive());
    EXPECT_THAT(access.Extracted(), SizeIs(1));

    // Extracts the released member again, so that ReleaseAll has two files to delete.
    access.GetMemberFile(archive(), "qvxicd40.hex");
    access.ReleaseAll();
    EXPECT_THAT(access.Extracted(), IsEmpty());
    EXPECT_THAT(tempFiles(), IsEmpty());
}

TEST_F(FwArchive, AnInstanceReleasesItsFilesWhenItGoes)
{
    {
        // The inner block ends the object's life before the last check, with no release call in
        // between.
        TFWArchiveAccess local;
        EXPECT_NE(local.GetMemberFile(archive(), "qvxicd40.hex"), "");
        EXPECT_THAT(tempFiles(), SizeIs(1));
    }
    EXPECT_THAT(tempFiles(), IsEmpty());
}

} // namespace
} // namespace qvx

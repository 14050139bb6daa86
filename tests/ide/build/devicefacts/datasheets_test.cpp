// The data-sheet folder: its settings, the other PDFs it offers and a device's data sheet.
#include "ide/build/core/datasheets.h"

#include <gtest/gtest.h>

#include "common/zk_dirs.h"
#include "platform/inifile.h"
#include "tests/common/zdwinc/projecttree.h"

namespace qvx {
namespace {

class DataSheets : public test::ProjectTree {};

TEST_F(DataSheets, OtherPdfsLeaveOutNamesBeginningWithADigit)
{
    test::makeTree(scratch.path(), {"sheets/pic16f877a.pdf", "sheets/Other.PDF",
                                    "sheets/1234.pdf", "sheets/9x.pdf", "sheets/notes.txt",
                                    "sheets/folder.pdf/", "sheets/b.pdf.bak"});
    const std::vector<std::string> expected = {"Other", "pic16f877a"};
    EXPECT_EQ(OtherPdfNames(dir() + "sheets/"), expected);
    EXPECT_EQ(OtherPdfNames(dir() + "sheets"), expected) << "typed without its '/'";
    EXPECT_TRUE(OtherPdfNames(dir() + "missing").empty());
}

TEST_F(DataSheets, DeviceDataSheetIsFoundWithoutRegardToCase)
{
    test::makeTree(scratch.path(), {"sheets/PIC16F877A.PDF"});
    EXPECT_EQ(DeviceDataSheet(dir() + "sheets", "PIC16F877A"), dir() + "sheets/PIC16F877A.PDF");
    // Not on disk: the name as the record gives it.
    EXPECT_EQ(DeviceDataSheet(dir() + "sheets/", "PIC18F67J60"), dir() + "sheets/pic18f97j60.pdf");
    // Not in the database: no other device's sheet.
    EXPECT_EQ(DeviceDataSheet(dir() + "sheets/", "PIC16F999"), std::nullopt);
}

TEST_F(DataSheets, SettingsDefaultToTheInstallFoldersDataSheetsAndRoundTrip)
{
    test::makeTree(scratch.path(), {"install/data sheets/"});
    const std::string ini = path("zdw.ini");
    EXPECT_EQ(ReadDataSheetSettings(ini), (DataSheetSettings{dir() + "install/data sheets/", 0}));

    WriteDataSheetSettings(ini, {"/pdf/", 1});
    EXPECT_EQ(ReadDataSheetSettings(ini), (DataSheetSettings{"/pdf/", 1}));
    EXPECT_EQ(IniFile(ini).ReadString("datasheets", "directory", ""), "/pdf/");
}

} // namespace
} // namespace qvx

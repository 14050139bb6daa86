// The data-sheet folder of "View Data Sheet": where the PDF data sheets are, how they are
// opened, which other PDFs the folder offers, and the data-sheet file of a device.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// [datasheets] of the settings file.
struct DataSheetSettings {
    std::string directory; // as stored; default the install folder's "Data Sheets/"
    int runMode = 0;       // how a document is opened (both ways are the desktop's opener)
    friend bool operator==(const DataSheetSettings &, const DataSheetSettings &) = default;
};

// The default folder is found without regard to case.
DataSheetSettings ReadDataSheetSettings(const std::string &iniFileName);
// Raises IoError when the settings file cannot be written.
void WriteDataSheetSettings(const std::string &iniFileName, const DataSheetSettings &settings);

// The names of folder's "*.pdf" files (any case) that do not begin with a digit, without their
// ".pdf"; folder may lack its trailing '/'.
std::vector<std::string> OtherPdfNames(const std::string &folder);

// folder + stem + ".pdf", spelt as found on disk when a file differs only in case.
std::string PdfFile(const std::string &folder, std::string_view stem);

// The data sheet of a device: its record's data-sheet stem in folder; none when the device is
// not in the database.
std::optional<std::string> DeviceDataSheet(const std::string &folder, std::string_view device);

} // namespace qvx

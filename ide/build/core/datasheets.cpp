/*
 * Keeps the data-sheet settings in an ini file and turns stems or devices into PDF paths. A device
 * goes through its database record to a stem and from there to PdfFile, so several devices can
 * share one document.
 */
#include "ide/build/core/datasheets.h"

#include "common/zk_chipr.h"
#include "ide/build/core/devicelookup.h"
#include "common/zk_dirs.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace qvx {

namespace {

constexpr std::string_view kSection = "datasheets";
constexpr std::string_view kPdf = ".pdf";

bool beginsWithDigit(std::string_view name)
{
    return !name.empty() && name.front() >= '0' && name.front() <= '9';
}

} // namespace

DataSheetSettings ReadDataSheetSettings(const std::string &iniFileName)
{
    const IniFile ini(iniFileName);
    const std::string fallback = resolveName(GetInstallDir(), "Data Sheets/");
    return {ini.ReadString(kSection, "directory", fallback),
            ini.ReadInteger(kSection, "runmode", 0)};
}

void WriteDataSheetSettings(const std::string &iniFileName, const DataSheetSettings &settings)
{
    IniFile ini(iniFileName);
    // The folder is stored as given; the install-folder default comes in only when the key is read
    // and missing.
    ini.WriteString(kSection, "directory", settings.directory);
    ini.WriteInteger(kSection, "runmode", settings.runMode);
}

std::vector<std::string> OtherPdfNames(const std::string &folder)
{
    std::vector<std::string> names;
    for (const std::string &file : listFiles(withTrailingSlash(folder), "*.pdf")) {
        // The pattern guarantees the four characters cut off here, so "Guide.PDF" becomes "Guide"
        // with its case kept.
        if (!beginsWithDigit(file))
            names.push_back(file.substr(0, file.size() - kPdf.size()));
    }
    return names;
}

std::string PdfFile(const std::string &folder, std::string_view stem)
{
    return resolveName(folder, std::string(stem) + std::string(kPdf));
}

std::optional<std::string> DeviceDataSheet(const std::string &folder, std::string_view device)
{
    const std::optional<DeviceRecord> record = FindDeviceRecord(device);
    if (!record)
        return std::nullopt;
    // A path comes back for every device found, which does not tell that the PDF exists.
    return PdfFile(folder, record->dataSheetStem());
}

} // namespace qvx

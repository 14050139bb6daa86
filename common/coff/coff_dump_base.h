// TCoffBase: the file name, size, headers and target device of a COFF file, and the frame of
// every Open. TCoff (coff_dump.h) reads the rest of the file; the drivers' loader derives its
// own dump class from TCoff and writes code sections through DumpExtra.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "common/coff/bytesource.h"
#include "common/coff/coff_error.h"
#include "common/coff/coff_format.h"
#include "common/coff/coff_input.h"
#include "common/devicerecord.h"

namespace qvx {

class TCoffBase {
public:
    // Makes the device database that LookupDevice reads the newest one of the utilities folder.
    TCoffBase();
    virtual ~TCoffBase();
    TCoffBase(const TCoffBase &) = delete;
    TCoffBase &operator=(const TCoffBase &) = delete;

    // Reads the named file (read-only): headers, LookupDevice, loaded. Returns the position at
    // which the last read ended. Throws TCoffError for a malformed file and InOutError when
    // the file system fails; the object is then not loaded.
    virtual FileOffset Open(const std::string &FileName);
    // The text dump; nothing for an object that is not loaded.
    virtual void Dump(std::ostream &Out) const;
    // Reads what this class keeps of the file; returns the position after the last read.
    virtual FileOffset ReadHeaders();
    // Called for each code section's raw data by TCoff::Dump; writes nothing here.
    virtual void DumpExtra(std::ostream &Out, std::uint32_t Address, std::uint32_t Size,
                           std::span<const std::uint8_t> Data) const;

    // Open, reading Source in place of the file system; FileName is what messages call it.
    FileOffset OpenSource(const std::string &FileName, std::shared_ptr<const ByteSource> Source);

    // Copies the first device record (of the compiler ids 0, 1, 3, 4 and 6) whose device
    // number is proc_type; DeviceFound() says whether there was one.
    void LookupDevice();
    bool IsLoaded() const { return m_loaded; }
    static bool IsLoaded(const TCoffBase *Coff) { return Coff && Coff->m_loaded; }

    const std::string &FileName() const { return m_fileName; }
    FileOffset FileSize() const { return m_fileSize; }
    const CoffFileHeader &FileHeader() const { return m_fileHeader; }
    const CoffOptionalHeader &OptionalHeader() const { return m_optionalHeader; }
    const DeviceRecord &Device() const { return m_device; }
    bool DeviceFound() const { return m_deviceFound; }

protected:
    // The reads of the Open in progress.
    CoffInput &Input();

private:
    std::string m_fileName;
    FileOffset m_fileSize = 0;
    bool m_loaded = false;
    CoffFileHeader m_fileHeader;
    CoffOptionalHeader m_optionalHeader;
    DeviceRecord m_device;
    bool m_deviceFound = false;

    std::shared_ptr<const ByteSource> m_givenSource; // for OpenSource
    std::optional<CoffInput> m_input;                // during Open only
};

} // namespace qvx

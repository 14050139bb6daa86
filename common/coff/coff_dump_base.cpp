/*
 * Opens a COFF file in one fixed sequence: reset the old results, set up the input, read the
 * headers, look up the device, and only then mark the object loaded. ReadHeaders is virtual, so a
 * derived class can read more while Open keeps this frame. The input lives only as long as that
 * Open call, and Dump prints nothing until the loaded mark is set.
 */
#include "common/coff/coff_dump_base.h"

#include <stdexcept>

#include "common/coff/dumptext.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"

namespace qvx {

using coffdump::hex4;
using coffdump::hex8;

TCoffBase::TCoffBase()
{
    SetDeviceDatabaseFile(GetDeviceDatabaseName(true));
}

TCoffBase::~TCoffBase()
{
    m_loaded = false;
}

FileOffset TCoffBase::OpenSource(const std::string &FileName,
                                 std::shared_ptr<const ByteSource> Source)
{
    m_givenSource = std::move(Source);
    // Drops the source on return and on a throw alike; otherwise a later Open by name would read
    // this source again instead of the file.
    struct Forget {
        std::shared_ptr<const ByteSource> &source;
        ~Forget() { source.reset(); }
    } forget{m_givenSource};
    return Open(FileName);
}

FileOffset TCoffBase::Open(const std::string &FileName)
{
    // Cleared before anything can throw, so a failed Open leaves the object not loaded even if an
    // earlier one succeeded.
    m_loaded = false;
    m_fileName = FileName;
    m_fileSize = 0;
    m_fileHeader = {};
    m_optionalHeader = {};
    m_device = DeviceRecord();
    m_deviceFound = false;

    std::shared_ptr<const ByteSource> source = m_givenSource;
    if (!source)
        source = std::make_shared<FileByteSource>(FileName);
    m_input.emplace(FileName, std::move(source));
    // Ends the input on every way out of Open, after which Input() throws logic_error.
    struct Close {
        std::optional<CoffInput> &input;
        ~Close() { input.reset(); }
    } close{m_input};

    const FileOffset position = ReadHeaders();
    // Must follow ReadHeaders, because the search key is proc_type from the optional header.
    LookupDevice();
    m_loaded = true;
    return position;
}

CoffInput &TCoffBase::Input()
{
    if (!m_input)
        throw std::logic_error("TCoffBase: headers are read only inside Open");
    return *m_input;
}

FileOffset TCoffBase::ReadHeaders()
{
    CoffInput &input = Input();
    m_fileHeader =
        CoffFileHeader::decode(input.read(0, kFileHeaderSize, " couldn't read file header."));
    if (m_fileHeader.f_magic != kCoffMagic && m_fileHeader.f_magic != kCoffMagicAlt)
        input.fail(" does not appear to be a valid COFF file.");
    // With any other f_opthdr the optional header is not read and keeps the reset state Open gave
    // it.
    if (m_fileHeader.f_opthdr == kOptionalHeaderSize)
        m_optionalHeader = CoffOptionalHeader::decode(input.read(
            kFileHeaderSize, kOptionalHeaderSize, " could not read optional file header."));
    m_fileSize = input.size();
    return input.position();
}

namespace {

// The families whose devices a COFF file can name.
constexpr CompilerSet kCoffCompilers = 0x5B; // ZKA, ZKE, ZKI, ZKR, ZKO

} // namespace

void TCoffBase::LookupDevice()
{
    m_deviceFound = false;
    const std::uint32_t wanted = m_optionalHeader.proc_type; // 32 bits: no match above 0xFFFF
    // The callback returns true to go on and false to stop, so the first match wins. The set 0x5B
    // is binary 1011011: bits 0, 1, 3, 4 and 6, one for each compiler id searched.
    ForEachDevice(
        [&](const DeviceRecord &record) {
            if (record.deviceNumber() != wanted)
                return true;
            m_device = record;
            m_deviceFound = true;
            return false;
        },
        kCoffCompilers);
}

void TCoffBase::DumpExtra(std::ostream &, std::uint32_t, std::uint32_t,
                          std::span<const std::uint8_t>) const
{
}

void TCoffBase::Dump(std::ostream &Out) const
{
    if (!m_loaded)
        return;
    const CoffFileHeader &f = m_fileHeader;
    Out << "CoffFile (" << m_fileName << "):\n\n";
    Out << "File Header:\n"
        << "f_magic=" << f.f_magic << '\n'
        << "f_nscns=" << f.f_nscns << '\n'
        << "f_timdat=" << f.f_timdat << '\n'
        << "f_symptr=" << hex8(f.f_symptr) << '\n'
        << "f_nsyms=" << f.f_nsyms << '\n'
        << "f_opthdr=" << f.f_opthdr << '\n'
        << "f_flags=" << hex4(f.f_flags) << '\n'
        << '\n';
    const CoffOptionalHeader &o = m_optionalHeader;
    const std::string device = m_deviceFound ? m_device.name() : std::string("Unknown Device");
    Out << "Optional Header:\n"
        << "magic=" << o.magic << '\n'
        << "vstamp=" << o.vstamp << '\n'
        << "proc_type=" << hex8(o.proc_type) << " [" << device << "]\n"
        << "rom_width_bits=" << o.rom_width_bits << '\n'
        << "ram_width_bits=" << o.ram_width_bits << '\n'
        << '\n';
}

} // namespace qvx

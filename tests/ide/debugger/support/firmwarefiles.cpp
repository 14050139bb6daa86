/*
 * Builds test input in two forms: a HEX text returned as a string, and a tar archive written
 * straight to disk with libarchive. Neither function calls the other; a caller can pass the text
 * on as a member's data. While the archive is written, smart pointers own the writer and each
 * entry, and a failed step throws through check.
 */
#include "tests/ide/debugger/support/firmwarefiles.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

namespace qvx::test {

namespace {

struct WriterFree {
    void operator()(archive *writer) const { archive_write_free(writer); }
};
struct EntryFree {
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};

// The reason is copied into the exception before unwinding frees the writer that holds it; it may
// be null.
void check(bool ok, archive *writer, const std::filesystem::path &file)
{
    if (!ok) {
        const char *reason = archive_error_string(writer);
        throw std::runtime_error(file.string() + ": " + (reason ? reason : "cannot write"));
    }
}

} // namespace

std::string firmwareHex(const std::string &description, const FirmwareKeys &keys,
                        const std::string &records)
{
    std::string text = ";" + description + "\n;$\n";
    text += ";FIRMWARE_MAJOR=" + keys.major + "\n";
    text += ";FIRMWARE_MINOR=" + keys.minor + "\n";
    if (!keys.types.empty())
        text += ";FIRMWARE_TYPES=" + keys.types + "\n";
    if (!keys.targets.empty())
        text += ";TARGET_TYPES=" + keys.targets + "\n";
    return text + records + ":00000001FF\n";
}

void writeTar(const std::filesystem::path &file, const std::vector<TarMember> &members)
{
    std::unique_ptr<archive, WriterFree> writer(archive_write_new());
    check(archive_write_set_format_ustar(writer.get()) == ARCHIVE_OK &&
              archive_write_open_filename(writer.get(), file.c_str()) == ARCHIVE_OK,
          writer.get(), file);
    for (const TarMember &member : members) {
        std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_set_pathname(entry.get(), member.name.c_str());
        archive_entry_set_perm(entry.get(), 0644);
        if (member.linkTarget.empty()) {
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            // The header carries the size, so it is set before the header is written.
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.data.size()));
        } else {
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), member.linkTarget.c_str());
        }
        check(archive_write_header(writer.get(), entry.get()) == ARCHIVE_OK, writer.get(), file);
        if (!member.data.empty() && member.linkTarget.empty())
            check(archive_write_data(writer.get(), member.data.data(), member.data.size()) ==
                      static_cast<la_ssize_t>(member.data.size()),
                  writer.get(), file);
    }
    // Closed explicitly because the deleter drops the result of archive_write_free, so a failure
    // in writing the archive's end would go unseen.
    check(archive_write_close(writer.get()) == ARCHIVE_OK, writer.get(), file);
}

} // namespace qvx::test

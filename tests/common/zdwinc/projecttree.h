// A scratch project folder with the standard device database in force, a settings file of our
// own and fresh option globals; the current folder is given back afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/zdwinc.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/paths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "testing/devdb/standarddb.h"

namespace qvx::test {

// Windows line ends, as the product's own files were written.
inline std::string crlf(std::string_view text)
{
    std::string out;
    for (char ch : text) {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    return out;
}

class ProjectTree : public ScratchTest {
protected:
    void SetUp() override
    {
        m_folder = currentFolder();
        writeFile(scratch / "db/devices4.dat", devdb::standardDatabase());
        SetDeviceDatabaseFile((scratch / "db/devices4.dat").string());
        SetInstallDirForTesting(scratch.dir() + "install/");
        SetSxCompilerSelected(false);
        FileFormats() = {};
    }
    void TearDown() override
    {
        std::filesystem::remove(settingsFile());
        SetInstallDirForTesting("");
        SetDeviceDatabaseFile("");
        SetSxCompilerSelected(false);
        FileFormats() = {};
        (void)setCurrentFolder(m_folder);
    }

    std::string path(const std::string &name) const { return (scratch / name).string(); }
    std::string dir() const { return scratch.dir(); }
    void write(const std::string &name, std::string_view text) const
    {
        writeFile(scratch / name, text);
    }
    std::string read(const std::string &name) const { return readFile(scratch / name); }
    void age(const std::string &name, long seconds) const
    {
        setModifiedSecondsFromNow(scratch / name, seconds);
    }
    void makeReadOnly(const std::string &name) const
    {
        std::filesystem::permissions(scratch / name, std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
    }
    // The per-user settings file, which GetIniFileName chooses once it exists.
    static std::string settingsFile() { return homeFolder() + "zdw.ini"; }
    void writeSettings(std::string_view text) const
    {
        writeFile(settingsFile(), text);
        SetInstallDirForTesting(scratch.dir() + "install/"); // forget the cached choice
    }

private:
    std::string m_folder;
};

} // namespace qvx::test

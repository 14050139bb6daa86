/*
 * Prepares a scratch install tree and project folder for compile driver tests, and resets the
 * global settings it changed when a test ends. A test first writes a project with threeUnitProject
 * or oneUnitProject, which also makes it current in the host, and then runs the driver. Results
 * are read from two logs: the engine log, from which compiledSources takes engine and source
 * through field, and the host's log, which logFrom cuts at a chosen entry. The file helpers take
 * names relative to the project folder.
 */
#include "drivertree.h"

#include <filesystem>

#include "common/engine/zdwdll.h"
#include "common/zdwinc.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/paths.h"
#include "tests/support/filetree.h"
#include "testing/devdb/standarddb.h"

namespace qvx::test {

void DriverTest::SetUp()
{
    // The folder is kept before anything else, because making a project current can change it and
    // TearDown has to go back.
    m_folder = currentFolder();
    SetInstallDirForTesting(scratch.dir());
    for (const char *id : {"ZKA", "ZKE", "ZKI", "ZKR"})
        install(id);
    writeFile(scratch / "db/devices4.dat", devdb::standardDatabase());
    SetDeviceDatabaseFile((scratch / "db/devices4.dat").string());
    SetSxCompilerSelected(false);
    FileFormats() = {};
    project = scratch.dir() + "p/";
    std::filesystem::create_directories(project);
    host.includePath = scratch.dir() + "devices/;";
}

// These settings are reached through free functions and outlive the fixture, so leaving them set
// would carry this test's folders and formats into the next test of the process.
void DriverTest::TearDown()
{
    engineBinding().unload();
    SetDeviceDatabaseFile("");
    SetInstallDirForTesting("");
    FileFormats() = {};
    (void)setCurrentFolder(m_folder);
}

void DriverTest::write(const std::string &name, const std::string &text) const
{
    writeFile(project + name, text);
}

std::string DriverTest::read(const std::string &name) const
{
    return readFile(project + name);
}

bool DriverTest::exists(const std::string &name) const
{
    return std::filesystem::exists(project + name);
}

// The files are written before setProject because that call reads the unit list and the file
// formats from the project file.
void DriverTest::threeUnitProject(const std::string &cText)
{
    write("proj.pjt", "[Units]\nLink=1\nCount=3\n1=A.c (main)\n2=B.c\n3=C.c\n");
    write("A.c", "void main() {}\n");
    write("B.c", "int b;\n");
    write("C.c", cText);
    host.setProject(project + "proj.pjt");
}

void DriverTest::oneUnitProject(const std::string &text)
{
    write("main.pjt", "[Units]\nCount=1\n1=main.c\n");
    write("main.c", text);
    host.setProject(project + "main.pjt");
}

// A missing field gives the text "(no name)" with the name filled in, so a failed comparison says
// which one was absent.
std::string DriverTest::field(const std::string &line, const std::string &name)
{
    // The leading blank keeps a name from matching the tail of a longer one, and means that a
    // field at the very start of the line is not found.
    const std::string key = " " + name + "=";
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return "(no " + name + ")";
    const std::size_t start = at + key.size();
    // An unquoted value runs to the next blank or, without one, to the end of the line, where
    // substr clips the oversized count. With nothing after the '=', line[start] is the terminating
    // null and the value is empty.
    if (line[start] != '"')
        return line.substr(start, line.find(' ', start) - start);
    std::string value;
    for (std::size_t i = start + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size())
            ++i; // the log's escapes: only \" and \\ matter to the names here
        value += line[i];
    }
    return value;
}

std::vector<std::string> DriverTest::compiledSources() const
{
    std::vector<std::string> sources;
    for (const std::string &line : compiles())
        sources.push_back(line.substr(0, line.find(' ')) + " " +
                          host.shortName(field(line, "source")));
    return sources;
}

// The matching entry is included, and an empty result means that no entry starts with the text.
std::vector<std::string> DriverTest::logFrom(const std::string &from) const
{
    for (auto entry = host.log.begin(); entry != host.log.end(); ++entry) {
        if (entry->starts_with(from))
            return {entry, host.log.end()};
    }
    return {};
}

} // namespace qvx::test

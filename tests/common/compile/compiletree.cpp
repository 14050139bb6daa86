/*
 * Sets up and clears away the state the compile tests share. Setup makes a scratch folder the
 * process's install folder, installs the test engine and fills a request whose paths lie in that
 * folder. Teardown unloads the engine and resets the install folder, both of which outlast a
 * single test object.
 */
#include "compiletree.h"

#include <filesystem>

#include "common/engine/zdwdll.h"
#include "common/zk_dirs.h"
#include "tests/support/filetree.h"

namespace qvx::test {

void CompileTreeTest::SetUp()
{
    SetInstallDirForTesting(scratch.dir());
    install("ZKE");
    project = scratch.dir() + "p/";
    std::filesystem::create_directories(project);

    request.compilerId = "ZKE";
    request.fileBase = project + "main";
    request.extension = "c";
    request.includePath = scratch.dir() + "devices/;" + project;
    request.installDir = scratch.dir();
    request.outputKind = "hex";
    request.errorFileSpec = project + "main.err";
    request.defines = "DEBUG=1\tNAME=x\t";
    request.debugFormat = 4;
    request.errorFileWord = 0xC000;
    request.level = ENGINE_LEVEL;
    request.optionBits = 0x03; // tests of the echo add 0x80
    request.stayUp = 0x1A0;
    // The request holds a pointer into the fixture, so it must not be used after the fixture is
    // gone.
    request.lastMessage = &lastMessage;
}

void CompileTreeTest::TearDown()
{
    engineBinding().unload();
    SetInstallDirForTesting("");
}

void CompileTreeTest::writeSource(const std::string &text, const std::string &name) const
{
    writeFile(project + name, text);
}

std::string CompileTreeTest::compileLogLine() const
{
    const std::vector<std::string> lines = logLinesOf("COMPILE");
    // An EXPECT lets the function still return a string, hence the guard for an empty list below.
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? std::string() : lines.front();
}

} // namespace qvx::test

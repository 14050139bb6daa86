// The scratch tree of the device-tool tests: the standard device database, an install folder
// with the fixture "fuses.txt" and "ints.txt", scripted answers, a recording shell launcher
// and a recording help handler.
#pragma once

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>

#include "platform/shellopen.h"
#include "tests/common/zdwinc/projecttree.h"
#include "tests/support/buildpaths.h"
#include "tests/support/qtapp.h"
#include "ui/core/helphandler.h"
#include "ui/scripteddialogs.h"

namespace qvx::test {

class DeviceToolsTree : public ProjectTree {
protected:
    void SetUp() override
    {
        ProjectTree::SetUp();
        testApplication();
        setShellLauncher(&launcher);
    }
    void TearDown() override
    {
        setShellLauncher(nullptr);
        ProjectTree::TearDown();
    }

    // Puts a fixture file into the product folder.
    void installFixture(const std::string &name) const
    {
        write("install/" + name, readFixture(name));
    }
    static std::string readFixture(const std::string &name)
    {
        return readFile(std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/" + name);
    }
    // A project whose symbol file names device; its base name (folder and name).
    std::string projectFor(const std::string &device) const
    {
        write("p/proj.sym", crlf("Compiler Settings:\n    Processor:      " + device + "\n"));
        return path("p/proj");
    }
    // Lets windows freed on close go.
    static void deleteClosedWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    RecordingLauncher launcher;
    std::vector<int> helpShown;
    ScopedHelpHandler help{[this](int context) { helpShown.push_back(context); }};
};

} // namespace qvx::test

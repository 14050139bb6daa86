// The compile driver's fixture: an install tree with the test engines and the standard test
// database, a project folder <scratch>/p/, the harness host, and a driver whose compiles run
// through the real compile routine (with a recording window unless a test swaps the routine).
#pragma once

#include <string>
#include <vector>

#include "ide/build/core/compiledriver.h"
#include "tests/common/compile/recordingview.h"
#include "tests/ide/build/harness/harnesshost.h"
#include "tests/support/enginetree.h"

namespace qvx::test {

class DriverTest : public EngineTreeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string &name) const { return project + name; }
    void write(const std::string &name, const std::string &text) const;
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const;

    // proj.pjt with [Units] Link true: A.c (main), B.c, C.c; C.c holds cText. The project is
    // made current.
    void threeUnitProject(const std::string &cText = "int c;\n");
    // main.pjt with the one unit main.c, which holds text; made current.
    void oneUnitProject(const std::string &text);

    // The COMPILE lines of the engine log, and the value of one field of such a line.
    std::vector<std::string> compiles() const { return logLinesOf("COMPILE"); }
    static std::string field(const std::string &line, const std::string &name);
    // The engine and the source of each compile: "ZKE C.c" (names relative to the project).
    std::vector<std::string> compiledSources() const;
    // The host's log from the first entry that starts with `from`.
    std::vector<std::string> logFrom(const std::string &from) const;

    std::string project; // <scratch>/p/
    HarnessHost host;
    RecordingView view;
    std::vector<CompileRequest> requests; // every compile the driver asked for
    CompileRoutine routine = [this](const CompileRequest &request) { runCompile(view, request); };
    CompileDriver driver{host, [this](const CompileRequest &request) {
                             requests.push_back(request);
                             routine(request);
                         }};

private:
    std::string m_folder;
};

} // namespace qvx::test

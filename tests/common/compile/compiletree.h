// The fixture of the compile routine's tests: an install tree with the test engine ZKE, a
// project folder <tmp>/p/ and a compile request for <tmp>/p/main.c as the IDE makes one.
#pragma once

#include <cstdint>
#include <string>

#include "common/compile/zdwcomp.h"
#include "tests/support/enginetree.h"

namespace qvx::test {

class CompileTreeTest : public EngineTreeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes <tmp>/p/<name>.
    void writeSource(const std::string &text, const std::string &name = "main.c") const;
    std::string projectFile(const std::string &name) const { return project + name; }
    // The one COMPILE line of the engine log; fails the test when there is not exactly one.
    std::string compileLogLine() const;

    std::string project; // <tmp>/p/
    std::uint16_t lastMessage = ENGINE_NO_MESSAGE;
    CompileRequest request;
};

} // namespace qvx::test

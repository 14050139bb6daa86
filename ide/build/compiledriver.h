// The compile driver's entry points as the main window calls them: the Compile action, the two
// builds and the busy flag. NullCompileDriver stands in until the compile driver exists; it
// compiles nothing and is never busy.
#pragma once

#include <functional>
#include <memory>

namespace qvx {

class CompileHost;

class CompileDriver {
public:
    virtual ~CompileDriver() = default;
    // The Compile action: compiles the compile unit.
    virtual void Compile1Click() = 0;
    // "&Build" passes (true, true), "Build All" (true, false), the navigator's unit compile
    // (false, false).
    virtual void BuildProject(bool wholeProject, bool changedOnly) = 0;
    // True while a compile runs.
    virtual bool Busy() const = 0;
};

class NullCompileDriver final : public CompileDriver {
public:
    void Compile1Click() override {}
    void BuildProject(bool, bool) override {}
    bool Busy() const override { return false; }
};

// Makes the driver for the main window that hosts it.
using CompileDriverFactory = std::function<std::unique_ptr<CompileDriver>(CompileHost &host)>;

} // namespace qvx

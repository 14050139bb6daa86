// The compile driver: the main window's side of a compile. Compile, "&Build", "Build All" and
// the navigator's build commands end here. It saves the documents, marks those the compile
// will rewrite, works out the compile words from the project options, runs the compile routine
// once per unit and once for the link, lists the error file, lets the engine hand the file to
// another compiler ("- Try"), reloads the rewritten documents and tells the debugger that a new
// image exists.
//
// One run at a time: from PrepareCompile to FinishCompile the Compile action is disabled and
// every further request is refused before it touches a file. The compile routine processes
// window messages while the engine runs, so requests do arrive during a run.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/compile/zdwcomp.h"
#include "ide/build/core/compilehost.h"
#include "ide/build/core/compileoptions.h"

namespace qvx {

// One compile through the engine with the compile window (CompileWithEngine in the IDE).
using CompileRoutine = std::function<void(const CompileRequest &)>;

class CompileDriver {
public:
    CompileDriver(CompileHost &host, CompileRoutine routine);

    // The Compile action: compiles the compile unit. Nothing without a project.
    void Compile1Click();
    // "&Build" (ChangedOnly) and "Build All": the project build with the building flag set.
    void BuildClick(bool ChangedOnly);
    // The enabled state of "&Build" and "Build All": no compile and no build running, and at
    // least one document open.
    bool BuildEnabled() const;
    // The project build: every unit to compile from the last to the first, then the link
    // (WholeProject), or the compile unit alone.
    void BuildProject(bool WholeProject, bool ChangedOnly);

    // Fresh starts a run: false when one is running (then nothing is touched). It names the
    // error file (Append: the project's, shared by the build) and marks the documents that
    // compiling FileBase rewrites.
    bool PrepareCompile(bool Fresh, bool Append, bool MainUnit, const std::string &FileBase);
    // Marks and hides every open document of that file.
    void MarkForReload(const std::string &FileName);
    // The words of a compile of FileBase (the link text in mode 'L'); writes the SX compiler's
    // debug format to the project file and deletes a stale error file of the file compiled.
    CompileOptions MakeCompileOptions(char Mode, const std::string &FileBase);
    // One compile with its error list and "- Try" retries; true when errors were found.
    bool RunCompiler(char Mode, const std::string &FileBase);
    // Reloads the marked documents and ends the run.
    void FinishCompile(bool Errors);

    // Set while RunCompiler runs; the main window's external-change check keeps quiet then.
    bool IdeBusy() const { return m_busy; }
    // The result of the last RunCompiler.
    bool Errors() const { return m_errors; }
    // Set while "&Build" or "Build All" runs.
    bool Building() const { return m_building; }
    // From PrepareCompile (Fresh) to FinishCompile.
    bool Running() const { return m_running; }
    // The error file the engine writes, ">>" in front when the compiles of a build append.
    const std::string &ErrorFileSpec() const { return m_errorFileSpec; }

private:
    std::string projectBase() const;
    std::string projectFile() const;
    bool sameFile(const std::string &a, const std::string &b) const;
    void endRun();
    void compileOnce(const CompileOptions &options);
    bool listErrorFile(const std::string &fileName);
    // What became of an engine's "- Try" answer: none given, followed, or not followed (a
    // compiler the selector lacks, or one tried before in this run).
    enum class TryAnswer { None, Followed, NotFollowed };
    TryAnswer followTryAnswer(const std::vector<std::string> &tried);
    bool buildUnits(bool ChangedOnly);

    CompileHost &m_host;
    CompileRoutine m_routine;
    bool m_running = false;
    bool m_busy = false;
    bool m_errors = false;
    bool m_building = false;
    std::string m_errorFileSpec;
    std::string m_activeFile;
    std::set<DocumentId> m_reloadMarks; // one per marked document, however many are open
};

} // namespace qvx

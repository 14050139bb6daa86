// qvxc's run: the start-up, the dispatch to one job (About box, open a file, chip list, setup,
// compile or build, the file-name prompt), the compile and build through CompileWithEngine, and
// the process exit code. A QApplication must exist before RunQvxc.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "cli/core/buildlist.h"
#include "cli/core/commandline.h"

namespace qvx {

inline constexpr const char *kQvxcTitle = "VIRC COMPILER";
inline constexpr int kExitWindowClosed = 11;
// Under +CC, when the file-name prompt is cancelled.
inline constexpr const char *kNothingNamed = "No source file was named: nothing was compiled.";

// The hidden main form of a compile run: its creation sets the device database and queues
// DO_IT for the first idle moment; DO_IT compiles or builds and ends the event loop with the
// run's exit code.
class Tfqvxcmain final : public QWidget {
    Q_OBJECT
public:
    explicit Tfqvxcmain(CommandLineSettings &settings, QWidget *parent = nullptr);

    void FormCreate();
    // Done is set when the compile had begun already.
    void DO_IT(bool &done);

    void RunBuild(const std::string &buildFile);
    // True when the shared error file holds an error line afterwards.
    bool CompileBuildUnit(char mode, std::string name);

    // Whether DO_IT has run to its end, and the exit code it ended the event loop with.
    bool finished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }

private:
    void PrepareBuildUnit(char mode, std::string &name, std::string &outputKind);
    void compileSingle();

    CommandLineSettings &m_settings;
    bool m_started = false;
    bool m_finished = false;
    int m_exitCode = 0;
    std::string m_sharedErrorFile; // ">>" + the build's error file
    std::string m_buildFile;
};

// Parses the arguments and runs the job they ask for; the process exit code.
int RunQvxc(const std::vector<std::string> &arguments);

// Open-file mode: the file's path in the examples, drivers or devices folder, opened through
// the shell; nothing when it is in none of them.
void ShowExampleFile(const std::string &fileName);

} // namespace qvx

// The IDE's program block: reads the command line, hands it to a copy that already runs (and
// ends) or creates the application's forms in their order, runs the main window's StartUp and
// the event loop. Each form after the main window is made by the factory registered in its
// slot.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "ide/shell/core/zdwcommandline.h"
#include "ide/shell/zdwmain.h"

namespace qvx {

class InstanceChannel;
class SignalCloser;

// The forms after the main window, in the order they are created.
enum class FormSlot {
    EditorProperties, // TFrmEditorProperties
    DocDescription,   // Tfzdwgetdocdesc
    ToolbarSetup,     // TFrmToolBar
    About,            // Tfzdwabout
    FindInFiles,      // Tfzdwfif
};

struct FormFactory {
    std::function<std::unique_ptr<QObject>(Tfzdwmain &main)> Create;
    // Find in files only: the list of documents it searches.
    std::function<void(QObject &form, TeditorFileList &documents)> GiveDocumentList;
};
void RegisterFormFactory(FormSlot slot, FormFactory factory);

struct ProgramOptions {
    std::string StartFolder;                  // empty: the current folder
    bool HeadlessRule = true;                 // close the window when nobody can see it
    std::function<MainWindowParts()> Parts;   // empty: DefaultMainWindowParts()
};

class ZdwProgram {
public:
    // Steps 1-2: classifies the parameters (file names made absolute) and sets the trace level.
    explicit ZdwProgram(std::vector<std::string> parameters, ProgramOptions options = {});
    ~ZdwProgram();
    ZdwProgram(const ZdwProgram &) = delete;
    ZdwProgram &operator=(const ZdwProgram &) = delete;

    // Steps 3-7: makeApplication (none: the application exists) between the trace lines "A" and
    // "B", the single-instance check, the forms, StartUp, and the main window shown. False when
    // the parameters were handed to a running copy: nothing was created or written then.
    bool Start(const std::function<void()> &makeApplication = {});
    // Step 8: the event loop until the main window has closed. The exit code, always 0.
    int Exec();

    const ZdwCommandLine &CommandLine() const { return m_line; }
    Tfzdwmain *MainWindow() const { return m_main.get(); }
    InstanceChannel *Channel() const { return m_channel.get(); }
    bool HandedOver() const { return m_handedOver; }

private:
    void createForms();

    ZdwCommandLine m_line;
    ProgramOptions m_options;
    std::unique_ptr<InstanceChannel> m_channel;
    std::unique_ptr<Tfzdwmain> m_main;
    std::vector<std::unique_ptr<QObject>> m_forms;
    std::unique_ptr<SignalCloser> m_signals;
    bool m_handedOver = false;
};

// The whole program block for main(): the exit code.
int RunZdw(int argc, char **argv);

} // namespace qvx

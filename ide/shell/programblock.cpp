/*
 * Brings the application up and runs it: the parameters are classified, offered to a running copy,
 * and otherwise the main window and its secondary forms are created, started and served by the
 * event loop. The forms come from a process-wide table of factories, filled once by the first
 * program object and read slot by slot after the main window exists. Start has to precede Exec,
 * and the application object has to exist by the time Start has run its callback.
 */
#include "ide/shell/programblock.h"

#include <array>

#include <QApplication>
#include <QProxyStyle>

#include "common/compilewin/zdwabout.h"
#include "common/zdwdbg.h"
#include "ide/documents/documentclasses.h"
#include "ide/shell/editorpropertiesseam.h"
#include "ide/shell/findinfilesform.h"
#include "ide/shell/instancechannel.h"
#include "ide/shell/navigator/zdwgetdocdesc.h"
#include "ide/shell/signalclose.h"
#include "ide/shell/toolbarsetu.h"
#include "platform/paths.h"
#include "ui/qtplatform.h"

namespace qvx {

namespace {

// The last enumerator sizes the table: FindInFiles has the value 4, which gives 5 slots. A slot
// added after it must take its place here, or its index falls outside the array.
constexpr int kFormSlots = static_cast<int>(FormSlot::FindInFiles) + 1;

std::array<FormFactory, kFormSlots> &formFactories()
{
    // A local static is built on first use, so a registration made during another file's static
    // initialization still finds the table ready.
    static std::array<FormFactory, kFormSlots> factories;
    return factories;
}

// Hints show after a second; Qt keeps a hint up for ten seconds on its own.
class ZdwStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return 1000;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The About box, built from the compiler table the main window's services filled; a dialog
// the Help action shows, not the program's main form.
std::unique_ptr<QObject> createAboutBox(Tfzdwmain &main)
{
    return std::make_unique<Tfzdwabout>(main.Compilers(),
                                        Tfzdwabout::Options{programFile(), false});
}

// Owned by the program block, which frees it after the main window: no parent.
std::unique_ptr<QObject> createDocDescription(Tfzdwmain &)
{
    return std::make_unique<Tfzdwgetdocdesc>();
}

// The document classes and the shell's own forms register once per process, before any
// window exists.
void registerDocumentClasses()
{
    // The initializer runs on the first call only. A factory registered after the first ZdwProgram
    // therefore survives later ones, while one put in these slots earlier is overwritten here.
    static const bool registered = [] {
        RegisterDocumentClasses();
        RegisterFormFactory(FormSlot::EditorProperties, {CreateEditorProperties, {}});
        RegisterFormFactory(FormSlot::About, {createAboutBox, {}});
        RegisterFormFactory(FormSlot::ToolbarSetup, {CreateToolbarSetup, {}});
        RegisterFormFactory(FormSlot::DocDescription, {createDocDescription, {}});
        RegisterFormFactory(FormSlot::FindInFiles, {CreateFindInFiles, GiveFindDocumentList});
        return true;
    }();
    (void)registered;
}

} // namespace

void RegisterFormFactory(FormSlot slot, FormFactory factory)
{
    // The last registration of a slot wins, and affects only forms created afterwards.
    formFactories()[static_cast<std::size_t>(slot)] = std::move(factory);
}

ZdwProgram::ZdwProgram(std::vector<std::string> parameters, ProgramOptions options)
    : m_options(std::move(options))
{
    registerDocumentClasses();
    const std::string startFolder =
        m_options.StartFolder.empty() ? currentFolder() : m_options.StartFolder;
    m_line = ClassifyParameters(parameters, startFolder);
    ApplyTraceLevels(m_line);
}

ZdwProgram::~ZdwProgram()
{
    // The closer refers to the main window, so it goes first. The window is then freed before the
    // forms; left to member order, m_forms would go first because it is declared after m_main. A
    // form must not be a child of the window, or it would be deleted twice.
    m_signals.reset();
    m_main.reset();
    m_forms.clear();
}

bool ZdwProgram::Start(const std::function<void()> &makeApplication)
{
    DebugTrace("A");
    if (makeApplication)
        makeApplication();
    DebugTrace("B");
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QVX C"));
    // The application takes ownership of the style.
    QApplication::setStyle(new ZdwStyle);

    // Before any form: a copy that only hands over makes no window, runs no tool and writes
    // nothing.
    m_channel = std::make_unique<InstanceChannel>();
    if (m_channel->Start(m_line.Parameters, m_line.ForceNew) ==
        InstanceChannel::Outcome::HandedOver) {
        m_handedOver = true;
        return false;
    }
    createForms();
    // Set only after createForms, because the receiver captures the main window's pointer by
    // value.
    m_channel->SetReceiver([main = m_main.get()](const HandOver &handOver) {
        main->JvAppInstances1CmdLineReceived(handOver.Texts);
        if (handOver.ComeToFront)
            main->BringToFront();
    });
    m_signals = std::make_unique<SignalCloser>(*m_main);
    m_main->StartUp(m_line.FilesToOpen);
    m_main->ShowRestored();
    if (m_options.HeadlessRule)
        closeWhenHeadless(m_main.get());
    return true;
}

void ZdwProgram::createForms()
{
    m_main = std::make_unique<Tfzdwmain>(m_options.Parts ? m_options.Parts()
                                                         : DefaultMainWindowParts());
    const auto create = [this](FormSlot slot) -> QObject * {
        const FormFactory &factory = formFactories()[static_cast<std::size_t>(slot)];
        // An empty slot is skipped, and the caller gets null instead of a form.
        if (!factory.Create)
            return nullptr;
        m_forms.push_back(factory.Create(*m_main));
        // The plain pointer stays valid as m_forms grows, since only the unique_ptr moves and not
        // the form.
        return m_forms.back().get();
    };
    create(FormSlot::EditorProperties);
    create(FormSlot::DocDescription);
    create(FormSlot::ToolbarSetup);
    DebugTrace("G");
    create(FormSlot::About);
    DebugTrace("H");
    QObject *findInFiles = create(FormSlot::FindInFiles);
    DebugTrace("R");
    const FormFactory &find = formFactories()[static_cast<std::size_t>(FormSlot::FindInFiles)];
    if (findInFiles && find.GiveDocumentList)
        find.GiveDocumentList(*findInFiles, m_main->EditorFiles());
}

int ZdwProgram::Exec()
{
    if (!m_handedOver && m_main)
        QApplication::exec();
    DebugTrace("Z");
    return 0;
}

int RunZdw(int argc, char **argv)
{
    // Declared before the program so that it is destroyed after it: the windows and forms need a
    // living QApplication while they are freed.
    std::unique_ptr<QApplication> application;
    // The program's own name is left out: with argc 3, two parameters remain.
    ZdwProgram program(std::vector<std::string>(argv + 1, argv + argc));
    // The platform has to be chosen before the QApplication is constructed, which happens inside
    // Start.
    chooseQtPlatform();
    if (!program.Start([&] { application = std::make_unique<QApplication>(argc, argv); }))
        return 0;
    return program.Exec();
}

} // namespace qvx

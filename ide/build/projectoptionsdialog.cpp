/*
 * Runs the modal Project Options dialog and hands the resulting project names back to the caller.
 * ShowProjectOptions is the way in, unless a replacement function is set. The constructor opens
 * the options into m_state, builds four pages and fills them through showModel. While the dialog
 * is open the widgets hold the user's edits, and collect copies them into m_state before a step
 * that judges or applies that state. Apply closes the dialog on success; on failure the state is
 * shown again and the dialog stays open.
 */
#include "ide/build/projectoptionsdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "ide/build/core/compilehost.h"
#include "ide/build/showprojectoptions.h"
#include "platform/ioerror.h"
#include "ui/dialogs.h"
#include "ui/helpbutton.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"
#include "ui/qttext.h"

namespace qvx {
namespace {

// The position of a caption is its button id, its index in m_pages and the number cast to
// ProjectOptionsPage, so all three orders must change together.
constexpr const char *kPageButtons[] = {"Files", "Include Files", "Global Defines",
                                        "Output Files"};
// The position in the list is the value stored in stayUpNoErrors: 6 means "10 Secs" and 8 means
// "Hold Up". Inserting or reordering entries would change the meaning of options already stored.
constexpr const char *kStayUpNoErrors[] = {"No",     "1 Sec",   "2 Secs",  "3 Secs", "4 Secs",
                                           "5 Secs", "10 Secs", "15 Secs", "Hold Up"};
constexpr const char *kStayUpOnError[] = {"No", "As above"};

// Questions and the folder dialog of Apply, through the program's dialogs.
class DialogPrompts final : public ApplyPrompts {
public:
    bool Confirm(const std::string &question) override
    {
        // Any answer other than Yes counts as a refusal.
        return dialogs().question(QuestionBox{question}) == MessageButton::Yes;
    }
    std::optional<std::string> ChooseFolder(std::string_view caption,
                                            std::string_view initialFolder) override
    {
        return dialogs().chooseFolder(caption, initialFolder);
    }
};

// A titled box of radio buttons whose ids are their positions.
template <std::size_t N>
QButtonGroup *radioGroup(QWidget *owner, QLayout *into, const char *title,
                         const char *const (&captions)[N])
{
    auto *box = new QGroupBox(title, owner);
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(owner);
    for (std::size_t i = 0; i < N; ++i) {
        auto *button = new QRadioButton(captions[i], box);
        // The id is given explicitly because Qt would otherwise hand out negative ids. checkById
        // and checkedOr treat it as the enum value, so captions must stand in the order of their
        // enum.
        group->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
    }
    layout->addStretch();
    into->addWidget(box);
    return group;
}

template <std::size_t N>
QComboBox *choiceCombo(QWidget *owner, const char *const (&captions)[N])
{
    auto *combo = new QComboBox(owner);
    for (const char *caption : captions)
        combo->addItem(caption);
    return combo;
}

// A stored index the group has no button for checks none.
void checkById(QButtonGroup *group, int id)
{
    if (QAbstractButton *button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusiveness is lifted
    // while the buttons are cleared. Without this the previous choice would stay checked and be
    // collected as if the user had made it.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// The checked button's id, or the stored value when none is checked.
template <class Enum>
Enum checkedOr(const QButtonGroup *group, Enum stored)
{
    // Qt returns -1 when no button is checked. Together with checkById this preserves a value the
    // dialog cannot show: a stored 7 in a group with ids 0 to 4 checks nothing, and 7 comes back
    // here.
    const int id = group->checkedId();
    return id < 0 ? stored : static_cast<Enum>(id);
}

// The combo counterpart of checkedOr. Setting a combo to an index it lacks leaves it at -1, so a
// stored 12 in a list of nine entries is shown blank and returned as 12, unless the user picks an
// entry.
int indexOr(const QComboBox *combo, int stored)
{
    const int index = combo->currentIndex();
    return index < 0 ? stored : index;
}

std::vector<std::string> listTexts(const QListWidget *list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list->count(); ++row)
        texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

void showList(QListWidget *list, const std::vector<std::string> &texts)
{
    list->clear();
    for (const std::string &text : texts)
        list->addItem(qtText(text));
}

QPushButton *button(QWidget *owner, const char *caption, const char *name)
{
    auto *made = new QPushButton(caption, owner);
    made->setObjectName(name);
    return made;
}

// Runs a handler of the dialog inside the slot guard.
template <class Sender, class Signal, class Handler>
void on(Sender *sender, Signal signal, QObject *context, const char *name, Handler handler)
{
    // The lambda keeps a copy of the handler but just the pointer to the name, so callers must
    // pass text that outlives the connection, such as a literal. The connection ends when the
    // context object is destroyed.
    QObject::connect(sender, signal, context, [name, handler] { guardedSlot(name, handler); });
}

// Holds the one function that SetProjectOptionsFunction writes and ShowProjectOptions reads. It is
// created empty on first use, so it does not depend on the order in which static objects of the
// program are initialised.
ProjectOptionsFunction &replacement()
{
    static ProjectOptionsFunction function;
    return function;
}

} // namespace

Tfzdwinc::Tfzdwinc(const ProjectNames &names, int mode, CompilerSet compilers,
                   CompileHost &host, QWidget *parent)
    : QDialog(parent), m_names(names),
      m_state(OpenProjectOptions(names, host.CompileUnit(), SxCompilerSelected())), m_host(host)
{
    setWindowTitle("Project Options");
    setObjectName("fzdwinc");

    auto *side = new QVBoxLayout;
    m_sideButtons = new QButtonGroup(this);
    for (int page = 0; page < 4; ++page) {
        QPushButton *pageButton = button(this, kPageButtons[page], kPageButtons[page]);
        pageButton->setCheckable(true);
        m_sideButtons->addButton(pageButton, page);
        side->addWidget(pageButton);
    }
    side->addStretch();
    // idClicked comes from user clicks and not from setChecked, so showPage can check the button
    // itself without being called again.
    connect(m_sideButtons, &QButtonGroup::idClicked, this,
            [this](int page) {
                guardedSlot("Tfzdwinc.showPage", [&] {
                    showPage(static_cast<ProjectOptionsPage>(page));
                });
            });

    m_pages = new QStackedWidget(this);
    // The pages go in by the order of kPageButtons, since showPage uses one index for both the
    // stack and the buttons.
    m_pages->addWidget(buildFilesPage(compilers));
    m_pages->addWidget(buildIncludePage());
    m_pages->addWidget(buildDefinesPage());
    m_pages->addWidget(buildOutputPage());

    auto *middle = new QHBoxLayout;
    middle->addLayout(side);
    middle->addWidget(m_pages, 1);

    m_makeDefault =
        new QCheckBox("Make these settings the default for new projects", this);
    m_apply = button(this, "Apply", "Apply");
    auto *buttons = new QDialogButtonBox(this);
    // The action role keeps the button box from treating Apply as acceptance. The dialog closes
    // through accept() in applyClicked, and so not when applying fails.
    buttons->addButton(m_apply, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_apply->setDefault(true);
    on(m_apply, &QPushButton::clicked, this, "Apply", [this] { applyClicked(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildProjectRow());
    layout->addLayout(middle, 1);
    layout->addWidget(m_makeDefault);
    layout->addWidget(buttons);
    attachHelpButton(this, kProjectOptionsHelp);

    // Has to wait until the four pages, the check box and the project row exist, because showModel
    // writes to widgets on nearly all of them.
    showModel();
    showPage(FirstPageOfMode(mode));
}

void Tfzdwinc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

QWidget *Tfzdwinc::buildProjectRow()
{
    m_projectRow = new QWidget(this);
    m_projectFile = new QLineEdit(m_projectRow);
    m_projectFile->setObjectName("ProjectFile");
    // The path cannot be typed; it changes through the browse button, and showModel hides the
    // whole row when the model has no project file.
    m_projectFile->setReadOnly(true);
    auto *browse = new QToolButton(m_projectRow);
    browse->setObjectName("ProjectFileBrowse");
    browse->setText("...");
    on(browse, &QToolButton::clicked, this, "ProjectFileBrowse", [this] { chooseProjectFile(); });
    auto *row = new QHBoxLayout(m_projectRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Project File:", m_projectRow));
    row->addWidget(m_projectFile, 1);
    row->addWidget(browse);
    return m_projectRow;
}

QWidget *Tfzdwinc::buildFilesPage(CompilerSet compilers)
{
    auto *page = new QWidget(this);
    m_target = new QComboBox(page);
    m_target->setObjectName("Target");
    m_target->setEditable(true); // a project's device need not be in the list
    std::vector<std::string> devices;
    try {
        ListDeviceNames(devices, compilers, 0);
    } catch (const IoError &) {
        devices.clear(); // no device database: the device can still be typed
    }
    for (const std::string &device : devices)
        m_target->addItem(qtText(device));

    m_sources = new QListWidget(page);
    m_sources->setObjectName("SourceFiles");
    m_multiple = new QCheckBox("Multiple Compilation Units", page);
    m_link = new QCheckBox("Link Separately", page);
    QPushButton *add = button(page, "Add", "AddSource");
    QPushButton *remove = button(page, "Remove", "RemoveSource");
    // clicked, unlike toggled, is not sent when code changes the box. With toggled, showModel
    // would run multipleUnitsToggled halfway through filling the widgets, and collect would read
    // the rest of them too early.
    on(m_multiple, &QCheckBox::clicked, this, "MultipleUnits",
       [this] { multipleUnitsToggled(m_multiple->isChecked()); });
    on(add, &QPushButton::clicked, this, "AddSource", [this] { addSource(); });
    // Deleting a list item also takes it out of its list. With no current item the pointer is null
    // and the delete does nothing.
    on(remove, &QPushButton::clicked, this, "RemoveSource",
       [this] { delete m_sources->currentItem(); });

    auto *sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(add);
    sourceButtons->addWidget(remove);
    sourceButtons->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Target:", page));
    layout->addWidget(m_target);
    layout->addWidget(new QLabel("Source Files:", page));
    layout->addWidget(m_sources, 1);
    layout->addLayout(sourceButtons);
    layout->addWidget(m_multiple);
    layout->addWidget(m_link);
    return page;
}

QWidget *Tfzdwinc::buildIncludePage()
{
    auto *page = new QWidget(this);
    m_includes = new QListWidget(page);
    m_includes->setObjectName("IncludeDirs");
    m_folder = new QLineEdit(page);
    m_folder->setObjectName("IncludeFolder");
    auto *browse = new QToolButton(page);
    browse->setObjectName("IncludeFolderBrowse");
    browse->setText("...");
    on(browse, &QToolButton::clicked, this, "IncludeFolderBrowse", [this] {
        // The chooser opens at the folder now in the field. When it returns no folder, the field
        // keeps its text, and a chosen folder enters the list only through Add.
        if (auto folder = dialogs().chooseFolder("Include Dirs", m_folder->text().toStdString()))
            m_folder->setText(qtText(*folder));
    });
    // Copies the clicked folder into the field as a starting point for a new entry. Editing the
    // field does not alter the list item, and Add appends the text at the end.
    connect(m_includes, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_folder->setText(item->text()); });

    QPushButton *add = button(page, "Add", "AddInclude");
    QPushButton *remove = button(page, "Delete", "DeleteInclude");
    QPushButton *up = button(page, "Move Up", "MoveUp");
    QPushButton *down = button(page, "Move Dn", "MoveDn");
    QPushButton *defaults = button(page, "Default", "DefaultIncludes");
    on(add, &QPushButton::clicked, this, "AddInclude", [this] {
        if (!m_folder->text().isEmpty())
            m_includes->addItem(m_folder->text());
    });
    on(remove, &QPushButton::clicked, this, "DeleteInclude",
       [this] { delete m_includes->currentItem(); });
    on(up, &QPushButton::clicked, this, "MoveUp", [this] { moveInclude(-1); });
    on(down, &QPushButton::clicked, this, "MoveDn", [this] { moveInclude(1); });
    // Replaces the whole list on screen, including folders the user added. The model follows at
    // the next collect, so Cancel still discards it.
    on(defaults, &QPushButton::clicked, this, "DefaultIncludes",
       [this] { showList(m_includes, DefaultIncludeFolders()); });

    auto *field = new QHBoxLayout;
    field->addWidget(m_folder, 1);
    field->addWidget(browse);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *each : {add, remove, up, down, defaults})
        buttons->addWidget(each);
    buttons->addStretch();
    auto *listAndButtons = new QHBoxLayout;
    listAndButtons->addWidget(m_includes, 1);
    listAndButtons->addLayout(buttons);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Include Dirs:", page));
    layout->addLayout(listAndButtons, 1);
    layout->addLayout(field);
    return page;
}

QWidget *Tfzdwinc::buildDefinesPage()
{
    auto *page = new QWidget(this);
    m_definesEnabled = new QCheckBox("Enabled", page);
    // The row count is fixed at the compiler's limit, so the user cannot type more defines than it
    // takes. showDefines and collectDefines both rely on this count.
    m_defines = new QTableWidget(kMaxGlobalDefines, 2, page);
    m_defines->setObjectName("Defines");
    m_defines->setHorizontalHeaderLabels({"Identifier", "Value"});
    m_defines->horizontalHeader()->setStretchLastSection(true);
    QPushButton *clear = button(page, "Clear", "ClearDefines");
    QPushButton *save = button(page, "Save", "SaveDefines");
    QPushButton *load = button(page, "Load", "LoadDefines");
    on(clear, &QPushButton::clicked, this, "ClearDefines", [this] { showDefines({}); });
    on(save, &QPushButton::clicked, this, "SaveDefines", [this] { saveDefines(); });
    on(load, &QPushButton::clicked, this, "LoadDefines", [this] { loadDefines(); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *each : {clear, save, load})
        buttons->addWidget(each);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_definesEnabled);
    layout->addWidget(m_defines, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget *Tfzdwinc::buildOutputPage()
{
    // In these four tables a caption's position becomes its radio button id and is cast to the
    // matching enum in collectOutput. In kDebug, for example, "COFF" is id 4.
    static constexpr const char *kDebug[] = {"None", "Standard .COD", "ATD .MAP",
                                             "Expanded .COD", "COFF"};
    static constexpr const char *kError[] = {"Original", "Standard", "Multi-Lines"};
    static constexpr const char *kObject[] = {"8 Bit HEX", "16 Bit HEX", "Binary"};
    static constexpr const char *kList[] = {"QVX Basic", "With opcodes", "Old Standard",
                                            "Symbolic"};
    auto *page = new QWidget(this);
    auto *groups = new QHBoxLayout;
    m_debug = radioGroup(page, groups, "Debug File", kDebug);
    m_error = radioGroup(page, groups, "Error File", kError);
    m_object = radioGroup(page, groups, "Object File", kObject);
    m_list = radioGroup(page, groups, "List File", kList);
    // Reacts to clicks alone, so the checkById calls inside showOutput do not start
    // errorFormatChosen again.
    on(m_error, &QButtonGroup::idClicked, this, "ErrorFile",
       [this] { errorFormatChosen(m_error->checkedId()); });

    m_scratch = new QCheckBox("Scratch files", page);
    m_statistics = new QCheckBox("Statistics file", page);
    m_callTree = new QCheckBox("Call tree file", page);
    m_allErrors = new QCheckBox("Show All errors", page);
    m_allWarnings = new QCheckBox("Show Warnings", page);
    auto *boxes = new QGridLayout;
    boxes->addWidget(m_scratch, 0, 0);
    boxes->addWidget(m_statistics, 1, 0);
    boxes->addWidget(m_callTree, 2, 0);
    boxes->addWidget(m_allErrors, 0, 1);
    boxes->addWidget(m_allWarnings, 1, 1);

    auto *stayUp = new QGroupBox("Compile Window Up", page);
    m_stayUpNoErrors = choiceCombo(stayUp, kStayUpNoErrors);
    m_stayUpNoErrors->setObjectName("StayUpNoErrors");
    m_stayUpOnError = choiceCombo(stayUp, kStayUpOnError);
    m_stayUpOnError->setObjectName("StayUpOnError");
    auto *stayUpLayout = new QGridLayout(stayUp);
    stayUpLayout->addWidget(new QLabel("No Errors:", stayUp), 0, 0);
    stayUpLayout->addWidget(m_stayUpNoErrors, 0, 1);
    stayUpLayout->addWidget(new QLabel("On Error:", stayUp), 1, 0);
    stayUpLayout->addWidget(m_stayUpOnError, 1, 1);
    boxes->addWidget(stayUp, 0, 2, 3, 1);

    QPushButton *defaults = button(page, "Default", "DefaultOutput");
    // Shows a default-constructed set of options. Nothing is stored until a later collect.
    on(defaults, &QPushButton::clicked, this, "DefaultOutput",
       [this] { showOutput(FileFormatOptions{}); });
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(groups);
    layout->addLayout(boxes);
    layout->addWidget(defaults, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

void Tfzdwinc::showPage(ProjectOptionsPage page)
{
    const int index = static_cast<int>(page);
    m_pages->setCurrentIndex(index);
    // Needed for the first page, which is opened by mode and not by a click, so that the side
    // button matches it.
    m_sideButtons->button(index)->setChecked(true);
}

void Tfzdwinc::showModel()
{
    const ProjectOptionsModel &model = m_state.model;
    m_projectRow->setVisible(!model.projectFile.empty());
    m_projectFile->setText(qtText(model.projectFile));
    m_target->setCurrentText(qtText(model.device));
    showList(m_sources, model.sourceFiles);
    m_multiple->setChecked(m_state.multipleUnits);
    m_link->setChecked(model.linkSeparately);
    // Linking separately can be chosen only with multiple units. multipleUnitsToggled keeps the
    // same rule while the dialog is open.
    m_link->setEnabled(m_state.multipleUnits);
    showList(m_includes, model.includeFolders);
    m_definesEnabled->setChecked(model.definesEnabled);
    showDefines(model.defines);
    showOutput(model.output);
}

void Tfzdwinc::showOutput(const FileFormatOptions &output)
{
    checkById(m_debug, static_cast<int>(output.debug));
    checkById(m_error, static_cast<int>(output.error));
    checkById(m_object, static_cast<int>(output.object));
    checkById(m_list, static_cast<int>(output.list));
    m_scratch->setChecked(output.scratch);
    m_statistics->setChecked(output.statistics);
    m_callTree->setChecked(output.callTree);
    m_allErrors->setChecked(output.allErrors);
    m_allWarnings->setChecked(output.allWarnings);
    // Whether these two boxes can be used depends on the other options, so it is worked out again
    // each time options are shown, including after a click on an error format.
    m_allErrors->setEnabled(ShowBoxesEnabled(output));
    m_allWarnings->setEnabled(ShowBoxesEnabled(output));
    m_stayUpNoErrors->setCurrentIndex(output.stayUpNoErrors);
    m_stayUpOnError->setCurrentIndex(output.stayUpOnError);
}

void Tfzdwinc::showDefines(const std::vector<GlobalDefine> &defines)
{
    // Walks the table's rows and not the defines, so rows left from a longer earlier list are
    // blanked. With two defines, rows 0 and 1 are filled and the rest get empty cells; defines
    // beyond the last row are not shown.
    for (int row = 0; row < m_defines->rowCount(); ++row) {
        const bool filled = row < static_cast<int>(defines.size());
        const GlobalDefine &define = filled ? defines[static_cast<std::size_t>(row)]
                                            : GlobalDefine{};
        // The table takes ownership of the new item and deletes the one it replaces.
        m_defines->setItem(row, 0, new QTableWidgetItem(qtText(define.identifier)));
        m_defines->setItem(row, 1, new QTableWidgetItem(qtText(define.value)));
    }
}

FileFormatOptions Tfzdwinc::collectOutput() const
{
    // Starts from the stored options, because checkedOr and indexOr need the old value as a
    // fallback where a control shows no choice.
    FileFormatOptions output = m_state.model.output;
    output.debug = checkedOr(m_debug, output.debug);
    output.error = checkedOr(m_error, output.error);
    output.object = checkedOr(m_object, output.object);
    output.list = checkedOr(m_list, output.list);
    output.scratch = m_scratch->isChecked();
    output.statistics = m_statistics->isChecked();
    output.callTree = m_callTree->isChecked();
    output.allErrors = m_allErrors->isChecked();
    output.allWarnings = m_allWarnings->isChecked();
    output.stayUpNoErrors = indexOr(m_stayUpNoErrors, output.stayUpNoErrors);
    output.stayUpOnError = indexOr(m_stayUpOnError, output.stayUpOnError);
    return output;
}

std::vector<GlobalDefine> Tfzdwinc::collectDefines() const
{
    const auto cell = [this](int row, int column) {
        const QTableWidgetItem *item = m_defines->item(row, column);
        // A cell that was never given an item yields a null pointer, which is read as empty text.
        return item ? item->text().toStdString() : std::string();
    };
    std::vector<GlobalDefine> defines;
    // Blank rows are kept, so the result has one entry per table row and positions match the
    // screen.
    for (int row = 0; row < m_defines->rowCount(); ++row)
        defines.push_back({cell(row, 0), cell(row, 1)});
    return defines;
}

// Copies the screen into m_state. Call it before using m_state for a decision, since edits do not
// reach the state by themselves. The project names in m_names are left as they were passed in.
void Tfzdwinc::collect()
{
    ProjectOptionsModel &model = m_state.model;
    model.projectFile = m_projectFile->text().toStdString();
    model.device = m_target->currentText().toStdString();
    model.sourceFiles = listTexts(m_sources);
    m_state.multipleUnits = m_multiple->isChecked();
    model.linkSeparately = m_link->isChecked();
    model.includeFolders = listTexts(m_includes);
    model.definesEnabled = m_definesEnabled->isChecked();
    model.defines = collectDefines();
    model.output = collectOutput();
    m_state.makeDefault = m_makeDefault->isChecked();
}

void Tfzdwinc::errorFormatChosen(int format)
{
    // Works on what is on screen, so choices not yet applied survive when showOutput redraws the
    // page. m_state is only read here, and a later collect picks up the result.
    FileFormatOptions output = collectOutput();
    SelectErrorFormat(output, static_cast<ErrorFormat>(format));
    showOutput(output);
}

void Tfzdwinc::multipleUnitsToggled(bool checked)
{
    // Brings the state up to the screen first, so SetMultipleUnits works on the current sources
    // and link setting. The link box is then set from its result.
    collect();
    SetMultipleUnits(m_state, checked);
    m_link->setChecked(m_state.model.linkSeparately);
    m_link->setEnabled(checked);
}

void Tfzdwinc::addSource()
{
    // MayAddSource has to judge the list as it is now, including files added or removed since the
    // dialog opened.
    collect();
    if (!MayAddSource(m_state)) {
        dialogs().error(kOnlyOneMainSource);
        return;
    }
    FileDialogRequest request;
    request.filter = "Source Files|*.c;*.h";
    // Takes the first file of the answer, so each use of Add appends one source.
    if (const auto chosen = dialogs().openFile(request))
        m_sources->addItem(qtText(chosen->files.front()));
}

void Tfzdwinc::moveInclude(int by)
{
    const int row = m_includes->currentRow();
    const int to = row + by;
    // The test on row is needed as well as the one on the target: with nothing selected, row is -1
    // and moving down gives target 0, which would pass as valid. In a list of three, row 2 moved
    // down gives 3 and stops here.
    if (row < 0 || to < 0 || to >= m_includes->count())
        return;
    // takeItem hands the item over to the caller and insertItem gives it back to the list. The
    // selection follows the item, so repeated clicks keep moving the same folder.
    QListWidgetItem *item = m_includes->takeItem(row);
    m_includes->insertItem(to, item);
    m_includes->setCurrentRow(to);
}

void Tfzdwinc::saveDefines()
{
    FileDialogRequest request;
    request.filter = "Global defines|*.def";
    request.defaultExt = "def";
    const auto chosen = dialogs().saveFile(request);
    if (!chosen)
        return;
    // Writes the table as it stands on screen, whether or not it was applied. A failed write is
    // reported and the dialog goes on unchanged.
    if (Result<void> written = WriteDefinesFile(chosen->files.front(), collectDefines()); !written)
        dialogs().error(written.error().text());
}

void Tfzdwinc::loadDefines()
{
    FileDialogRequest request;
    request.filter = "Global Defines|*.def";
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return;
    // The file is read in full before the table is touched, so a failed read leaves the user's
    // defines in place.
    const Result<DefinesFile> file = ReadDefinesFile(chosen->files.front());
    if (!file) {
        dialogs().error(file.error().text());
        return;
    }
    showDefines(file->defines);
    if (file->leftOut > 0)
        dialogs().information(std::to_string(file->leftOut) +
                              " defines of the file were left out: the compiler takes " +
                              std::to_string(kMaxGlobalDefines) + " at most.");
}

void Tfzdwinc::chooseProjectFile()
{
    FileDialogRequest request;
    request.caption = "Select Project File Name";
    // Offers the present path as the starting name. The chosen one changes just the field here; it
    // reaches the model through collect.
    request.fileName = m_projectFile->text().toStdString();
    request.defaultExt = "pjt";
    if (const auto chosen = dialogs().saveFile(request))
        m_projectFile->setText(qtText(chosen->files.front()));
}

void Tfzdwinc::applyClicked()
{
    // Nothing typed since the last collect would be applied without this.
    collect();
    DialogPrompts prompts;
    const auto applied = ApplyProjectOptions(m_state, m_names, m_host.CompileUnit(), prompts, m_host);
    if (!applied) {
        // What could be done stays done; the dialog stays open to try again.
        showModel();
        dialogs().error(applied.error().text());
        return;
    }
    // Stored before accept() ends exec(), because ShowProjectOptions fetches the names right after
    // that.
    m_result = *applied;
    accept();
}

// The four strings are both input and output. The dialog path writes them after a successful Apply
// and leaves them untouched on cancel or on an IoError, where it returns false.
bool ShowProjectOptions(std::string &ProjectDir, std::string &ProjectName,
                        std::string &SourceFile, std::string &IncludePath, int Mode,
                        CompilerSet Compilers, CompileHost &Host, QWidget *Parent)
{
    // A replacement takes over completely: it receives the same references and its answer is
    // returned as it is. The parent widget is not passed on, and an IoError it throws is not
    // caught here.
    if (const ProjectOptionsFunction &function = replacement())
        return function(ProjectDir, ProjectName, SourceFile, IncludePath, Mode, Compilers, Host);
    try {
        Tfzdwinc form({ProjectDir, ProjectName, SourceFile, IncludePath}, Mode, Compilers, Host,
                      Parent);
        closeWhenHeadless(&form);
        if (form.exec() != QDialog::Accepted)
            return false;
        // This refers to data inside the form, so the names must be copied out before the form is
        // destroyed at the end of the block.
        const ProjectNames &result = form.Applied();
        ProjectDir = result.projectDir;
        ProjectName = result.projectName;
        SourceFile = result.sourceFile;
        IncludePath = result.includePath;
        return true;
    } catch (const IoError &error) {
        // The caller gets the same false as for a cancelled dialog; the reason is shown to the
        // user here.
        ShowErrorBox(error.what());
        return false;
    }
}

// Stays in force until the next call. Passing an empty function brings the built-in dialog back.
void SetProjectOptionsFunction(ProjectOptionsFunction function)
{
    replacement() = std::move(function);
}

} // namespace qvx

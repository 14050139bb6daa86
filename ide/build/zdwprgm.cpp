/*
 * Lets the user edit the table of user tools in a grid, and gives the tool table its screen-side
 * services. The dialog loads the rows from UserTools once, in its constructor; edits stay in the
 * grid until apply() reads all rows back through Row() and hands them over together.
 * ActionToolHost finds the menu actions of the tools, sets their icons, starts programs and
 * reports errors. Its methods that start programs return a text, where an empty one means success.
 */
#include "ide/build/zdwprgm.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "platform/textkit.h"
#include "platform/ioerror.h"
#include "platform/process.h"
#include "ui/actionbinding.h"
#include "ui/dialogs.h"
#include "ui/helpbutton.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr const char *kMacroLabels[] = {
    "%D - Base part number", "%H - Hex file name  ",  "%C - Debug file name",
    "%P - Project file name", "%F - Editor file name", "%O - Output directory",
};

// A grid cell that was never given an item has a null item pointer; it reads as an empty string.
std::string cellText(const QTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text().toStdString() : std::string();
}

} // namespace

Tfzdwprgm::Tfzdwprgm(UserTools &tools, QWidget *parent)
    : QDialog(parent), m_tools(tools), m_grid(new QTableWidget(kUserToolCount, 3, this)),
      m_browse(new QPushButton(QStringLiteral("Browse..."), this)),
      m_apply(new QPushButton(QStringLiteral("Apply"), this))
{
    setObjectName(QStringLiteral("fzdwprgm"));
    setWindowTitle(QStringLiteral("User Defined Tools"));
    m_grid->setObjectName(QStringLiteral("ToolGrid"));
    m_browse->setObjectName(QStringLiteral("Browse"));
    m_apply->setObjectName(QStringLiteral("Apply"));

    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Usage"), QStringLiteral("Command")});
    m_grid->horizontalHeader()->setSectionResizeMode(kCommandColumn, QHeaderView::Stretch);
    for (int row = 0; row < kUserToolCount; ++row) {
        const UserTool &tool = tools.Tools()[static_cast<std::size_t>(row)];
        m_grid->setItem(row, kNameColumn, new QTableWidgetItem(qtText(tool.Title)));
        m_grid->setItem(row, kCommandColumn, new QTableWidgetItem(qtText(tool.Command)));
        auto *usage = new QComboBox(m_grid);
        for (const char *name : kUsageNames)
            usage->addItem(QString::fromLatin1(name));
        // The position in kUsageNames is the Usage value itself, so the order of the names must
        // match the stored numbers; Row() reads the same index back.
        usage->setCurrentIndex(tool.Usage);
        m_grid->setCellWidget(row, kUsageColumn, usage);
    }
    m_grid->resizeColumnToContents(kUsageColumn);
    m_grid->setColumnWidth(kNameColumn, 120);

    // Browse... serves the Command column only.
    m_browse->setVisible(false);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int, int column, int, int) {
        m_browse->setVisible(column == kCommandColumn);
    });
    connect(m_browse, &QPushButton::clicked, this,
            [this] { guardedSlot("Tfzdwprgm.browse", [this] { browse(); }); });

    auto *macros = new QGridLayout;
    // The labels fill columns of three from top to bottom: label 4, the editor file name, goes to
    // row 1 of column 1.
    for (int i = 0; i < static_cast<int>(std::size(kMacroLabels)); ++i)
        macros->addWidget(new QLabel(QString::fromLatin1(kMacroLabels[i]), this), i % 3, i / 3);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_apply, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this] { guardedSlot("Tfzdwprgm.apply", [this] { apply(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *lower = new QHBoxLayout;
    lower->addLayout(macros);
    lower->addStretch();
    lower->addWidget(m_browse, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    attachHelpButton(this, kUserToolsHelpContext);
    resize(680, 470); // all ten rows in view
}

QComboBox *Tfzdwprgm::UsageBox(int row) const
{
    return qobject_cast<QComboBox *>(m_grid->cellWidget(row, kUsageColumn));
}

UserTool Tfzdwprgm::Row(int row) const
{
    UserTool tool;
    // Only the title loses its outer blanks; the command is taken exactly as typed.
    tool.Title = std::string(trimBlanks(cellText(*m_grid, row, kNameColumn)));
    tool.Command = cellText(*m_grid, row, kCommandColumn);
    // A combo box without a selection reports -1, which becomes usage 0 here, so a negative usage
    // does not reach the tool table.
    if (const QComboBox *usage = UsageBox(row))
        tool.Usage = std::max(usage->currentIndex(), 0);
    return tool;
}

void Tfzdwprgm::browse()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    FileDialogRequest request;
    request.filter = "Executable Files|*.exe;*.com|Any File|*.*";
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return;
    // The quotes keep a path with blanks together as one word of the command. The whole cell is
    // replaced, including arguments typed there before.
    const std::string command = "\"" + chosen->files.front() + "\"";
    if (QTableWidgetItem *item = m_grid->item(row, kCommandColumn))
        item->setText(qtText(command));
}

// Collects all rows before touching the table, so ApplyTools() gets one complete set. The dialog
// closes only after that call has returned; an IoError leaves it open for another try or for
// Cancel.
void Tfzdwprgm::apply()
{
    std::array<UserTool, kUserToolCount> rows;
    for (int row = 0; row < kUserToolCount; ++row)
        rows[static_cast<std::size_t>(row)] = Row(row);
    try {
        m_tools.ApplyTools(rows);
    } catch (const IoError &error) {
        ShowErrorBox(error.what()); // the rows stay in the dialog
        return;
    }
    accept();
}

void ShowUserToolsDialog(UserTools &tools, QWidget *parent)
{
    Tfzdwprgm dialog(tools, parent);
    // This has to come before exec(), which does not return until the dialog is closed.
    closeWhenHeadless(&dialog);
    dialog.exec();
}

// Searches the list from the start and returns the first action whose tag and category both fit;
// an action of another category with the same tag is passed over. The result is null when there is
// no binding or no match.
TAction *ActionToolHost::ToolAction(int slot)
{
    if (!m_binding)
        return nullptr;
    TActionList &list = m_binding->List();
    for (std::size_t i = 0; i < list.Count(); ++i) {
        TAction &action = list.At(i);
        if (action.Tag() == slot && action.Category() == "Tools")
            return &action;
    }
    return nullptr;
}

int ActionToolHost::IconFromExe(const std::string &program, TAction &action)
{
    if (!m_binding)
        return -1;
    // A program that does not exist, or whose file yields no icon, gets the style's computer icon,
    // so the action is not left with an empty one.
    const QFileInfo file(QString::fromLocal8Bit(program.c_str()));
    QIcon icon = file.exists() ? QFileIconProvider().icon(file) : QIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    m_binding->qaction(action)->setIcon(icon);
    return -1; // the icon lives on the action, not in an image list
}

void ActionToolHost::ShowError(const std::string &text)
{
    ShowErrorBox(text);
}

// Starts the program without waiting for it. The error text tells only why a start failed.
std::string ActionToolHost::StartTool(const std::string &program,
                                      const std::vector<std::string> &arguments)
{
    const Result<void> started = startDetached(program, arguments);
    return started ? std::string() : started.error().text();
}

// The argument is put in quotes here, so the caller passes it bare. Only a failed start yields a
// text; how a started program ended is not reported. The qvx:: is needed because this method hides
// the free function of the same name.
std::string ActionToolHost::RunAndWait(const std::string &program, const std::string &argument)
{
    const RunResult result = qvx::RunAndWait(program, "\"" + argument + "\"", true);
    return result.started ? std::string() : result.startError;
}

} // namespace qvx

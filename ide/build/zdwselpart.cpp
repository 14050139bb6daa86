/*
 * Lets the user choose a device and shows what is known about it in controls that cannot be
 * edited. The constructor fills the device list, selects a first device and shows its facts; after
 * that each deviceChanged signal runs ShowFacts(), which looks the device up again and rewrites
 * the controls from m_facts. RunSelectTargetChip() wraps the dialog for callers and turns the
 * outcome into a device name.
 */
#include "ide/build/zdwselpart.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/zk_chipr.h"
#include "ide/build/core/devicelookup.h"
#include "ide/build/devicetools.h"
#include "ide/build/myhtcombou.h"
#include "ide/reportingfailure.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr const char *kInitialDevice = "PIC16F877A";
constexpr const char *kTools[] = {"ICD", "TAVRO"};

// A check box that shows a fact and cannot be changed.
QCheckBox *factBox(const char *caption, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // Ignoring the mouse and refusing the focus shuts out clicks and keys while the box stays
    // enabled, so its caption is not greyed. setChecked() still works from code.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The two tools of a list, checked or not; the list takes no focus, so it cannot be changed.
QListWidget *toolList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (const char *tool : kTools) {
        auto *item = new QListWidgetItem(tool, list);
        // Without the user-checkable flag a click does not toggle the item, though its check mark
        // is still drawn.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    // Room for two rows, the frame at top and bottom, and 4 pixels to spare: with rows of 18 and a
    // frame of 1 that is 36 + 2 + 4 = 42. A third tool would need a larger factor.
    list->setMaximumHeight(list->sizeHintForRow(0) * 2 + 2 * list->frameWidth() + 4);
    return list;
}

void checkTools(QListWidget &list, bool checked)
{
    // One flag covers the whole list: the facts hold a single value for programming and one for
    // debugging, so both tools are ticked or neither is.
    for (int row = 0; row < list.count(); ++row)
        list.item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

Tfzdwselpart::Tfzdwselpart(CompilerSet IdSet, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_device(new TMyHtComboPic(this)),
      m_compiler(new QLineEdit(this)),
      m_beta(factBox("Beta Support", "BetaSupport", this)),
      m_debuggerBeta(factBox("Beta Support", "QvxBetaSupport", this)),
      m_threeVolt(factBox("3V Programming", "ThreeVolt", this)),
      m_noDeviceId(factBox("No Device ID (Can Not Auto Detect)", "NoDeviceId", this)),
      m_icdHeader(factBox("ICD Header for debugging", "IcdHeader", this)),
      m_programming(toolList("Programming", this)),
      m_debugging(toolList("Debugging", this)),
      m_ok(new QPushButton("OK", this)),
      m_cancel(new QPushButton("Cancel", this))
{
    setWindowTitle("Select Target Chip");
    setObjectName("fzdwselpart");
    m_device->setObjectName("Device");
    m_compiler->setObjectName("Compiler");
    m_compiler->setReadOnly(true);
    m_compiler->setFocusPolicy(Qt::NoFocus);

    auto *compilerRow = new QHBoxLayout;
    compilerRow->addWidget(new QLabel("Compiler", this));
    compilerRow->addWidget(m_compiler, 1);
    compilerRow->addWidget(m_beta);

    auto *tools = new QGroupBox("QVX Tools", this);
    auto *lists = new QHBoxLayout;
    for (auto [caption, list] : {std::pair{"Programming", m_programming},
                                 std::pair{"Debugging", m_debugging}}) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(caption, tools));
        column->addWidget(list);
        lists->addLayout(column);
    }
    auto *toolsLayout = new QVBoxLayout(tools);
    // The boxes and lists were created as children of the dialog; putting them into this layout
    // makes the group box their parent.
    toolsLayout->addWidget(m_debuggerBeta);
    toolsLayout->addWidget(m_threeVolt);
    toolsLayout->addWidget(m_noDeviceId);
    toolsLayout->addWidget(m_icdHeader);
    toolsLayout->addLayout(lists);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_device);
    layout->addLayout(compilerRow);
    layout->addWidget(tools);
    layout->addWidget(buttons);

    // The list must be filled before a device can be selected in it. The signal is connected only
    // afterwards, so the first device needs the direct call of ShowFacts().
    m_device->ListDevices(IdSet);
    m_device->SelectDevice(kInitialDevice);
    ShowFacts();
    connect(m_device, &TMyHtComboPic::deviceChanged, this,
            [this] { reportingFailure("Tfzdwselpart.DeviceChange", [this] { ShowFacts(); }); });
}

void Tfzdwselpart::showEvent(QShowEvent *event)
{
    // Centring waits until the window is being shown, because the constructor runs before the
    // layout has settled its size.
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

// Replaces m_facts as a whole before any control is set, so Facts() and the controls describe the
// same device once this returns.
void Tfzdwselpart::ShowFacts()
{
    m_facts = ChipFactsOf(FindDeviceRecord(m_device->DeviceName()));
    m_compiler->setText(qtText(m_facts.compiler));
    m_beta->setChecked(m_facts.betaSupport);
    m_debuggerBeta->setChecked(m_facts.debuggerBeta);
    m_threeVolt->setChecked(m_facts.threeVolt);
    m_noDeviceId->setChecked(m_facts.noDeviceId);
    m_icdHeader->setChecked(m_facts.icdHeader);
    checkTools(*m_programming, m_facts.programming);
    checkTools(*m_debugging, m_facts.debugging);
}

namespace detail {

// Returns the chosen name after OK and an empty string after any other ending, such as Cancel or
// the closing of a headless dialog. The name is copied out while the form still exists.
std::string RunSelectTargetChip(CompilerSet IdSet, QWidget *parent)
{
    Tfzdwselpart form(IdSet, parent);
    closeWhenHeadless(&form);
    if (form.exec() != QDialog::Accepted)
        return {};
    return form.DeviceCombo().DeviceName();
}

} // namespace detail

} // namespace qvx

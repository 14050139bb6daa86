/*
 * Shows a TSxWizard model as a dialog of tabbed pages and carries the user's edits back to it. An
 * edit with consequences makes one round: collect() copies the controls into the model's settings,
 * a model method recalculates, and a show method writes the results to the controls. The show
 * methods raise m_showing while they fill controls, and collect() returns at once when it is up.
 * The pin table stands apart: pinEdited() writes a changed row straight to the model's pins. The
 * constructor builds all pages first, because collect() reads controls from nearly all of them.
 */
#include "ide/build/zdwsxwiz.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/zdwhelp.h"
#include "common/zk_dirs.h"
#include "ide/build/zdwpopup.h"
#include "platform/files.h"
#include "ui/fnpnumericedit.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// The position of an entry is the number kept in a pin's Kind, so "Output" is 3. Reordering the
// list would change what the stored numbers mean.
constexpr const char *kPinKinds[] = {"TTL Input", "CMOS Input", "ST Input",
                                     "Output",    "Input/Output", "Not used"};
// Entry k divides by 2 to the power k: entry 3 is "/ 8". collect() stores the index, not the
// divisor, and stores -1 when nothing is selected.
constexpr const char *kPrescales[] = {"None", "/ 2", "/ 4", "/ 8", "/ 16", "/ 32", "/ 64", "/ 128"};
constexpr int kResolutions = 9;

NumericEdit *numberBox(QWidget *parent, double min, double max, int decimals = 0)
{
    auto *edit = new NumericEdit(parent);
    edit->setDecimals(decimals);
    edit->setMinValue(min);
    edit->setMaxValue(max);
    return edit;
}

// An edit that holds no value gives the fallback. collect() passes the present setting as
// fallback, so such an edit leaves the setting unchanged.
double valueOf(const NumericEdit *edit, double fallback)
{
    return edit->value().value_or(fallback);
}

void fillCombo(QComboBox *combo, const std::vector<std::string> &items)
{
    combo->clear();
    for (const std::string &item : items)
        combo->addItem(qtText(item));
}

// The match is exact and case-sensitive. For an item that is not in the list findText() gives -1,
// which leaves the combo without a selection; collect() would then read an empty name from it.
void selectText(QComboBox *combo, const std::string &item)
{
    combo->setCurrentIndex(combo->findText(qtText(item)));
}

} // namespace

Tfzdwsxwiz::Tfzdwsxwiz(TSxWizard &model, QWidget *parent) : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("zdwsxwiz"));
    setWindowTitle(QStringLiteral("New project"));
    auto *layout = new QVBoxLayout(this);

    auto *mainRow = new QHBoxLayout;
    mainRow->addWidget(new QLabel(QStringLiteral("Main file:"), this));
    m_mainName = new QLabel(this);
    m_mainName->setObjectName(QStringLiteral("MAIN_NAME"));
    m_mainName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mainRow->addWidget(m_mainName, 1);
    layout->addLayout(mainRow);

    m_tabs = new QTabBar(this);
    m_pages = new QStackedWidget(this);
    // Adding the first tab makes it current, but currentChanged is connected further down, so no
    // page handling runs before the pages exist. A string_view need not end in a null character,
    // hence the explicit length.
    for (const std::string_view name : kSxPageNames)
        m_tabs->addTab(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // The pages must be added in the order of kSxPageNames, because the tab index is used
    // unchanged as the stack index. A page inserted in only one of the two would pair the later
    // tabs with the wrong pages.
    m_pages->addWidget(buildGeneral());
    m_pages->addWidget(buildCommunications());
    m_pages->addWidget(buildTimers());
    m_pages->addWidget(buildOther());
    m_pages->addWidget(buildInterrupts());
    m_pages->addWidget(buildDrivers());
    m_pages->addWidget(buildPins());
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    m_viewCode = new QPushButton(QStringLiteral("View Code  Generated from this tab <<<<<<<"), this);
    buttons->addWidget(m_viewCode);
    buttons->addStretch(1);
    m_help = new QPushButton(QStringLiteral("Help"), this);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addWidget(m_help);
    buttons->addWidget(box);
    layout->addLayout(buttons);

    // accept() is virtual, so this connection ends in the override of this class, which collects
    // the controls before the dialog closes. Cancel goes to the plain reject() and collects
    // nothing.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this,
            [] { guardedSlot("ProjectWizard help", [] { ShowHelpTopic("ProjectWizard", false); }); });
    connect(m_viewCode, &QPushButton::clicked, this,
            [this] { guardedSlot("View Code", [this] { viewCode(); }); });
    // The stack turns to the new page first, then ShowPage() refreshes its contents. An index of
    // -1 means that no tab is current; it has no name and must not be used to index the array.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        guardedSlot("page change", [this, index] {
            m_pages->setCurrentIndex(index);
            if (index >= 0)
                ShowPage(std::string(kSxPageNames[static_cast<std::size_t>(index)]));
        });
    });

    // The wizard opens on "General" with the timer panels hidden; Timer 0 was refreshed when
    // the model was made.
    m_showing = true;
    // Filling the list changes its current entry and raises currentIndexChanged. With m_showing up
    // deviceChanged() returns at once; without it, collect() would copy controls that are not yet
    // filled over the model's settings.
    fillCombo(m_device, m_model.DeviceList);
    selectText(m_device, m_model.Settings.Device);
    m_showing = false;
    showGeneral();
    showCommunications();
    showTimers();
    for (int timer = 0; timer < 2; ++timer) {
        // The panels are filled although they stay hidden, because collect() reads them on every
        // call. An unfilled panel would, for instance, store its prescale of -1 over the one in
        // the settings.
        showTimerPanel(timer);
        m_timers[timer].box->hide();
    }
    showInterrupts();
    // The first tab is already current, so this raises no signal, and the model's ShowPage() is
    // not called from the constructor.
    m_tabs->setCurrentIndex(0);
    resize(640, 520);
}

// --- pages -----------------------------------------------------------------------------------

QWidget *Tfzdwsxwiz::buildGeneral()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_device = new QComboBox(page);
    m_clock = numberBox(page, 0, 1000000000);
    m_oscillator = new QComboBox(page);
    m_fiveBit = new QCheckBox(QStringLiteral("Use 5 bit pointers for limited RAM and best ROM"), page);
    m_restartWdt = new QCheckBox(QStringLiteral("Restart WDT during calls to DELAY"), page);
    form->addRow(QStringLiteral("Device:"), m_device);
    form->addRow(QStringLiteral("Oscilator:"), m_oscillator);
    form->addRow(QStringLiteral("Clock (Hz):"), m_clock);
    form->addRow(m_fiveBit);
    form->addRow(m_restartWdt);
    // Only the device and the oscillator act at once, as other values depend on them. The clock
    // and the two check boxes have no handler here; the next collect() picks them up.
    connect(m_device, &QComboBox::currentIndexChanged, this,
            [this] { guardedSlot("device", [this] { deviceChanged(); }); });
    connect(m_oscillator, &QComboBox::currentIndexChanged, this,
            [this] { guardedSlot("oscillator", [this] { oscillatorChanged(); }); });
    return page;
}

QWidget *Tfzdwsxwiz::buildCommunications()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *rs232 = new QGroupBox(QStringLiteral("RS-232"), page);
    auto *rs232Form = new QFormLayout(rs232);
    m_useRs232 = new QCheckBox(QStringLiteral("Use RS-232"), rs232);
    m_baud = numberBox(rs232, 0, 300000);
    m_parity = new QComboBox(rs232);
    m_parity->addItems({QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")});
    m_xmit = new QComboBox(rs232);
    m_rcv = new QComboBox(rs232);
    rs232Form->addRow(m_useRs232);
    // Adds a captioned field and records both label and field, so that showCommunications() can
    // grey a whole row. The label takes the field's parent, which is the group box.
    const auto row = [](QFormLayout *form, const char *caption, QWidget *field,
                        std::vector<QWidget *> &controls) {
        auto *label = new QLabel(QString::fromLatin1(caption), field->parentWidget());
        form->addRow(label, field);
        controls.push_back(label);
        controls.push_back(field);
    };
    row(rs232Form, "Baud:", m_baud, m_rs232Controls);
    row(rs232Form, "Parity:", m_parity, m_rs232Controls);
    row(rs232Form, "Transmit:", m_xmit, m_rs232Controls);
    row(rs232Form, "Receive:", m_rcv, m_rs232Controls);

    auto *i2c = new QGroupBox(QStringLiteral("I2C"), page);
    auto *i2cForm = new QFormLayout(i2c);
    m_useI2c = new QCheckBox(QStringLiteral("Use I2C"), i2c);
    m_sda = new QComboBox(i2c);
    m_scl = new QComboBox(i2c);
    i2cForm->addRow(m_useI2c);
    row(i2cForm, "SDA:", m_sda, m_i2cControls);
    row(i2cForm, "SCL:", m_scl, m_i2cControls);
    layout->addWidget(rs232);
    layout->addWidget(i2c);
    layout->addStretch(1);
    // The order matters: collect() stores the new tick first, then showCommunications() reads it
    // from the settings to enable or grey the rows below the box.
    for (QCheckBox *use : {m_useRs232, m_useI2c})
        connect(use, &QCheckBox::toggled, this,
                [this] { guardedSlot("communications", [this] { collect(); showCommunications(); }); });
    return page;
}

QWidget *Tfzdwsxwiz::buildTimers()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *timer0 = new QGroupBox(QStringLiteral("Timer 0 (RTCC)"), page);
    auto *grid = new QGridLayout(timer0);
    m_timer0Internal = new QRadioButton(QStringLiteral("Internal"), timer0);
    m_timer0External = new QRadioButton(QStringLiteral("External"), timer0);
    auto *source = new QButtonGroup(timer0);
    source->addButton(m_timer0Internal);
    source->addButton(m_timer0External);
    m_timer0Frequency = numberBox(timer0, 0, 1000000000);
    grid->addWidget(new QLabel(QStringLiteral("Source:"), timer0), 0, 0);
    grid->addWidget(m_timer0Internal, 0, 1);
    grid->addWidget(m_timer0External, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Frequency (Hz):"), timer0), 1, 0);
    grid->addWidget(m_timer0Frequency, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Resolution:"), timer0), 2, 0);
    m_resolution = new QButtonGroup(timer0);
    // The button's id is the exponent k, and its caption is 2 to the power k: id 0 reads 1, id 3
    // reads 8 and id 8 reads 256. The settings hold the id. Button k sits in grid row 2 + k, so
    // the overflow row comes at 2 + 9 = 11.
    for (int k = 0; k < kResolutions; ++k) {
        m_resolutionButtons[k] = new QRadioButton(QString::number(1 << k), timer0);
        m_resolutionTimes[k] = new QLabel(timer0);
        m_resolution->addButton(m_resolutionButtons[k], k);
        grid->addWidget(m_resolutionButtons[k], 2 + k, 1);
        grid->addWidget(m_resolutionTimes[k], 2 + k, 2);
    }
    m_overflow = new QLabel(timer0);
    grid->addWidget(new QLabel(QStringLiteral("Overflow:"), timer0), 2 + kResolutions, 0);
    grid->addWidget(m_overflow, 2 + kResolutions, 1, 1, 2);

    auto *wdtRow = new QHBoxLayout;
    m_wdt = new QComboBox(page);
    for (const std::string_view choice : kSxWdtChoices)
        m_wdt->addItem(QString::fromLatin1(choice.data(), static_cast<qsizetype>(choice.size())));
    wdtRow->addWidget(new QLabel(QStringLiteral("WDT:"), page));
    wdtRow->addWidget(m_wdt);
    wdtRow->addStretch(1);
    layout->addLayout(wdtRow);
    layout->addWidget(timer0);
    layout->addStretch(1);

    // One round for all Timer 0 controls and the WDT: store, let the model work out the texts and
    // permitted resolutions, show them. The m_showing test is needed because showTimers() sets the
    // WDT combo, whose signal leads back here. The button groups report only the user's clicks,
    // not setChecked().
    const auto refresh = [this] {
        guardedSlot("Timer 0", [this] {
            if (m_showing)
                return;
            collect();
            m_model.update_timers_page();
            showTimers();
        });
    };
    connect(source, &QButtonGroup::idClicked, this, refresh);
    connect(m_resolution, &QButtonGroup::idClicked, this, refresh);
    connect(m_wdt, &QComboBox::currentIndexChanged, this, refresh);
    connect(m_timer0Frequency, &QLineEdit::editingFinished, this, refresh);
    return page;
}

// The index counts from 0 while the caption counts from 1: m_timers[0] belongs to "Timer 1". Timer
// 0 has controls of its own on another page. All the controls go into m_timers, where collect()
// and showTimerPanel() find them.
QGroupBox *Tfzdwsxwiz::buildTimerPanel(int timer)
{
    TimerControls &c = m_timers[timer];
    c.box = new QGroupBox(QStringLiteral("Timer %1").arg(timer + 1), this);
    auto *grid = new QGridLayout(c.box);
    c.mode = new QComboBox(c.box);
    c.mode->addItems({QStringLiteral("Timer"), QStringLiteral("PWM"), QStringLiteral("Capt/Comp")});
    c.external = new QCheckBox(QStringLiteral("External"), c.box);
    c.edge = new QComboBox(c.box);
    c.edge->addItems({QStringLiteral("Rising"), QStringLiteral("Falling")});
    c.prescale = new QComboBox(c.box);
    for (const char *prescale : kPrescales)
        c.prescale->addItem(QString::fromLatin1(prescale));
    // Adding items selects the first one, so the selection is taken back here. This happens before
    // the signals are connected, and timerChanged() therefore does not run while the panel is
    // being built.
    c.prescale->setCurrentIndex(-1);
    grid->addWidget(new QLabel(QStringLiteral("Mode:"), c.box), 0, 0);
    grid->addWidget(c.mode, 0, 1);
    grid->addWidget(c.external, 0, 2);
    grid->addWidget(c.edge, 0, 3);
    grid->addWidget(c.prescale, 0, 4);

    // The label and both edits share one plain widget, so that showTimerPanel() can show or hide
    // the row with a single call. The goal row below works the same way.
    c.compareBox = new QWidget(c.box);
    auto *compare = new QHBoxLayout(c.compareBox);
    compare->setContentsMargins(0, 0, 0, 0);
    c.compare1 = numberBox(c.compareBox, 0, 65535);
    c.compare2 = numberBox(c.compareBox, 0, 65535);
    compare->addWidget(new QLabel(QStringLiteral("Compare values:"), c.compareBox));
    compare->addWidget(c.compare1);
    compare->addWidget(c.compare2);
    compare->addStretch(1);
    grid->addWidget(c.compareBox, 1, 0, 1, 5);

    c.goalBox = new QWidget(c.box);
    auto *goal = new QHBoxLayout(c.goalBox);
    goal->setContentsMargins(0, 0, 0, 0);
    c.goal = numberBox(c.goalBox, 1, 100000000);
    c.duty = numberBox(c.goalBox, 0, 100);
    goal->addWidget(new QLabel(QStringLiteral("Goal frequency (Hz):"), c.goalBox));
    goal->addWidget(c.goal);
    goal->addWidget(new QLabel(QStringLiteral("Duty (%):"), c.goalBox));
    goal->addWidget(c.duty);
    goal->addStretch(1);
    grid->addWidget(c.goalBox, 2, 0, 1, 5);

    for (int i = 0; i < 3; ++i) {
        c.lines[i] = new QLabel(c.box);
        grid->addWidget(c.lines[i], 3 + i, 0, 1, 5);
    }
    // The timer index is captured by value, since the lambda outlives this call. The edits report
    // on editingFinished, that is on Enter or loss of focus, so the panel is not recalculated at
    // every key.
    const auto changed = [this, timer] { guardedSlot("timer panel", [this, timer] { timerChanged(timer); }); };
    connect(c.mode, &QComboBox::currentIndexChanged, this, changed);
    connect(c.edge, &QComboBox::currentIndexChanged, this, changed);
    connect(c.prescale, &QComboBox::currentIndexChanged, this, changed);
    connect(c.external, &QCheckBox::toggled, this, changed);
    for (NumericEdit *edit : {c.compare1, c.compare2, c.goal, c.duty})
        connect(edit, &QLineEdit::editingFinished, this, changed);
    return c.box;
}

QWidget *Tfzdwsxwiz::buildOther()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(buildTimerPanel(0));
    layout->addWidget(buildTimerPanel(1));
    auto *comparator = new QGroupBox(QStringLiteral("Comparator"), page);
    auto *row = new QHBoxLayout(comparator);
    row->addWidget(new QLabel(QStringLiteral("Inputs: B1, B2"), comparator));
    row->addSpacing(12);
    m_comparatorText = new QLabel(comparator);
    m_comparatorText->setMinimumWidth(60);
    row->addWidget(m_comparatorText);
    auto *up = new QToolButton(comparator);
    up->setArrowType(Qt::UpArrow);
    auto *down = new QToolButton(comparator);
    down->setArrowType(Qt::DownArrow);
    row->addWidget(up);
    row->addWidget(down);
    row->addStretch(1);
    layout->addWidget(comparator);
    layout->addStretch(1);
    connect(up, &QToolButton::clicked, this, [this] { guardedSlot("comparator", [this] { comparatorStep(true); }); });
    connect(down, &QToolButton::clicked, this,
            [this] { guardedSlot("comparator", [this] { comparatorStep(false); }); });
    return page;
}

QWidget *Tfzdwsxwiz::buildInterrupts()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    auto *timers = new QVBoxLayout;
    // The boxes on this page have no handlers; their ticks reach the settings when collect() next
    // runs, at the latest on OK.
    m_timer0Overflow = new QCheckBox(QStringLiteral("Timer0 (RTCC) Overflow"), page);
    timers->addWidget(m_timer0Overflow);
    for (int timer = 0; timer < 2; ++timer) {
        const QString prefix = QStringLiteral("Timer %1 ").arg(timer + 1);
        m_timerOverflow[timer] = new QCheckBox(prefix + QStringLiteral("Overflow"), page);
        m_timerCapture[timer] = new QCheckBox(prefix + QStringLiteral("Capture"), page);
        m_timerCompare[timer] = new QCheckBox(prefix + QStringLiteral("Compare"), page);
        timers->addWidget(m_timerOverflow[timer]);
        timers->addWidget(m_timerCapture[timer]);
        timers->addWidget(m_timerCompare[timer]);
    }
    timers->addStretch(1);
    auto *external = new QGridLayout;
    m_oneIsr = new QCheckBox(QStringLiteral("One ISR for any of the following:"), page);
    external->addWidget(m_oneIsr, 0, 0, 1, 2);
    for (int bit = 0; bit < 8; ++bit) {
        m_externalB[bit] = new QCheckBox(QStringLiteral("External interrupt on B%1").arg(bit), page);
        m_fallingB[bit] = new QCheckBox(QStringLiteral("Falling Edge"), page);
        external->addWidget(m_externalB[bit], 1 + bit, 0);
        external->addWidget(m_fallingB[bit], 1 + bit, 1);
    }
    external->setRowStretch(9, 1);
    layout->addLayout(timers);
    layout->addLayout(external);
    return page;
}

QWidget *Tfzdwsxwiz::buildDrivers()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Standard Drivers"), page));
    m_drivers = new QListWidget(page);
    // Drivers that are not listed are skipped, so a list row is not an index into Drivers. Each
    // item keeps the real index in its user data: if driver 1 is unlisted, row 1 shows driver 2
    // and stores 2. The list is built only once, so the order of Drivers must stay as it is while
    // the dialog lives.
    for (std::size_t i = 0; i < m_model.Drivers.size(); ++i) {
        const SxDriver &driver = m_model.Drivers[i];
        if (!driver.Listed)
            continue;
        auto *item = new QListWidgetItem(qtText(driver.DisplayName), m_drivers);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
    }
    layout->addWidget(m_drivers, 1);
    // An empty page says why, rather than look as if the product had no drivers.
    const std::string table = resolveName(GetVircDir(), "drivers.dat");
    // The note appears only when there are no drivers and the table file is absent as well. A file
    // that is present but yields no drivers leaves just the empty list.
    if (m_model.Drivers.empty() && !fileExists(table)) {
        auto *missing = new QLabel(qtText(table + " is missing: it lists the standard drivers this page offers."), page);
        missing->setObjectName("DriversMissing");
        missing->setWordWrap(true);
        layout->addWidget(missing);
    }
    return page;
}

QWidget *Tfzdwsxwiz::buildPins()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Separate multiple identifiers with commas. "
                                                "A checked PU enables the pull-up."),
                                 page));
    m_pins = new QTableWidget(0, 4, page);
    m_pins->setHorizontalHeaderLabels({QStringLiteral("Pins"), QStringLiteral("I/O Type"),
                                       QStringLiteral("PU"), QStringLiteral("Identifiers")});
    m_pins->verticalHeader()->hide();
    m_pins->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pins, 1);
    // itemChanged covers the pull-up ticks and the identifiers; the kind combos are cell widgets
    // and get connections of their own in showPins(). The signal also comes from changes made by
    // code, hence the test of m_showing.
    connect(m_pins, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        guardedSlot("pin table", [this, item] {
            if (!m_showing)
                pinEdited(item->row());
        });
    });
    return page;
}

// --- model and controls ----------------------------------------------------------------------

void Tfzdwsxwiz::SetMainName(const std::string &name)
{
    // The name goes to the settings here because collect() does not read the label.
    m_model.Settings.MainFileName = name;
    m_mainName->setText(qtText(name));
}

// The name is empty when no tab is current.
std::string Tfzdwsxwiz::PageName() const
{
    const int index = m_tabs->currentIndex();
    return index < 0 ? std::string() : std::string(kSxPageNames[static_cast<std::size_t>(index)]);
}

// Works in two passes when the page is not yet current: selecting the tab raises currentChanged,
// whose handler turns the stack and calls this method again, and that second pass does the work.
// An unknown name is ignored. Calling it for the current page refreshes that page.
void Tfzdwsxwiz::ShowPage(const std::string &name)
{
    const auto found = std::find(kSxPageNames.begin(), kSxPageNames.end(), name);
    if (found == kSxPageNames.end())
        return;
    const int index = static_cast<int>(found - kSxPageNames.begin());
    if (m_tabs->currentIndex() != index) {
        m_tabs->setCurrentIndex(index); // comes back here through currentChanged
        return;
    }
    // The controls are stored before the model prepares the page, so the page reflects edits made
    // on the one just left. Pages without a branch below, such as "General", are not filled again
    // here.
    collect();
    m_model.ShowPage(name);
    if (name == "Communications")
        showCommunications();
    else if (name == "Timers")
        showTimers();
    else if (name == "Other")
        showOther();
    else if (name == "Interrupts")
        showInterrupts();
    else if (name == "I/O Pins")
        showPins();
}

// Stores the last edits, then closes with the accepted result. The closing call stands outside the
// guarded part.
void Tfzdwsxwiz::accept()
{
    guardedSlot("OK", [this] { collect(); });
    QDialog::accept();
}

// Copies the controls of all pages, visible or not, into the settings; the pins are the exception,
// as pinEdited() keeps them current. It must not run during a fill, when some controls still hold
// old values, so it does nothing while m_showing is up. Call it before any model method that
// calculates from the settings.
void Tfzdwsxwiz::collect()
{
    if (m_showing)
        return;
    SxWizardSettings &s = m_model.Settings;
    s.Device = textBytes(m_device->currentText());
    s.Clock = static_cast<std::int64_t>(valueOf(m_clock, static_cast<double>(s.Clock)));
    // An empty oscillator list reports -1; the former choice is kept then, as it is for the Timer
    // 0 resolution below. The WDT and parity lists fall back to 0 instead.
    if (m_oscillator->currentIndex() >= 0)
        s.Oscillator = m_oscillator->currentIndex();
    s.FiveBitPointers = m_fiveBit->isChecked();
    s.RestartWdtInDelay = m_restartWdt->isChecked();
    s.Wdt = std::max(0, m_wdt->currentIndex());

    s.UseRs232 = m_useRs232->isChecked();
    s.Baud = valueOf(m_baud, s.Baud);
    s.Parity = std::max(0, m_parity->currentIndex());
    s.XmitPin = textBytes(m_xmit->currentText());
    s.RcvPin = textBytes(m_rcv->currentText());
    s.UseI2c = m_useI2c->isChecked();
    s.SdaPin = textBytes(m_sda->currentText());
    s.SclPin = textBytes(m_scl->currentText());

    s.Timer0External = m_timer0External->isChecked();
    s.Timer0Frequency = valueOf(m_timer0Frequency, s.Timer0Frequency);
    if (m_resolution->checkedId() >= 0)
        s.Timer0Resolution = m_resolution->checkedId();

    for (int timer = 0; timer < 2; ++timer) {
        const TimerControls &c = m_timers[timer];
        SxTimerPanel &panel = s.Timers[timer];
        panel.Mode = static_cast<SxTimerMode>(std::max(0, c.mode->currentIndex()));
        panel.External = c.external->isChecked();
        // Index 1 is "Falling"; index 0 and a missing selection both count as rising.
        panel.RisingEdge = c.edge->currentIndex() != 1;
        // Stored without a lower limit, unlike the mode, so that -1 survives as "no prescale
        // selected" and showTimerPanel() can show it again.
        panel.Prescale = c.prescale->currentIndex();
        panel.Compare1 = valueOf(c.compare1, panel.Compare1);
        panel.Compare2 = valueOf(c.compare2, panel.Compare2);
        panel.GoalFrequency = valueOf(c.goal, panel.GoalFrequency);
        panel.Duty = valueOf(c.duty, panel.Duty);
        s.TimerOverflow[timer] = m_timerOverflow[timer]->isChecked();
        s.TimerCapture[timer] = m_timerCapture[timer]->isChecked();
        s.TimerCompare[timer] = m_timerCompare[timer]->isChecked();
    }
    s.Timer0Overflow = m_timer0Overflow->isChecked();
    s.OneIsrForAny = m_oneIsr->isChecked();
    for (int bit = 0; bit < 8; ++bit) {
        s.ExternalB[bit] = m_externalB[bit]->isChecked();
        s.FallingEdgeB[bit] = m_fallingB[bit]->isChecked();
    }
    // The flags run parallel to Drivers. All are cleared first, so an unlisted driver, which has
    // no row to read, stays unchecked; the rows then set their flags through the stored index.
    s.CheckedDrivers.assign(m_model.Drivers.size(), false);
    for (int row = 0; row < m_drivers->count(); ++row) {
        const QListWidgetItem *item = m_drivers->item(row);
        s.CheckedDrivers[item->data(Qt::UserRole).toULongLong()] = item->checkState() == Qt::Checked;
    }
}

// Fills the "General" page except for the device list, and also the pin lists and parity of the
// "Communications" page. Refilling the oscillator list raises its change signal; m_showing stops
// oscillatorChanged(), whose collect() would otherwise overwrite the settings that s refers to
// while they are being shown.
void Tfzdwsxwiz::showGeneral()
{
    const SxWizardSettings &s = m_model.Settings;
    m_showing = true;
    fillCombo(m_oscillator, m_model.OscillatorChoices);
    m_oscillator->setCurrentIndex(s.Oscillator);
    m_clock->setValue(static_cast<double>(s.Clock));
    m_fiveBit->setChecked(s.FiveBitPointers);
    m_restartWdt->setChecked(s.RestartWdtInDelay);
    // The pin names come from the model and can differ after a change of device, so the four lists
    // are refilled before the stored pins are selected in them.
    for (QComboBox *list : {m_xmit, m_rcv, m_sda, m_scl})
        fillCombo(list, m_model.PinNames);
    selectText(m_xmit, s.XmitPin);
    selectText(m_rcv, s.RcvPin);
    selectText(m_sda, s.SdaPin);
    selectText(m_scl, s.SclPin);
    m_parity->setCurrentIndex(s.Parity);
    m_showing = false;
}

void Tfzdwsxwiz::showCommunications()
{
    const SxWizardSettings &s = m_model.Settings;
    m_showing = true;
    m_useRs232->setChecked(s.UseRs232);
    m_baud->setValue(s.Baud);
    m_useI2c->setChecked(s.UseI2c);
    m_showing = false;
    // Each list holds the labels and fields of its group but not the "Use" box, which therefore
    // stays available for switching the group on again.
    for (QWidget *control : m_rs232Controls)
        control->setEnabled(s.UseRs232);
    for (QWidget *control : m_i2cControls)
        control->setEnabled(s.UseI2c);
}

// Writes the stored source, frequency and resolution together with what the model worked out from
// them: the time beside each resolution, which of them may be chosen, and the overflow text.
void Tfzdwsxwiz::showTimers()
{
    const SxWizardSettings &s = m_model.Settings;
    m_showing = true;
    m_wdt->setCurrentIndex(s.Wdt);
    (s.Timer0External ? m_timer0External : m_timer0Internal)->setChecked(true);
    m_timer0Frequency->setValue(s.Timer0Frequency);
    m_timer0Frequency->setReadOnly(!m_model.Timer0FrequencyEditable);
    for (int k = 0; k < kResolutions; ++k) {
        m_resolutionButtons[k]->setEnabled(m_model.Timer0ResolutionEnabled[k]);
        m_resolutionTimes[k]->setText(qtText(m_model.Timer0ResolutionTexts[k]));
    }
    // The clamp keeps the index within the nine buttons: a stored 12 would select button 8,
    // captioned 256. Checking one button clears the others, since they share an exclusive group.
    m_resolutionButtons[std::clamp(s.Timer0Resolution, 0, kResolutions - 1)]->setChecked(true);
    m_overflow->setText(qtText(m_model.Timer0OverflowText));
    m_showing = false;
}

// Does not raise m_showing itself, because showTimerPanel() raises and lowers it for each panel.
// The flag is a plain bool, so a fill that called another show method halfway would find it
// lowered afterwards.
void Tfzdwsxwiz::showOther()
{
    for (int timer = 0; timer < 2; ++timer) {
        m_timers[timer].box->setVisible(m_model.TimerPanelsVisible);
        showTimerPanel(timer);
    }
    m_comparatorText->setText(qtText(m_model.ComparatorText));
}

// Writes a panel's values, then shows only the controls the model has marked visible for it.
// Hidden controls are filled as well, because collect() reads them too. The three lines carry the
// model's result texts.
void Tfzdwsxwiz::showTimerPanel(int timer)
{
    const SxTimerPanel &panel = m_model.Settings.Timers[timer];
    TimerControls &c = m_timers[timer];
    m_showing = true;
    c.mode->setCurrentIndex(static_cast<int>(panel.Mode));
    c.external->setChecked(panel.External);
    c.edge->setCurrentIndex(panel.RisingEdge ? 0 : 1);
    c.prescale->setCurrentIndex(panel.Prescale);
    c.compare1->setValue(panel.Compare1);
    c.compare2->setValue(panel.Compare2);
    c.goal->setValue(panel.GoalFrequency);
    c.duty->setValue(panel.Duty);
    c.external->setVisible(panel.ExternalVisible);
    c.edge->setVisible(panel.EdgeVisible);
    c.prescale->setVisible(panel.PrescaleVisible);
    c.compareBox->setVisible(panel.CompareVisible);
    c.goalBox->setVisible(panel.GoalVisible);
    for (int i = 0; i < 3; ++i)
        c.lines[i]->setText(qtText(panel.Lines[i]));
    m_showing = false;
}

// Only the six boxes of Timer 1 and Timer 2 depend on the model; the Timer 0 box stays as it is.
// Ticks are not changed here, so a box that is greyed keeps its state.
void Tfzdwsxwiz::showInterrupts()
{
    for (int timer = 0; timer < 2; ++timer)
        for (QCheckBox *box : {m_timerOverflow[timer], m_timerCapture[timer], m_timerCompare[timer]})
            box->setEnabled(m_model.TimerInterruptsEnabled);
}

// Builds the table anew from the model's pins, one row for each pin in the same order, so a row
// number is also an index into Pins. New items and combos take the place of those from an earlier
// call.
void Tfzdwsxwiz::showPins()
{
    m_showing = true;
    m_pins->setRowCount(static_cast<int>(m_model.Pins.size()));
    for (int row = 0; row < m_pins->rowCount(); ++row) {
        const SxPin &pin = m_model.Pins[static_cast<std::size_t>(row)];
        auto *name = new QTableWidgetItem(qtText(pin.Name));
        // Enabled but not editable, so the pin name can be read but not typed over.
        name->setFlags(Qt::ItemIsEnabled);
        m_pins->setItem(row, 0, name);
        auto *kind = new QComboBox(m_pins);
        for (const char *choice : kPinKinds)
            kind->addItem(QString::fromLatin1(choice));
        kind->setCurrentIndex(pin.Kind);
        // Connected after the index is set, so the first selection raises no call. The row is
        // captured by value and stays right because the whole table is filled again whenever the
        // pins are shown.
        connect(kind, &QComboBox::currentIndexChanged, this, [this, row] {
            guardedSlot("pin kind", [this, row] {
                if (!m_showing)
                    pinEdited(row);
            });
        });
        m_pins->setCellWidget(row, 1, kind);
        auto *pullUp = new QTableWidgetItem;
        pullUp->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        pullUp->setCheckState(pin.PullUp ? Qt::Checked : Qt::Unchecked);
        m_pins->setItem(row, 2, pullUp);
        m_pins->setItem(row, 3, new QTableWidgetItem(qtText(pin.Identifiers)));
    }
    m_pins->resizeColumnsToContents();
    m_pins->horizontalHeader()->setStretchLastSection(true);
    m_showing = false;
}

// Reads the whole row back, whichever cell was changed. A row outside the model's pins is ignored,
// and a cell that is missing leaves its part of the pin as it was.
void Tfzdwsxwiz::pinEdited(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_model.Pins.size())
        return;
    SxPin &pin = m_model.Pins[static_cast<std::size_t>(row)];
    if (auto *kind = qobject_cast<QComboBox *>(m_pins->cellWidget(row, 1)); kind && kind->currentIndex() >= 0)
        pin.Kind = kind->currentIndex();
    if (const QTableWidgetItem *pullUp = m_pins->item(row, 2))
        pin.PullUp = pullUp->checkState() == Qt::Checked;
    // The model keeps the first 255 characters: of 300 typed, the last 45 are dropped from the
    // pin, while the cell shows them until the table is next filled.
    if (const QTableWidgetItem *identifiers = m_pins->item(row, 3))
        pin.Identifiers = textBytes(identifiers->text().left(255));
}

// The new device name must be in the settings before the model updates, since the model takes it
// from there. showGeneral() then refills the oscillator and pin lists but leaves the device list
// alone, so the list that raised the signal is not disturbed.
void Tfzdwsxwiz::deviceChanged()
{
    if (m_showing)
        return;
    collect();
    m_model.update_general_page();
    showGeneral();
}

// An index of -1 is no choice, as when the list is empty, and is not passed to the model. Setting
// the oscillator may change the clock, so the clock is read back from the settings. Only that
// field is shown again; showGeneral() would refill the very list whose signal is being handled.
void Tfzdwsxwiz::oscillatorChanged()
{
    if (m_showing || m_oscillator->currentIndex() < 0)
        return;
    collect();
    m_model.SetOscillator(m_oscillator->currentIndex());
    m_showing = true;
    m_clock->setValue(static_cast<double>(m_model.Settings.Clock));
    m_showing = false;
}

// Does nothing while the model keeps the panels hidden. Otherwise the model recalculates this one
// timer, and its panel is written again, as a new mode can change both the texts and which
// controls are visible.
void Tfzdwsxwiz::timerChanged(int timer)
{
    if (m_showing || !m_model.TimerPanelsVisible)
        return;
    collect();
    m_model.RecalculateTimer(timer);
    showTimerPanel(timer);
}

// The comparator choice lives in the model alone; the label is only written, not read. collect()
// comes first because showOther() rewrites the timer panels too and would otherwise discard edits
// not yet stored.
void Tfzdwsxwiz::comparatorStep(bool up)
{
    collect();
    if (up)
        m_model.ComparatorUp();
    else
        m_model.ComparatorDown();
    showOther();
}

// Collecting first makes the code match what the controls show now, without leaving the page. The
// call returns when the code window is closed.
void Tfzdwsxwiz::viewCode()
{
    collect();
    ShowCodeView(m_model.ViewCode(PageName()), this);
}

} // namespace qvx

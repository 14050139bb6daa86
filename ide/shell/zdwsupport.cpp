/*
 * Builds the modal support wizard and turns its fields into an e-mail. Execute copies compilers,
 * selection and project location from the main window into a SupportContext, and the dialog works
 * on that copy from then on. Opening a section reaches ExpandSection through a signal, which
 * closes the others; a link reaches LinkClick, and "Next >" reaches NextButtonClick. Both message
 * paths end in handOver, which disables the dialog while events keep running, and the wizard
 * closes as accepted only when the hand-over succeeded.
 */
#include "ide/shell/zdwsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/qttext.h"
#include "common/compilewin/zdwabout.h"
#include "common/exportframe.h"
#include "ide/shell/core/supportattachment.h"
#include "ide/shell/supporttexts.h"
#include "ide/shell/zdwmain.h"
#include "ui/helpbutton.h"
#include "ui/messagequery.h"
#include "ui/utility.h"

namespace qvx {

namespace {

constexpr int kPictureSize = 96;
constexpr int kTextWidth = 420;
constexpr int kVersionIndexMask = 0x7F;

} // namespace

SupportSection::SupportSection(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent), m_title(new QToolButton(this)), m_text(new QLabel(text, this))
{
    m_title->setText(title);
    m_title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_title->setAutoRaise(true);
    m_title->setArrowType(Qt::RightArrow);
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    // The height of a word-wrapped label depends on its width, so a fixed width gives each section
    // a definite height for the dialog's layout to follow.
    m_text->setFixedWidth(kTextWidth);
    m_text->setContentsMargins(24, 0, 0, 4);
    // QLabel emits linkActivated only while it does not open links itself; with true here,
    // LinkClick would never be reached.
    m_text->setOpenExternalLinks(false);
    m_text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_text->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title, 0, Qt::AlignLeft);
    layout->addWidget(m_text);

    connect(m_title, &QToolButton::clicked, this, [this] {
        guardedSlot("SupportSection.clicked", [this] {
            // Closing emits nothing, so a click on the open section leaves the wizard with none
            // open. Opening emits opened() after the state is set, and the dialog then closes the
            // rest.
            if (m_expanded) {
                setExpanded(false);
                return;
            }
            setExpanded(true);
            emit opened();
        });
    });
    connect(m_text, &QLabel::linkActivated, this, &SupportSection::linkActivated);
}

// Changes the state without emitting opened(), which lets ExpandSection call it on each section,
// the sender included, without starting another round.
void SupportSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_title->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_text->setVisible(expanded);
}

Tfzdwsupport::Tfzdwsupport(SupportContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_context(std::move(context))
{
    setWindowTitle(QStringLiteral("Technical Support Information"));

    auto *picture = new QLabel(this);
    picture->setPixmap(ProductPicture(kPictureSize));
    picture->setAlignment(Qt::AlignTop);

    auto *titleLabel = new QLabel(QStringLiteral("Problem Title:"), this);
    m_title = new QLineEdit(this);
    titleLabel->setBuddy(m_title);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_title, 1);

    auto *sections = new QVBoxLayout;
    sections->setSpacing(0);
    for (const SupportSectionText &section : kSupportSections) {
        auto *shown =
            new SupportSection(qtText(section.title), qtText(section.text), this);
        // Read before push_back, so it equals the position this section is about to take in
        // m_sections. The lambda keeps it by value because it outlives the loop pass.
        const int index = static_cast<int>(m_sections.size());
        connect(shown, &SupportSection::opened, this, [this, index] {
            guardedSlot("Tfzdwsupport.ExpandSection", [&] { ExpandSection(index); });
        });
        connect(shown, &SupportSection::linkActivated, this, [this](const QString &link) {
            guardedSlot("Tfzdwsupport.LinkClick", [&] { LinkClick(link); });
        });
        sections->addWidget(shown);
        m_sections.push_back(shown);
    }

    m_attach = new QCheckBox(QStringLiteral("Attach project\nfiles to e-mail"), this);
    m_tracking = new QCheckBox(QStringLiteral("Request tracking\nnumber ASAP"), this);
    m_next = new QPushButton(QStringLiteral("Next >"), this);
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, [this] {
        guardedSlot("Tfzdwsupport.NextButtonClick", [this] { NextButtonClick(); });
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_attach);
    buttons->addWidget(m_tracking);
    buttons->addStretch(1);
    buttons->addWidget(m_next);

    auto *content = new QVBoxLayout;
    content->addLayout(titleRow);
    content->addLayout(sections);
    content->addStretch(1);
    content->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(content, 1);
    // Keeps the dialog at its layout's size hint, so it grows and shrinks as sections open and
    // close and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    attachHelpButton(this, kSupportHelpContext);
    // Opened directly rather than through ExpandSection, which would also move the focus to "Next
    // >". front() needs at least one entry in kSupportSections.
    m_sections.front()->setExpanded(true);
}

int Tfzdwsupport::Execute(Tfzdwmain &main)
{
    SupportContext context;
    context.compilers = main.Compilers();
    context.selectedCompilerIndex = main.SelectedCompilerIndex();
    context.projectDir = main.ProjectDir();
    context.projectName = main.ProjectName();
    auto *wizard = new Tfzdwsupport(std::move(context), &main);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    // exec() honours WA_DeleteOnClose by deleting the dialog once its loop has ended and returns
    // the result it saved before that, so the wizard must not be touched after this call.
    return wizard->exec();
}

// Opens the section at this index and closes the others; an index that matches none closes them
// all.
void Tfzdwsupport::ExpandSection(int index)
{
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        m_sections[i]->setExpanded(static_cast<int>(i) == index);
    m_next->setFocus();
}

std::string Tfzdwsupport::SupportSubject() const
{
    // An index past the table (the mask allows 127) names no compiler: no version then.
    const int index = m_context.selectedCompilerIndex & kVersionIndexMask;
    // The mask also clears the sign, so the index lies between 0 and 127 and needs no lower check:
    // 130 selects entry 2, and -1 becomes 127.
    const std::string version =
        index < kCompilerTableSize ? m_context.compilers[static_cast<std::size_t>(index)].Version
                                   : std::string();
    std::string subject = std::string(kSupportSubjectStart) + version;
    if (m_tracking->isChecked())
        subject += kTrackingMark;
    return subject + "   " + textBytes(m_title->text());
}

void Tfzdwsupport::NextButtonClick()
{
    MailMessage message;
    message.recipients = {std::string(kTechSupportAddress)};
    message.subject = SupportSubject();
    // A failed attachment has already shown its error box, so the wizard just stays open with its
    // entries. Choosing no files is not a failure, and the message still goes out.
    if (m_attach->isChecked() && !attachProjectFiles(message))
        return;
    if (handOver(message))
        done(Accepted);
}

void Tfzdwsupport::LinkClick(const QString &link)
{
    if (link != QLatin1String(kStatusReportLink.data(), kStatusReportLink.size()))
        return;
    MailMessage message;
    message.recipients = {std::string(kSupportStatusAddress)};
    message.subject = kStatusRequestSubject;
    message.body = kStatusRequestBody;
    if (handOver(message))
        done(Accepted);
}

bool Tfzdwsupport::attachProjectFiles(MailMessage &message)
{
    std::vector<std::string> files;
    try {
        // projectDir ends in '/', so plain joining gives a path: "/work/" and "pump" make
        // "/work/pump".
        files = SupportCheckListEntries(m_context.projectDir + m_context.projectName);
    } catch (const std::exception &error) {
        ShowErrorBox(error.what());
        return false;
    }
    if (files.empty())
        return true; // nothing to offer
    SelectFromCheckList(files);
    if (files.empty())
        return true; // the message goes without attachment
    const Result<std::string> archive = WriteSupportArchive(files, m_context.projectDir);
    if (!archive) {
        ShowErrorBox("The project files could not be attached: " + archive.error().text());
        return false;
    }
    // Replaces the attachment list, so the message carries this one archive.
    message.attachments = {*archive};
    return true;
}

bool Tfzdwsupport::handOver(const MailMessage &message)
{
    // The mail program may take its time; the wizard paints but takes no clicks meanwhile.
    setEnabled(false);
    // Disabling the dialog does not stop a close request from the window system, and the callback
    // below keeps delivering events. closeEvent refuses while this flag is set, so the dialog
    // cannot end under the running call.
    m_handingOver = true;
    const Result<void> sent = shellMailAndWait(message, [] {
        if (qApp)
            QCoreApplication::processEvents();
    });
    // Both states are restored before the error box, so after a failure the user can try again.
    m_handingOver = false;
    setEnabled(true);
    if (!sent) {
        ShowErrorBox("The message could not be handed to the mail program: " +
                     sent.error().text());
        return false;
    }
    return true;
}

void Tfzdwsupport::closeEvent(QCloseEvent *event)
{
    if (m_handingOver) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Tfzdwsupport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // QDialog's own show handler may place the dialog relative to its parent, so the centring has
    // to come after it.
    CentreOnScreen(*this);
}

} // namespace qvx

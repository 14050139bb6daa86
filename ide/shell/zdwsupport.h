// Tfzdwsupport, the technical support wizard ("Technical Support Information"): guidance in
// eight collapsible sections, a problem title, and "Next >", which composes the support e-mail
// (the selected compiler's version in the subject, the project's files as one zip attachment
// when asked) and hands it to the mail program for review. Section 6's link asks for the status
// of earlier reports instead.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "common/engine/compilertable.h"
#include "platform/shellopen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qvx {

class Tfzdwmain;

// One guidance section: a title button that opens it and the text below it.
class SupportSection final : public QWidget {
    Q_OBJECT
public:
    SupportSection(const QString &title, const QString &text, QWidget *parent = nullptr);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QToolButton *titleButton() const { return m_title; }
    QLabel *textLabel() const { return m_text; }

signals:
    // The user opened the section.
    void opened();
    void linkActivated(const QString &link);

private:
    QToolButton *m_title;
    QLabel *m_text;
    bool m_expanded = false;
};

// What the wizard needs of the main window.
struct SupportContext {
    CompilerTable compilers;
    int selectedCompilerIndex = 0;
    std::string projectDir; // ends in '/'
    std::string projectName;
};

class Tfzdwsupport final : public QDialog {
    Q_OBJECT
public:
    explicit Tfzdwsupport(SupportContext context, QWidget *parent = nullptr);

    // Creates the wizard for the main window's project and compiler, shows it modally and
    // frees it; the modal result.
    static int Execute(Tfzdwmain &main);

    QLineEdit *titleEdit() const { return m_title; }
    QCheckBox *attachCheckBox() const { return m_attach; }
    QCheckBox *trackingCheckBox() const { return m_tracking; }
    QPushButton *nextButton() const { return m_next; }
    const std::vector<SupportSection *> &sections() const { return m_sections; }

    // The subject "Next >" gives the message.
    std::string SupportSubject() const;
    void NextButtonClick();
    void LinkClick(const QString &link);
    void ExpandSection(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Hands the message over and waits; false (after an error box) when it failed.
    bool handOver(const MailMessage &message);
    bool attachProjectFiles(MailMessage &message);

    SupportContext m_context;
    QLineEdit *m_title = nullptr;
    QCheckBox *m_attach = nullptr;
    QCheckBox *m_tracking = nullptr;
    QPushButton *m_next = nullptr;
    std::vector<SupportSection *> m_sections;
    bool m_handingOver = false; // the wizard outlives the wait for the mail program
};

} // namespace qvx

// Tfzdwgendoc, "Generate Documentation": asks for the RTF template and output files of a
// documentation run and whether declarations inside "#NOLIST" regions are included, offering
// what the project file kept from the last run. It only collects and stores the choice; the
// caller starts the documentation generator.
#pragma once

#include <string>

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace qvx {

class FileNameEdit;

inline constexpr int kGenerateDocumentationHelp = 33000;

class Tfzdwgendoc final : public QDialog {
    Q_OBJECT
public:
    explicit Tfzdwgendoc(QWidget *parent = nullptr);

    FileNameEdit &templateEdit() { return *m_template; }
    FileNameEdit &outputEdit() { return *m_output; }
    QCheckBox &nolist() { return *m_nolist; }
    QPushButton &generateButton() { return *m_generate; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    FileNameEdit *m_template;
    FileNameEdit *m_output;
    QCheckBox *m_nolist;
    QPushButton *m_generate;
};

// The modal dialog for ProjectFile (folder, name and ".pjt"). On "Generate" both names go to
// the project file's [documentation] first, then to Template and OutputFile with the check
// box's state. Otherwise, or when the project file cannot be written, Template is empty and
// nothing else is touched.
void ShowGenerateDocumentation(const std::string &ProjectFile, std::string &Template,
                               std::string &OutputFile, bool &IncludeNolist);

} // namespace qvx

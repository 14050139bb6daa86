// A file-name field with a browse button: the name can be typed, or chosen with the open or
// save dialog (through dialogs()), which starts at the name in the field.
#pragma once

#include <string>

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace qvx {

class FileNameEdit final : public QWidget {
public:
    enum class Kind { Open, Save };
    FileNameEdit(Kind kind, std::string filter, QWidget *parent = nullptr);

    std::string fileName() const;
    void setFileName(const std::string &name);
    // The title of the open or save dialog; empty: the dialog's own.
    void setDialogCaption(std::string caption) { m_caption = std::move(caption); }
    // Added by the dialogs to a typed name without one ("hex", no dot).
    void setDefaultExt(std::string ext) { m_defaultExt = std::move(ext); }
    QLineEdit &edit() { return *m_edit; }
    QToolButton &browseButton() { return *m_browse; }

private:
    void browse();

    Kind m_kind;
    std::string m_filter;
    std::string m_caption;
    std::string m_defaultExt;
    QLineEdit *m_edit;
    QToolButton *m_browse;
};

} // namespace qvx

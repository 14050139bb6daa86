// TFindResultsList: the lines of find in files, each with the file it was found in (the
// parallel list of file names is kept with each line).
#pragma once

#include <string>

#include <QListWidget>

namespace qvx {

class SourceJumpHost;

class TFindResultsList final : public QListWidget {
    Q_OBJECT
public:
    explicit TFindResultsList(QWidget *parent = nullptr);

    void setHost(SourceJumpHost *host) { m_host = host; }

    // Adds Text with each TAB shown as three blanks, and FileName to the parallel list.
    void AddResult(const std::string &Text, const std::string &FileName);
    void ClearResults();
    // Opens the selected line's file (line 0 when none is selected) and selects what it found.
    void OpenSelected();
    int ResultCount() const { return count(); }

    // The shown text and the file of line index.
    std::string ResultAt(int index) const;
    std::string FileNameAt(int index) const;
    int SelectedIndex() const;

private:
    SourceJumpHost *m_host = nullptr;
};

} // namespace qvx

// TErrorList: the compiler's error-file lines, unchanged; a double-click leads to the source.
// The compile driver fills it through ErrorListView.
#pragma once

#include <cstdint>
#include <string>

#include <QListWidget>

#include "ide/build/core/compilehost.h"

namespace qvx {

class SourceJumpHost;

class TErrorList final : public QListWidget, public ErrorListView {
    Q_OBJECT
public:
    explicit TErrorList(QWidget *parent = nullptr);

    // The main window that opens files and selects text; none: lines lead nowhere.
    void setHost(SourceJumpHost *host) { m_host = host; }

    // Adds a line (file bytes); the horizontal scroll extent follows the widest line.
    void AddLine(const std::string &Line) override;
    void ClearLines() override;
    // Opens and selects the position the selected line reports (line 0 when none is selected).
    void GotoError() override;
    // The message number of the selected line; false (Number kNoErrorNumber) when there is none.
    bool ErrorNumber(std::int32_t &Number) const;

    // The line at index as it was added; the selected line's index, -1 when none is selected.
    std::string LineAt(int index) const override;
    int SelectedIndex() const override;
    int LineCount() const override { return count(); }
    void SelectLine(int Index) override;
    void ScrollSelectedToTop() override;

private:
    SourceJumpHost *m_host = nullptr;
};

} // namespace qvx

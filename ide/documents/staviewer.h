// TstaViewer: the statistics file shown in five collapsible sections (usage labels, the file,
// function, metrics and segment grids) between splitters. It shows what ParseStaFile reads.
#pragma once

#include <array>
#include <string>

#include <QScrollArea>
#include <QStyledItemDelegate>

#include "ide/documents/core/viewers/stafile.h"

class QLabel;
class QSplitter;
class QTableWidget;
class QToolButton;

namespace qvx {

// Draws an integer percentage above 0 as a silver bar of that share of the cell, the value
// centred over it.
class PercentBarDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// A section: a header bar with its title and a chevron button that collapses or expands the
// content below it. Collapsed, the section keeps its header (and footer) only and remembers
// its height for the next expand.
class StaSection final : public QWidget {
    Q_OBJECT
public:
    StaSection(const QString &title, QWidget *content, QWidget *footer = nullptr);
    void Toggle(); // the chevron's click
    bool IsExpanded() const { return m_expanded; }
    int CollapsedHeight() const;
    QToolButton &Chevron() const { return *m_chevron; }

private:
    void updateChevron();

    QWidget *m_header;
    QToolButton *m_chevron;
    QWidget *m_content;
    QWidget *m_footer;
    bool m_expanded = true;
    int m_keptHeight = 0;
};

class TstaViewer final : public QScrollArea {
    Q_OBJECT
public:
    explicit TstaViewer(QWidget *parent = nullptr);

    // Remembers the name (when given) and shows the file; a file that is not there leaves the
    // viewer cleared.
    void LoadStaFile(const std::string &fileName = {});
    void Show(const StaModel &model);
    void Clear();
    const std::string &FileName() const { return m_fileName; }

    QLabel &lblROMUsed(int index) const { return *m_romUsed.at(index - 1); }
    QLabel &lblRAMUsed(int index) const { return *m_ramUsed.at(index - 1); }
    QLabel &lblStackUsed1() const { return *m_stackUsed; }
    QLabel &lblFilesLinesTotal() const { return *m_linesTotal; }
    QLabel &lblFilesStatementsTotal() const { return *m_statementsTotal; }
    QTableWidget &grdFiles() const { return *m_files; }
    QTableWidget &grdFunctions() const { return *m_functions; }
    QTableWidget &grdProgramMetrics() const { return *m_metrics; }
    QTableWidget &grdSegmentUsage() const { return *m_segments; }
    StaSection &Section(int index) const { return *m_sections.at(index); }
    QSplitter &Splitter() const { return *m_splitter; }

private:
    void alignFooter();

    std::string m_fileName;
    std::array<QLabel *, 4> m_romUsed{};
    std::array<QLabel *, 2> m_ramUsed{};
    QLabel *m_stackUsed;
    QLabel *m_linesTotal;
    QLabel *m_statementsTotal;
    QLabel *m_totalLabel;
    QWidget *m_footer;
    QTableWidget *m_files;
    QTableWidget *m_functions;
    QTableWidget *m_metrics;
    QTableWidget *m_segments;
    std::array<StaSection *, 5> m_sections{};
    QSplitter *m_splitter;
};

} // namespace qvx

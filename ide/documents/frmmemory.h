// TFrmMemory: the memory grid of a HEX file. A table view over a model that reads the row map
// and the cell table of the core; editing a cell goes through a delegate with a hex validator.
// Loading reads the file into a new cell table; saving rewrites the file's records with the
// edited cells.
#pragma once

#include <functional>
#include <string>

#include <QFrame>

#include "ide/documents/core/hex/hexmemory.h"

class QTableView;

namespace qvx {

class THexMemoryModel;

class TFrmMemory final : public QFrame {
public:
    explicit TFrmMemory(QWidget *parent = nullptr);
    ~TFrmMemory() override;

    // The family layout that the next load and SetColumns use.
    void SetLayout(const TMemoryLayout &layout);
    // Reads the file into a new cell table; the old one stays when the file cannot be read
    // (the error names the file).
    void LoadHexFile(const std::string &fileName, CellAddress rangeStart, CellAddress rangeEnd);
    void SetColumns(std::uint32_t bytesPerRow);
    // Writes sourceFile's text with the edited cells to destFile. Throws, writing nothing, when
    // the source cannot be read (a source that is gone is not taken for an empty file).
    void SaveHexFile(const std::string &sourceFile, const std::string &destFile, int reserved);

    QTableView &DataGrid() const { return *m_grid; }
    const TcellDataTable &Cells() const { return m_cells; }
    const TMemoryRows &RowMap() const { return m_rows; }
    const TMemoryLayout &Layout() const { return m_layout; }

    std::string FileName;
    CellAddress RangeStart = 0;
    CellAddress RangeEnd = kRangeEndAll;
    CellAddress BaseAddress = 0;
    std::uint32_t TotalSize = 0;
    bool Modified = false;
    // Runs when an edit begins and Modified was set.
    std::function<void()> OnModified;

private:
    friend class THexMemoryModel;
    friend class THexCellDelegate;
    void BeginEdit();

    TMemoryLayout m_layout;
    TcellDataTable m_cells;
    TcellDataTable m_loaded; // the cells as the file holds them: what a save leaves alone
    TMemoryRows m_rows;
    QTableView *m_grid = nullptr;
    THexMemoryModel *m_model = nullptr;
};

} // namespace qvx

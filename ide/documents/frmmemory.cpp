/*
 * Shows a HEX file as an editable grid without copying it into the view: the model answers each
 * request from the frame's row map and cell table, and writes an accepted edit straight into that
 * table. LoadHexFile fills the table and keeps a second copy as the baseline; SaveHexFile passes
 * both to RewriteHex with the source text. The row map is built from the cells, the layout and the
 * base address, so a load or a layout change rebuilds it inside THexMemoryModel::Reset, which
 * keeps the view in step.
 */
#include "ide/documents/frmmemory.h"

#include <stdexcept>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "platform/fileio.h"
#include "ui/qttext.h"

namespace qvx {

// Rows come from the row map and cells from the table, looked up one by one, so the cost of a
// scroll does not grow with the file.
class THexMemoryModel final : public QAbstractTableModel {
public:
    explicit THexMemoryModel(TFrmMemory &frame) : m_frame(frame) {}

    // The change runs between the begin and end calls because it alters the row and column counts;
    // the view has to drop its indexes and ask again, or it would use positions of the old table.
    void Reset(std::function<void()> change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_frame.m_rows.Count());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        // One more than the cells, for the address column at 0.
        return parent.isValid() ? 0 : static_cast<int>(m_frame.m_rows.CellsPerRow()) + 1;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            static_cast<std::size_t>(section) >= m_headings.size())
            return {};
        return qtText(m_headings[static_cast<std::size_t>(section)]);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const auto row = static_cast<std::size_t>(index.row());
        if (index.column() == 0) {
            if (role == Qt::DisplayRole)
                return qtText(MemoryAddressText(m_frame.m_rows.RowAddress(row)));
            return {};
        }
        // The address stays 64 bits wide for the comparison with RangeEnd. The narrowed form is
        // used for a lookup only when the address is not beyond the range, as both cases below
        // test that first.
        const std::uint64_t address = cellAddress(index);
        const bool beyond = address > m_frame.RangeEnd;
        const auto cell = static_cast<CellAddress>(address);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            // The last row can run past the range, and the table may have no cell at an address;
            // both show as blank.
            if (beyond || !m_frame.m_cells.CellRef(cell))
                return {};
            return qtText(
                MemoryValueText(m_frame.m_cells.GetCell(cell), m_frame.m_layout.CellSize));
        }
        case Qt::ForegroundRole:
            if (beyond || !m_frame.m_cells.IsUsed(cell))
                return m_unusedText;
            return {};
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.isValid() && index.column() > 0 && editableAt(index))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // Writes through the pointer that CellRef gives, which editableAt has just found not to be
    // null. Text that does not parse returns false and leaves the cell as it was.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || index.column() == 0 ||
            !editableAt(index))
            return false;
        std::uint32_t parsed = 0;
        if (!ParseCellInput(value.toString().toStdString(),
                            CellInputFor(m_frame.m_layout.CellSize), parsed))
            return false;
        *m_frame.m_cells.CellRef(static_cast<CellAddress>(cellAddress(index))) = parsed;
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    void SetHeadings(std::vector<std::string> headings) { m_headings = std::move(headings); }
    void SetUnusedText(const QBrush &brush) { m_unusedText = brush; }

private:
    // Column 1 is cell 0 of the row, so column 7 is cell 6. Callers must rule out column 0 first:
    // its -1 would become a huge unsigned cell number.
    std::uint64_t cellAddress(const QModelIndex &index) const
    {
        return m_frame.m_rows.CellAddressAt(static_cast<std::size_t>(index.row()),
                                            static_cast<std::uint32_t>(index.column() - 1));
    }
    bool editableAt(const QModelIndex &index) const
    {
        const std::uint64_t address = cellAddress(index);
        return address <= m_frame.RangeEnd &&
               m_frame.m_cells.CellRef(static_cast<CellAddress>(address)) != nullptr;
    }

    TFrmMemory &m_frame;
    std::vector<std::string> m_headings;
    QBrush m_unusedText;
};

// The cell editor: hex digits only, as many as the cell holds; opening it marks the frame
// modified.
class THexCellDelegate final : public QStyledItemDelegate {
public:
    explicit THexCellDelegate(TFrmMemory &frame) : QStyledItemDelegate(&frame), m_frame(frame) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        const TCellInput input = CellInputFor(m_frame.m_layout.CellSize);
        // The length limit and the pattern both come from the cell size, so the editor takes no
        // more digits than setData will parse with the same CellInputFor.
        editor->setMaxLength(input.Digits);
        editor->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9A-Fa-f]{1,%1}").arg(input.Digits)), editor));
        // This comes before anything is typed, so an edit that is then abandoned also counts as a
        // modification.
        m_frame.BeginEdit();
        return editor;
    }

private:
    TFrmMemory &m_frame;
};

namespace {

// Integer division leaves a few pixels over at the right: a viewport of 805 with 17 columns gives
// 47 each and 6 unused. The test for no columns also keeps the division from failing.
void equalColumns(QTableView &grid)
{
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    if (columns <= 0)
        return;
    const int width = grid.viewport()->width() / columns;
    for (int c = 0; c < columns; ++c)
        grid.setColumnWidth(c, width);
}

// Every column as wide as the others whenever the grid's size changes.
class TDataGrid final : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTableView::resizeEvent(event);
        guardedSlot("DataGrid resize", [this] { equalColumns(*this); });
    }
};

} // namespace

// The model and the delegate hold a reference to this frame and read its layout, cells and rows
// directly. Both are its children, so they are freed with it.
TFrmMemory::TFrmMemory(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("HexfileViewer"));
    setAutoFillBackground(true);
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, framePalette.color(QPalette::ToolTipBase));
    setPalette(framePalette);

    auto *grid = new TDataGrid(this);
    m_grid = grid;
    m_grid->setObjectName(QStringLiteral("DataGrid"));
    QFont bold = m_grid->font();
    bold.setBold(true);
    m_grid->setFont(bold);
    m_grid->verticalHeader()->hide();
    // Fixed row heights: the view places rows by arithmetic, however many there are.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);

    m_model = new THexMemoryModel(*this);
    m_model->setParent(this);
    m_model->SetUnusedText(palette().brush(QPalette::Disabled, QPalette::Text));
    // Headings for the default layout, so the grid has titles before the first load.
    m_model->SetHeadings(MemoryHeadings(m_layout));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new THexCellDelegate(*this));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

TFrmMemory::~TFrmMemory() = default;

// Cells already loaded are kept and not read again; only the row map and the headings are rebuilt,
// after m_layout is set because both are derived from it.
void TFrmMemory::SetLayout(const TMemoryLayout &layout)
{
    m_model->Reset([&] {
        m_layout = layout;
        m_rows = TMemoryRows(m_cells, m_layout, BaseAddress);
        m_model->SetHeadings(MemoryHeadings(m_layout));
    });
}

void TFrmMemory::LoadHexFile(const std::string &fileName, CellAddress rangeStart,
                             CellAddress rangeEnd)
{
    // The file is read before the reset begins, so a failed read throws while the grid still shows
    // the old table.
    const auto text = readFileBytes(fileName);
    if (!text)
        throw std::runtime_error(text.error().text());
    m_model->Reset([&] {
        FileName = fileName;
        RangeStart = rangeStart;
        RangeEnd = rangeEnd;
        m_cells = LoadHex(*text, m_layout, {rangeStart, rangeEnd});
        // The baseline copy must be taken before any edit, since RewriteHex gets it beside the
        // edited cells.
        m_loaded = m_cells;
        BaseAddress = rangeStart;
        TotalSize = m_cells.Span();
        Modified = false;
        // Built last, from the new cells and the new base address.
        m_rows = TMemoryRows(m_cells, m_layout, BaseAddress);
    });
}

void TFrmMemory::SetColumns(std::uint32_t bytesPerRow)
{
    m_model->Reset([&] {
        m_layout.BytesPerRow = bytesPerRow;
        m_rows = TMemoryRows(m_cells, m_layout, BaseAddress);
        m_model->SetHeadings(MemoryHeadings(m_layout));
    });
    // A new column count brings no resize event, so the widths are shared out here.
    equalColumns(*m_grid);
}

// The source is held in memory in full before the destination is written, so both names may be the
// same file.
void TFrmMemory::SaveHexFile(const std::string &sourceFile, const std::string &destFile, int)
{
    const auto source = readFileBytes(sourceFile);
    if (!source)
        throw std::runtime_error("Cannot save " + destFile + ": " + source.error().text());
    const std::string text =
        RewriteHex(*source, m_cells, m_loaded, m_layout, {RangeStart, RangeEnd});
    if (const auto written = writeFileBytes(destFile, text); !written)
        throw std::runtime_error(written.error().text());
    FileName = destFile;
    // Reached only after a successful write: the saved cells become the baseline for the next
    // save. After a failed write the old baseline stands, and a retry still sees the edits.
    m_loaded = m_cells;
}

// Modified is set before the handler runs, so the handler can already read it.
void TFrmMemory::BeginEdit()
{
    Modified = true;
    if (OnModified)
        guardedSlot("HexfileViewer edit", OnModified);
}

} // namespace qvx

/*
 * Shows a parsed StaModel as five collapsible sections, stacked in a vertical splitter inside a
 * scroll area. LoadStaFile reads and parses a file and passes the model to Show, which clears the
 * view before filling the labels and grids. A section hides or shows its content in Toggle, which
 * also works out the heights of its neighbours in the splitter. The totals under the files grid
 * are labels without a layout, so alignFooter has to place them again whenever the columns change.
 */
#include "ide/documents/staviewer.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "platform/displaychars.h"
#include "platform/fileio.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr QRgb kSilver = 0xC0C0C0;
constexpr int kPercentColumn = 2; // "%" of the files and the functions grid

// Two small chevrons, pointing up while the section is shown (a click hides it) and down
// while it is hidden.
class ChevronButton final : public QToolButton {
public:
    using QToolButton::QToolButton;
    bool pointsUp = true;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1.5));
        const QPointF centre = QRectF(rect()).center();
        // Pointing up, the first chevron has its ends at 0.5 above the centre and its tip at 5.5
        // above; the second has its ends at 4.5 below and its tip at 0.5 above. Pointing down,
        // offset and tip both change sign, which mirrors the picture about the centre.
        for (const double offset : {-3.0, 2.0}) {
            const double y = centre.y() + (pointsUp ? offset : -offset);
            const double tip = pointsUp ? -2.5 : 2.5;
            QPainterPath chevron;
            chevron.moveTo(centre.x() - 4, y - tip);
            chevron.lineTo(centre.x(), y + tip);
            chevron.lineTo(centre.x() + 4, y - tip);
            painter.drawPath(chevron);
        }
    }
};

QTableWidget *grid(const QStringList &columns)
{
    auto *table = new QTableWidget(1, columns.size());
    table->setHorizontalHeaderLabels(columns);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void setCell(QTableWidget &table, int row, int column, std::string_view text)
{
    // The table owns the new item and deletes the one that was in the cell.
    table.setItem(row, column, new QTableWidgetItem(qtText(text)));
}

// Cut back to one empty row below the heading.
void clearGrid(QTableWidget &table)
{
    table.clearContents();
    table.setRowCount(1);
}

} // namespace

void PercentBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    bool isNumber = false;
    // Only whole numbers above zero get a bar; an empty cell, "0" or a text such as "3.5" fails
    // the test and is painted the standard way.
    const int value = index.data().toString().trimmed().toInt(&isNumber);
    if (!isNumber || value <= 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect cell = option.rect;
    // In a cell 101 pixels wide, 45 gives a bar of 100 * 45 / 100 = 45 pixels. Values over 100 are
    // capped, so the bar stays inside the cell, though the text still shows the real number.
    const int width = (cell.width() - 1) * std::min(value, 100) / 100;
    painter->fillRect(QRect(cell.left() + 1, cell.top() + 2, width, cell.height() - 5),
                      QColor(kSilver));
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(cell, Qt::AlignCenter, index.data().toString());
}

StaSection::StaSection(const QString &title, QWidget *content, QWidget *footer)
    : m_header(new QWidget), m_chevron(new ChevronButton), m_content(content), m_footer(footer)
{
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(4, 1, 4, 1);
    auto *caption = new QLabel(title);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    headerLayout->addWidget(caption, 1);
    m_chevron->setAutoRaise(true);
    m_chevron->setFixedSize(18, 18);
    headerLayout->addWidget(m_chevron);
    m_header->setAutoFillBackground(true);
    m_header->setBackgroundRole(QPalette::Mid);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    // Only the content stretches; header and footer keep their own heights when the section grows.
    layout->addWidget(m_content, 1);
    if (m_footer)
        layout->addWidget(m_footer);
    connect(m_chevron, &QToolButton::clicked, this, [this] {
        guardedSlot("StaSection.Toggle", [&] { Toggle(); });
    });
    updateChevron();
}

int StaSection::CollapsedHeight() const
{
    return m_header->sizeHint().height() + 1;
}

void StaSection::Toggle()
{
    // A section outside a splitter still folds, but then only its own height limits change. The
    // sizes are read first, because hiding the content and changing the limits can make the
    // splitter lay itself out again.
    auto *splitter = qobject_cast<QSplitter *>(parentWidget());
    const int index = splitter ? splitter->indexOf(this) : -1;
    QList<int> sizes = splitter ? splitter->sizes() : QList<int>();
    m_expanded = !m_expanded;
    m_content->setVisible(m_expanded);
    if (m_footer)
        m_footer->setVisible(m_expanded);
    if (!m_expanded) {
        // Remembered before the section shrinks, so that expanding can restore it. The fixed
        // height also stops the splitter from stretching a section of which only the header is
        // left.
        m_keptHeight = height();
        setFixedHeight(CollapsedHeight());
        if (index >= 0)
            sizes[index] = CollapsedHeight();
    } else {
        // Expanded, a splitter may shrink the section down to its header and footer only.
        const int footer = m_footer ? m_footer->sizeHint().height() : 0;
        setMinimumHeight(m_header->sizeHint().height() + footer + 2);
        // setFixedHeight had set the maximum as well as the minimum, so both must be released
        // before the section can grow.
        setMaximumHeight(QWIDGETSIZE_MAX);
        if (index >= 0) {
            // The kept height comes back, taken from the sections after it, then before it.
            const int wanted = std::max(m_keptHeight, minimumHeight());
            // For example, a section at 20 that wants 200 needs 180. If the next ones are 150, 60
            // and 60 high with minimums of 30, they give 120, 30 and 30, and the loop stops with
            // nothing left to find.
            int needed = wanted - sizes[index];
            sizes[index] = wanted;
            for (int step = 1; step < sizes.size() && needed > 0; ++step) {
                // The remainder wraps past the last section: with five sections and index 3 the
                // order is 4, 0, 1, 2.
                const int other = (index + step) % sizes.size();
                const int spare = sizes[other] - splitter->widget(other)->minimumHeight();
                // A section at its minimum, as a collapsed one is, has nothing to spare and gives
                // 0. The loop condition keeps needed above zero, so the bounds of the clamp are in
                // order.
                const int taken = std::clamp(spare, 0, needed);
                sizes[other] -= taken;
                needed -= taken;
            }
        }
    }
    if (splitter)
        splitter->setSizes(sizes);
    updateChevron();
}

void StaSection::updateChevron()
{
    // The cast holds because the constructor makes m_chevron a ChevronButton. pointsUp is a plain
    // field, so the button has to be told to repaint.
    static_cast<ChevronButton *>(m_chevron)->pointsUp = m_expanded;
    m_chevron->setToolTip(m_expanded ? "Hide Section" : "Show Section");
    m_chevron->update();
    // The constructor comes through here too, which gives a new section its minimum height before
    // it is first toggled.
    if (m_expanded) {
        const int footer = m_footer ? m_footer->sizeHint().height() : 0;
        setMinimumHeight(m_header->sizeHint().height() + footer + 2);
    }
}

TstaViewer::TstaViewer(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    m_splitter = new QSplitter(Qt::Vertical);
    // Dragging a splitter handle stops at a section's minimum height, so a section cannot be
    // dragged out of sight.
    m_splitter->setChildrenCollapsible(false);

    auto *usage = new QWidget;
    auto *usageLayout = new QGridLayout(usage);
    auto valueLabel = [] {
        auto *label = new QLabel;
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    usageLayout->addWidget(new QLabel("ROM used:"), 0, 0);
    // ROM values take rows 0 to 3, RAM values rows 4 and 5, and the stack row 6; the captions
    // stand beside the first row of each group.
    for (int i = 0; i < 4; ++i)
        usageLayout->addWidget(m_romUsed[i] = valueLabel(), i, 1);
    usageLayout->addWidget(new QLabel("RAM Used:"), 4, 0);
    for (int i = 0; i < 2; ++i)
        usageLayout->addWidget(m_ramUsed[i] = valueLabel(), 4 + i, 1);
    usageLayout->addWidget(new QLabel("Stack Used:"), 6, 0);
    usageLayout->addWidget(m_stackUsed = valueLabel(), 6, 1);
    usageLayout->setColumnStretch(1, 1);

    m_files = grid({"Lines", "Statements", "%", "Files"});
    m_functions = grid({"Page", "ROM", "%", "RAM", "Volume", "Diff", "Functions"});
    m_metrics = grid({"Metric", "Value"});
    m_segments = grid({"Segment", "Used", "Free"});
    // The percentage is column 2 in both grids. A view does not own its delegate, so the table is
    // made its parent to have it deleted along with it.
    for (QTableWidget *table : {m_files, m_functions})
        table->setItemDelegateForColumn(kPercentColumn, new PercentBarDelegate(table));

    m_footer = new QWidget;
    m_linesTotal = new QLabel(m_footer);
    m_statementsTotal = new QLabel(m_footer);
    m_totalLabel = new QLabel("Total", m_footer);
    // Without a layout the footer has no height of its own; this leaves 2 pixels above and below
    // the labels, which alignFooter places at y = 2.
    m_footer->setMinimumHeight(m_totalLabel->sizeHint().height() + 4);

    m_sections = {new StaSection("ROM/RAM/Stack Usage", usage),
                  new StaSection("File Breakdown", m_files, m_footer),
                  new StaSection("Function Breakdown", m_functions),
                  new StaSection("Program Metrics", m_metrics),
                  new StaSection("Segment Usage", m_segments)};
    for (StaSection *section : m_sections)
        m_splitter->addWidget(section);
    setWidget(m_splitter);

    for (QTableWidget *table : {m_files, m_metrics, m_segments}) {
        connect(table->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this] { guardedSlot("TstaViewer.alignFooter", [&] { alignFooter(); }); });
    }
    // Comes last because it touches the labels and grids made above and aligns the footer with the
    // files grid.
    Clear();
}

void TstaViewer::alignFooter()
{
    // Under the "Lines" and the statements columns of the files grid; "Total" under the names.
    const int origin = m_files->frameWidth();
    // Column positions count from the viewport, which lies inside the table's frame, so the frame
    // width is added to get the footer's coordinates.
    auto place = [&](QLabel *label, int column) {
        label->setGeometry(origin + m_files->columnViewportPosition(column), 2,
                           m_files->columnWidth(column), label->sizeHint().height());
        label->setAlignment(column == 3 ? Qt::AlignLeft : Qt::AlignRight);
    };
    place(m_linesTotal, 0);
    place(m_statementsTotal, 1);
    place(m_totalLabel, 3);
}

void TstaViewer::Clear()
{
    for (QLabel *label : m_romUsed)
        label->clear();
    for (QLabel *label : m_ramUsed)
        label->clear();
    m_stackUsed->clear();
    m_linesTotal->clear();
    m_statementsTotal->clear();
    for (QTableWidget *table : {m_files, m_functions, m_metrics, m_segments})
        clearGrid(*table);
    alignFooter();
}

void TstaViewer::Show(const StaModel &model)
{
    // Clearing first keeps rows and labels of an earlier model from showing through when the new
    // one has fewer, or only an error.
    Clear();
    // An error takes the first cell of the files grid, and the rest of the view stays empty.
    if (!model.Error.empty()) {
        setCell(*m_files, 0, 0, model.Error);
        return;
    }
    for (std::size_t i = 0; i < model.RomUsed.size(); ++i)
        m_romUsed[i]->setText(qtText(model.RomUsed[i]));
    for (std::size_t i = 0; i < model.RamUsed.size(); ++i)
        m_ramUsed[i]->setText(qtText(model.RamUsed[i]));
    m_stackUsed->setText(qtText(model.StackUsed));
    m_linesTotal->setText(qtText(model.FilesLinesTotal));
    m_statementsTotal->setText(qtText(model.FilesStatementsTotal));

    // One row stays even for an empty list, as after Clear: 0 entries give 1 blank row, 7 entries
    // give 7.
    auto rows = [](QTableWidget &table, std::size_t count) {
        table.setRowCount(std::max<int>(1, static_cast<int>(count)));
    };
    rows(*m_files, model.Files.size());
    for (std::size_t r = 0; r < model.Files.size(); ++r) {
        const StaFileRow &row = model.Files[r];
        const int at = static_cast<int>(r);
        setCell(*m_files, at, 0, row.Lines);
        setCell(*m_files, at, 1, row.Statements);
        setCell(*m_files, at, 2, row.Percent);
        setCell(*m_files, at, 3, row.Files);
    }
    rows(*m_functions, model.Functions.size());
    for (std::size_t r = 0; r < model.Functions.size(); ++r) {
        // The cells of a function are stored in the order of the grid's headings, so entry 2 is
        // the percentage drawn as a bar.
        for (std::size_t c = 0; c < model.Functions[r].size(); ++c)
            setCell(*m_functions, static_cast<int>(r), static_cast<int>(c), model.Functions[r][c]);
    }
    rows(*m_metrics, model.Metrics.size());
    for (std::size_t r = 0; r < model.Metrics.size(); ++r) {
        setCell(*m_metrics, static_cast<int>(r), 0, model.Metrics[r].Label);
        setCell(*m_metrics, static_cast<int>(r), 1, model.Metrics[r].Value);
    }
    rows(*m_segments, model.Segments.size());
    for (std::size_t r = 0; r < model.Segments.size(); ++r) {
        for (std::size_t c = 0; c < model.Segments[r].size(); ++c)
            setCell(*m_segments, static_cast<int>(r), static_cast<int>(c), model.Segments[r][c]);
    }
    alignFooter();
}

void TstaViewer::LoadStaFile(const std::string &fileName)
{
    // An empty name loads the last file again. A new name is kept even if reading it fails, so a
    // later reload tries that same file.
    if (!fileName.empty())
        m_fileName = fileName;
    // Done before reading, so a file that cannot be read leaves an empty view and not the previous
    // figures.
    Clear();
    const auto bytes = readFileBytes(m_fileName);
    if (!bytes)
        return;
    Show(ParseStaFile(*bytes));
}

} // namespace qvx

/*
 * Draws combo items one character at a time, each with its own font and colours, and runs a
 * device-name combo that reports real changes of the name. To paint a row, the delegate asks the
 * combo for ItemAttributes, which the subclass fills and OnGetAttrib may then edit. In the device
 * combo, list choices and finished typing both end in emitWhenChanged, which compares the name
 * with m_lastName. Selections made by code block the combo's signals and update m_lastName
 * themselves, so they stay silent.
 */
#include "ide/build/myhtcombou.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "common/exportframe.h"
#include "common/zk_chipr.h"
#include "platform/ioerror.h"
#include "ui/qtcolor.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr int kTextIndent = 2;

// An empty font name or a size of 0 or less keeps the item's own family or size. Bold is set
// either way, so a bold base font does not carry over.
QFont fontOf(const QFont &base, const TlineAttrib &attribute)
{
    QFont font(base);
    if (!attribute.fontName.empty())
        font.setFamily(qtText(attribute.fontName));
    if (attribute.fontSize > 0)
        font.setPointSize(attribute.fontSize);
    font.setBold(attribute.bold);
    return font;
}

// Draws the combo's items character by character with their attributes.
class CharacterDelegate final : public QStyledItemDelegate {
public:
    explicit CharacterDelegate(TMyHtComboBase &combo)
        : QStyledItemDelegate(&combo), m_combo(combo)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The event replaces the whole drawing, background included, and the attributes are not
        // even computed.
        if (m_combo.OnDrawItem) {
            m_combo.OnDrawItem(*painter, option, index.row());
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? toQColor(m_combo.HighLightColor())
                                                : option.palette.base().color());
        const QString text = index.data(Qt::DisplayRole).toString();
        const std::vector<TlineAttrib> attributes = m_combo.ItemAttributes(index.row());
        int x = option.rect.left() + kTextIndent;
        // Stops at the shorter of text and attributes, so a callback that shrinks the vector
        // cannot cause a read past its end.
        for (qsizetype n = 0; n < text.size() && n < qsizetype(attributes.size()); ++n) {
            const TlineAttrib &attribute = attributes[n];
            const QFont font = fontOf(option.font, attribute);
            // Each width is measured in the character's own font, because bold digits may be wider
            // than the letters beside them. The next cell starts where this one ends.
            const QFontMetrics metrics(font);
            const QString character = text.mid(n, 1);
            const int width = metrics.horizontalAdvance(character);
            const QRect cell(x, option.rect.top(), width, option.rect.height());
            const QColor background =
                toQColor(selected ? attribute.selectedBackground : attribute.background);
            // An invalid colour leaves the row's own fill showing.
            if (background.isValid())
                painter->fillRect(cell, background);
            painter->setFont(font);
            painter->setPen(toQColor(selected ? attribute.selectedColor : attribute.color));
            painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, character);
            x += width;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are made high enough for bold text plus 2 pixels, since any character may be bold
        // while the base hint measures the plain font.
        QFont bold(option.font);
        bold.setBold(true);
        size.setHeight(std::max(size.height(), QFontMetrics(bold).height() + 2));
        return size;
    }

private:
    TMyHtComboBase &m_combo;
};

} // namespace

TMyHtComboBase::TMyHtComboBase(QWidget *parent) : QComboBox(parent)
{
    // Must come first: a combo has no line edit and no completer until it is editable, and the
    // calls below use the completer.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Suggestions in a list: filled in, "PIC18F452" would silently become "PIC18F4520".
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    setItemDelegate(new CharacterDelegate(*this));
}

std::vector<TlineAttrib> TMyHtComboBase::ItemAttributes(int index)
{
    std::vector<TlineAttrib> attributes(itemText(index).toStdString().size());
    GetLineAttributes(attributes, index);
    if (OnGetAttrib)
        OnGetAttrib(attributes, index);
    return attributes;
}

TMyHtComboPic::TMyHtComboPic(QWidget *parent)
    : TMycolorComboBox(parent),
      m_styles(DefaultFamilyStyles(font().family().toStdString(), font().pointSize()))
{
    SetHighLightColor(kPicHighLightColor);
    connect(this, &QComboBox::currentIndexChanged, this, &TMyHtComboPic::emitWhenChanged);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &TMyHtComboPic::emitWhenChanged);
}

void TMyHtComboPic::GetLineAttributes(std::vector<TlineAttrib> &attributes, int index)
{
    attributes = PicLineAttributes(itemText(index).toStdString(), m_styles,
                                   font().family().toStdString(), HighLightColor());
}

void TMyHtComboPic::ListDevices(CompilerSet compilers)
{
    std::vector<std::string> names;
    try {
        ListDeviceNames(names, compilers, 0);
    } catch (const IoError &) {
        names.clear(); // no device database: nothing to choose from
    }
    SetDeviceNames(names);
}

void TMyHtComboPic::SetDeviceNames(const std::vector<std::string> &names)
{
    std::vector<std::string> sorted = names;
    // Plain character order, so "PIC18F452" stands before "PIC18F4520". Duplicate names are kept.
    std::sort(sorted.begin(), sorted.end());
    const QSignalBlocker quiet(this);
    clear();
    for (const std::string &name : sorted)
        addItem(qtText(name));
    // Qt selects the first item added to an empty combo, so the selection has to be removed after
    // filling.
    setCurrentIndex(-1);
    m_lastName.clear();
}

std::vector<std::string> TMyHtComboPic::DeviceNames() const
{
    std::vector<std::string> names;
    for (int index = 0; index < count(); ++index)
        names.push_back(itemText(index).toStdString());
    return names;
}

bool TMyHtComboPic::SelectDevice(const std::string &name)
{
    const int index =
        findText(qtText(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    if (index < 0)
        setEditText({});
    // The blocker covers the combo but not its line edit. Without this update, leaving the field
    // later would report the selection as a user's change.
    m_lastName = DeviceName();
    return index >= 0;
}

void TMyHtComboPic::SelectDefaultDevice()
{
    // Three items give index 1 and one item gives 0. An empty list also gives 0, which
    // SelectDeviceAt turns into no selection.
    SelectDeviceAt(count() > 1 ? 1 : 0);
}

void TMyHtComboPic::SelectDeviceAt(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    m_lastName = DeviceName();
}

std::string TMyHtComboPic::DeviceName() const
{
    return currentText().toStdString();
}

void TMyHtComboPic::emitWhenChanged()
{
    guardedSlot("TMyHtComboPic.emitWhenChanged", [this] {
        const std::string name = DeviceName();
        // Choosing an item and then leaving the field calls this twice; the second call finds the
        // same name and stops.
        if (name == m_lastName)
            return;
        m_lastName = name;
        emit deviceChanged();
    });
}

} // namespace qvx

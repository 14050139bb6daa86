// The drag source and drop target of MemoView, and the MIME form of a drag's data.
#include "ide/editor/memodrag.h"

#include <atomic>
#include <charconv>

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "common/exportframe.h"
#include "common/zdwdbg.h"
#include "ide/editor/memoview.h"
#include "platform/displaychars.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// Accepts a text only if the whole of it is one number that fits and is not negative: "12" gives
// 12, while an empty text, "-1", "12x" and an overflowing number give nullopt.
std::optional<std::int64_t> decimal(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

Qt::DropAction actionOf(DropEffect effect)
{
    switch (effect) {
    case DropEffect::Copy: return Qt::CopyAction;
    case DropEffect::Move: return Qt::MoveAction;
    case DropEffect::None: break;
    }
    return Qt::IgnoreAction;
}

// The action is set explicitly because the effect may differ from the one Qt proposed. None
// ignores the event, which tells the source that the drop is refused here.
void answer(QDropEvent &event, DropEffect effect)
{
    if (effect == DropEffect::None) {
        event.ignore();
        return;
    }
    event.setDropAction(actionOf(effect));
    event.accept();
}

} // namespace

QString PlainTransferText(const std::string &bytes)
{
    std::string text = DisplayUtf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Drops only a carriage return that a line feed follows: "a\r\nb" becomes "a\nb", and a
        // lone one stays.
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
            continue;
        out += text[k];
    }
    return qtText(out);
}

Qt::DropAction QDragLauncher::Launch(QWidget *source, std::unique_ptr<QMimeData> data,
                                     Qt::DropActions allowed)
{
    auto *drag = new QDrag(source); // deletes itself when the loop ends
    // QDrag takes over the data, hence the release().
    drag->setMimeData(data.release());
    // Blocks until the drop or the cancel. Move is the default action when no modifier key chooses
    // another.
    return drag->exec(allowed, Qt::MoveAction);
}

// Process 1200 and editor 3 give "1200:3", the form DecodeDragSource splits again.
QByteArray EncodeDragSource(const DragSourceId &source)
{
    return QByteArray::number(static_cast<qlonglong>(source.process)) + ':' +
           QByteArray::number(static_cast<qulonglong>(source.editor));
}

std::optional<DragSourceId> DecodeDragSource(const QByteArray &bytes)
{
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Splits at the first colon. In "1:2:3" the second part is "2:3", which decimal refuses, so
    // extra fields fail as a whole.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto process = decimal(text.substr(0, colon));
    const auto editor = decimal(text.substr(colon + 1));
    if (!process || !editor)
        return std::nullopt;
    return DragSourceId{*process, static_cast<std::uint64_t>(*editor)};
}

std::unique_ptr<QMimeData> MimeFromPayload(const DragPayload &payload)
{
    auto data = std::make_unique<QMimeData>();
    // The plain text is converted for display and loses carriage returns; the bytes type beside it
    // carries the text unchanged.
    data->setText(PlainTransferText(payload.Text()));
    data->setData(MemoView::kBytesMimeType, QByteArray::fromStdString(payload.Text()));
    if (const auto source = payload.SourceIdentity())
        data->setData(kDragSourceMimeType, EncodeDragSource(*source));
    return data;
}

std::optional<DragPayload> PayloadFromMime(const QMimeData &data)
{
    std::optional<DragSourceId> source;
    // An identity that cannot be read leaves source empty but does not reject the drag: its text
    // is still taken, as from an unknown source.
    if (data.hasFormat(kDragSourceMimeType))
        source = DecodeDragSource(data.data(kDragSourceMimeType));
    // Checked before the plain text because our own drags carry both, and only this form is the
    // exact text.
    if (data.hasFormat(MemoView::kBytesMimeType))
        return DragPayload(data.data(MemoView::kBytesMimeType).toStdString(), source);
    if (data.hasText())
        return DragPayload(data.text().toStdString(), source);
    return std::nullopt;
}

std::vector<std::string> LocalFilesOf(const QMimeData &data)
{
    std::vector<std::string> files;
    for (const QUrl &url : data.urls()) {
        // Other URLs are skipped, so a drag of web links alone gives an empty list and is handled
        // as text.
        if (url.isLocalFile())
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return files;
}

// ---- MemoView's side ----

void MemoView::setUpDragAndDrop()
{
    // One counter for all editors of the process. Joined with the process id it tells this editor
    // from those in other running programs too; the first editor gets 1.
    static std::atomic<std::uint64_t> editors{0};
    NoteDragModulesStarted([](const std::string &line) { DebugTrace(line); });
    const DragSourceId self{QCoreApplication::applicationPid(), ++editors};
    m_drop = std::make_unique<MemoDropTarget>(*m_core, self);
    m_launcher = std::make_unique<QDragLauncher>();
    setAcceptDrops(true);
}

void MemoView::SetDragLauncher(std::unique_ptr<DragLauncher> launcher)
{
    // A null launcher puts the platform's drag loop back, so startDrag can use the pointer without
    // a check.
    m_launcher = launcher ? std::move(launcher) : std::make_unique<QDragLauncher>();
}

const DragSourceId &MemoView::DragIdentity() const
{
    return m_drop->Self();
}

// The source never deletes: a move within this editor is the drop's work, and a drop
// elsewhere leaves the text as it was.
void MemoView::startDrag()
{
    emit dragStarted();
    // The text and identity are packed before the loop starts, so the drop can tell whether it
    // came from this same editor.
    const DragPayload payload(m_core->GetSelText(), m_drop->Self());
    m_launcher->Launch(this, MimeFromPayload(payload), Qt::CopyAction | Qt::MoveAction);
    // The drag loop took the button's release.
    m_core->MouseUp(MouseButton::Left, 0, m_lastMouse.x, m_lastMouse.y);
}

void MemoView::dragEnterEvent(QDragEnterEvent *event)
{
    // Starts as None outside the guarded part, so every early return there ends in a refusal, and
    // the event still gets its answer below. The move and drop handlers do the same.
    DropEffect effect = DropEffect::None;
    guardedSlot("MemoView::dragEnter", [&] {
        const QMimeData *data = event->mimeData();
        // This and m_dropFiles are kept for the moves and the drop that follow, so values from an
        // earlier drag must not remain.
        m_dropEffect = DropEffect::None;
        // One local file makes it a file drag, even if text comes with it. If files are not
        // accepted, the text is not used instead.
        m_dropFiles = data && !LocalFilesOf(*data).empty();
        if (!data || m_dropFiles) {
            // Files are taken only as files, and only when the control accepts them.
            if (m_dropFiles && m_core->Properties.AcceptFiles)
                effect = DropEffect::Copy;
            return;
        }
        const std::optional<DragPayload> payload = PayloadFromMime(*data);
        // Data without usable text reaches the drop target as a null payload, and the target
        // decides the effect.
        m_dropEffect = m_drop->DragEnter(payload ? &*payload : nullptr);
        effect = m_dropEffect;
    });
    answer(*event, effect);
}

void MemoView::dragMoveEvent(QDragMoveEvent *event)
{
    DropEffect effect = DropEffect::None;
    guardedSlot("MemoView::dragMove", [&] {
        if (m_dropFiles) {
            effect = m_core->Properties.AcceptFiles ? DropEffect::Copy : DropEffect::None;
            return;
        }
        const QPoint at = event->position().toPoint();
        const std::optional<Rect> before = m_drop->DropCaret();
        effect = m_drop->DragOver(m_dropEffect, at.x(), at.y(), m_hState, m_vState);
        // Repaints only when the caret appeared, moved or went, not at every mouse move.
        if (before != m_drop->DropCaret())
            update();
    });
    answer(*event, effect);
}

void MemoView::dragLeaveEvent(QDragLeaveEvent *event)
{
    guardedSlot("MemoView::dragLeave", [&] {
        m_drop->DragLeave();
        // Takes the drop caret off the screen once the drag has left.
        update();
    });
    event->accept();
}

void MemoView::dropEvent(QDropEvent *event)
{
    DropEffect effect = DropEffect::None;
    guardedSlot("MemoView::drop", [&] {
        const QMimeData *data = event->mimeData();
        if (!data)
            return;
        if (m_dropFiles) {
            if (!m_core->Properties.AcceptFiles)
                return;
            // Files that fail are traced one by one, and the drop as a whole is still answered as
            // a copy.
            for (const std::string &failure : m_drop->DropFiles(LocalFilesOf(*data)))
                trace("dropped file: " + failure);
            effect = DropEffect::Copy;
            return;
        }
        const std::optional<DragPayload> payload = PayloadFromMime(*data);
        if (!payload)
            return;
        const QPoint at = event->position().toPoint();
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        // Move is answered only for this editor's own text dropped without Ctrl. Text from another
        // editor or program is a copy, and a drop the target turns down stays None.
        if (m_drop->Drop(*payload, ctrl, at.x(), at.y()))
            effect = payload->ComesFrom(m_drop->Self()) && !ctrl ? DropEffect::Move
                                                                  : DropEffect::Copy;
    });
    // Outside the guarded part, so the view is repainted after a refused drop too.
    update();
    answer(*event, effect);
}

void MemoView::paintDropCaret(QPainter &painter)
{
    const std::optional<Rect> caret = m_drop->DropCaret();
    if (!caret)
        return;
    // White under exclusive-or inverts what is below, so the colour 102030 becomes EFDFCF, and the
    // caret needs no colour of its own.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Two pixels wide and two shorter than the caret's rectangle, but at least one high: 18 gives
    // 16, and 1 gives 1.
    painter.fillRect(QRect(caret->left, caret->top, 2, std::max(caret->Height() - 2, 1)),
                     Qt::white);
    // Restores normal drawing for whatever the same painter draws next.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace qvx

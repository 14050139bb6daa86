/*
 * Gives C source documents their comment toggle, closing-brace placement and spelling check. The
 * three work alike: the text is changed inside WithSourceAttached, a local flag records whether it
 * really changed, and only then is the document marked modified and its folds refreshed. Brace
 * placement is started by KeyTyped but runs later from the event queue.
 */
#include "ide/documents/editorfilesrc.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QMetaObject>

#include "common/exportframe.h"
#include "ide/documents/core/source/bracereposition.h"
#include "ide/documents/core/source/commenttoggle.h"
#include "ide/documents/core/memo/linereplace.h"
#include "ide/documents/core/spell/spellcheck.h"

namespace qvx {

namespace {

std::unique_ptr<TeditorfileBase> create(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<TeditorFileSrc>(std::move(getCompilerId));
}

const TEditorClass kSrcClass{"TeditorFileSrc", create};

// A property of the editor set for a scope and put back after it, also after a failure.
class PropertyScope {
public:
    // The initializer list saves the old value before the body overwrites it. The property is held
    // by reference, so it has to outlive the scope.
    PropertyScope(bool &property, bool value) : m_property(property), m_saved(property)
    {
        property = value;
    }
    ~PropertyScope() { m_property = m_saved; }
    PropertyScope(const PropertyScope &) = delete;
    PropertyScope &operator=(const PropertyScope &) = delete;

private:
    bool &m_property;
    bool m_saved;
};

// A position on a toggled line keeps to its text: it moves with the mark added or removed.
TextPos shifted(TextPos pos, const LineSpan &span, const std::vector<int> &deltas)
{
    // Column 0 stays put, so a selection from the start of a line also takes in a mark added
    // there.
    if (pos.y < span.first || pos.y > span.last || pos.x == 0)
        return pos;
    // With a three-character mark, column 5 moves to 8 when it is added; when it is removed,
    // column 2 would become -1 and is held at 0.
    return {std::max(pos.x + deltas[static_cast<std::size_t>(pos.y - span.first)], 0), pos.y};
}

} // namespace

TeditorFileSrc::TeditorFileSrc(TCompilerIdEvent getCompilerId)
    : TcodefoldingEditor(std::move(getCompilerId))
{
}

TeditorFileSrc::~TeditorFileSrc() = default;

void TeditorFileSrc::ToggleComment()
{
    bool changed = false;
    WithSourceAttached([&](MemoCore &memo) {
        // Read before the lines are replaced, because the new positions are worked out from the
        // old ones.
        const bool selected = memo.HasSelection();
        const TextPos anchor = memo.SelStart();
        const TextPos end = memo.SelEnd();
        const TextPos caret{memo.CurX(), memo.CurY()};
        const LineSpan span = CommentToggleSpan(anchor, end, caret.y, selected);
        const LineStore &store = memo.ActiveLines();
        // Leaves just the lambda; changed is still false, so the document is not marked modified.
        if (span.first < 0 || span.last >= store.Count())
            return;
        std::vector<std::string> lines;
        std::vector<int> deltas;
        for (int i = span.first; i <= span.last; ++i) {
            lines.push_back(ToggleOwnComment(store.Line(i)));
            // The length change of the line, taken while the store still holds the old text.
            deltas.push_back(static_cast<int>(lines.back().size()) - store.LineLength(i));
        }
        if (!ReplaceLinesAsOneStep(memo, span.first, lines))
            return;
        changed = true;
        if (selected) {
            const TextPos from = shifted(anchor, span, deltas);
            const TextPos to = shifted(end, span, deltas);
            // Sets the anchor first and then extends to the end, so the selection keeps its
            // direction.
            memo.MoveCaret(from.x, from.y, false);
            memo.MoveCaret(to.x, to.y, true);
        } else {
            const TextPos to = shifted(caret, span, deltas);
            memo.MoveCaret(to.x, to.y, false);
        }
        memo.RefreshCursor();
    });
    if (changed) {
        SetModified(true);
        RefreshFolds();
    }
}

void TeditorFileSrc::KeyTyped(char key, int line, int /*column*/)
{
    if (key != '}')
        return;
    // Qt drops a queued call when its context object is destroyed. m_messages is a member, so the
    // captured this is not used after the document is gone.
    QMetaObject::invokeMethod(
        &m_messages,
        [this, line] {
            guardedSlot("TeditorFileSrc::RepositionBrace", [this, line] { RepositionBrace(line); });
        },
        Qt::QueuedConnection);
}

void TeditorFileSrc::RepositionBrace(int line)
{
    bool changed = false;
    WithSourceAttached([&](MemoCore &memo) {
        const std::optional<BraceMove> move =
            RepositionedBrace(StoreLines(memo.ActiveLines()), line);
        if (!move)
            return;
        {
            // Off for the replacement, because move->text already carries the indentation the
            // brace is to have.
            PropertyScope noIndent(memo.Properties.AutoIndent, false);
            changed = ReplaceLinesAsOneStep(memo, line, {move->text});
        }
        memo.MoveCaret(move->caretColumn, line, false);
    });
    if (changed) {
        SetModified(true);
        RefreshFolds();
    }
}

void TeditorFileSrc::SpellCheck(int flags)
{
    if (!Editor)
        return;
    // The first call fetches the maker, the second runs it. This comes before the source is
    // attached, so a missing dictionary ends in a message with the text untouched.
    Result<std::unique_ptr<SpellChecker>> checker = SpellCheckerMaker()();
    if (!checker) {
        ShowDocumentMessage(checker.error().text());
        return;
    }
    bool changed = false;
    WithSourceAttached([&](MemoCore &memo) {
        PropertyScope showSelection(memo.Properties.HideSelection, false);
        // Compared afterwards because the result of RunSpellCheck tells only whether it was
        // finished or cancelled, and a cancelled check may already have replaced words.
        const std::uint64_t before = memo.ActiveLines().ChangeCount();
        TSrcParser parser(flags);
        parser.Initialize(memo);
        RunSpellCheck(parser, **checker, SpellDialog());
        changed = memo.ActiveLines().ChangeCount() != before;
    });
    if (changed) {
        SetModified(true);
        RefreshFolds();
    }
}

const TEditorClass *EditorFileSrcClass()
{
    return &kSrcClass;
}

} // namespace qvx

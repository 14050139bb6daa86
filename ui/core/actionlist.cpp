/*
 * Keeps actions with their state and runs their handlers, from a trigger, a key or an idle pass.
 * Setters change a field and report through the list's notify to a single observer, staying silent
 * when the value is the same. Handlers run inside Guarded, so a failure in one goes to the hook
 * and the caller carries on. Execute updates an action before testing whether it is enabled, and
 * key dispatch relies on its result to find the action that takes the key.
 */
#include "ui/core/actionlist.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/failureframe.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

TShortCut readShortCut(const char *text)
{
    // Unused Secondary slots of a row are null by default and count as no shortcut.
    return text ? TextToShortCut(text) : kNoShortCut;
}

} // namespace

// Fields are filled directly, so creating an action reports no change. The name, caption, category
// and hint become strings and must not be null.
TAction::TAction(TActionList &list, const TActionRow &row)
    : m_list(list),
      m_name(row.Name),
      m_caption(row.Caption),
      m_category(row.Category),
      m_hint(row.Hint),
      m_imageIndex(row.ImageIndex),
      m_helpContext(row.HelpContext),
      m_tag(row.Tag),
      m_check(row.Check),
      m_groupIndex(row.GroupIndex),
      m_shortCut(readShortCut(row.ShortCut))
{
    for (const char *text : row.Secondary) {
        if (const TShortCut shortCut = readShortCut(text))
            m_secondary.push_back(shortCut);
    }
}

void TAction::changed(ActionChange what)
{
    m_list.notify(*this, what);
}

void TAction::SetCaption(std::string caption)
{
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    changed(ActionChange::Caption);
}

void TAction::SetHint(std::string hint)
{
    if (hint == m_hint)
        return;
    m_hint = std::move(hint);
    changed(ActionChange::Hint);
}

void TAction::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    changed(ActionChange::ImageIndex);
}

void TAction::SetEnabled(bool enabled)
{
    // Update handlers set the same state on idle pass after idle pass; returning here spares the
    // observer those repeats.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    changed(ActionChange::Enabled);
}

void TAction::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    changed(ActionChange::Visible);
}

void TAction::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    // The others of the group are unchecked first, so their reports come before this action's own.
    // They get SetChecked(false), which never enters this branch, so the calls do not go round in
    // circles.
    if (checked && m_groupIndex > 0)
        m_list.uncheckGroup(*this);
    changed(ActionChange::Checked);
}

void TAction::SetShortCut(TShortCut shortCut)
{
    if (shortCut == m_shortCut)
        return;
    m_shortCut = shortCut;
    changed(ActionChange::ShortCuts);
}

void TAction::SetSecondaryShortCuts(std::vector<TShortCut> shortCuts)
{
    if (shortCuts == m_secondary)
        return;
    m_secondary = std::move(shortCuts);
    changed(ActionChange::ShortCuts);
}

bool TAction::HasShortCut(TShortCut shortCut) const
{
    // An action without a primary shortcut stores kNoShortCut, so without this test it would match
    // a key that is none.
    if (shortCut == kNoShortCut)
        return false;
    return m_shortCut == shortCut ||
           std::find(m_secondary.begin(), m_secondary.end(), shortCut) != m_secondary.end();
}

bool TAction::Update()
{
    if (!OnUpdate)
        return false;
    m_list.Guarded(*this, "update", [this] { OnUpdate(*this); });
    return true;
}

bool TAction::Execute()
{
    // The enabled state may be as old as the last idle pass, so it is refreshed before it is
    // tested.
    Update();
    if (!m_enabled)
        return false;
    // With group 0 the check flips each time. In group 3 an unchecked action becomes checked and a
    // checked one stays so. The change comes before OnExecute, which therefore sees the new check.
    if (m_check == ActionCheck::AutoCheck && (!m_checked || m_groupIndex == 0))
        SetChecked(!m_checked);
    if (OnExecute)
        m_list.Guarded(*this, "execute", [this] { OnExecute(*this); });
    // True also when there is no execute handler or it threw: the action was enabled, so
    // IsShortCut counts the key as taken.
    return true;
}

TAction &TActionList::Add(const TActionRow &row)
{
    if (Find(row.Name))
        throw std::logic_error(std::string("action listed twice: ") + row.Name);
    // Each action has its own allocation, so references and pointers to it stay valid while the
    // vector grows.
    m_actions.push_back(std::make_unique<TAction>(*this, row));
    return *m_actions.back();
}

void TActionList::AddAll(const TActionRow *first, std::size_t count)
{
    m_actions.reserve(m_actions.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        Add(first[i]);
}

TAction *TActionList::Find(std::string_view name) const
{
    for (const auto &action : m_actions) {
        if (equalsIgnoringCase(action->Name(), name))
            return action.get();
    }
    return nullptr;
}

TAction &TActionList::Get(std::string_view name) const
{
    if (TAction *action = Find(name))
        return *action;
    throw std::logic_error("no action " + std::string(name));
}

void TActionList::UpdateAll()
{
    // A handler must not add actions to this list, as a growing vector would invalidate the loop.
    for (const auto &action : m_actions)
        action->Update();
}

bool TActionList::IsShortCut(TShortCut shortCut)
{
    if (shortCut == kNoShortCut)
        return false;
    for (const auto &action : m_actions) {
        // If two actions carry the key and the first is disabled after its update, Execute returns
        // false and the second gets its turn.
        if (action->HasShortCut(shortCut) && action->Execute())
            return true;
    }
    return false;
}

bool TActionList::Guarded(const TAction &action, const char *what,
                          const std::function<void()> &body)
{
    return failureFrame(body, [&](const std::string &failure) {
        // Without a hook the failure is dropped, though Guarded still reports it through its
        // result.
        if (m_failure)
            m_failure(action.Name() + " " + what + ": " + failure);
    });
}

void TActionList::notify(TAction &action, ActionChange what)
{
    if (m_observer)
        m_observer(action, what);
}

void TActionList::uncheckGroup(const TAction &checked)
{
    for (const auto &action : m_actions) {
        if (action.get() != &checked && action->GroupIndex() == checked.GroupIndex())
            action->SetChecked(false);
    }
}

} // namespace qvx

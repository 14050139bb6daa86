// The action list every window of the IDE builds its menus, tool bars and keys from: each action
// has its texts, image, help context, tag, check state, visibility and enabled state, an execute
// handler and an update handler. No Qt here; ui/actionbinding.h shows actions as QActions and
// routes keys and idle time to this list.
//
// The Windows rules kept:
// - Execute runs the update handler first and does nothing while the action is disabled; an
//   auto-check action toggles its check (one of a radio group only checks itself).
// - A key goes to the first action in list order that carries it (as primary or secondary
//   shortcut) and is enabled after its update, so an action whose key another one also carries
//   never goes dead.
// - Update handlers run when the program goes idle (UpdateAll) and on request (Update).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/shortcut.h"

namespace qvx {

class TActionList;

enum class ActionCheck : std::uint8_t {
    None,      // not checkable
    Checkable, // its handlers set the check
    AutoCheck, // executing it toggles the check
};

// What changed, for whoever shows the action.
enum class ActionChange : std::uint8_t {
    Caption,
    Hint,
    Enabled,
    Visible,
    Checked,
    ImageIndex,
    ShortCuts,
};

// One row of a declarative action table.
struct TActionRow {
    const char *Name = "";
    const char *Caption = "";
    const char *Category = "";
    const char *ShortCut = "";               // text form, "" for none
    const char *Secondary[2] = {nullptr, nullptr}; // further shortcuts, text form
    ActionCheck Check = ActionCheck::None;
    int GroupIndex = 0; // radio group when above 0
    std::intptr_t Tag = 0;
    int ImageIndex = -1;
    int HelpContext = 0;
    const char *Hint = "";
};

class TAction {
public:
    using Handler = std::function<void(TAction &action)>;

    TAction(TActionList &list, const TActionRow &row);
    TAction(const TAction &) = delete;
    TAction &operator=(const TAction &) = delete;

    const std::string &Name() const { return m_name; }
    const std::string &Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    const std::string &Category() const { return m_category; }
    const std::string &Hint() const { return m_hint; }
    void SetHint(std::string hint);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    int HelpContext() const { return m_helpContext; }
    std::intptr_t Tag() const { return m_tag; }
    void SetTag(std::intptr_t tag) { m_tag = tag; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    ActionCheck CheckStyle() const { return m_check; }
    bool Checkable() const { return m_check != ActionCheck::None; }
    int GroupIndex() const { return m_groupIndex; }
    bool Checked() const { return m_checked; }
    // Checking one action of a radio group unchecks the others of the group.
    void SetChecked(bool checked);

    TShortCut ShortCut() const { return m_shortCut; }
    void SetShortCut(TShortCut shortCut);
    const std::vector<TShortCut> &SecondaryShortCuts() const { return m_secondary; }
    void SetSecondaryShortCuts(std::vector<TShortCut> shortCuts);
    bool HasShortCut(TShortCut shortCut) const;

    // Runs the update handler; false when there is none.
    bool Update();
    // Update, then when enabled: the auto check and the execute handler. True when it ran.
    bool Execute();

    Handler OnExecute;
    Handler OnUpdate;

private:
    void changed(ActionChange what);

    TActionList &m_list;
    std::string m_name;
    std::string m_caption;
    std::string m_category;
    std::string m_hint;
    int m_imageIndex;
    int m_helpContext;
    std::intptr_t m_tag;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    ActionCheck m_check;
    int m_groupIndex;
    TShortCut m_shortCut = kNoShortCut;
    std::vector<TShortCut> m_secondary;
};

class TActionList {
public:
    using ChangeObserver = std::function<void(TAction &action, ActionChange what)>;
    using FailureHook = std::function<void(const std::string &what)>;

    TActionList() = default;
    TActionList(const TActionList &) = delete;
    TActionList &operator=(const TActionList &) = delete;

    // Appends an action; the name must be new (compared without regard to case).
    TAction &Add(const TActionRow &row);
    // Appends every row of a table in order.
    void AddAll(const TActionRow *first, std::size_t count);

    std::size_t Count() const { return m_actions.size(); }
    TAction &At(std::size_t index) const { return *m_actions[index]; }
    // The action of that name (without regard to case), or none.
    TAction *Find(std::string_view name) const;
    // As Find, but the name must exist (a programming error otherwise).
    TAction &Get(std::string_view name) const;

    // The update handler of every action, in list order. A handler that throws is reported to
    // the failure hook and the pass goes on.
    void UpdateAll();
    // The first action carrying the key that is enabled after its update executes. False when
    // none did (the key then goes on to whoever has the focus).
    bool IsShortCut(TShortCut shortCut);

    // Whoever shows the actions hears of every change here.
    void SetChangeObserver(ChangeObserver observer) { m_observer = std::move(observer); }
    // Where failures of handlers go; they never leave the list.
    void SetFailureHook(FailureHook hook) { m_failure = std::move(hook); }
    // Runs a handler with the failure hook as its catch-all; false when it threw.
    bool Guarded(const TAction &action, const char *what, const std::function<void()> &body);

private:
    friend class TAction;
    void notify(TAction &action, ActionChange what);
    void uncheckGroup(const TAction &checked);

    std::vector<std::unique_ptr<TAction>> m_actions;
    ChangeObserver m_observer;
    FailureHook m_failure;
};

} // namespace qvx

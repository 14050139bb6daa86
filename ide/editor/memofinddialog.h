// The find and replace dialogs in front of one editor: modeless, placed at the editor's top
// left, searching and replacing through the editor core, and telling the editor while they
// are open so that its selection stays visible without the focus. A search that finds
// nothing shows the not-found message (through ui/'s dialogs) and fires the done event.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QDialog>
#include <QPointer>

#include "ide/editor/core/memocore.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qvx {

class MemoView;

// The message with the find text put for its first "%s"; every other '%' stays text.
std::string NotFoundText(std::string_view message, std::string_view findText);

class MemoSearchDialog : public QDialog {
    Q_OBJECT
public:
    ~MemoSearchDialog() override;

    std::string NotFoundMessage;
    bool DisplayMessage = true;

    // The text in the dialog; setting it gives the text the next Execute starts with.
    std::string FindText() const;
    void SetFindText(const std::string &text) { m_startFindText = text; }
    FindOptions Options() const;
    void SetOptions(FindOptions options);
    MemoView *AdvMemo() const { return m_memo.data(); }
    void SetAdvMemo(MemoView *memo) { m_memo = memo; }

    // Throws MemoError "No memo assigned." without an editor; else shows the dialog without
    // blocking.
    void Execute();

    // The buttons, as a click runs them.
    void FindNext();

protected:
    MemoSearchDialog(QWidget *parent, bool replace, std::string notFoundMessage);
    // A search found nothing: the message when wanted, then the done event.
    void notFound();
    virtual void searchDone() = 0;
    QDialogButtonBox *m_buttons = nullptr;
    QLineEdit *m_replaceEdit = nullptr;
    std::string m_startReplaceText;

private:
    void closed();

    QPointer<MemoView> m_memo;
    std::string m_startFindText;
    QLineEdit *m_findEdit = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
};

class MemoFindDialog final : public MemoSearchDialog {
    Q_OBJECT
public:
    static constexpr const char *kDefaultNotFoundMessage =
        "Finished searching the document. The search item was not found.";
    explicit MemoFindDialog(QWidget *parent = nullptr);

    std::function<void()> OnFindDone;

private:
    void searchDone() override;
};

class MemoReplaceDialog final : public MemoSearchDialog {
    Q_OBJECT
public:
    static constexpr const char *kDefaultNotFoundMessage = "Text not found";
    explicit MemoReplaceDialog(QWidget *parent = nullptr);

    std::string ReplaceText() const;
    void SetReplaceText(const std::string &text) { m_startReplaceText = text; }
    std::function<void()> OnReplaceDone;

    // The buttons, as a click runs them. Replace replaces the selection when it is the find
    // text and selects the next match; Replace All answers how many it replaced.
    void Replace();
    int ReplaceAll();

private:
    void searchDone() override;
};

} // namespace qvx

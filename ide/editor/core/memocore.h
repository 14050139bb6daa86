// The editor control without a screen: the text model (its own lines and undo list, or those
// of the attached document source), caret and selection, character offsets, coordinates over
// the font metrics, line marks, bookmarks, the active line, folding, refresh batching and the
// source swap. The Qt view paints it, feeds it input and implements MemoHost; nothing here
// draws.
//
// Nothing on the path of a caret move costs time in proportion to the file's length: the
// longest line comes from the store's counts, the fold map from the collapsed ranges, and
// the pending fold rescan runs only when the text or the styler changed since the last one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/bookmarktable.h"
#include "ide/editor/core/bracketmatcher.h"
#include "ide/editor/core/completion.h"
#include "ide/editor/core/foldinghost.h"
#include "ide/editor/core/fontmetrics.h"
#include "ide/editor/core/lexerstatecache.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/core/linestoreowner.h"
#include "ide/editor/core/markerlist.h"
#include "ide/editor/core/memoattachtarget.h"
#include "ide/editor/core/memochecker.h"
#include "ide/editor/core/memofolding.h"
#include "ide/editor/core/memohost.h"
#include "ide/editor/core/memosource.h"
#include "ide/editor/core/memostyling.h"
#include "ide/editor/core/observer.h"
#include "ide/editor/core/textcells.h"
#include "ide/editor/core/textpos.h"
#include "ide/editor/core/textstyle.h"
#include "ide/editor/core/undolist.h"
#include "ide/editor/core/undotarget.h"

namespace qvx {

class CompletionWindows;
class FoldScanner;
class MemoCanvas;

enum class BorderStyle { None, Single };
enum class ScrollBars { None, Horizontal, Vertical, Both };
enum class ScrollMode { Auto, Strict };
enum class WordWrapMode { None, ClientWidth, RightMargin };
enum class HintParameterMode { Auto, Manual, None };
enum class MouseButton { Left, Right, Middle };
// Beside kScShift, kScCtrl and kScAlt in a mouse move's shift state: the left button is held.
inline constexpr int kLeftButtonHeld = 0x10000;
enum class ScrollBarKind { Horizontal, Vertical };
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top,
                        Bottom, EndScroll };

// An entry of the built-in context menu; command 0 is a separator.
struct MenuEntry {
    std::string caption;
    int command = 0;
    bool enabled = true;
    friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
};

// The colour scheme of the desktop's visual style, for the gutter colours; nullopt without
// visual styles. This platform has none to ask, so the default answers nullopt.
class ThemeQuery {
public:
    virtual ~ThemeQuery() = default;
    virtual std::optional<std::string> ColorSchemeName() const { return std::nullopt; }
};
enum class HintParameterPosition { BelowCode, AboveCode };

struct ActiveLineSettings {
    bool ShowActiveLine = false;
    bool ShowActiveLineIndicator = false;
    Color ActiveLineColor = colors::navy;
    Color ActiveLineTextColor = colors::yellow;
    bool ActiveLineAtCursor = false;
};

struct GutterSettings {
    int DigitCount = 4;
    std::string FontName = "Courier New";
    int FontSize = 10;
    Color BorderColor = colors::gray;
    int GutterWidth = 45;
    int GutterMargin = 45;
    Color GutterColor = Color::system(SystemColor::ButtonFace);
    Color GutterColorTo = colors::white;
    int LineNumberStart = 1;
    Color LineNumberTextColor = colors::black;
    Color ModifiedColorBkg = colors::lime;
    Color ModifiedColor = colors::yellow;
    std::string NumberSuffix;
    bool ShowLineNumbers = true;
    bool ShowModified = false;
    bool Visible = true;
    bool ShowLeadingZeros = false;
};

// The completion list: when it opens, how it looks (kind colours by entry kind 0-6) and its
// size; read each time the list opens.
struct AutoCompletionSettings {
    bool Active = true;
    bool AutoDisplay = true;
    int Delay = kCompletionDelay;
    qvx::Color Color = qvx::Color::system(SystemColor::Window);
    FontValue Font;
    qvx::Color ColorIdentifier = colors::teal;
    qvx::Color ColorVar = colors::blue;
    qvx::Color ColorProp = colors::teal;
    qvx::Color ColorEvent = colors::red;
    qvx::Color ColorMethod = colors::navy;
    qvx::Color ColorFunc = colors::navy;
    qvx::Color ColorProc = colors::navy;
    int Height = 100;
    int Width = 200;
    bool ShowImages = false;
    bool SizeDropDown = true;
};

struct AutoCorrectSettings {
    bool Active = false;
    std::vector<std::string> OldValue;
    std::vector<std::string> NewValue;
};

struct PrintOptions {
    std::string JobName;
    std::string Title;
    int MarginLeft = 0;
    int MarginRight = 0;
    int MarginTop = 0;
    int MarginBottom = 0;
    bool PageNr = false;
    std::string PagePrefix;
    bool PrintLineNumbers = false;
};

struct MemoFont {
    std::string Name = "COURIER NEW";
    int Height = -13;
    Color TextColor = colors::black;
    FontStyles Style; // of the plain text; styled tokens take their own
};

// The stored properties that take effect when next read. Those with effects on setting
// (tab size, read-only, undo limit, styler, folding, scroll bars, font) are the core's own
// setters.
struct MemoProperties {
    bool AcceptFiles = false;
    ActiveLineSettings ActiveLine;
    AutoCompletionSettings AutoCompletion;
    AutoCorrectSettings AutoCorrect;
    int AutoHintParameterDelay = kHintDelay;
    HintParameterMode AutoHintParameters = HintParameterMode::Auto;
    HintParameterPosition AutoHintParameterPosition = HintParameterPosition::BelowCode;
    bool AutoIndent = true;
    bool AutoExpand = true;
    bool AutoThemeAdapt = false;
    bool BlockShow = true;
    Color BlockColor = colors::aqua;
    Color BlockLineColor = Color::none();
    Color BkColor = colors::white;
    Color BorderColor = colors::gray;
    BorderStyle Border = BorderStyle::Single;
    Color BreakpointColor = colors::red;
    Color BreakpointTextColor = colors::white;
    bool CaseSensitive = false;
    bool Ctl3D = false;
    MemoCursor Cursor = MemoCursor::IBeam;
    bool DelErase = true;
    bool EnhancedHomeKey = false;
    GutterSettings Gutter;
    bool HiddenCaret = false;
    bool HideSelection = true;
    PrintOptions Print;
    int RightMargin = 80;
    Color RightMarginColor = Color::fromBgr(0xE2E2E2);
    bool ScrollHint = false;
    ScrollMode Scrolling = ScrollMode::Auto;
    Color SelColor = colors::white;
    Color SelBkColor = colors::navy;
    bool ShowRightMargin = true;
    bool ShowHint = true;
    bool SmartTabs = false;
    bool TrimTrailingSpaces = false;
    bool UrlAware = true;
    CharStyle UrlStyle{colors::blue, colors::white, FontStyle::Underline};
    bool WantTab = true;
    WordWrapMode WordWrap = WordWrapMode::None;
    std::uint32_t LineHexInc = 0;
    bool keepTabs = false;
    bool TabStop = true;
};

// The find dialog's options the control uses.
struct FindOptions {
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
};

// What UpdateCaret tells the view to do with its caret.
struct CaretUpdate {
    bool hide = false;
    bool show = false;
    bool move = false;
    Point position; // where the caret goes when move is set
};

// A bracket highlighted beside the caret; line -1: none.
struct BracketHighlight {
    int line = -1;
    int column = 0;
    int length = 0;
    friend bool operator==(const BracketHighlight &, const BracketHighlight &) = default;
};

class MemoCore : public MemoAttachTarget,
                 public MemoCheckerHost,
                 private LineStoreOwner,
                 private FoldingHost {
public:
    static constexpr int kFoldColumnWidth = 16;
    static constexpr int kTabStopCount = 90;

    MemoCore(MemoHost &host, const FontMetrics &metrics);
    ~MemoCore() override;
    MemoCore(const MemoCore &) = delete;
    MemoCore &operator=(const MemoCore &) = delete;

    MemoProperties Properties;

    // Events, named and typed as the control's.
    std::function<void()> OnChange;
    std::function<void()> OnSelectionChange;
    std::function<void()> OnStatusChange;
    std::function<void()> OnCursorChange;
    std::function<void(int curXPos)> OnColumnChange;
    std::function<void(int curYPos)> OnActiveLineChange;
    std::function<void()> OnTopLeftChanged;
    std::function<void(int lineNo)> OnGutterClick;
    std::function<void(int lineNo)> OnGutterRightClick;
    std::function<void(int lineNo)> OnGutterDblClick;
    std::function<void()> OnDblClick;
    std::function<void(MemoCanvas &canvas, int lineNo, Rect rct)> OnGutterDraw;
    std::function<void(int &key, int shift)> OnKeyDown;
    std::function<void(int &key, int shift)> OnKeyUp;
    std::function<void(char &key)> OnKeyPress;
    std::function<void(bool &allow)> OnOverwriteToggle;
    std::function<void(const std::string &currentWord, std::string &newWord)> OnWordComplete;
    std::function<void()> OnFind;
    std::function<void()> OnReplace;
    std::function<void(bool canUndo, bool canRedo)> OnUndoChange;
    std::function<void(const std::string &url)> OnURLClick;
    std::function<void(const std::string &fileName, bool &defaultHandler)> OnFileDrop;
    std::function<void(int row, std::string &hint)> OnScrollHint;
    std::function<void(int x, int y, const std::string &value, std::string &hint, bool &show)>
        OnHintForWord;
    std::function<void(int x, int y, const std::string &value, std::string &hint, bool &show)>
        OnHintForToken;
    std::function<void(MemoCanvas &canvas, std::string &text)> LinePaintHook;
    // The completion list and the parameter hint (memocompletion.cpp). Tokens come upper-cased.
    std::function<void(const std::string &token, bool &show)> OnBeforeAutoCompletion;
    std::function<void(const std::string &token, std::vector<CompletionEntry> &list)>
        OnGetAutoCompletionList;
    std::function<void()> OnStartAutoCompletion;
    std::function<void(std::string &entry)> OnInsertAutoCompletionEntry;
    std::function<void()> OnAutoCompletion;
    std::function<void()> OnCancelAutoCompletion;
    std::function<void(const std::string &token, std::string &hint, bool &handled)>
        OnGetParameterHint;

    // The text model.
    LineStore &Lines() { return m_ownLines; } // the control's own lines
    LineStore &ActiveLines() const override;
    UndoList &ActiveUndo();
    int LineCount() const { return ActiveLines().Count(); }

    // Properties with effects.
    int TabSize() const override { return m_tabSize; }
    void SetTabSize(int size);
    bool keepTabs() const override { return Properties.keepTabs; }
    bool GetReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    int UndoLimit() const { return m_ownUndo.Limit(); }
    void SetUndoLimit(int limit);
    ScrollBars GetScrollBars() const { return m_scrollBars; }
    void SetScrollBars(ScrollBars bars);
    MemoStyler *SyntaxStyles() const { return m_styling.SyntaxStyles(); }
    void SetSyntaxStyles(MemoStyler *styler) { m_styling.SetSyntaxStyles(styler); }
    bool UseStyler() const override { return m_styling.UseStyler(); }
    void SetUseStyler(bool use);
    // The attached source's styler, else the control's own; nullptr without one.
    const MemoStyler *ActiveStyler() const override { return m_styling.ActiveStyler(); }
    bool IsDelimiter(char ch) const { return m_styling.IsDelimiter(ch); }
    bool IsSymbolChar(char ch) const { return m_styling.IsSymbolChar(ch); }
    CodeFolding &GetCodeFolding() { return m_folding.Settings(); }
    MemoFolding &Folding() { return m_folding; }
    MarkerList &Markers() { return m_markers; }
    MemoChecker *GetMemoChecker() const { return m_checker.get(); }
    void SetMemoChecker(MemoChecker *checker);
    // The font: measured through the metrics the view gives for the face it chose
    // (ChooseTextFace); the cell is the extent of "W".
    const MemoFont &Font() const { return m_font; }
    void SetFont(const MemoFont &font, const FontMetrics &metrics);
    TextExtent Cell() const { return m_cell; }
    bool GetModified();
    void SetModified(bool modified);

    // The document source shown: detaches the current one, attaches the new one (nullptr:
    // the control's own lines again).
    MemoSource *GetMemoSource() const { return m_source.get(); }
    void SetMemoSource(MemoSource *source);

    // Caret.
    int CurX() const override { return m_caret.x; }
    int CurY() const override { return m_caret.y; }
    void SetCurX(int column) override;
    void SetCurY(int line) override;
    // Moves the caret as a key does: with shift held and the caret at the last extension
    // point the selection grows, else it collapses at the new place.
    void MoveCaret(int column, int line, bool shift);
    void RefreshCursor();
    int TopLine() const override { return m_topLine; }
    void SetTopLine(int line) override;
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int column);
    void MakeCaretVisible();
    // The coalesced caret update arrived: what the view does with its caret.
    CaretUpdate UpdateCaret(bool show);
    // Focus: the caret is made on gaining it and kept when it goes to one of the control's
    // own scroll bars.
    void FocusGained();
    void FocusLost(bool toOwnScrollBar = false);

    // Scrolling (memoscroll.cpp). The bars show rows through the fold map; their maximum
    // lets the last line scroll up to the middle of the window. ScrollByBar moves LeftCol by
    // delta columns or TopLine by delta visible rows, clamped to the bar; the Changed handlers
    // follow a bar the view moved; ScrollEvent is a bar's scroll request.
    void ScrollByBar(ScrollBarKind bar, int delta);
    void HorzBarChanged(int position);
    void VertBarChanged(int position);
    void ScrollEvent(ScrollBarKind bar, ScrollCode code, int position);
    // After a resize, a change of ScrollBars or of the gutter width.
    void UpdateLayout();
    // The mouse wheel; true when the control handled it.
    bool WheelDown();
    bool WheelUp();

    // Pointer input in client pixels (memomouse.cpp). A move's shift state carries
    // kLeftButtonHeld while the left button is down.
    void MouseDown(MouseButton button, int shift, int x, int y);
    void MouseMove(int shift, int x, int y);
    void MouseUp(MouseButton button, int shift, int x, int y);
    void DoubleClick(int x, int y);
    // A press inside the selection with dragDetect only notes that a drag may start.
    void PlaceCaretAtPoint(int x, int y, MouseButton button, int shift, bool dragDetect);
    void ExtendSelectionTo(int column, int line);
    // The auto-scroll timer fired with the mouse at (x, y).
    void AutoScrollTick(int x, int y);
    bool AutoScrolling() const { return m_mouse.autoScroll; }
    bool DragPending() const { return m_mouse.dragPending; }
    bool MouseSelecting() const { return m_mouse.selecting; }
    // The cursor request: the control's Cursor over the text area, the arrow elsewhere.
    void SetCursorAt(int x, int y);
    // The built-in context menu for a right click at (x, y): nothing when a popup menu is set
    // or the point lies in the gutter. MenuCommand runs an entry's command.
    std::optional<std::vector<MenuEntry>> ContextMenu(int x, int y, bool popupMenuSet);
    void MenuCommand(int command);

    // The gutter colours from the desktop's visual style.
    void SetThemeQuery(const ThemeQuery *query) { m_theme = query; }
    void SetAutoThemeAdapt(bool on);
    void ThemeChanged();
    // The control finished loading its stored settings: theme colours, bars.
    void Loaded();

    // The clipboard and selection messages; either pointer may be null.
    void copy() { CopyToClipboard(); }
    void cut() { CutToClipboard(); }
    void paste() { PasteFromClipboard(); }
    void getSel(int *start, int *end) const;

    // The bracket timer fired: the pair at the caret is highlighted.
    void BracketTimerFired();
    BracketMatcher &Brackets() { return m_matcher; }

    // Version: bytes major, minor, release, build.
    static constexpr std::uint32_t kVersionNumber = 0x02000000;
    std::uint32_t GetVersionNr() const { return kVersionNumber; }
    std::string Version() const;
    void SetVersion(const std::string & /*version*/) {}
    std::string GetVersionString() const;

    // Word wrap (memowrap.cpp). An edit re-wraps the logical lines it touched; SetRewrapWhole
    // makes it re-wrap the whole text instead, as the reference the local re-wrap must equal.
    WordWrapMode GetWordWrap() const { return Properties.WordWrap; }
    void SetWordWrap(WordWrapMode mode);
    void WrapLines();
    void UnwrapLines();
    void RewrapLines() override;
    void SetRewrapWhole(bool whole) { m_rewrapWhole = whole; }
    // The wrap width in cells; 0 or less: no wrapping.
    int WrapWidth() const;

    // Selection.
    TextPos SelStart() const { return m_selStart; }
    TextPos SelEnd() const { return m_selEnd; }
    void ResetSelection() override;
    void ExtendSelectionToCaret();
    static void OrderPositions(TextPos &first, TextPos &second);
    std::string GetSelText() const;
    void SelectAll();
    int GetSelStart() const;
    void SetSelStart(int offset);
    int GetSelLength() const { return static_cast<int>(GetSelText().size()); }
    void SetSelLength(int length);
    // As GetSelLength() > 0, without copying the selection.
    bool HasSelection() const;
    void CopyToClipboard();

    // Editing. Every operation that changes text first asks the gate (not read-only, and
    // CanPasteSlot), records its one undo step in the active undo list, clears the refresh
    // flag while it works and sets it at its end (so an edit ends a DisableRefresh batch),
    // and notifies the change itself. A character arrives as one character's bytes.
    bool Overwrite() const { return m_overwrite; }
    void SetOverwrite(bool on) { m_overwrite = on; }
    void InsertChar(std::string_view ch);
    // Replaces the selection with text (lines separated by CR LF) at the caret.
    void InsertText(std::string_view text) { DoInsertText(text); }
    void DoInsertText(std::string_view text);
    void DeleteSelection(bool repaint);
    void ClearSelection() { DeleteSelection(true); }
    void DeleteChar();
    void Backspace();
    void DeleteWordLeft();
    void NewLine();
    void TabKey(bool shift, bool ctrl = false);
    void IndentLines(int first, int last, int amount);
    // Also where the line store's Delete routes; called directly it goes through that Delete.
    void DeleteCaretLine() override;
    // Empties the text: caret and view to (0, 0), every cached lexer state invalid.
    void ClearLines() override;
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanPaste() const { return CanPasteSlot(); }
    // Gates every changing operation; a derived control may refuse.
    virtual bool CanPasteSlot() const { return true; }

    // Undo of the active undo list (the attached source's, else the control's own).
    void Undo();
    void Redo();
    bool CanUndo() { return ActiveUndo().CanUndo(); }
    bool CanRedo() { return ActiveUndo().CanRedo(); }
    void ClearUndo() { ActiveUndo().Clear(); }

    // Keyboard (memokeys.cpp). Keys are Windows virtual-key codes, shift states the bits
    // kScShift, kScCtrl and kScAlt of ui/core/shortcut.h; a character is one character's bytes
    // or a control character 1-31 (Ctrl+letter gives 1-26).
    void KeyDown(int key, int shift);
    void KeyUp(int key, int shift);
    void KeyChar(std::string_view ch);
    // The commands keys and control characters share; a read-only memo runs only the first
    // group (copy, Esc, the page keys, Home, End).
    void ExecuteKeyCommand(int c, int shift);
    // By dx characters (with Ctrl: a word) and dy visible lines, as the arrow keys do.
    void MoveCaretBy(int dx, int dy, int shift);
    void WordLeft(int shift);
    void WordRight(int shift);
    void MovePage(int direction, int shift);
    void CaretHome(int shift);
    void CaretEnd(int shift);
    // The keys the view must hand to KeyDown rather than use itself: the arrows and Enter
    // always, TAB while WantTab; every character goes to KeyChar.
    bool WantsKey(int key) const;
    bool WantsCharacters() const { return true; }
    // An Alt+key character the control swallows: Alt+Backspace, so that it does not beep.
    static bool SwallowsSystemChar(int ch) { return ch == 8; }
    // Whether the last key-down came without Ctrl: the caret's parameter-hint refresh waits
    // for one.
    bool LastKeyCtrlFree() const { return m_keys.ctrlFree; }
    // A mouse placement forgets the display column Up and Down keep.
    void ForgetDisplayColumn() { m_keys.rememberedColumn.reset(); }
    // The completion list and parameter hint as far as the keys reach them: whether the list
    // was asked to show (and for which scope), how often the hint was.
    bool CompletionListActive() const { return m_keys.completionShown; }
    void CloseCompletionList() { m_keys.completionShown = false; }
    const std::string &CompletionScope() const { return m_keys.completionScope; }
    TextPos CompletionScopeStart() const { return m_keys.completionScopeStart; }
    int ParameterHintRequests() const { return m_keys.hintRequests; }

    // The completion list and the parameter hint (memocompletion.cpp), shown in the view's
    // windows; without windows neither opens.
    void SetCompletionWindows(CompletionWindows *windows);
    void ShowAutoCompletion();
    // Hides the list and gives the focus back to the control.
    void CloseAutoCompletion();
    // OnCancelAutoCompletion, then closes the list.
    void CancelAutoCompletion();
    void FilterCompletionList(const std::string &token);
    // A key while the list is open; true when the list box takes it (moving its selection).
    bool CompletionListKeyDown(int key, int shift);
    // Inserts the list's selected entry: by a key, or by a click (no "()" added).
    void InsertCompletionEntry(bool click);
    void CompletionTimerFired();
    bool CompletionListVisible() const;
    bool MemberCompletion() const { return m_completion.member; }
    TextPos MemberStart() const { return m_completion.memberStart; }
    const std::vector<CompletionEntry> &CollectedEntries() const { return m_completion.entries; }
    const std::vector<const CompletionEntry *> &ListedEntries() const
    {
        return m_completion.listed;
    }
    // Whether a hint is to be shown for the caret; its parts go to ParameterHint().
    bool UpdateParameterHint();
    void ShowParameterHint();
    void HideParameterHint();
    // Setting the mode hides the hint.
    void SetAutoHintParameters(HintParameterMode mode)
    {
        Properties.AutoHintParameters = mode;
        HideParameterHint();
    }
    void HintTimerFired();
    // A click on the hint window: the focus comes back.
    void HintClicked();
    bool ParameterHintVisible() const;
    const HintParts &ParameterHint() const { return m_completion.hint; }
    // The tooltip at a client point: the word handler's, else the token handler's text ("" for
    // none); nullopt when neither handler is set and the control's own hint shows.
    std::optional<std::string> ToolTipAt(int x, int y);

    // Words (memowords.cpp). All answer "" for a position past the end of its line; the caret
    // forms clamp a caret line past the text first.
    static bool IsWordSeparator(char ch);
    std::string GetWordAtCursor() const;
    std::string GetWordAtCursorStart(int &start) const; // start: 1-based column
    std::string GetWordBeforeCursor() const;
    std::string GetWordAt(int column, int line) const;
    std::string GetDelimitedWordAt(int column, int line) const;
    std::string GetCompletionToken() const;

    // Find and replace (memofind.cpp), line by line from the caret. FindText selects the match
    // and answers the character offset of its start, or -1 (the selection cleared when the
    // search ran off the text). ReplaceNext replaces the selection when it is the find text
    // and selects the next match; false when none is found. ReplaceAll answers how many.
    int FindText(std::string_view text, FindOptions options);
    bool ReplaceNext(std::string_view findText, std::string_view replaceText, FindOptions options);
    int ReplaceAll(std::string_view findText, std::string_view replaceText, FindOptions options);

    // Character offsets: every line counts its length plus 2, a line followed by a word-wrap
    // continuation its length alone.
    int PosToCharIndex(int column, int line) const;
    TextPos CharIndexToPos(int offset) const;

    // Coordinates (client pixels).
    Rect GetTextRect() const;
    Rect GetFoldRect() const;
    Rect LineRect(int line) const;
    Rect CellRect(int displayColumn, int row) const;
    int GetVisibleExtent(int kind) const;
    int VisibleRows() const;
    int VisibleColumns() const;
    int CharToDisplayCol(int column, int line) const;
    int DisplayToCharCol(int display, int line) const;
    // (column, row relative to the top line).
    TextPos PointToCell(int x, int y) const;
    // (column, line).
    TextPos PointToLineCol(int x, int y) const;
    int GutterWidth() const;

    // Marks, bookmarks and the active line.
    bool IsBreakpointLine(int line) const;
    void SetBreakpointLine(int line, bool on);
    void ClearBreakpoints();
    bool IsLineModified(int line) const;
    void SetLineModified(int line, bool on);
    bool IsLineBookmarked(int line) const;
    void SetLineBookmarked(int line, bool on);
    int GetBookmark(int index) const { return m_bookmarks.GetBookmark(index); }
    void SetBookmark(int index, int line);
    void GotoBookmark(int index);
    BookmarkTable &Bookmarks() override { return m_bookmarks; }
    int ActiveLine() const { return m_activeLine; }
    void SetActiveLine(int line);

    // Folding (forwarded to MemoFolding).
    bool IsFoldStart(int line) const { return m_folding.IsFoldStart(line); }
    bool IsLineExpanded(int line) const { return m_folding.IsLineExpanded(line); }
    void SetLineExpanded(int line, bool expanded) { m_folding.SetLineExpanded(line, expanded); }
    int AddFoldRegion(int first, int last) { return m_folding.AddFoldRegion(first, last); }
    void ClearFoldRegions() { m_folding.ClearFoldRegions(); }
    void RescanFoldRegions() override;
    // An edit leaves a rescan pending; the next change of the caret line runs it, and so
    // does this (a view calls it when idle).
    void RunPendingRescan() { runPendingRescan(); }
    // Fold rescans run so far (the pending one included).
    int FoldRescans() const { return m_rescans; }

    // Refresh batching.
    void DisableRefresh() { m_refresh = false; }
    void EnableRefresh() { m_refresh = true; }
    bool RefreshEnabled() const { return m_refresh; }
    void LinesChanged() override;
    void UpdateScrollBars() override;

    // The painter's caches and the bracket highlights.
    LexerStateCache &LexerCache() { return m_lexerCache; }
    // What the lexer goes by now: the styler's comments, strings, numbers and keywords.
    LexerVocabulary Vocabulary() const;
    void DropTopLineLexerState() override { m_lexerCache.DropTopLineState(); }
    void DropLexerCache() override;
    void DoCursorChange();
    void SetBracketHighlight(int index, int line, int column, int length);
    const BracketHighlight &GetBracketHighlight(int index) const;

    // MemoAttachTarget.
    LineStoreOwner &LineOwner() override { return *this; }
    UndoTarget &UndoControl() override { return m_undoPort; }
    ViewState SaveViewState() const override;
    void RestoreViewState(const ViewState &view) override;
    int VertScrollPos() const override { return m_vertScroll.position; }
    void SetVertScrollPos(int position) override;
    void Repaint() override { m_host.invalidateAll(); }
    Color BkColor() const override { return Properties.BkColor; }
    bool CaseSensitive() const override { return Properties.CaseSensitive; }
    void StylesChanged() override { m_host.invalidateAll(); }

    // MemoCheckerHost.
    LineStore &CheckerLines() override { return m_ownLines; }

private:
    // LineStoreOwner.
    void Invalidate() override { m_host.invalidateAll(); }
    void Refresh() override { RefreshCursor(); }
    void ClearCaretAndSelection() override;
    bool CodeFoldingEnabled() const override { return m_folding.Enabled(); }
    void SetCodeFoldingEnabled(bool enabled) override { m_folding.Settings().SetEnabled(enabled); }
    void RemoveFoldStartingAt(int line) override { m_folding.RemoveFoldStartingAt(line); }
    void RemoveFoldEndingAt(int line) override { m_folding.RemoveFoldEndingAt(line); }
    void ResetFoldRegionCount() override { m_folding.ResetFoldRegionCount(); }
    void ClearActiveUndo() override { ActiveUndo().Clear(); }
    void SetLines(const std::vector<std::string> &lines) override;
    void LinesInserted(int index, int count) override { m_folding.LinesInserted(index, count); }
    void LinesRemoved(int index, int count) override { m_folding.LinesRemoved(index, count); }

    // FoldingHost.
    void VisibleRowsChanged(bool keepTopLine) override;
    void FoldingSettingsChanged(int kind) override;

    // What undo steps replay through besides the editing operations: one byte typed
    // whatever the overwrite mode, a line put back, a range selected, marks given back.
    void TypeChar(char ch);
    void InsertLine(int index, std::string_view text);
    void SelectRange(TextPos start, TextPos end);
    void RestoreLineMarks(const LineMarks &marks);

    // The control as the target its undo lists replay on.
    class UndoPort final : public UndoTarget {
    public:
        explicit UndoPort(MemoCore &core) : m_core(core) {}
        int LineCount() const override { return m_core.LineCount(); }
        std::string LineText(int line) const override { return m_core.ActiveLines().Get(line); }
        int CurX() const override { return m_core.CurX(); }
        int CurY() const override { return m_core.CurY(); }
        void SetCurX(int column) override { m_core.SetCurX(column); }
        void SetCurY(int line) override { m_core.SetCurY(line); }
        void TypeChar(char ch) override { m_core.TypeChar(ch); }
        void NewLine() override { m_core.NewLine(); }
        void Backspace() override { m_core.Backspace(); }
        void DeleteChar() override { m_core.DeleteChar(); }
        void DoInsertText(std::string_view text) override { m_core.DoInsertText(text); }
        void DeleteSelection(bool repaint) override { m_core.DeleteSelection(repaint); }
        void IndentLines(int first, int last, int amount) override
        {
            m_core.IndentLines(first, last, amount);
        }
        void DeleteCaretLine() override { m_core.DeleteCaretLine(); }
        void InsertLine(int index, std::string_view text) override { m_core.InsertLine(index, text); }
        void SelectRange(TextPos start, TextPos end) override { m_core.SelectRange(start, end); }
        void ResetSelection() override { m_core.ResetSelection(); }
        bool GetAutoIndent() const override { return m_core.Properties.AutoIndent; }
        void SetAutoIndent(bool on) override { m_core.Properties.AutoIndent = on; }
        void Repaint() override { m_core.Repaint(); }
        void SetFocus() override {}
        void RestoreLineMarks(const LineMarks &marks) override { m_core.RestoreLineMarks(marks); }
        void OnUndoChange(bool canUndo, bool canRedo) override
        {
            if (m_core.OnUndoChange)
                m_core.OnUndoChange(canUndo, canRedo);
        }

    private:
        MemoCore &m_core;
    };

    TabRule tabRule() const { return {Properties.keepTabs, m_tabSize}; }
    std::string_view lineAt(int line) const { return ActiveLines().Line(line); }
    bool changeable() const { return !m_readOnly; }
    void ensureOneLine();
    // Clamps or pads the caret column on the caret line; true when it changed.
    bool placeCaretX(int column);
    void postCaret();
    void trimTrailing(int line);
    void runPendingRescan();
    void noteRescan(); // after a rescan: what it saw
    void sourceGone();
    void clampView();
    int rowOf(int line) const { return m_folding.LineToVisible(line); }
    int lineOfRow(int row) const { return m_folding.VisibleToLine(row); }
    int rowCount() const;
    bool horizontalAllowed() const;
    bool verticalAllowed() const;
    int hitColumn(std::string_view line, int dx, bool nearest) const;

    // Watches one change of the lines for whether it may change a fold region other than by
    // moving the region with its lines; while no change since the last rescan could, the
    // pending rescan is skipped. A change made without a watch makes the next rescan run.
    class FoldWatch {
    public:
        explicit FoldWatch(MemoCore &core);
        ~FoldWatch();
        FoldWatch(const FoldWatch &) = delete;
        FoldWatch &operator=(const FoldWatch &) = delete;
        void text(std::string_view text);      // a text before or after the change
        void lines(int first, int last);       // their texts as they stand now
        void replaced(std::string_view before, std::string_view after); // one line's text
        void marks(int first, int last);       // lines that start or end a region go
        // The line is split: a region may end on it without a word (the line before the next
        // region's start, or the last line) and would then grow by the new line.
        void split(int line);
        void removed(int first, int last); // before they go
        void relevant() { m_relevant = true; }

    private:
        MemoCore &m_core;
        std::unique_ptr<FoldScanner> m_words; // null: nothing to watch
        bool m_relevant = false;
    };
    bool carriesFoldMarks(int line) const;

    // The keyboard's state and helpers (memokeys.cpp).
    struct KeyState {
        bool completionReady = true; // cleared by Ctrl+Space so its character is not typed
        bool ctrlFree = true;        // the last key-down came without Ctrl
        std::optional<int> rememberedColumn; // display column of Up and Down
        bool completionShown = false;
        std::string completionScope;
        TextPos completionScopeStart;
        int hintRequests = 0;
    } m_keys;
    void keyMove(TextPos target, bool shift);

    // The completion list's entries and mode, and the hint's parts.
    struct CompletionState {
        CompletionWindows *windows = nullptr;
        std::vector<CompletionEntry> entries;
        std::vector<const CompletionEntry *> listed; // into entries
        bool member = false;
        TextPos memberStart;
        HintParts hint;
    } m_completion;
    std::string memberToken() const;
    void refilterAfterKey();
    void refreshParameterHint();
    bool arrowBeforeCaret() const;
    // What a change of the caret's line alone leaves unchanged for the lines below; a typed
    // character repaints only its line when nothing of it differs afterwards.
    struct LineEditReach {
        int line = 0;
        int count = 0;
        LexerState next; // the state the line leaves to the next one
        bool foldDirty = false;
    };
    LineEditReach lineEditReach();
    void invalidateLineEdit(const LineEditReach &before);
    void rememberColumn() { m_keys.rememberedColumn = CharToDisplayCol(m_caret.x, m_caret.y); }
    void verticalKey(int dy, int shift);
    void completionKey();
    bool collapsedWithCaption(int line) const;
    bool textEmpty() const;
    void wordEnded(char ch);
    // Where Up and Down put the caret for a wanted column: without AutoExpand a column past
    // the line's end becomes its last character.
    int verticalLimit(int line, int column) const;
    // Find and replace (memofind.cpp). findNext selects the next match; without place the caret and selection are only set, as a run of
    // replacements wants them.
    std::optional<TextPos> findNext(std::string_view text, FindOptions options, bool place = true);
    // One undo step: start..end (ordered, on existing lines) becomes text; the caret after it.
    void replaceRange(TextPos start, TextPos end, std::string_view text);

    // The editing helpers (memoediting.cpp).
    bool gateOpen() const { return !m_readOnly && CanPasteSlot(); }
    template <class Step, class... Args>
    Step *record(Args &&...args);
    void finishEdit();
    // Inserts text (stored form, CR LF between lines) at a place on an existing line;
    // returns the place after it.
    TextPos insertAt(TextPos at, std::string_view text);
    // Removes the ordered range start..end of existing lines, in place.
    void removeRange(TextPos start, TextPos end);
    bool removeSelection();
    void deleteAtCaret(TextPos before, bool backspace);
    void backspacePlain();
    int smartUnindentColumn() const;
    int smartTabColumn() const;
    LineMarks marksOf(int line) const;
    std::vector<LineMarks> marksOfLines(int first, int last) const;

    // Scrolling and the mouse (memoscroll.cpp, memomouse.cpp).
    bool caretRowInView() const;
    void postCaretInView();
    bool inGutter(int x) const { return x < GutterWidth(); }
    bool onTextLine(int line) const { return line >= 0 && line < LineCount(); }
    void stopAutoScroll();
    char linkEscape() const;
    void applyThemeColors();
    struct MouseState {
        bool selecting = false;
        bool dragPending = false; // a press inside the selection
        bool dragging = false;
        bool placed = false;      // the next move is ignored
        bool autoScroll = false;
        Point down;
    } m_mouse;
    const ThemeQuery *m_theme = nullptr;
    BracketMatcher m_matcher;

    // Word wrap (memowrap.cpp).
    struct Wrapped; // logical lines cut to the width
    // Re-wraps the logical lines that hold lines first..end - 1, keeping the caret and the
    // selection at their offsets within their logical lines.
    void rewrapRange(int first, int end);
    void rewrapAfterEdit();
    bool m_rewrapWhole = false;
    bool m_wrapping = false;

    MemoHost &m_host;
    UndoPort m_undoPort{*this};
    LineStore m_ownLines;
    UndoList m_ownUndo;
    ObservedPtr<MemoSource> m_source;
    ObservedPtr<MemoChecker> m_checker;
    MemoStyling m_styling{*this};
    MemoFolding m_folding{*this};
    MarkerList m_markers;
    BookmarkTable m_bookmarks;
    LexerStateCache m_lexerCache;

    MemoFont m_font;
    TextExtent m_cell;
    int m_tabSize = 4;
    bool m_readOnly = false;
    bool m_overwrite = false;
    ScrollBars m_scrollBars = ScrollBars::Both;
    bool m_refresh = true;

    TextPos m_caret;
    TextPos m_selStart;
    TextPos m_selEnd;
    TextPos m_extendPoint;
    int m_topLine = 0;
    int m_leftCol = 0;
    int m_activeLine = -1;
    ScrollBarState m_horzScroll;
    ScrollBarState m_vertScroll;
    BracketHighlight m_brackets[2];

    // Whether a change since the last rescan may have changed a region (FoldWatch), and the
    // line store's change count after the last watched change.
    bool m_foldDirty = true;
    bool m_repaintByCaller = false; // an edit whose caller invalidates what it changed
    std::uint64_t m_foldWatchedCount = 0;
    std::optional<bool> m_deletingFoldLine; // DeleteCaretLine's line started or ended a region

    // The pending fold rescan and what the last rescan saw.
    bool m_rescanPending = false;
    std::uint64_t m_rescanSerial = 0;
    std::uint64_t m_rescanChangeCount = 0;
    std::uint64_t m_scanChangeCount = 0; // the store's change count at the last scan
    const MemoStyler *m_rescanStyler = nullptr;
    std::uint64_t m_stylerGeneration = 0;
    std::uint64_t m_rescanStylerGeneration = 0;
    int m_rescans = 0;

    // The caret as the last update left it.
    bool m_caretShown = false;
    bool m_flushPending = false;
    struct CaretSeen {
        bool visible = false;
        int leftCol = -1;
        int curX = -1;
        int curY = -1;
        int topLine = -1;
        Point position{0xFFFF, 0xFFFF};
    } m_caretSeen;
};

// The configurations the IDE gives its two kinds of editor window.
void ApplyMainEditorPreset(MemoCore &memo, MemoStyler *cStyler);
void ApplyFloatingEditorPreset(MemoCore &memo);

} // namespace qvx

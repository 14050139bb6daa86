// The editor options the "Editor Properties" dialog edits: their values, how they are read from
// and written to the settings file (each key in its own section and spelling, which stored
// settings rely on), and how they are put onto an editor control and its styler.
#pragma once

#include <string>

#include "ide/documents/core/options/colorclass.h"
#include "ide/editor/core/memocore.h"

namespace qvx {

class IniFile;
class MemoStyler;

// The ranges the numeric boxes and the stored values are held to. A tab size of 0 would make
// the next load expand every TAB to nothing, so it never gets through.
inline constexpr int kMinTabSize = 1;
inline constexpr int kMaxTabSize = 64; // what the line store takes
inline constexpr int kMinRightMargin = 1;
inline constexpr int kMaxRightMargin = 1000;
inline constexpr int kMinLeftMarginWidth = 0;
inline constexpr int kMaxLeftMarginWidth = 1000;

int ClampTabSize(int size);
int ClampRightMargin(int column);
int ClampLeftMarginWidth(int width);

// The menu scheme.
inline constexpr int kRibbonMenus = 0;
inline constexpr int kClassicMenus = 1;

struct EditorOptions {
    bool UseCodeInsight = false;
    bool CodeComplete = false;
    bool BackupOnSave = true;
    int MenuStyle = kRibbonMenus;
    bool AutoExpand = false;
    bool ShowActiveLine = true;
    bool VerticalScrollBar = true;
    bool HorizontalScrollBar = true;
    bool DragDrop = true;
    bool SyntaxHighlighting = true;
    bool AutoHighlightBrackets = true;
    bool AutoIndent = true;
    bool WordStar = false;
    bool AutoPositionBrace = true;
    int TabSize = 3;
    bool KeepTabs = false; // "Insert spaces" is its opposite
    bool LeftMarginVisible = true;
    bool RightMarginVisible = true;
    int LeftMarginWidth = 45;
    int RightMargin = 80;
    bool LineNumbersVisible = true;
    std::string FontName = "Courier New";
    int FontSize = 10;
    bool FontItalic = false;
    bool FontBold = false;
    bool FontUnderline = false;
    int ColorSpeed = 0; // the preset combo's item
    bool CodeFolding = true;
    TColorClass Colors;
};

// Every key, with its default; the left margin width defaults to leftMarginDefault (the sample
// editor's gutter width). Numbers out of range are clamped.
EditorOptions LoadEditorOptions(const IniFile &file, int leftMarginDefault);
void SaveEditorOptions(const EditorOptions &options, IniFile &file);

// What putting the options onto an editor sets; the editor control implements it, tests fake
// it.
class EditorSettingsTarget {
public:
    virtual ~EditorSettingsTarget() = default;
    virtual MemoProperties &Properties() = 0;
    virtual void SetDragDrop(bool on) = 0;
    virtual void SetFont(const MemoFont &font) = 0;
    virtual void SetUseStyler(bool on) = 0;
    virtual void SetTabSize(int size) = 0;
    virtual void SetCodeFoldingEnabled(bool on) = 0;
    virtual void SetScrollBars(ScrollBars bars) = 0;
    virtual void Repaint() = 0;
};

// The options onto the editor and, when given, the styler's comment, number and element styles.
void ApplyEditorOptions(const EditorOptions &options, EditorSettingsTarget &editor,
                        MemoStyler *styler);

} // namespace qvx

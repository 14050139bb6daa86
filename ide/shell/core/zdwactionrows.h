// The rows of the main window's action table, in a header so that action names can be checked
// against it when the program is built (ActionName).
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/core/actionlist.h"

namespace qvx::mainactions {

// Categories; "&Options" is the one the shortcut keys are known by ("Options File Associations").
inline constexpr const char *kFile = "File";
// Rows of this category create a file of one kind. The general "&New" command, ActionFileNew, is
// not among them but belongs to kFile.
inline constexpr const char *kNew = "New";
// Captions repeat across categories: "Source File" is both NewSourceFileAct under kNew and
// OpenSourceFileAct here. A row is therefore identified by its name, and a caption says little
// without its category.
inline constexpr const char *kOpen = "Open";
inline constexpr const char *kEdit = "Edit";
// Names and bookmark numbers are one apart here: ToggleBook1 has caption "0", tag 0 and
// Shift+Ctrl+0, and ToggleBook10 has tag 9. Code that needs the bookmark must take the tag, not
// the digits of the name.
inline constexpr const char *kToggleBookmarks = "Toggle Bookmarks";
// Unlike the toggling rows, these have names that agree with their tags: GotoBook0 has tag 0 and
// Ctrl+0. They share the captions "0" to "9" with the toggling rows, and they carry no check mark.
inline constexpr const char *kGotoBookmarks = "Goto Bookmarks";
inline constexpr const char *kSpelling = "Spelling";
inline constexpr const char *kMacro = "Macro";
// "Find" stands both here and under kEdit. Ctrl+F belongs to EnterFindText in this category;
// ActionEditFind has no key of its own in the table.
inline constexpr const char *kSearch = "Search";
inline constexpr const char *kProject = "Project";
inline constexpr const char *kCompile = "Compile";
inline constexpr const char *kDebug = "Debug";
// Separate from kDebug, which holds the commands that run and stop the program; the rows here
// concern the debugger's windows, including showing, hiding and resetting them together.
inline constexpr const char *kDebugWindows = "Debug Windows";
// The rows here that show a picture use image indices 0 to 5. Index 6 belongs to ViewHexAction,
// which is listed under kOpen despite its name.
inline constexpr const char *kView = "View";
// The user tools are tagged 1 to 20, so slot numbers start at 1, not 0. Their names change case on
// the way: tool1 to tool16, then Tool17 to Tool20. Since IsMainActionName compares exactly,
// "tool17" is not a name of the table. Their captions are uneven too ("tool15", "tools16",
// "Tools17").
inline constexpr const char *kTools = "Tools";
// The ampersand is part of the string, so a plain comparison with "Options" fails. CategoryKey
// takes it out and lower-cases the rest, which gives "options".
inline constexpr const char *kOptions = "&Options";
// The captions "Save" and "Delete" are short because the category supplies the rest of the
// meaning; "Save" is also the caption of SaveMacAct under kMacro.
inline constexpr const char *kDesktops = "Desktops";
// Every row of this category is checkable. Captions such as "Project" and "Compile" equal the text
// of other categories, so the two must not be mixed up in a search.
inline constexpr const char *kToolbar = "Toolbar";
inline constexpr const char *kWindow = "Window";
inline constexpr const char *kHelp = "Help";
// These rows stand in the Help section of the table but form a category of their own, so a search
// for kHelp does not find them.
inline constexpr const char *kInternet = "Internet";

// The innermost call of every row; checkable, tagged, imaged, described and secondary wrap its
// result. It takes the text of one primary key, and a row without one leaves the argument out. The
// table is constexpr, so the texts must live as long as the program, as string literals do.
constexpr TActionRow act(const char *name, const char *caption, const char *category,
                          const char *shortCut = "")
{
    // Starts from the defaults of TActionRow, so whatever no wrapper sets later (tag, image, check
    // state, hint, help context, secondary keys) keeps its default. A member without a default
    // value would stop the table from being built as a constant.
    TActionRow row;
    row.Name = name;
    row.Caption = caption;
    row.Category = category;
    row.ShortCut = shortCut;
    return row;
}

// Without a second argument the row becomes Checkable, as the toolbar and bookmark rows do.
// AutoCheck has to be asked for by name, as for separatelink, iniuser and MenuHide; the two are
// different values, so a row should not be switched from one to the other without looking at how
// it is handled.
constexpr TActionRow checkable(TActionRow row, ActionCheck check = ActionCheck::Checkable)
{
    // The row came in by value, so this changes a copy that is then returned. The wrappers write
    // different fields, so their nesting order does not matter: tagged(checkable(act(...)), 3) and
    // checkable(tagged(act(...), 3)) give the same row.
    row.Check = check;
    return row;
}

// What the number means depends on the category: the bookmark for kToggleBookmarks and
// kGotoBookmarks, the user-tool slot for kTools, and bold drawing for the value 1 under kNew and
// kOpen. A handler has to know the category before it reads the tag.
constexpr TActionRow tagged(TActionRow row, std::intptr_t tag)
{
    row.Tag = tag;
    return row;
}

// The picture of the kind of file the action views; the file tabs show it.
constexpr TActionRow imaged(TActionRow row, int imageIndex)
{
    // The number is a position in an image list, so that list and the indices in the table have to
    // be kept in step. Here the COD view has 4 and the COFF view 5.
    row.ImageIndex = imageIndex;
    return row;
}

// Sets hint and help context together; FileAssoAct is the row that uses it. The hint serves as the
// body of a ribbon hint when the button has no notes of its own.
constexpr TActionRow described(TActionRow row, const char *hint, int helpContext)
{
    row.Hint = hint;
    row.HelpContext = helpContext;
    return row;
}

// Adds a further key beside the primary one given to act: ActionFileClose answers to Ctrl+F4 and
// also to Shift+F11.
constexpr TActionRow secondary(TActionRow row, const char *shortCut)
{
    // Only the first slot is written, so wrapping a row twice would replace the key and not add a
    // third.
    row.Secondary[0] = shortCut;
    return row;
}

// In list order: a key goes to the first enabled action that carries it, so "&Print" stands
// before "Pre&vious Window" (both Ctrl+P).
inline constexpr TActionRow kMainActions[] = {
    // File
    act("ActionFileNew", "&New", kFile),
    act("ActionFileOpen", "&Open", kFile),
    secondary(act("ActionFileClose", "&Close", kFile, "Ctrl+F4"), "Shift+F11"),
    act("ActionFileCloseAll", "C&lose All", kFile),
    act("ActionFileSave", "&Save", kFile, "Ctrl+S"),
    act("ActionFileSaveAs", "Save &As", kFile),
    act("ActionFileSaveAll", "Sa&ve All", kFile),
    act("encryptaction", "Encrypt", kFile),
    act("ActionFilePrint", "&Print", kFile, "Ctrl+P"),
    act("ActionFilePrinterSetup", "P&rinter Setup", kFile),
    act("ShowFileMenuAct", "Show File Menu", kFile),
    act("ActionFileExit", "Exit ZDW", kFile),
    // New
    // Tag 1: drawn bold in the New and Open menus.
    tagged(act("NewSourceFileAct", "Source File", kNew), 1),
    act("newFlowChartAction", "Flow Chart", kNew),
    act("NewRTFAction", "RTF File", kNew),
    // Open
    act("OpenAnyFileAct", "Any File", kOpen),
    tagged(act("OpenSourceFileAct", "Source File", kOpen), 1),
    act("OpenListFileAct", "List File", kOpen),
    act("OpenOutputFileAct", "Output file", kOpen),
    act("OpenFlowChartAct", "Flow chart", kOpen),
    act("OpenRTFFileAct", "RTF file", kOpen),
    act("OpenAsHexAct", "As hex File", kOpen),
    act("OpenAsTextAct", "As text file", kOpen),
    act("ActionFileOpenBinary", "&Binary File", kOpen),
    act("ConvertDataToCAct", "Convert Data to C", kOpen),
    imaged(act("ViewHexAction", "Hex Debug File", kOpen), 6),
    act("OpenStaAction", "St&atistics File", kOpen),
    // Edit
    act("ActionEditUndo", "&Undo", kEdit, "Ctrl+Z"),
    act("RedoAction", "Redo", kEdit),
    act("ActionEditCut", "Cu&t", kEdit, "Shift+Del"),
    act("ActionEditCopy", "&Copy", kEdit, "Ctrl+C"),
    act("ActionEditPaste", "&Paste", kEdit, "Shift+Ins"),
    act("ActionEditPasteToFile", "Pa&ste to File", kEdit),
    act("CopyFromFileAct", "C&opy from File", kEdit),
    act("ActionEditSelectAll", "Select &All", kEdit),
    act("ActionEditFind", "Find", kEdit),
    act("ActionEditReplace", "Replace", kEdit, "Ctrl+R"),
    act("ActionEditGotoLine", "Goto &Line...", kEdit, "Ctrl+G"),
    act("ActionEditMatchBrace", "&Match Brace", kEdit, "Ctrl+]"),
    act("ActionEditMatchBraceExt", "Matc&h Brace Extended", kEdit, "Shift+Ctrl+]"),
    act("ActionEditformatSelection", "&Format Source", kEdit, "Ctrl+F8"),
    act("ActionTabIndent", "Indent Selection", kEdit, "Ctrl+Alt+I"),
    act("ActionUnindentTab", "Unindent Selection", kEdit, "Ctrl+Alt+U"),
    act("ToggleCommentAct", "Toggle Comments", kEdit),
    act("OpenFileAtCursorAct", "Open File at cursor", kEdit),
    act("ActionFormatFile", "Format Old", kEdit),
    // Bookmarks: the action's tag is the bookmark's number.
    tagged(checkable(act("ToggleBook1", "0", kToggleBookmarks, "Shift+Ctrl+0")), 0),
    tagged(checkable(act("ToggleBook2", "1", kToggleBookmarks, "Shift+Ctrl+1")), 1),
    tagged(checkable(act("ToggleBook3", "2", kToggleBookmarks, "Shift+Ctrl+2")), 2),
    tagged(checkable(act("ToggleBook4", "3", kToggleBookmarks, "Shift+Ctrl+3")), 3),
    tagged(checkable(act("ToggleBook5", "4", kToggleBookmarks, "Shift+Ctrl+4")), 4),
    tagged(checkable(act("ToggleBook6", "5", kToggleBookmarks, "Shift+Ctrl+5")), 5),
    tagged(checkable(act("ToggleBook7", "6", kToggleBookmarks, "Shift+Ctrl+6")), 6),
    tagged(checkable(act("ToggleBook8", "7", kToggleBookmarks, "Shift+Ctrl+7")), 7),
    tagged(checkable(act("ToggleBook9", "8", kToggleBookmarks, "Shift+Ctrl+8")), 8),
    tagged(checkable(act("ToggleBook10", "9", kToggleBookmarks, "Shift+Ctrl+9")), 9),
    tagged(act("GotoBook0", "0", kGotoBookmarks, "Ctrl+0"), 0),
    tagged(act("GotoBook1", "1", kGotoBookmarks, "Ctrl+1"), 1),
    tagged(act("GotoBook2", "2", kGotoBookmarks, "Ctrl+2"), 2),
    tagged(act("GotoBook3", "3", kGotoBookmarks, "Ctrl+3"), 3),
    tagged(act("GotoBook4", "4", kGotoBookmarks, "Ctrl+4"), 4),
    tagged(act("GotoBook5", "5", kGotoBookmarks, "Ctrl+5"), 5),
    tagged(act("GotoBook6", "6", kGotoBookmarks, "Ctrl+6"), 6),
    tagged(act("GotoBook7", "7", kGotoBookmarks, "Ctrl+7"), 7),
    tagged(act("GotoBook8", "8", kGotoBookmarks, "Ctrl+8"), 8),
    tagged(act("GotoBook9", "9", kGotoBookmarks, "Ctrl+9"), 9),
    act("SpellCheckCommentsAct", "&Comments", kSpelling),
    act("SpellCheckQuoteAct", "&Quotes", kSpelling),
    act("RecordMacroAct", "Record", kMacro),
    act("StopAct", "Stop", kMacro),
    act("PlaybackAction", "Play&back", kMacro),
    act("SaveMacAct", "Save", kMacro),
    act("LoadMacAct", "Load", kMacro),
    // Search
    act("EnterFindText", "Find", kSearch, "Ctrl+F"),
    act("ActionEditFindNext", "&Find Next", kSearch, "F3"),
    act("FindNextAtCursorAct", "Find &next word at cursor", kSearch),
    act("FileInFileAct", "Find keyword in file", kSearch),
    act("ActionProjectFindText", "Find &Text in Files", kSearch),
    // Project
    act("ActionProjectOpen", "&Project", kProject),
    act("ActionProjectClose", "&Close Project", kProject),
    act("ManualCreateAct", "Manual Create", kProject),
    act("ProjectManualAction", "Project Manual", kProject),
    act("wizardaction", "PIC &Wizard", kProject),
    act("ProjectWizardAction", "Project Wizard", kProject),
    act("sxwizardaction", "S&X Wizard", kProject),
    act("OptionsInclude", "Project Options", kProject),
    act("ActionProjectIncludeDirs", "&Include Dirs...", kProject),
    act("ActionProjectOpenAll", "Open All Files", kProject),
    act("ActionProjectPrintAll", "P&rint All Files", kProject),
    checkable(act("separatelink", "Separate Link", kProject), ActionCheck::AutoCheck),
    checkable(act("projecttree", "Project Tree", kProject, "F11")),
    act("MakeFilePrjAct", "Make File Project", kProject),
    act("SelectCompilerFromPart", "Look&up Part", kProject),
    act("CleanAct", "Clean", kProject),
    // Compile
    act("ActionCompile", "&Compile", kCompile, "F9"),
    act("buildall", "&Build", kCompile, "Ctrl+F9"),
    act("BuildAllAct", "Build All", kCompile),
    // Debug
    act("ActionDbgEnable", "Enable Debugger", kDebug),
    act("ActionDbgDisable", "Disable", kDebug),
    act("ActionDbgRun", "Run", kDebug, "F5"),
    act("ActionDbgHalt", "Halt Program", kDebug, "Shift+F5"),
    act("ActionDbgReset", "Reset", kDebug, "Shift+Ctrl+F5"),
    act("ActionDbgStep", "Single Step", kDebug, "F7"),
    act("ActionDbgStepOver", "Step Over", kDebug, "F8"),
    act("ActionDbgRunTo", "Run to Cursor", kDebug, "F4"),
    act("ActionDbgSnapshot", "Snaps&hot", kDebug),
    act("ActionDbgHelp", "Debugger Help", kDebug),
    act("ICD", "ZDW", kDebug),
    act("AddBreakAct", "Add Breakpoint", kDebug),
    act("RemoveBreakPointAct", "Remove Breakpoint", kDebug),
    act("ActionDebugShowAll", "Show &All", kDebugWindows),
    act("ActionDebugHideAll", "&Hide All", kDebugWindows),
    act("ActionDebugResetWindows", "R&eset Debug Windows", kDebugWindows),
    act("ActionDebugBreaks", "&Breaks", kDebugWindows),
    act("ActionDebugStack", "&Stack", kDebugWindows),
    act("ActionDebugWatches", "&Watches", kDebugWindows),
    act("ActionDebugRAM", "&RAM", kDebugWindows),
    act("ActionDebugROM", "R&OM", kDebugWindows),
    act("ActionDebugDataEE", "&Data EE", kDebugWindows),
    act("ActionDebugPeripherals", "&Peripherals", kDebugWindows),
    act("ActionDebugTasks", "&Tasks", kDebugWindows),
    act("ActionDebugEval", "E&val", kDebugWindows),
    act("ActionDebugMonitor", "&Monitor", kDebugWindows),
    act("ActionDebugLog", "&Log", kDebugWindows),
    act("ActionDebugConfigure", "&Configure", kDebugWindows),
    // View
    imaged(act("ActionViewList", "C/ASM &List", kView), 0),
    imaged(act("ActionViewCallTree", "Call &Tree", kView), 1),
    imaged(act("ActionViewStatistics", "St&atistics", kView), 2),
    imaged(act("ActionViewMap", "&Symbol Map", kView), 3),
    imaged(act("ViewCODAct", "COD Debug &File", kView), 4),
    imaged(act("ViewCOFFAct", "COFF Debug &File", kView), 5),
    act("ViewProjAsHex", "As Hex File", kView),
    checkable(act("erroraction", "Output", kView)),
    checkable(act("ViewProjectFiles", "Project Files", kView)),
    checkable(act("ViewProjectListAct", "Project List", kView)),
    checkable(act("ViewID", "Identifier List", kView)),
    act("ActionViewDataSheet", "&Data Sheet", kView),
    act("DataSheetViewAction", "View Data Sheet", kView),
    act("ActionViewFuses", "Valid &Fuses", kView),
    act("ActionViewInterrupts", "Valid &Interrupts", kView),
    // Tools; the tool actions' tags are their user-tool slots.
    act("ActionToolsDeviceEditor", "&Device Editor", kTools),
    act("ErrataAction", "Part Errata", kTools),
    act("ActionToolsDeviceSelector", "D&evice Selector", kTools),
    act("SpecialRegistersAct", "Special Registers", kTools),
    act("ActionToolsNumericConverter", "&Numeric Converter", kTools),
    act("ActionToolsSerialPortMonitor", "&Serial Port Monitor", kTools),
    act("FlowChartAction", "&Flow Chart", kTools),
    act("RTFEditorAction", "RTF &Editor", kTools),
    act("ActionToolsDisassembler", "D&isassembler", kTools),
    act("ActionToolsExtractCalData", "E&xtract Cal Data", kTools),
    act("ActionToolsFileCompare", "&File Compare", kTools),
    act("ActionToolsProgramChip", "&Program Chip", kTools),
    act("GenerateDocAct", "&Generate Documentation", kTools),
    tagged(act("tool1", "Tool1", kTools), 1),
    tagged(act("tool2", "Tool2", kTools), 2),
    tagged(act("tool3", "Tool3", kTools), 3),
    tagged(act("tool4", "tool4", kTools), 4),
    tagged(act("tool5", "tool5", kTools), 5),
    tagged(act("tool6", "tool6", kTools), 6),
    tagged(act("tool7", "tool7", kTools), 7),
    tagged(act("tool8", "tool8", kTools), 8),
    tagged(act("tool9", "tool9", kTools), 9),
    tagged(act("tool10", "tool10", kTools), 10),
    tagged(act("tool11", "tool11", kTools), 11),
    tagged(act("tool12", "tool12", kTools), 12),
    tagged(act("tool13", "tool13", kTools), 13),
    tagged(act("tool14", "tool14", kTools), 14),
    tagged(act("tool15", "tool15", kTools), 15),
    tagged(act("tool16", "tools16", kTools), 16),
    tagged(act("Tool17", "Tools17", kTools), 17),
    tagged(act("Tool18", "Tools18", kTools), 18),
    tagged(act("Tool19", "Tools19", kTools), 19),
    tagged(act("Tool20", "Tools20", kTools), 20),
    // Options
    described(act("FileAssoAct", "File Associations", kOptions), "Setup file associations", 20404),
    act("OptionsDebug", "Tools", kOptions),
    checkable(act("iniuser", "Specific to User", kOptions), ActionCheck::AutoCheck),
    act("EditorProperties", "Editor Properties...", kOptions),
    act("ToolbarKeyboardAct", "T&oolbar/Keyboard...", kOptions),
    act("CustomizeToolbarAct", "Customize Toolbar", kOptions),
    act("ResetToolbarsAct", "Reset Toolbars", kOptions),
    checkable(act("RecallOpenFilesAct", "&Recall Open Files", kOptions), ActionCheck::AutoCheck),
    checkable(act("ActionOrderOpenFiles", "Order Open Files", kOptions), ActionCheck::AutoCheck),
    checkable(act("MenuHide", "Collaps Menu", kOptions), ActionCheck::AutoCheck),
    act("SetupDownLoadAct", "Software Updates Properties...", kOptions),
    act("DesktopSaveAct", "Save", kDesktops),
    act("DesktopDeleteAct", "Delete", kDesktops),
    act("DesktopSetDebugAct", "Set Debug", kDesktops),
    checkable(act("ToolbarGeneralAct", "General", kToolbar)),
    checkable(act("ToolbarProjectAct", "Project", kToolbar)),
    checkable(act("ToolbarEditAct", "Edit", kToolbar)),
    checkable(act("ToolbarCompileAct", "Compile", kToolbar)),
    checkable(act("ToolbarViewAct", "View", kToolbar)),
    checkable(act("ToolbarDebugAct", "Debug", kToolbar)),
    checkable(act("ToolbarHelpAct", "Help", kToolbar)),
    checkable(act("ToolbarCompilerSelectAct", "Compiler Select", kToolbar)),
    checkable(act("ToolbarToolsAct", "Tools", kToolbar)),
    // Window
    act("ActionEditNextWindow", "N&ext Window", kWindow, "Ctrl+N"),
    act("ActionEditPrevWindow", "Pre&vious Window", kWindow, "Ctrl+P"),
    act("NewEditWindowAct", "New Edit Window", kWindow),
    checkable(act("DockEditorWindowAct", "Dock Editor Window", kWindow)),
    act("TileEditorWindowsAct", "Tile Editor Windows", kWindow),
    act("ProjectListAct", "Project List", kWindow),
    // Help
    act("ActionHelpContents", "&Contents", kHelp),
    act("ActionHelpIndex", "&Index", kHelp, "F12"),
    act("HelpKeyword", "&Keyword at cursor", kHelp, "F1"),
    act("HelplastError", "&Last Error", kHelp),
    act("HelpEditor", "&Editor", kHelp, "Shift+F12"),
    act("HelpFunction", "&Built in functions", kHelp),
    act("HelpPreprocessor", "&Preprocessor cmds", kHelp),
    act("HelpData", "&Data types", kHelp),
    act("Helpopt", "&Operators", kHelp),
    act("HelpStatement", "&Statements", kHelp),
    act("HelpOnkeywordAct", "Help on keyword at cursor", kHelp),
    act("Show_HELP_MENU", "Show help menu", kHelp, "Alt+H"),
    act("AboutDemoAction", "&About", kHelp),
    act("HelpTechSupport", "&Technical Support", kHelp),
    act("InternetEmail", "e-mail tech support", kInternet),
    act("InternetMat", "Compiler news", kInternet),
    act("InternetDataSheet", "Data sheets for device drivers", kInternet),
    act("InternetWebRes", "PIC web resources", kInternet),
    act("DownloadSWUpdates", "Download S/W updates", kInternet),
    act("CheckUpdatesAct", "Check for S/W updates", kInternet),
    act("HomePageAct", "Home Page", kInternet),
    act("ProductPageAct", "Product Page", kInternet),
};

} // namespace qvx::mainactions

namespace qvx {

// Whether the table has a row of that name; spelt exactly as the table spells it.
constexpr bool IsMainActionName(std::string_view name)
{
    // A linear search over the table. Inside ActionName it runs in the compiler and costs nothing
    // when the program runs; a call with a text known only at run time is possible too and then
    // walks the rows.
    for (const TActionRow &row : mainactions::kMainActions) {
        // Compares the characters with case respected: "ActionCompile" is found, while
        // "actionCompile", as the default toolbar lists spell it, is not. Captions are not looked
        // at.
        if (name == row.Name)
            return true;
    }
    // An empty name ends here too, because no row has one.
    return false;
}

// The name of one of the main window's actions, checked against the table when the program is
// built: a misspelt name does not compile, where a look-up by a plain string would throw.
class ActionName {
public:
    // Not explicit, so a function that takes an ActionName can be called with a plain literal and
    // the check happens at that call. Being consteval, it cannot take a name put together at run
    // time; such a name needs IsMainActionName or a look-up in the action list.
    consteval ActionName(const char *name) : m_name(name)
    {
        // Never thrown while the program runs: reaching a throw during constant evaluation makes
        // the expression non-constant, which the compiler reports as an error. Renaming or
        // removing a row therefore breaks the build at each ActionName that still uses the old
        // name.
        if (!IsMainActionName(name))
            throw "not an action of the main window's table";
    }
    constexpr const char *c_str() const { return m_name; }
    // Implicit, so an ActionName can go straight to a function that takes a string_view, while
    // c_str() serves those that want a terminated string.
    constexpr operator std::string_view() const { return m_name; }

private:
    // Not owned. The consteval constructor admits only pointers to static storage such as string
    // literals, so copies of an ActionName can be kept for as long as the program runs.
    const char *m_name;
};

} // namespace qvx

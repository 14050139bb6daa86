// Tfzdwmain: the IDE's main window. It owns the project state, the document list, the action
// list, the docking manager with the Output and debugger windows, the compiler selection and the
// code-insight data for the whole run; restores the previous run's state at start (StartUp,
// FormShow) and writes it back when it closes (FormCloseQuery, FormClose, saveenv).
//
// The classic menu bar and the ribbon are built from the action table (zdwactions.cpp) and the
// ribbon's table (core/ribbonlayout.h); the menu scheme shows one of them (zdwribbon.cpp). The
// file tabs sit over the editor area; the status bar carries the panels and the strip of small
// buttons. The recent lists, desktops, toolbars, navigator, editor properties and find history
// are reached through the seams given in MainWindowParts (shellseams.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "ide/build/core/compiledriver.h"
#include "ide/build/core/compilehost.h"
#include "ide/debugger/core/debuggerhost.h"
#include "ide/debugger/core/debuggerservices.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/core/esym/esymfiledata.h"
#include "ide/shell/buildservices.h"
#include "ide/shell/core/fileopening.h"
#include "ide/shell/core/projectstate.h"
#include "ide/shell/shellseams.h"
#include "ide/shell/zdwactiontable.h"
#include "ui/core/actionlist.h"

class QActionGroup;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QIcon;
class QLabel;
class QMenu;
class QMenuBar;
class QTabBar;
class QToolBar;
class QToolButton;

namespace qvx {

class ActionListBinding;
class AniIcon;
class CStyler;
class EditorArea;
class EditorDockSite;
class RibbonBar;
struct RibbonItem;
struct RibbonToolBar;
class FileTabSet;
class IniFile;
class KeyMacroRecorder;
class MemoView;
class TDockingLib;
class TEditorClass;
class TFRMEditorWindow;
class TFrmfloatingDockSite;
class TOutputForm;

using DebuggerFactory = std::function<std::unique_ptr<DebuggerServices>(
    TDockingLib &docking, QWidget *parent, DebuggerHost &host)>;

// What the main window is built with. The program block gives the IDE's own parts; tests give
// fakes.
struct MainWindowParts {
    std::unique_ptr<BuildServices> Build;
    // One compile through an engine; the compile driver of the window runs every compile here.
    CompileRoutine Compile;
    DebuggerFactory Debugger;
    ShellSeams Seams;
};
// The IDE's build services, compiles through the engines with the compile window, and the
// no-debugger stand-in.
MainWindowParts DefaultMainWindowParts();

// Starts a side program without waiting; one that cannot start is named in an error box.
void StartSideProgram(const std::string &program, const std::vector<std::string> &arguments);

class Tfzdwmain final : public QMainWindow,
                        public IactiveHelpers,
                        public CompileHost,
                        public DebuggerHost,
                        private ProjectStateHost {
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit Tfzdwmain(MainWindowParts parts, QWidget *parent = nullptr);
    // Runs FormDestroy.
    ~Tfzdwmain() override;

    // The start-up step after every form exists: settings, placement, files of the command line
    // (absolute names) or of the previous run, include path, compiler.
    void StartUp(const std::vector<std::string> &filesToOpen);
    // The tool bars' part first (the Standard toolbar, the toolbar registry), then the
    // desktops' (the windows, the default desktops on a first run).
    void ResetDesktop(bool rebuildDefaults);
    // Shows the window in the state StartUp restored (normal, minimised or maximised).
    void ShowRestored();
    bool StartUpDone() const { return m_startUpDone; }

    // Project state (only these operations change it).
    TProjectState &Project() { return m_project; }
    void SetProject(const std::string &name) { m_project.SetProject(name); }
    void SetCompileUnit(const std::string &name) { m_project.SetCompileUnit(name); }
    void UpdateProjectActions(int kind) override { m_project.UpdateProjectActions(kind); }
    void SetProjectActionsEnabled(int kind, bool enabled)
    {
        m_project.SetProjectActionsEnabled(kind, enabled);
    }
    void WriteOpenFilesToProject(bool saveModifiedFirst)
    {
        m_project.WriteOpenFilesToProject(saveModifiedFirst);
    }
    void RecallProjectFiles() { m_project.RecallProjectFiles(); }
    std::string ProjectBaseName() const override { return m_project.ProjectBaseName(); }

    // Runs the user tools of a slot with the project's names and the active document's file.
    void RunUserTool(int slot) override;
    // The index of the open document of that name, -1 when it is not open.
    int FindOpenFile(const std::string &fileName) override;

    // Closing: the close query, the close with saveenv, and the settings it writes.
    bool FormCloseQuery();
    void FormClose();
    void saveenv();

    // Application events: idle, activation (the external-change check) and minimise.
    void zdwIdleHandler();
    void zdwactivated();
    void AppMin();
    void FormDeactivate();
    void FormResize();
    // The keyboard hook's Escape: closes the Output window while it is visible.
    void EscapePressed();

    // The hand-over of a second copy: each text opened in order, once StartUp has finished.
    void JvAppInstances1CmdLineReceived(const std::vector<std::string> &texts);
    // showNormal when minimised, raise, activateWindow (a compositor may refuse).
    void BringToFront();

    // Helpers of the active document and the selected compiler.
    TeditorfileBase *ActiveEditorFile();
    TeditorfileBase *GetActiveHelper() override;
    bool IsFocusOnToolbar() override;
    int SelectedCompilerIndex() const override;
    // The compiler table the build services filled (the About box and the support wizard).
    const CompilerTable &Compilers() { return m_parts.Build->Compilers(); }
    int SelectedChipFamily();
    bool GetCurrentFileLine(std::string &fileName, int &line) override;
    bool ActiveDocumentIsCSource();
    void SetSxCompilerSelected();
    // Selects the compiler whose combo text, up to its first blank, is id.
    void SelectCompiler(const std::string &id) override;
    // The combo's change: the help files follow the compiler.
    void CompilerListContainerChange();

    // Opening files (the dispatch by extension; the document classes come from the registry).
    // Each gives the document's index in EditorFiles, -1 when nothing opened.
    int OpenFileByExt(const std::string &fileName, bool searchIncludePath);
    // type: the Open dialog's filter entry (opentype), 0 deciding by the file's contents.
    int OpenFileByType(const std::string &fileName, int type);
    int OpenSourceFile(const std::string &fileName, bool searchIncludePath);
    int doopenfile(const std::string &fileName, const TEditorClass *editorClass = nullptr);
    // mode 'H': a hex dump in the binary-text document; 'R': the registry's class. Both
    // read-only; the title is not shown.
    int doopenreadonly(const std::string &fileName, const std::string &title, char mode);
    // The Open dialog with filter + "|All files|*.*"; each chosen file opens by the type its
    // name (or, with byPattern, the pattern) has in the main Open filter.
    void OpenWithDialog(const std::string &filter, bool byPattern, const std::string &pattern);
    // The COD dump's text file beside the COD file, read-only.
    int doDebugFileOpen(const std::string &codFile);
    // The COFF viewer's text file beside the file, read-only, after waiting for the viewer.
    int doCoffDebugFileOpen(const std::string &fileName);
    void doclosefile();
    std::string GetSystemErrorText(int code) const;
    // Opens a project; the main file's index, -1 when the old documents were kept open.
    int OpenProject(const std::string &projectFile);
    // Lists the project in the navigator's recent projects.
    void AddProjectToMru(const std::string &projectFile);
    // The recent lists' handlers: an existing file opens by the type of its name (a name
    // without folder from the panel is the project folder's), an existing project with
    // OpenProject; a missing one beeps and says "<name> not found.".
    void OpenRecentFile(const std::string &path, bool fromPanel);
    void OpenRecentProject(const std::string &path);
    // True when the document may be closed (asks about unsaved changes). A save that fails is
    // shown and keeps the document open.
    bool AskSaveDocument(TeditorfileBase *document);
    void CloseDocument(TeditorfileBase *document, bool removeTab);
    // Close All: false when an answer kept a document open.
    bool CloseAllDocuments();
    // Save As: false when the document was not saved under a new name (it keeps its old one).
    bool SaveDocumentAs(TeditorfileBase *document);
    // The navigator's open: activates the file (opening it first) and goes to line (1-based).
    void set_editor_pos(const std::string &fileName, int line);
    // Selects columns column..extent (1-based) of line in the document at index.
    void GotoFilePosition(int index, int line, int column, int extent, int ignored);
    void OrderOpenFileTabs();
    void UpdateStatusBar() override;
    // A floating editor window (on the document when given) with this window's tab and close
    // handlers; a document it does not close when it goes comes back here (zdwfiletabs.cpp).
    TFRMEditorWindow *NewEditorWindow(TeditorfileBase *document);
    // Takes a document back from a floating editor window into the file tabs; false when it
    // is not open or already there.
    bool ReturnDocument(TeditorfileBase *document);
    // The file tabs (zdwfiletabs.cpp). The move-editor-file message: a document shown in a
    // floating editor window moves to the main tab set (posted: it runs after the drop).
    void PostMoveEditorFile(TeditorfileBase *document);
    void MoveEditorFile(TeditorfileBase *document);
    // Gives a floating editor window the main window's handlers, pictures, active-line
    // settings and colours, and its tabs the order of the "Order Open Files" option.
    void FillEditorWindow(TFRMEditorWindow &window);
    // Saves the document when it can be saved (Close Project).
    void SaveDocument(TeditorfileBase *document);
    // The tab pop-up menu: "New Edit Window", "Dock Editor Window", a separator, "&Close".
    QMenu &TabPopUp();
    // The picture of an image index (by file type); none for a negative index.
    QIcon TabImage(int imageIndex);

    TeditorFileList &EditorFiles() { return m_editorFiles; }
    TOutputForm &OutputWindow() { return *m_output; }
    void ShowOutputWindow(int page);

    // CompileHost: what the compile driver asks of the window.
    std::string ProjectDir() const override { return m_project.ProjectDir; }
    std::string ProjectName() const override { return m_project.ProjectName; }
    std::string CompileUnit() const override { return m_project.CompileUnit; }
    std::string IncludePath() const override { return m_project.IncludePath; }
    void SaveAll() override;
    std::vector<DocumentId> OpenDocuments() const override;
    std::string DocumentFileName(DocumentId document) const override;
    void ShowTab(DocumentId document, bool show) override;
    void ReloadDocument(DocumentId document) override;
    // Closes without asking.
    void CloseDocument(DocumentId document) override;
    std::string ActiveTabFileName() const override;
    std::string SelectedCompilerId() const override;
    ErrorListView &ErrorList() override;
    void ShowCompilerOutput() override;
    void RefreshProjectTree(const std::string &projectFile) override;
    void AddProjectToRecentLists(const std::string &projectFile) override;
    bool CompileActionEnabled() const override;
    void SetCompileActionEnabled(bool enabled) override;
    std::uint16_t &LastMessageWord() override { return m_lastMessage; }
    bool DebuggerProvisionsRequested() const override { return m_debuggerProvisions; }
    DebuggerServices &Debugger() override { return *m_debugger; }
    // Option 82 (a line of a list) and 32 (a plain open) both open as OpenFileByExt with the
    // include-path search.
    int OpenFileByName(const std::string &fileName, int option) override;
    void SelectText(int editorIndex, EditorPoint from, EditorPoint to) override;
    void ProcessPendingEvents() override;

    ShellSeams &Seams() { return m_parts.Seams; }
    // The tool bar of the top area that the toolbar dialog fills at every start.
    QToolBar &StandardToolBar() { return *m_standardBar; }
    MainActionList &Actions() override { return m_actions; }
    ActionListBinding &ActionBinding() { return *m_binding; }
    TDockingLib &DockingLib() { return *m_docking; }
    // DebuggerHost: the docking manager, and closing once a stop has freed the driver.
    TDockingLib &DockingManager() override { return *m_docking; }
    void RequestClose() override { close(); }
    TesymFileData &SymbolData() { return m_symbolData; }
    CompileDriver &Compiler() { return *m_compileDriver; }
    QComboBox &CompilerListContainer() { return *m_compilerCombo; }
    QMenu &ClassicCompileMenu() { return *m_classicCompileMenu; }
    QTabBar &FileTabs() { return *m_fileTabs; }
    FileTabSet &MainTabSet() { return *m_tabSet; }
    EditorArea &MemoPanel() { return *m_editorArea; }
    // The editor control the main window's text documents share, and its C styler.
    MemoView &MainEditor();
    CStyler &MainStyler();
    QLabel &StatusPanel(int index) { return *m_panels.at(static_cast<std::size_t>(index)); }
    QWidget &StatusButtons() { return *m_statusButtons; }

    // The ribbon and the classic menu bar; the menu scheme shows one of them as the window's
    // menu widget. Use ClassicMenuBar(), never menuBar(): that would replace a shown ribbon.
    RibbonBar &Ribbon() { return *m_ribbon; }
    QMenuBar &ClassicMenuBar() { return *m_menuBar; }
    bool ClassicMenuInUse() const { return m_classicMenu; }
    AniIcon &FileButton() { return *m_fileButton; }
    AniIcon &HelpButton() { return *m_helpButton; }
    QMenu &HelpMenu() { return *m_helpMenu; }
    QMenu &FileMenu() { return *m_fileMenu; }
    QComboBox &FindCombo() { return *m_findCombo; }
    QComboBox &DesktopCombo() { return *m_desktopCombo; }
    // The search bar: the "Ignore Case" box and the direction (-1 backward, 0 entire file,
    // 1 forward).
    bool MatchCase() const { return m_matchCase; }
    int SearchDirection() const;
    // The view action the Compile page's debug-file button runs.
    QAction *DebugFileAction() const { return m_debugFileAction; }

    // False collapses the ribbon; true expands it and gives it the focus.
    bool RibbonExpanded() const;
    void SetRibbonExpanded(bool expanded);
    // The colour style of menus, tool bars and status bar, then the menu scheme: at start-up
    // after the editor properties, and whenever a desktop is reset.
    void ApplyWindowStyle();
    // The help icon's menu below the icon's centre (the classic Help menu while that is shown).
    void ShowHelpMenu();
    // The File button's pop-up below the button.
    void ShowFileMenu();
    // F1: help on the hinted control, the selected error or the active document's keyword,
    // else the help index.
    void KeywordHelp();
    // The editor was clicked or its caret moved: F1 no longer goes to the hinted control.
    void ClearHelpTarget();
    // Focuses the document's editor after two more passes through the event queue (the
    // activate-editor-file message that re-posts itself once).
    void PostActivateEditorFile(TeditorfileBase *document, bool again = false);
    // The word at the active document's caret; empty without one.
    std::string WordAtCursor();
    // The active document's find (direction -1 backward, 0 entire file, 1 forward) with the
    // options of the ribbon's search bar while the ribbon is in use, else of the find dialog;
    // and its find-all into the Output window's find results (zdwsearchactions.cpp).
    bool FindInActiveEditor(const std::string &text, bool matchCase, int direction);
    void FindAllInActiveEditor(const std::string &text, bool matchCase, int direction);
    // The active document's bookmark n (0..9), when it keeps bookmarks.
    void GotoBookmark(int n);
    // A menu of the actions of a category.
    QMenu *categoryMenu(std::string_view category, QWidget *parent);

    // Fields of the window's own state.
    bool Closing = false;
    bool OpeningFiles = false;
    // The control whose hint shows now, and whether a hint showed since the window was last
    // deactivated (the help keys use both).
    QPointer<QWidget> HintControl;
    bool HintShown = false;
    std::string DebugDesktop = "Default Debugging";
    std::vector<std::string> DesktopNames;

    // The debugger actions (zdwdebugactions.cpp). True when the symbol file shows a program
    // made for debugging, after the offered recompile when one was asked for.
    bool CheckDebugFormat(bool showNotCompiled);
    // The editors' gutter double-click (line counted from 0) and the pop-up's breakpoint
    // separator, which shows only while debugging; the editor connects both.
    void EditorGutterDoubleClick(int line);
    bool BreakpointSeparatorVisible() const;
    // The active line of the editors: the editor option to show it, and what the debugger
    // actions make of it. The handler gives it to the main and every floating editor.
    struct ActiveLineState {
        bool Option = false;    // the editor option "show the active line"
        bool AtCursor = false;  // the active line follows the caret
        bool Show = false;
        bool Indicator = false; // the execution-line indicator
    };
    ActiveLineState ActiveLine;
    std::function<void(const ActiveLineState &)> ApplyActiveLine;
    // The last search of the window: its text and its kind ('F' a find).
    std::string LastSearchText;
    char LastSearchKind = 0;
    // The information sound of a search that found nothing; tests listen here.
    std::function<void()> InformationBeep;

    // Keyboard macros (zdwmacros.cpp): the recorder, its file, and whether it records now.
    KeyMacroRecorder &MacroRecorder() { return *m_macroRecorder; }
    bool RecordingMacro() const { return m_recordingMacro; }

    // The window actions (zdwwindowactions.cpp). A floating editor window gets the editor
    // properties, the status bar's style and this window's gutter and tab colours.
    void StyleEditorWindow(TFRMEditorWindow &window);
    // WM_EDITOR_POPUP: the document's editor pop-up menu at the mouse position; none: nothing.
    void EditorPopup(TeditorfileBase *document);
    // "Dock Editor Window": false while the editor area floats in its own window.
    bool EditorAreaDocked() const;
    TFrmfloatingDockSite *EditorAreaFloat() const;

    // The print dialog's question and a document's printing (zdwprintactions.cpp); tests put
    // recording doubles here. Dialog answers 0 print, 1 cancel, 2 preview.
    struct PrintHooks {
        std::function<int(TPrintSettings &settings, bool hasSelection, bool canPreview,
                          const std::function<void()> &onSetup)>
            Dialog;
        std::function<void(IEditorPrint &document, const TPrintSettings &settings, bool preview)>
            Print;
    };
    PrintHooks Printing;

signals:
    // The window was asked to come to the front (a second copy's hand-over).
    void frontRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // FormCreate's steps.
    void FormCreate();
    void buildWindow();
    void createActions();
    void buildMenus();
    void buildStatusBar();
    // Panels 5 to 7 share the bar's width that the others leave.
    void layoutStatusPanels();
    // The editor's code-insight events: completion list, parameter and hover hints. A
    // floating window's editor takes the key-down, mouse, completion and hint handlers only:
    // its window follows its own text and caret changes.
    void connectEditorEvents(MemoView &editor, bool mainEditor = true);
    // A click in an editor: another one than the last clicked makes the list forget its
    // current document.
    void editorClicked(const MemoView &editor);
    // The file tabs' pop-up menu, pictures and drops, and "New Edit Window"
    // (zdwfiletabs.cpp); after createActions.
    void connectFileTabs();
    void tabPopup(QPoint at);
    void wireEditorWindowActions();
    // The active-line settings into the main editor and every floating editor window.
    void applyActiveLine(const ActiveLineState &state);
    int projectFileIndex(TeditorfileBase &document);
    // The styler's own list holds every known symbol, so that the editor offers a list at all.
    void refillStylerCompletion();
    // The ribbon's pages, corner buttons and search controls (zdwribbon.cpp).
    void buildRibbon();
    void buildRibbonToolBar(int page, const RibbonToolBar &bar, int barIndex);
    QWidget *makeRibbonControl(const RibbonItem &item, QWidget *parent);
    // The drop-down of a ribbon button: its further actions, then its category.
    QMenu *dropDownMenu(const RibbonItem &item, QWidget *parent);
    void ribbonPageAboutToChange(int from, int to);
    void bindDebugFileButton();
    void applyRibbonHints();
    void setMenuScheme(bool classic);
    void emboldenTaggedMenuItems();
    void enableByTools();
    void fillCompilerList();
    void FormShow();
    void FormDestroy();

    void readPlacement(IniFile &settings);
    void openCommandLineFiles(const std::vector<std::string> &filesToOpen);
    void recallOpenFiles(IniFile &settings);
    void startUpdateManager();
    void placeWindowsByDefault();
    void placeDockWindows();
    void handOverPending();
    void copyPlacesBar();
    void deletePlacesBar();
    void tabChanged(int index);
    void tabCloseRequested(int index);
    int ownDocument(std::unique_ptr<TeditorfileBase> document);
    // File opening's steps (zdwfiles.cpp) and the File and Open actions (zdwfileactions.cpp).
    TeditorfileBase &createDocument(const TEditorClass &editorClass, const std::string &fileName,
                                    int imageIndex);
    void showNewTab(TeditorfileBase &document);
    int carryOut(const std::string &fileName, const OpenPlan &plan, bool searchIncludePath);
    void showFormatOld(bool shown);
    bool saveReporting(TeditorfileBase &document);
    void openFromOpenDialog();
    void openBinaryFile();
    void newSourceFile();
    // The Save dialog for a source file; a name without extension gets ".c". Empty: cancelled.
    std::string chooseSourceFileName();
    void openProjectOutput(const char *extension);
    void openSymbolMap();
    void openDroppedFiles(const std::vector<std::string> &files);
    TAction &wireAction(ActionName name, TAction::Handler execute, TAction::Handler update = {});
    void wireFileActions();
    // The Tools, device and view actions, and the Help and Internet actions.
    void wireToolActions();
    void wireHelpActions();
    // The Project and Debug actions (zdwprojectactions.cpp, zdwdebugactions.cpp).
    void wireProjectActions();
    void wireDebugActions();
    // Macros, the window and editor-properties actions, printing and the file tools.
    void wireMacroActions();
    void wireWindowActions();
    void wirePrintActions();
    void swapRecordButton(ActionName from, ActionName to);
    void playMacro();
    void saveMacro();
    void editorPropertiesRoundTrip();
    void floatEditorArea();
    void dockEditorArea();
    void printActiveDocument();
    void printAllFiles();
    void compareFiles();
    void formatOld();
    // The editing and search actions on the active document (zdweditactions.cpp,
    // zdwsearchactions.cpp).
    void wireEditActions();
    void wireSearchActions();
    void copyFromFile();
    void pasteToFile();
    void gotoLineDialog();
    void openFileAtCursor();
    void runFind();
    void enterFindText();
    void findNextWordAtCursor();
    // The ribbon is shown and the classic menus are not in use.
    bool ribbonInUse() const;
    void showSearchPage();
    void openProjectWithDialog();
    void closeProject();
    void createProjectManually();
    void runProjectWizard();
    void runSxWizard();
    void showProjectOptions(int mode, bool followUp);
    void selectCompilerFromPart();
    void updateCompileAction(TAction &action);
    // Stops a running session for another project: breakpoints and marks gone, the working
    // desktop back.
    void stopDebuggingForProject();
    void clearAllBreakpointMarks();
    bool debugDesktopListed() const;
    void enableDebugger();
    void disableDebugger();
    void setActiveLine(bool switchIndicatorOff);
    void addBreakpoint();
    void removeBreakpoint();
    // Closes every document and opens the file as the new main file; false when the user kept
    // the old documents.
    bool reopenWith(const std::string &mainFile);
    void generateDocumentation();
    void openHexDebugFile();
    void openAllFiles();
    // The Output window below its minimum height gets a sixth of the screen.
    void sizeOutputWindow();
    std::string activeFileName();
    bool showingMaximized() const;

    // ProjectStateHost.
    void ClearNavigatorTrees() override;
    void ClearCodeInsight() override;
    void NavigatorSetCurrentProject(const std::string &compileUnit,
                                    const std::string &projectName) override;
    void NavigatorRefreshProjectTree(const std::string &projectBaseName) override;
    void LoadFileFormatOptions(const std::string &projectFile) override;
    int OpenFileByExt(const std::string &fileName) override;

    MainWindowParts m_parts;
    MainActionList m_actions;
    ActionListBinding *m_binding = nullptr;
    TeditorFileList m_editorFiles;
    TProjectState m_project;
    TesymFileData m_symbolData;
    std::vector<std::unique_ptr<TeditorfileBase>> m_documents; // the open documents' owners
    std::unique_ptr<TDockingLib> m_docking;
    TOutputForm *m_output = nullptr;
    std::unique_ptr<DebuggerServices> m_debugger;
    std::unique_ptr<CompileDriver> m_compileDriver;

    QComboBox *m_compilerCombo = nullptr;
    QMenu *m_compilerMenu = nullptr;
    QMenu *m_classicCompileMenu = nullptr;
    QActionGroup *m_compilerGroup = nullptr;
    QActionGroup *m_classicCompilerGroup = nullptr;
    QToolBar *m_compilerSelectBar = nullptr;
    QToolBar *m_standardBar = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_compileUnitMenu = nullptr;   // the classic Compile menu's compile-unit item
    RibbonBar *m_ribbon = nullptr;
    AniIcon *m_fileButton = nullptr;
    QWidget *m_fileButtonPlace = nullptr; // keeps the File button's room in the tab row
    QMenu *m_fileMenu = nullptr;          // the File button's menu while there is no pop-up
    qint64 m_fileMenuHiddenAt = 0;        // ms since the epoch
    AniIcon *m_helpButton = nullptr;
    QWidget *m_helpButtonPlace = nullptr;
    QMenu *m_helpMenu = nullptr;
    QToolButton *m_debugFileButton = nullptr;
    QAction *m_debugFileAction = nullptr;
    QMenu *m_compileButtonMenu = nullptr; // the ribbon Compile button's drop-down
    QComboBox *m_findCombo = nullptr;
    QCheckBox *m_ignoreCase = nullptr;
    QComboBox *m_directionCombo = nullptr;
    QComboBox *m_desktopCombo = nullptr;
    std::vector<int> m_comboToTable; // compiler-table index of each combo entry
    QTabBar *m_fileTabs = nullptr;
    std::unique_ptr<FileTabSet> m_tabSet;
    EditorArea *m_editorArea = nullptr;
    // The editor area with its right-hand dock site for floating editor windows.
    EditorDockSite *m_editorSite = nullptr;
    std::array<QLabel *, 8> m_panels{};
    QWidget *m_statusButtons = nullptr;
    // The strip's record button, which shows Stop while a macro is recorded.
    QPointer<QToolButton> m_recordButton;

    // Settings the window keeps for the parts that show them later.
    bool m_matchCase = false;  // the search bar's "Ignore Case" box
    int m_menuPage = 4;        // the ribbon page
    int m_toolbarStyle = 1;    // the editor properties' toolbar style
    std::string m_dialogFolder; // the Open and Save dialogs' initial folder
    bool m_classicMenu = false; // the menu scheme: the classic menu bar instead of the ribbon
    bool m_hasDeviceEditor = false;

    std::uint16_t m_lastMessage = 0xFFFF; // -1 as the engine reads it
    bool m_debuggerProvisions = false;
    bool m_startUpDone = false;
    bool m_shown = false;
    bool m_windowsPlaced = false; // the first placement of the tool windows ran
    bool m_closed = false;
    bool m_destroying = false; // FormDestroy has begun: the documents are going
    QMetaObject::Connection m_activeFormChange; // the screen's focus to EditorFiles
    bool m_tabChangeGuard = false; // a tab selected while a file opens activates nothing
    const void *m_lastClickedEditor = nullptr; // compared only, never used
    QMenu *m_tabPopUp = nullptr;
    std::vector<std::vector<std::string>> m_pendingHandOvers;
    KeyMacroRecorder *m_macroRecorder = nullptr;
    bool m_recordingMacro = false;
    QPointer<TFrmfloatingDockSite> m_editorFloat; // the editor area while it floats
};

} // namespace qvx

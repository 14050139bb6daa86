/*
 * Joins a memory grid to the document base class: the frame holds the cells and the modified flag,
 * and the document drives loading, saving and the tab caption. The document makes the frame and
 * deletes it, though the editor area becomes its parent in between. LoadFromFile needs a
 * compiler-id callback, since the grid layout comes from the compiler.
 */
#include "ide/documents/hexfiledocument.h"

#include <stdexcept>

#include <QStackedWidget>

#include "ide/documents/widgetcontrol.h"

namespace qvx {

namespace {

std::unique_ptr<TeditorfileBase> createHexDocument(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<TEditorFileHex>(std::move(getCompilerId));
}

const TEditorClass kHexClass{"TEditorFileHex", createHexDocument};

// Painting of a widget held for a scope.
class PaintingHeld {
public:
    // The earlier state is kept and put back, so holds can nest and an exception in between still
    // restores it.
    explicit PaintingHeld(QWidget &widget) : m_widget(widget), m_was(widget.updatesEnabled())
    {
        m_widget.setUpdatesEnabled(false);
    }
    ~PaintingHeld() { m_widget.setUpdatesEnabled(m_was); }
    PaintingHeld(const PaintingHeld &) = delete;
    PaintingHeld &operator=(const PaintingHeld &) = delete;

private:
    QWidget &m_widget;
    bool m_was;
};

} // namespace

TEditorFileHex::TEditorFileHex(TCompilerIdEvent getCompilerId)
    : TeditorfileBase(std::move(getCompilerId)), m_frame(new TFrmMemory)
{
    m_frame->hide();
    m_frame->OnModified = [this] { UpdateTabCaption(); };
}

TEditorFileHex::~TEditorFileHex()
{
    // Control points at m_control, which is destroyed before the base class destructor runs.
    Control = nullptr;
    delete m_frame.data(); // the editor area holds it until the document goes
}

bool TEditorFileHex::IsModified()
{
    return m_frame && m_frame->Modified;
}

void TEditorFileHex::SetModified(bool value)
{
    if (m_frame)
        m_frame->Modified = value;
    TeditorfileBase::SetModified(value);
}

void TEditorFileHex::AttachControls(const TcontrolOptions &options, TControlObject *parent)
{
    TeditorfileBase::AttachControls(options, parent);
    auto *area = dynamic_cast<QStackedWidget *>(parent);
    // With another kind of parent the frame joins no window and Control is left as the base class
    // set it.
    if (!area || !m_frame)
        return;
    area->addWidget(m_frame);
    m_control = std::make_unique<TWidgetControl>(*area, *m_frame);
    Control = m_control.get();
}

void TEditorFileHex::LoadFromFile(const std::string &fileName)
{
    TeditorfileBase::LoadFromFile(fileName);
    if (!GetCompilerId)
        throw std::runtime_error("This class requires info about chip family");
    const TMemoryLayout layout = MemoryLayoutForCompiler(GetCompilerId());
    PaintingHeld held(*m_frame);
    m_frame->SetLayout(layout);
    m_frame->LoadHexFile(FullName, 0, kRangeEndAll);
    m_frame->SetColumns(layout.BytesPerRow);
    UpdateTabCaption(); // a reload drops the edits and their star
}

void TEditorFileHex::Save()
{
    BackupBeforeSave();
    m_frame->SaveHexFile(m_frame->FileName, FullName, 0);
    // Reached only if the write did not throw, so a failed save keeps the document marked as
    // modified.
    SetModified(false);
    UpdateFileStamp();
}

const TEditorClass *EditorFileHexClass()
{
    return &kHexClass;
}

} // namespace qvx

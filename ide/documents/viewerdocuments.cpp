/*
 * Ties the viewer widgets to the document base class: attaching makes the viewer a page of the
 * editor area with a control to show it, and loading runs the base's load before the viewer reads
 * FullName.
 */
#include "ide/documents/viewerdocuments.h"

#include <QStackedWidget>

#include "ide/documents/widgetcontrol.h"

namespace qvx {

template <class View>
void TViewerDocument<View>::AttachControls(const TcontrolOptions &options,
                                           TControlObject *parent)
{
    TeditorfileBase::AttachControls(options, parent);
    // A null parent, or one that is not a stacked widget, ends here: the viewer gets no page and
    // no control.
    auto *area = dynamic_cast<QStackedWidget *>(parent);
    if (!area)
        return;
    area->addWidget(&Viewer());
    m_control = std::make_unique<TWidgetControl>(*area, Viewer());
    Control = m_control.get();
}

// The member template above is defined in this file, so both viewer types must be instantiated
// here for other files to link.
template class TViewerDocument<TstaViewer>;
template class TViewerDocument<TtreViewer>;

void TSTAfileHelper::LoadFromFile(const std::string &fileName)
{
    TeditorfileBase::LoadFromFile(fileName);
    Viewer().LoadStaFile(FullName);
}

void TTreFileHelper::AttachControls(const TcontrolOptions &options, TControlObject *parent)
{
    TViewerDocument::AttachControls(options, parent);
    Viewer().raise();
}

void TTreFileHelper::LoadFromFile(const std::string &fileName)
{
    TeditorfileBase::LoadFromFile(fileName);
    Viewer().LoadTreFile(FullName);
}

namespace {

template <class Document>
std::unique_ptr<TeditorfileBase> create(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<Document>(std::move(getCompilerId));
}

const TEditorClass kStaClass{"TSTAfileHelper", create<TSTAfileHelper>};
const TEditorClass kTreClass{"TTreFileHelper", create<TTreFileHelper>};

} // namespace

const TEditorClass *STAfileHelperClass()
{
    return &kStaClass;
}

const TEditorClass *TreFileHelperClass()
{
    return &kTreClass;
}

} // namespace qvx

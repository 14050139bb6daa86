// The find dialog in the running IDE: made at start-up by the program block, over the main
// window's Output window, project state and document list, and attached to the main window's
// find seam, which saves its history and closes it.
#pragma once

#include <memory>

#include <QObject>

namespace qvx {

class Tfzdwmain;
class TeditorFileList;

// The program block's factory of the dialog and the hand-over of the document list.
std::unique_ptr<QObject> CreateFindInFiles(Tfzdwmain &main);
void GiveFindDocumentList(QObject &form, TeditorFileList &documents);

} // namespace qvx

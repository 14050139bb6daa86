// The drag and drop of the editor widget over Qt: the drag's data as MIME types (plain text
// for other programs, the bytes unchanged and the starting editor's identity for ours), the
// data of a drag that arrives read back into a payload, the local files of a desktop drop,
// and QDrag::exec behind a launcher that tests replace.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <Qt>

#include "ide/editor/core/dragpayload.h"

class QMimeData;
class QWidget;

namespace qvx {

// Which editor started a drag: "<process>:<editor>".
inline constexpr const char *kDragSourceMimeType = "application/x-zdw-editor-drag-source";

// Runs the drag loop with the data; answers the action the drop target took.
class DragLauncher {
public:
    virtual ~DragLauncher() = default;
    virtual Qt::DropAction Launch(QWidget *source, std::unique_ptr<QMimeData> data,
                                  Qt::DropActions allowed) = 0;
};

// The platform's drag loop (Escape or the right button cancel; the default cursors).
class QDragLauncher final : public DragLauncher {
public:
    Qt::DropAction Launch(QWidget *source, std::unique_ptr<QMimeData> data,
                          Qt::DropActions allowed) override;
};

// The plain-text form other programs get: display characters, lines ended the Linux way.
QString PlainTransferText(const std::string &bytes);

QByteArray EncodeDragSource(const DragSourceId &source);
// nullopt for anything but two decimal numbers joined by ':'.
std::optional<DragSourceId> DecodeDragSource(const QByteArray &bytes);

// The payload's text under text/plain and the bytes type, and its identity when it has one.
std::unique_ptr<QMimeData> MimeFromPayload(const DragPayload &payload);
// The text of a drag (our bytes type first, else plain text); nullopt without either.
std::optional<DragPayload> PayloadFromMime(const QMimeData &data);
// The local files of a drop, full paths as the file system spells them.
std::vector<std::string> LocalFilesOf(const QMimeData &data);

} // namespace qvx

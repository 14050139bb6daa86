// The editor control that shows a text document, for the actions that focus it, open its
// pop-up menu or format it.
#pragma once

namespace qvx {

class MemoView;
class TeditorfileBase;

// None for a document that is not a text document or is not attached to an editor.
MemoView *DocumentEditor(TeditorfileBase *document);

} // namespace qvx

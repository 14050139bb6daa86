/*
 * Arranges forms side by side in nested splitters inside one dock widget. Each form is wrapped in
 * a frame with a grabber, and the frame's visibility follows the form's own flag. AddClient builds
 * the splitter tree and RemoveClient takes a form out again; both keep m_clients in step, and the
 * counts and the caption are computed from that list. Closing is passed to the docking manager,
 * which decides what becomes of the host and its clients.
 */
#include "ide/docking/conjoindockhost.h"

#include <algorithm>

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "ide/docking/dockform.h"
#include "ide/docking/dockinglib.h"
#include "ide/docking/docktitlebar.h"

namespace qvx {

namespace {

// A client's place in the host: its grabber above it, shown while the client is.
class ClientFrame final : public QWidget {
public:
    // Takes the form in as its child, so the form must be given another parent before the frame is
    // deleted, or it is deleted with it.
    ClientFrame(TDockingLib &lib, QWidget *form) : m_form(form)
    {
        setObjectName(form->objectName() + QStringLiteral("Frame"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new DockTitleBar(lib, *form, this));
        layout->addWidget(form, 1);
        form->installEventFilter(this);
    }

    // The filter goes first, so that later show and hide events of the form no longer reach a
    // frame waiting for deletion.
    void Release()
    {
        m_form->removeEventFilter(this);
        hide();
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // isHidden reads the form's own flag. isVisible would be false inside a hidden frame, and
        // the frame could then never come back. A hidden host leaves the flag alone too.
        if (watched == m_form && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            setVisible(!m_form->isHidden());
        return false;
    }

private:
    QWidget *m_form;
};

// Null when the form has no parent or sits elsewhere. The cast is dynamic_cast because ClientFrame
// has no Q_OBJECT macro, which qobject_cast needs.
ClientFrame *frameOf(const QWidget *form)
{
    return dynamic_cast<ClientFrame *>(form->parentWidget());
}

} // namespace

HostNumbers &TConjoinDockHost::Numbers()
{
    static HostNumbers numbers;
    return numbers;
}

TConjoinDockHost::TConjoinDockHost(TDockingLib &lib, QWidget *mainForm, int number)
    : DockShell(lib, mainForm), m_number(number > 0 ? number : Numbers().Next())
{
    // A given number is reserved so that Next does not hand it out again: after a host 7 the
    // counter is at least 7, and the next new host gets at least 8.
    if (number > 0)
        ReserveTag(number);
    // The manager's panel records find shells by this object name, so it has to stay the same for
    // the same number.
    setObjectName(QStringLiteral("ConjoinDockHost%1").arg(m_number));
    setProperty("tag", m_number);
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    m_root = new QSplitter(Qt::Horizontal, client);
    m_root->setChildrenCollapsible(false);
    layout->addWidget(m_root);
    setWidget(client);
}

// Counts the clients' own visibility, so hiding the host itself does not change the result.
int TConjoinDockHost::VisibleClientCount() const
{
    return static_cast<int>(std::count_if(m_clients.begin(), m_clients.end(),
                                          [](QWidget *form) { return TDockingLib::FormVisible(form); }));
}

void TConjoinDockHost::AddClient(QWidget *form, DockAlign align, bool visible)
{
    const bool vertical = align == DockAlign::Top || align == DockAlign::Bottom;
    const bool before = align == DockAlign::Left || align == DockAlign::Top;
    const Qt::Orientation wanted = vertical ? Qt::Vertical : Qt::Horizontal;
    // With at most one widget there is no direction to keep yet, so the newcomer's alignment
    // decides it.
    if (m_root->count() <= 1)
        m_root->setOrientation(wanted);
    if (m_root->orientation() != wanted && align != DockAlign::None && align != DockAlign::Client) {
        // The clients so far become one side of a new split in the other direction.
        auto *inner = new QSplitter(m_root->orientation());
        inner->setChildrenCollapsible(false);
        // addWidget takes the widget out of m_root, so index 0 is the next one each time and the
        // order is kept. Adding C at the bottom of A | B gives a row with A and B above C.
        while (m_root->count() > 0)
            inner->addWidget(m_root->widget(0));
        m_root->setOrientation(wanted);
        m_root->addWidget(inner);
    }
    auto *frame = new ClientFrame(Lib(), form);
    if (before)
        m_root->insertWidget(0, frame);
    else
        m_root->addWidget(frame);
    form->setVisible(visible);
    // The frame's filter hears changes only; a form that already has the wanted state sends none,
    // so the frame is set here as well.
    frame->setVisible(visible);
    m_clients.push_back(form);
}

void TConjoinDockHost::RemoveClient(QWidget *form)
{
    const auto found = std::find(m_clients.begin(), m_clients.end(), form);
    if (found == m_clients.end())
        return;
    m_clients.erase(found);
    // The frame is found through the form's parent, so it has to be read before setParent clears
    // that.
    ClientFrame *frame = frameOf(form);
    form->setParent(nullptr);
    // Later: the drag that takes the form out may run in the frame's grabber.
    if (frame)
        frame->Release();
}

void TConjoinDockHost::UpdateConjoinCaption(QWidget *excluded)
{
    std::vector<CaptionClient> clients;
    int excludedIndex = -1;
    for (QWidget *form : m_clients) {
        if (form == excluded)
            excludedIndex = static_cast<int>(clients.size());
        // Hidden clients go into the list too, which keeps excludedIndex in step with it;
        // JoinCaptions leaves them out.
        clients.push_back({form->windowTitle().toStdString(), TDockingLib::FormVisible(form)});
    }
    setWindowTitle(QString::fromStdString(JoinCaptions(clients, excludedIndex)));
}

QRect TConjoinDockHost::ClientBounds(const QWidget *form) const
{
    // mapTo needs an ancestor as its target, so the form must be a client of this host.
    const QWidget *place = frameOf(form) ? static_cast<const QWidget *>(frameOf(form)) : form;
    return {place->mapTo(widget(), QPoint(0, 0)), place->size()};
}

bool TConjoinDockHost::FormGetSiteInfo(const QWidget *client) const
{
    return qobject_cast<const TDockForm *>(client) != nullptr;
}

void TConjoinDockHost::ResetBounds()
{
    const auto reset = [](QSplitter &splitter, auto &self) -> void {
        // A nested splitter counts as one share: with a row of A and B above C, C gets half the
        // height and A and B half the width each. The minimum of 1 matters before the first
        // layout, since a splitter hides a widget of size 0.
        const int extent = splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
        if (splitter.count() > 0)
            splitter.setSizes(QList<int>(splitter.count(), std::max(1, extent / splitter.count())));
        for (int index = 0; index < splitter.count(); ++index) {
            if (auto *inner = qobject_cast<QSplitter *>(splitter.widget(index)))
                self(*inner, self);
        }
    };
    reset(*m_root, reset);
}

void TConjoinDockHost::CloseClicked()
{
    Lib().ConjoinHostFormClose(*this);
}

} // namespace qvx

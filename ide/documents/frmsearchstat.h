// TFrmSearchStatus: the small window a folder search shows. It names the file being searched
// and the lines found so far, lets the IDE's events run every half second, and its close box
// ends the search after the current file.
#pragma once

#include <string>

#include <QElapsedTimer>
#include <QWidget>

class QLabel;

namespace qvx {

class TFrmSearchStatus final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPumpIntervalMs = 500;

    TFrmSearchStatus();

    // "Searching <path>" and "Items found <count>", then the events when their time has come.
    void Update(const std::string &path, int count);
    // The events when their time has come (a long file keeps the IDE responsive).
    void Poll();
    // The user closed the window.
    bool Stopped() const { return m_stopped; }

    QLabel &Status() const { return *m_status; }
    QLabel &Count() const { return *m_count; }

signals:
    // After the labels changed: the count shown.
    void updated(int count);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showElided(QLabel &label, const QString &text);

    QLabel *m_status;
    QLabel *m_count;
    QElapsedTimer m_sincePump;
    bool m_stopped = false;
};

} // namespace qvx

// The keyboard macro recorder: while recording, an application event filter writes each key
// press and release that reaches an editor to the macro file (core/keymacro.h); playback sends
// the file's events to an editor as synthetic key events.
#pragma once

#include <fstream>
#include <string>

#include <QObject>

class QWidget;

namespace qvx {

class KeyMacroRecorder final : public QObject {
    Q_OBJECT
public:
    explicit KeyMacroRecorder(QObject *parent = nullptr);
    ~KeyMacroRecorder() override;

    // The file recording writes and playback reads.
    const std::string &FileName() const { return m_fileName; }
    void SetFileName(std::string fileName) { m_fileName = std::move(fileName); }

    // Starts a new recording into the file (an old one is replaced); the reason when the file
    // cannot be written, empty otherwise.
    std::string Start();
    void Stop();
    bool Recording() const { return m_out.is_open(); }

    // Sends the file's events to target; the reason when the file cannot be played (nothing
    // is sent then), empty otherwise.
    std::string Play(QWidget &target) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::string m_fileName;
    std::ofstream m_out;
};

} // namespace qvx

// The editor core's refresh flag held down for one operation, and what counts as trailing
// white space; shared by the caret code and the editing operations.
#pragma once

namespace qvx {

// Blanks, TABs and control characters end no line.
inline bool IsTrailingWhite(char ch)
{
    return static_cast<unsigned char>(ch) <= ' ';
}

// The refresh flag cleared for a scope and set as it was again at its end.
class RefreshPause {
public:
    explicit RefreshPause(bool &flag) : m_flag(flag), m_was(flag) { m_flag = false; }
    ~RefreshPause() { m_flag = m_was; }
    RefreshPause(const RefreshPause &) = delete;
    RefreshPause &operator=(const RefreshPause &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

// An edit clears the flag while it works and sets it at its end, whatever it was before: an
// edit ends a DisableRefresh batch.
class EditPause {
public:
    explicit EditPause(bool &flag) : m_flag(flag) { m_flag = false; }
    ~EditPause() { m_flag = true; }
    EditPause(const EditPause &) = delete;
    EditPause &operator=(const EditPause &) = delete;

private:
    bool &m_flag;
};

} // namespace qvx

// Firmware archives (".fw"): tar archives whose ".HEX" members are firmware images. A member is
// named by a member specification, "archive|member", wherever a firmware file name is expected;
// it is extracted into a temporary file of its own on its first request and that file is
// reused until the member is released.
//
// A member's stored name is only a lookup key, never a path: its data goes into the temporary
// file made for it, so "../x.hex" cannot write anywhere else. Only regular-file members are
// listed or extracted; a member the archive cannot deliver whole is neither.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// The archive and member of a specification: the archive is the text before the first '|',
// the member the text between the first and the last '|' when there are two or more, else the
// text after the first. None for a text without '|' (an ordinary path).
struct MemberSpec {
    std::string Archive;
    std::string Member;
};
std::optional<MemberSpec> SplitMemberSpec(std::string_view Spec);
std::string JoinMemberSpec(std::string_view Archive, std::string_view Member);

class TFWArchiveAccess {
public:
    TFWArchiveAccess() = default;
    // Releases every extracted member.
    ~TFWArchiveAccess();
    TFWArchiveAccess(const TFWArchiveAccess &) = delete;
    TFWArchiveAccess &operator=(const TFWArchiveAccess &) = delete;

    // The names of the archive's members in archive order (only those ending in ".HEX", any
    // case, when HexOnly); as many as can be read of a damaged archive; none when it cannot be
    // opened.
    std::vector<std::string> ListMembers(const std::string &Archive, bool HexOnly);
    // The temporary file holding the member (archive and member compared without regard to
    // case), extracting it on the first request; empty when the archive does not deliver it.
    // Throws std::runtime_error("Internal error on getting temp file name") when no temporary
    // file can be made.
    std::string GetMemberFile(const std::string &Archive, const std::string &Member);
    // A member specification gives GetMemberFile of its parts; any other text is returned.
    std::string ResolveFile(const std::string &Spec);
    // Deletes the temporary file of the specification's member, if extracted, and forgets it.
    void ReleaseMember(const std::string &Spec);
    void ReleaseAll();

    struct ExtractedMember {
        std::string Archive; // as the first request spelt it
        std::string Member;
        std::string TempFile;
    };
    const std::vector<ExtractedMember> &Extracted() const { return ExtractedMembers; }

private:
    std::vector<ExtractedMember> ExtractedMembers;
};

// The program's one instance, made on first use; at program end it releases every extracted
// member.
TFWArchiveAccess &GetFWArchiveAccess();

} // namespace qvx

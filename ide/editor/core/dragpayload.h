// What a drag of text carries, as the drop side asks for it: the one plain-text format, the
// data query and request, the format count and the format at an index, an enumerator over the
// formats, and the identity of the editor that started the drag (none for text that came
// from elsewhere). The answers keep the numeric values the drag protocol gave them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace qvx {

enum class DragAnswer : std::uint32_t {
    Ok = 0,
    False = 1,
    BadFormat = 0x80040064,          // the format is not offered
    NotImplemented = 0x80004001,
    AdviseNotSupported = 0x80040003,
};

// The plain-text format description: text, no target device, the content aspect, every
// index (-1), held in global memory.
inline constexpr std::uint16_t kTextClipFormat = 1;
inline constexpr std::uint32_t kContentAspect = 1;
inline constexpr std::uint32_t kGlobalMemoryMedium = 1;

struct DragFormat {
    std::uint16_t clipFormat = kTextClipFormat;
    bool targetDevice = false;
    std::uint32_t aspect = kContentAspect;
    std::int32_t index = -1;
    std::uint32_t medium = kGlobalMemoryMedium;
    friend bool operator==(const DragFormat &, const DragFormat &) = default;
};

// A filled medium: its type (0: empty) and the text it holds.
struct DragMedium {
    std::uint32_t type = 0;
    std::string text;
};

// Which editor a drag started in: the process and the editor's number within it.
struct DragSourceId {
    std::int64_t process = 0;
    std::uint64_t editor = 0;
    friend bool operator==(const DragSourceId &, const DragSourceId &) = default;
};

enum class EnumDirection { Get, Set };
class DragFormatEnumerator;

class DragPayload {
public:
    explicit DragPayload(std::string text, std::optional<DragSourceId> source = std::nullopt)
        : m_text(std::move(text)), m_source(source)
    {
    }

    const std::string &Text() const { return m_text; }

    // Ok exactly for the plain-text format in global memory for the content aspect.
    DragAnswer QueryGetData(const DragFormat &format) const;
    // The medium is cleared first; Ok and the text for the plain-text format.
    DragAnswer GetData(const DragFormat &format, DragMedium &medium) const;
    int FormatCount() const { return 1; }
    // The stored description with its index field 0; nullopt past the count.
    std::optional<DragFormat> FormatAt(int index) const;
    // The editor the drag started in; nullopt for text from elsewhere.
    std::optional<DragSourceId> SourceIdentity() const { return m_source; }
    bool ComesFrom(const DragSourceId &editor) const { return m_source == editor; }

private:
    std::string m_text;
    std::optional<DragSourceId> m_source;
};

// The formats of a payload from a current index; without a payload every answer is False.
class DragFormatEnumerator {
public:
    explicit DragFormatEnumerator(std::shared_ptr<const DragPayload> payload, int index = 0)
        : m_payload(std::move(payload)), m_index(index)
    {
    }
    // Copies up to out.size() formats from the current index; Ok when all were copied.
    DragAnswer Next(std::span<DragFormat> out, int *fetched = nullptr);
    // Past the end the index stops at the count and the answer is False.
    DragAnswer Skip(int count);
    DragAnswer Reset();
    DragFormatEnumerator Clone() const { return DragFormatEnumerator(m_payload, m_index); }
    int Index() const { return m_index; }

private:
    std::shared_ptr<const DragPayload> m_payload;
    int m_index = 0;
};

// The enumerator for the "get" direction; NotImplemented and none for any other.
DragAnswer EnumFormatEtc(const std::shared_ptr<const DragPayload> &payload,
                         EnumDirection direction, std::optional<DragFormatEnumerator> &out);

// Writes "hvdragsource" and "hvdroptarget" through trace, the first time only: the drag and
// drop sides starting up, once per process.
void NoteDragModulesStarted(const std::function<void(const std::string &)> &trace);

} // namespace qvx

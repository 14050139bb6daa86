// The link between a running target's user data stream and the host: output bytes go to the
// host's routine, input bytes wait in a queue until the target asks for them, first in, first
// out, so keys typed ahead reach the target in the order they were typed.
#pragma once

#include <deque>

#include "driver/link/bytestructures.h"

namespace qvx {

using TTargetOutputRoutine = void (*)(std::uint8_t value);

// A first-in, first-out byte store: the user stream's input queue.
class TByteFifo final : public TByteStructure {
public:
    void Push(std::uint8_t value) override { m_cells.push_back(value); }
    // The oldest byte; EBSStructEmpty ("The TByteQueue was empty") when empty.
    std::uint8_t Pop() override;
    std::unique_ptr<TByteStructure> Clone() const override;
    // Item 0 is the oldest.
    std::uint8_t GetItem(std::int32_t index) const override;
    std::int32_t Count() const override { return static_cast<std::int32_t>(m_cells.size()); }

private:
    std::deque<std::uint8_t> m_cells;
};

class TUserStream final : public TByteStructure {
public:
    // Hands value to the output routine; dropped when none is set.
    void Push(std::uint8_t value) override;
    // Pop, Clone, GetItem and Count act on the input queue.
    std::uint8_t Pop() override { return m_input.Pop(); }
    std::unique_ptr<TByteStructure> Clone() const override { return m_input.Clone(); }
    std::uint8_t GetItem(std::int32_t index) const override { return m_input.GetItem(index); }
    std::int32_t Count() const override { return m_input.Count(); }

    void AddInput(std::uint8_t value) { m_input.Push(value); }
    void SetCallback(TTargetOutputRoutine routine) { m_output = routine; }

private:
    TTargetOutputRoutine m_output = nullptr;
    TByteFifo m_input;
};

} // namespace qvx

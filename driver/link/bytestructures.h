// Byte stores of a running target's user stream: a stack and the queue kept as the unit has
// always kept it (Pop gives the byte pushed last).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qvx {

class TByteStructure {
public:
    virtual ~TByteStructure() = default;
    virtual void Push(std::uint8_t value) = 0;
    // EBSStructEmpty when empty.
    virtual std::uint8_t Pop() = 0;
    // A new structure of the same class, made by pushing items 0, 1, 2 ... in turn.
    virtual std::unique_ptr<TByteStructure> Clone() const = 0;
    // std::out_of_range for an index outside 0 .. Count() - 1.
    virtual std::uint8_t GetItem(std::int32_t index) const = 0;
    virtual std::int32_t Count() const = 0;

protected:
    // Pushes every item of this structure into copy, from item 0 on.
    std::unique_ptr<TByteStructure> fill(std::unique_ptr<TByteStructure> copy) const;
};

// Push appends, Pop takes the last; item 0 is the first pushed.
class TByteStack final : public TByteStructure {
public:
    void Push(std::uint8_t value) override { m_cells.push_back(value); }
    std::uint8_t Pop() override;
    std::unique_ptr<TByteStructure> Clone() const override;
    std::uint8_t GetItem(std::int32_t index) const override;
    std::int32_t Count() const override { return static_cast<std::int32_t>(m_cells.size()); }

private:
    std::vector<std::uint8_t> m_cells;
};

// Push inserts at the front and Pop takes the front: the byte pushed last comes out first.
// Item 0 is the front, so a clone holds the bytes in reverse order.
class TByteQueue final : public TByteStructure {
public:
    void Push(std::uint8_t value) override { m_cells.push_back(value); }
    std::uint8_t Pop() override;
    std::unique_ptr<TByteStructure> Clone() const override;
    std::uint8_t GetItem(std::int32_t index) const override;
    std::int32_t Count() const override { return static_cast<std::int32_t>(m_cells.size()); }

private:
    std::vector<std::uint8_t> m_cells; // the front at the back, so a push does not move them
};

} // namespace qvx

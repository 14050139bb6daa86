// Read access to a text's lines for the C source helpers: a table in tests and benchmarks, the
// editor's line store in the documents.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/linestore.h"

namespace qvx {

class SourceLines {
public:
    virtual ~SourceLines() = default;
    virtual int Count() const = 0;
    virtual std::string_view Line(int index) const = 0; // 0 <= index < Count()
};

class VectorLines final : public SourceLines {
public:
    explicit VectorLines(const std::vector<std::string> &lines) : m_lines(lines) {}
    int Count() const override { return static_cast<int>(m_lines.size()); }
    std::string_view Line(int index) const override
    {
        return m_lines[static_cast<std::size_t>(index)];
    }

private:
    const std::vector<std::string> &m_lines;
};

class StoreLines final : public SourceLines {
public:
    explicit StoreLines(const LineStore &store) : m_store(store) {}
    int Count() const override { return m_store.Count(); }
    std::string_view Line(int index) const override { return m_store.Line(index); }

private:
    const LineStore &m_store;
};

} // namespace qvx

#pragma once

#include <cstdint>

#include "platform/Text.h"

namespace quillmark {

/// An ordered, unsorted list of text lines with 0-based indexes. Callers pass
/// only indexes from 0 to Count() - 1; duplicates are allowed.
class LineList {
public:
    virtual ~LineList() = default;

    virtual std::int32_t Count() const = 0;
    /// Line i without its line break.
    virtual Text Get(std::int32_t i) const = 0;
    /// Replaces line i.
    virtual void Put(std::int32_t i, Text s) = 0;
    /// Appends a line at the end.
    virtual void Add(Text s) = 0;
    /// Removes line i; the gap closes.
    virtual void Delete(std::int32_t i) = 0;
    virtual void Exchange(std::int32_t i, std::int32_t j) = 0;
    virtual void Clear() = 0;
    /// Holds change notifications back until the matching EndUpdate.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

protected:
    // Only concrete lists copy; a copy through the interface would slice.
    LineList() = default;
    LineList(const LineList&) = default;
    LineList& operator=(const LineList&) = default;
};

} // namespace quillmark

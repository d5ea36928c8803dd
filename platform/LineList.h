#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/Text.h"

namespace quillmark {

/// What a list can tell of a line without reading it into a text: its first
/// unit above U+0020 (0 when it has none) and a bound on its length.
struct LineLead {
    char16_t first = 0;
    std::size_t unitsAtMost = 0;
};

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
    /// Line i into s, as Get gives it; a list may reuse the storage s holds.
    virtual void GetInto(std::int32_t i, Text& s) const { s = Get(i); }
    /// Appends s as Add does; a list may hand s storage of its own back in
    /// exchange, so a caller reading and adding line after line allocates
    /// nothing. s holds no particular text afterwards.
    virtual void AddRecycling(Text& s) { Add(std::move(s)); }
    /// Line i's lead, where the list can tell it more cheaply than by reading
    /// the line; nullopt where it cannot. The lists that hold their lines as
    /// texts give nullopt.
    virtual std::optional<LineLead> Lead(std::int32_t) const { return std::nullopt; }
    /// Appends line i of from, unchanged, as Add(from.Get(i)) does; a list
    /// that knows how from keeps its lines may copy the line without a text
    /// in between.
    virtual void AddLineOf(const LineList& from, std::int32_t i) { Add(from.Get(i)); }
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

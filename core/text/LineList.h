#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/text/Text.h"

namespace quillmark {

/// The lines a batch copies as they stand without reading them: those of at
/// most maxUnits units whose first unit above U+0020, if they have one, is
/// none of the ASCII units given as heads.
struct PassOverRule {
    constexpr PassOverRule(std::size_t units, TextView heads) : maxUnits(units)
    {
        for (const char16_t c : heads)
            if (c < 0x80) heads_[c / 64] |= std::uint64_t{1} << (c % 64);
    }

    /// Whether c is one of the heads.
    constexpr bool IsHead(char16_t c) const { return c < 0x80 && ((heads_[c / 64] >> (c % 64)) & 1u) != 0; }

    std::size_t maxUnits;

private:
    std::uint64_t heads_[2] = {};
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
    /// Appends lines i, i + 1 and on of from, up to end at most, for as long
    /// as rule passes over them, unchanged; gives the index of the first line
    /// not added. A list that knows how from keeps its lines may copy them
    /// without reading them into texts; the others add none and give i.
    virtual std::int32_t AddLinesPassedOver(const LineList& from, std::int32_t i, std::int32_t end,
                                            const PassOverRule& rule)
    {
        (void)from;
        (void)end;
        (void)rule;
        return i;
    }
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

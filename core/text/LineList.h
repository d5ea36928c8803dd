#pragma once

// Line lists, split by what a batch does with them: it reads its input
// (LineSource) and writes its output (LineSink). A LineList is both, and can
// be edited in place as well; the scratch lists of the text utilities and the
// editors' lines are such lists. The command line reads from bytes and writes
// to bytes, so its lists are a source alone and a sink alone.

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

    /// Whether the rule passes over line.
    constexpr bool PassesOver(TextView line) const
    {
        if (line.size() > maxUnits) return false;
        for (const char16_t c : line)
            if (!IsBlankUnit(c)) return !IsHead(c);
        return true;
    }

    std::size_t maxUnits;

private:
    std::uint64_t heads_[2] = {};
};

/// Lines to read, with 0-based indexes; callers pass only indexes from 0 to Count() - 1.
class LineSource {
public:
    virtual ~LineSource() = default;

    virtual std::int32_t Count() const = 0;
    /// Line i without its line break.
    virtual Text Get(std::int32_t i) const = 0;
    /// Line i into s, as Get gives it; a source may reuse the storage s holds.
    virtual void GetInto(std::int32_t i, Text& s) const { s = Get(i); }
    /// The end of the run of lines from i on, up to end at most, that rule
    /// passes over, where the source can tell from what it holds without
    /// building their texts; i where it cannot.
    virtual std::int32_t PassedOver(std::int32_t i, std::int32_t end, const PassOverRule& rule) const
    {
        (void)end;
        (void)rule;
        return i;
    }

protected:
    // Only concrete lists copy; a copy through the interface would slice.
    LineSource() = default;
    LineSource(const LineSource&) = default;
    LineSource& operator=(const LineSource&) = default;
};

/// Lines to write, in order, at the end.
class LineSink {
public:
    virtual ~LineSink() = default;

    /// Appends a line.
    virtual void Add(Text s) = 0;
    /// Appends s as Add does; a sink may hand s storage of its own back in
    /// exchange, so a caller reading and adding line after line allocates
    /// nothing. s holds no particular text afterwards.
    virtual void AddRecycling(Text& s) { Add(std::move(s)); }
    /// Appends lines first to end - 1 of input as they stand. A sink that
    /// keeps lines the way that input does may copy them without texts (the
    /// command line copies their bytes); this one reads each.
    virtual void AddUnchanged(const LineSource& input, std::int32_t first, std::int32_t end)
    {
        Text line;
        for (std::int32_t i = first; i < end; ++i) {
            input.GetInto(i, line);
            AddRecycling(line);
        }
    }
    virtual void Clear() = 0;
    /// Holds change notifications back until the matching EndUpdate.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

protected:
    LineSink() = default;
    LineSink(const LineSink&) = default;
    LineSink& operator=(const LineSink&) = default;
};

/// An ordered, unsorted list of text lines that can be read, written and
/// edited in place; duplicates are allowed.
class LineList : public LineSource, public LineSink {
public:
    /// Replaces line i.
    virtual void Put(std::int32_t i, Text s) = 0;
    /// Removes line i; the gap closes.
    virtual void Delete(std::int32_t i) = 0;
    virtual void Exchange(std::int32_t i, std::int32_t j) = 0;

protected:
    LineList() = default;
    LineList(const LineList&) = default;
    LineList& operator=(const LineList&) = default;
};

} // namespace quillmark

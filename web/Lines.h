#pragma once

// The page's line lists. The page hands the module its input editor's text
// whole, as UTF-16 code units, and takes the output editor's text back whole:
// TextLines reads the lines out of the one text in place, and JoinedLines
// writes them into one text, so that a batch costs one copy each way and no
// allocation per line.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text/LineList.h"
#include "core/text/Text.h"

namespace quillmark::web {

/// The lines of a text as an editor counts them: lines end at CRLF, LF or a
/// lone CR and nowhere else, a final line break adds no empty line, and an
/// empty text has no lines. Every other unit, lone surrogates included, is
/// part of a line.
class TextLines : public LineSource {
public:
    /// The text must outlive the list.
    explicit TextLines(TextView text);

    /// RangeError when the lines are too many for a 32-bit count.
    std::int32_t Count() const override;
    Text Get(std::int32_t i) const override { return Text(Line(i)); }
    void GetInto(std::int32_t i, Text& s) const override { s.assign(Line(i)); }
    std::int32_t PassedOver(std::int32_t i, std::int32_t end, const PassOverRule& rule) const override;

    /// Line i without its break, as a view into the text; RangeError for a bad index.
    TextView Line(std::int32_t i) const;

private:
    // Where a line begins and ends, its break left out.
    struct Span {
        std::size_t start;
        std::size_t end;
    };

    TextView text_;
    std::vector<Span> lines_;
};

/// An output kept as one text in which every line is followed by a LF, as an
/// editor holds the lines a batch has added: "a\nb\n" for a and b.
class JoinedLines : public LineSink {
public:
    void Add(Text s) override { Append(s); }
    /// Appends s; s keeps its text and its storage for the caller's next line.
    void AddRecycling(Text& s) override { Append(s); }
    /// Copies lines of a TextLines straight from its text.
    void AddUnchanged(const LineSource& input, std::int32_t first, std::int32_t end) override;
    void Clear() override;

    /// Lets AddUnchanged take the lines of input from its text; input must
    /// outlive the list, or the next CopyFrom.
    void CopyFrom(const TextLines& input) { source_ = &input; }
    /// The whole text: each line followed by a LF.
    TextView Joined() const { return text_; }
    /// The number of lines added.
    std::size_t Size() const { return lines_; }

private:
    void Append(TextView s);

    Text text_;
    std::size_t lines_ = 0;
    const TextLines* source_ = nullptr;
};

} // namespace quillmark::web

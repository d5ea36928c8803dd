#pragma once

// The page's line lists. The page hands the module its input editor's text
// whole, as UTF-16 code units: TextLines reads the lines out of it in place.
// The batch writes one line for each input line, and most are copied as they
// stand: ChangedLines keeps only the others, so that the page takes back the
// lines it does not have, and builds the output from its own strings for the
// rest.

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

/// The batch's output as the page takes it: one line for each line of the
/// input, most of them the input's line unchanged, so only the lines that
/// differ from the input's line at their place are kept, in one text in which
/// each is followed by a LF, with their indexes. Every other line is the
/// input's, which the page holds already.
class ChangedLines : public LineSink {
public:
    /// input must outlive the list.
    explicit ChangedLines(const TextLines& input) : input_(input) {}

    void Add(Text s) override { Append(s); }
    /// Appends s; s keeps its text and its storage for the caller's next line.
    void AddRecycling(Text& s) override { Append(s); }
    /// Lines of the input at their own places cost a count; others are added one by one.
    void AddUnchanged(const LineSource& input, std::int32_t first, std::int32_t end) override;
    void Clear() override;

    /// The number of lines added.
    std::int32_t Count() const { return count_; }
    /// The indexes of the changed lines, in order.
    const std::vector<std::int32_t>& Changed() const { return changed_; }
    /// The changed lines, each followed by a LF.
    TextView ChangedText() const { return text_; }

private:
    void Append(TextView s);

    const TextLines& input_;
    std::int32_t count_ = 0;
    std::vector<std::int32_t> changed_;
    Text text_;
};

} // namespace quillmark::web

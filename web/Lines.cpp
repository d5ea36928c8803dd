#include "web/Lines.h"

#include <limits>

#include "core/text/Checked.h"
#include "core/text/Errors.h"

namespace quillmark::web {

TextLines::TextLines(TextView text) : text_(text)
{
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = text[i];
        if (u != u'\n' && u != u'\r') continue;
        lines_.push_back({start, i});
        if (u == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines_.push_back({start, n});
}

std::int32_t TextLines::Count() const
{
    if (lines_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw RangeError();
    return static_cast<std::int32_t>(lines_.size());
}

TextView TextLines::Line(std::int32_t i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) throw RangeError();
    const Span span = lines_[static_cast<std::size_t>(i)];
    return text_.substr(span.start, span.end - span.start);
}

std::int32_t TextLines::PassedOver(std::int32_t i, std::int32_t end, const PassOverRule& rule) const
{
    while (i < end && rule.PassesOver(Line(i))) ++i;
    return i;
}

void ChangedLines::Append(TextView s)
{
    const std::int32_t at = count_;
    count_ = AddInt(count_, 1);
    if (at < input_.Count() && input_.Line(at) == s) return;
    changed_.push_back(at);
    text_.append(s);
    text_.push_back(u'\n');
}

void ChangedLines::AddUnchanged(const LineSource& input, std::int32_t first, std::int32_t end)
{
    if (&input != &input_ || first != count_) {
        LineSink::AddUnchanged(input, first, end);
        return;
    }
    count_ = end;
}

void ChangedLines::Clear()
{
    count_ = 0;
    changed_.clear();
    text_.clear();
}

} // namespace quillmark::web

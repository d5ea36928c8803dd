#pragma once

#include <algorithm>
#include <cstddef>

#include "core/simd/Kernels.h"
#include "core/text/Text.h"

namespace quillmark::translate {

// Writes a line into a text through a cursor. Room is made once for each
// piece whose size is known, so the units themselves are written unchecked.
class Builder {
public:
    explicit Builder(Text& text) : text_(text)
    {
        // Writing goes into the storage the text already has.
        text_.resize(text_.capacity());
        at_ = text_.data();
        end_ = at_ + text_.size();
    }

    void Room(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - at_) < n) Grow(n);
    }

    // The Puts need the room made first.
    void Put(char16_t c) { *at_++ = c; }
    void Put(TextView s)
    {
        Text::traits_type::copy(at_, s.data(), s.size());
        at_ += s.size();
    }

    // Puts the lower-case form of s.
    void PutLower(TextView s)
    {
        simd::LowerInto(s.data(), s.size(), at_);
        at_ += s.size();
    }

    // Puts s without any dropped unit.
    void PutWithout(TextView s, char16_t dropped)
    {
        Room(s.size());
        for (std::size_t start = 0;;) {
            const std::size_t p = FindUnit(s, dropped, start);
            Put(s.substr(start, p == TextView::npos ? TextView::npos : p - start));
            if (p == TextView::npos) return;
            start = p + 1;
        }
    }

    // Cuts the text to what was written.
    void Finish() { text_.resize(static_cast<std::size_t>(at_ - text_.data())); }

private:
    void Grow(std::size_t n)
    {
        const auto used = static_cast<std::size_t>(at_ - text_.data());
        text_.resize(std::max(2 * text_.size(), used + n));
        at_ = text_.data() + used;
        end_ = text_.data() + text_.size();
    }

    Text& text_;
    char16_t* at_;
    char16_t* end_;
};

} // namespace quillmark::translate

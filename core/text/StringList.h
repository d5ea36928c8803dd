#pragma once

#include <initializer_list>
#include <vector>

#include "core/text/LineList.h"

namespace quillmark {

/// The free-standing line list: a plain vector of lines.
class StringList : public LineList {
public:
    StringList() = default;
    StringList(std::initializer_list<Text> lines) : lines_(lines) {}
    explicit StringList(std::vector<Text> lines) : lines_(std::move(lines)) {}

    std::int32_t Count() const override;
    Text Get(std::int32_t i) const override { return lines_[Index(i)]; }
    void GetInto(std::int32_t i, Text& s) const override { s.assign(lines_[Index(i)]); }
    void Put(std::int32_t i, Text s) override { lines_[Index(i)] = std::move(s); }
    void Add(Text s) override { lines_.push_back(std::move(s)); }
    void Delete(std::int32_t i) override;
    void Exchange(std::int32_t i, std::int32_t j) override;
    void Clear() override { lines_.clear(); }

    /// The lines themselves, for callers that read the whole list at once.
    const std::vector<Text>& Lines() const { return lines_; }
    std::vector<Text>& Lines() { return lines_; }
    void Reserve(std::size_t n) { lines_.reserve(n); }

private:
    std::size_t Index(std::int32_t i) const;

    std::vector<Text> lines_;
};

} // namespace quillmark

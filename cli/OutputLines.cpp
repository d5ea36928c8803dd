#include "cli/OutputLines.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "codec/Codec.h"
#include "platform/Errors.h"

namespace quillmark::cli {

namespace {

// Large enough that the writes cost little, small enough to stay in the cache.
constexpr std::size_t kBlockSize = 64 * 1024;

[[noreturn]] void Gone()
{
    throw std::logic_error("output lines before the last are already written");
}

} // namespace

OutputLines::OutputLines(Sink sink, std::string_view lineBreak) : sink_(std::move(sink)), lineBreak_(lineBreak)
{
    block_.reserve(kBlockSize + kBlockSize / 2);
}

void OutputLines::CheckLast(std::int32_t i) const
{
    if (i < 0 || i >= count_) throw RangeError();
    if (i != count_ - 1 || encoded_ == count_) Gone();
}

Text OutputLines::Get(std::int32_t i) const
{
    CheckLast(i);
    return last_;
}

void OutputLines::Put(std::int32_t i, Text s)
{
    CheckLast(i);
    last_ = std::move(s);
}

void OutputLines::EncodeLast()
{
    AppendUtf8(last_, block_);
    block_ += lineBreak_;
    ++encoded_;
    if (block_.size() >= kBlockSize) {
        sent_ = true;
        sink_(block_);
        block_.clear();
    }
}

void OutputLines::Add(Text s)
{
    if (count_ == std::numeric_limits<std::int32_t>::max()) throw RangeError();
    if (encoded_ < count_) EncodeLast();
    last_ = std::move(s);
    ++count_;
}

void OutputLines::Delete(std::int32_t)
{
    Gone();
}

void OutputLines::Exchange(std::int32_t, std::int32_t)
{
    Gone();
}

void OutputLines::Clear()
{
    if (sent_) Gone();
    block_.clear();
    last_.clear();
    count_ = 0;
    encoded_ = 0;
}

void OutputLines::Flush()
{
    if (encoded_ < count_) EncodeLast();
    if (block_.empty()) return;
    sent_ = true;
    sink_(block_);
    block_.clear();
}

} // namespace quillmark::cli

#include "cli/OutputLines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/codec/Codec.h"
#include "core/text/Errors.h"

namespace quillmark::cli {

namespace {

// Large enough that the writes cost little, small enough to stay in the cache
// and to take few fresh pages, each of which costs a fault.
constexpr std::size_t kBlockSize = std::size_t{32} * 1024;
// What the block holds before it is sent: its size and room for a line more.
constexpr std::size_t kBlockRoom = kBlockSize + kBlockSize / 2;

} // namespace

OutputLines::OutputLines(Sink sink, std::string_view lineBreak, const InputLines* input)
    : sink_(std::move(sink)), lineBreak_(lineBreak), input_(input)
{
    block_.resize(kBlockRoom);
}

void OutputLines::EncodeLast()
{
    // The block keeps its size, so that a line is written straight into it
    // with no resize. A line that may not fit in the room left grows the
    // block only by what its UTF-8 takes, not by the worst case.
    if (block_.size() - used_ >= MaxUtf8Size(last_.size()) + lineBreak_.size()) {
        char* o = WriteUtf8(last_, block_.data() + used_);
        for (const char c : lineBreak_) *o++ = c;
        used_ = static_cast<std::size_t>(o - block_.data());
    } else {
        block_.resize(used_);
        AppendUtf8(last_, block_);
        block_ += lineBreak_;
        used_ = block_.size();
        block_.resize(std::max(used_, kBlockRoom));
    }
    ++encoded_;
    if (used_ >= kBlockSize) Send();
}

void OutputLines::Send()
{
    sent_ = true;
    sink_(std::string_view(block_.data(), used_));
    used_ = 0;
}

void OutputLines::Add(Text s)
{
    AddRecycling(s);
}

void OutputLines::AddRecycling(Text& s)
{
    if (count_ == std::numeric_limits<std::int32_t>::max()) throw RangeError();
    if (encoded_ < count_) EncodeLast();
    last_.swap(s);
    ++count_;
}

void OutputLines::AddUnchanged(const LineSource& input, std::int32_t first, std::int32_t end)
{
    if (first >= end) return;
    if (&input != input_ || end - first > std::numeric_limits<std::int32_t>::max() - count_) {
        LineSink::AddUnchanged(input, first, end);
        return;
    }
    if (encoded_ < count_) EncodeLast();
    if (!input_->ForRunBytes(first, end, [this](std::string_view bytes) { PutBytes(bytes); })) {
        LineSink::AddUnchanged(input, first, end);
        return;
    }
    count_ += end - first;
    encoded_ = count_;
}

void OutputLines::PutBytes(std::string_view bytes)
{
    // A line as long as a block goes to the sink on its own, uncopied.
    if (bytes.size() >= kBlockSize) {
        if (used_ > 0) Send();
        sent_ = true;
        sink_(bytes);
        bytes = {};
    }
    const std::size_t n = bytes.size() + lineBreak_.size();
    if (block_.size() - used_ < n) block_.resize(used_ + n);
    char* o = block_.data() + used_;
    if (!bytes.empty()) std::memcpy(o, bytes.data(), bytes.size());
    o += bytes.size();
    for (const char c : lineBreak_) *o++ = c;
    used_ += n;
    if (used_ >= kBlockSize) Send();
}

void OutputLines::Clear()
{
    if (sent_) throw std::logic_error("the output already went out");
    used_ = 0;
    last_.clear();
    count_ = 0;
    encoded_ = 0;
}

void OutputLines::Flush()
{
    if (encoded_ < count_) EncodeLast();
    if (used_ > 0) Send();
}

} // namespace quillmark::cli

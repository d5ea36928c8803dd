#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/InputLines.h"
#include "core/text/LineList.h"

namespace quillmark::cli {

/// The batch's output, passed on as it is made: every line but the last is
/// encoded in UTF-8, followed by the line break, and handed to the sink in
/// large blocks, so that the output costs one block of memory however long it
/// is. Made over the batch's input, it copies the lines that go out unchanged
/// as the input's bytes where it can.
class OutputLines : public LineSink {
public:
    /// Takes the next block of bytes; throws to stop the batch.
    using Sink = std::function<void(std::string_view)>;

    /// input, when given, must outlive the list.
    OutputLines(Sink sink, std::string_view lineBreak, const InputLines* input = nullptr);

    /// The lines added so far.
    std::int32_t Count() const { return count_; }
    void Add(Text s) override;
    /// Hands back the storage of a line already encoded.
    void AddRecycling(Text& s) override;
    /// Lines of the input the list was made over go as their bytes where
    /// that input kept them (the run it last passed over); others are read.
    void AddUnchanged(const LineSource& input, std::int32_t first, std::int32_t end) override;
    /// Starts over. Only before any block has gone to the sink: what is
    /// sent cannot be taken back (std::logic_error then).
    void Clear() override;

    /// Hands every line still held, the last one included, to the sink.
    void Flush();

private:
    void EncodeLast();
    /// Puts bytes that are a line's UTF-8, and the line break, after the block's lines.
    void PutBytes(std::string_view bytes);
    /// Hands the bytes in the block to the sink.
    void Send();

    Sink sink_;
    std::string lineBreak_;
    std::string block_;
    // The bytes of block_ in use; the rest is room for the next lines.
    std::size_t used_ = 0;
    Text last_;
    std::int32_t count_ = 0;
    // Lines before this one are encoded: count_ - 1 while the last line is
    // held, count_ once Flush has encoded it too.
    std::int32_t encoded_ = 0;
    bool sent_ = false;
    const InputLines* input_;
};

} // namespace quillmark::cli

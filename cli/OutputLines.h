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
/// is. Only the last line can be read back or replaced, which is more than the
/// batch does with its output, and not one copied from input lines as bytes;
/// the other operations throw std::logic_error once a line has gone to the
/// sink.
class OutputLines : public LineList {
public:
    /// Takes the next block of bytes; throws to stop the batch.
    using Sink = std::function<void(std::string_view)>;

    OutputLines(Sink sink, std::string_view lineBreak);

    std::int32_t Count() const override { return count_; }
    Text Get(std::int32_t i) const override;
    void Put(std::int32_t i, Text s) override;
    void Add(Text s) override;
    /// Hands back the storage of a line already encoded.
    void AddRecycling(Text& s) override;
    /// Lets AddLinesPassedOver copy the lines of input as their bytes; input
    /// must outlive the list.
    void CopyBytesFrom(const InputLines& input) { bytesSource_ = &input; }
    /// Copies the lines of the input named to CopyBytesFrom whose bytes are
    /// their UTF-8 to the block as they stand, while rule passes over them.
    std::int32_t AddLinesPassedOver(const LineList& from, std::int32_t i, std::int32_t end,
                                    const PassOverRule& rule) override;
    void Delete(std::int32_t i) override;
    void Exchange(std::int32_t i, std::int32_t j) override;
    void Clear() override;

    /// Hands every line still held, the last one included, to the sink.
    void Flush();

private:
    /// Checks that i is the last line and that it is still held.
    void CheckLast(std::int32_t i) const;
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
    const InputLines* bytesSource_ = nullptr;
};

} // namespace quillmark::cli

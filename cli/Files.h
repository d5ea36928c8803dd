#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark::cli {

/// The bytes of an input: a regular file of a megabyte or more is read into
/// memory of huge pages where the system has them, a smaller one is mapped
/// into memory, and anything else (a pipe, standard input) is read whole.
class InputBytes {
public:
    InputBytes() = default;
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;
    ~InputBytes();

    /// Opens path, or standard input for "-"; false with the system's reason.
    bool Open(const std::string& path, std::string& reason);
    std::string_view View() const { return {data_, size_}; }

private:
    /// Reads size bytes of fd into a region of huge pages; false, with
    /// nothing read, when there is no such region to be had.
    bool ReadIntoHugePages(int fd, std::size_t size, int& error);

    std::string buffer_;
    void* region_ = nullptr;
    std::size_t regionSize_ = 0;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};

/// Where the output goes: standard output, or a temporary file beside a named
/// file that Commit renames over it, so that the named file holds either its
/// old content or the whole new one. Without a Commit the temporary file is
/// removed and the named file stays as it was. A named file that is a symbolic
/// link stays one: the file it leads to is replaced. A device or a named pipe
/// is written to directly.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    /// Standard output.
    void OpenStandardOutput();
    /// A temporary file beside path; false with the system's reason. The new
    /// file will have the permissions path has, or else those of a new file.
    bool Open(const std::string& path, std::string& reason);
    /// The name for messages: the path, or "standard output".
    const std::string& Name() const { return name_; }

    bool Write(std::string_view bytes, std::string& reason);
    /// Makes the output final: for a named file, syncs it and renames it over path.
    bool Commit(std::string& reason);

private:
    void Discard();

    int fd_ = -1;
    std::string name_;
    std::string target_;
    std::string temp_;
};

} // namespace quillmark::cli

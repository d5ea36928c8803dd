#include "core/text/StringList.h"

#include <limits>
#include <utility>

#include "core/text/Errors.h"

namespace quillmark {

std::int32_t StringList::Count() const
{
    if (lines_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw RangeError();
    return static_cast<std::int32_t>(lines_.size());
}

std::size_t StringList::Index(std::int32_t i) const
{
    // A bad index is a caller's fault; fail as the platform's list does rather than corrupt memory.
    if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) throw RangeError();
    return static_cast<std::size_t>(i);
}

void StringList::Delete(std::int32_t i)
{
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(Index(i)));
}

void StringList::Exchange(std::int32_t i, std::int32_t j)
{
    std::swap(lines_[Index(i)], lines_[Index(j)]);
}

} // namespace quillmark

#pragma once

#include <QString>
#include <QStringView>

#include "core/text/Text.h"

namespace quillmark {

// Both sides are UTF-16, so these are plain copies of the code units: nothing is
// normalised, an unpaired surrogate survives the round trip, and a leading U+FEFF
// stays a character (QString::fromUtf16 would take it for a byte-order mark).

inline Text ToText(QStringView s)
{
    return Text(s.utf16(), static_cast<std::size_t>(s.size()));
}

inline QString ToQString(TextView s)
{
    return QStringView(s.data(), static_cast<qsizetype>(s.size())).toString();
}

} // namespace quillmark

/*
 * Declares the reference translation at three levels: parameter group, header line and whole list.
 */
#pragma once

#include "core/translate/Translate.h"

namespace quillmark::reference {

void ParseParameterGroup(TextView text, TPar& par);
void TranslateHeader(TextView line, LineList& output);
void TranslateLines(const LineList& input, LineList& output);

} // namespace quillmark::reference

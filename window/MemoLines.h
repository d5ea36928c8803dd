#pragma once

#include <vector>

#include <QString>
#include <QStringView>

#include "core/text/LineList.h"
#include "core/text/StringList.h"

class QPlainTextEdit;

namespace quillmark {

/// The line list of an editor. Lines are separated by line breaks and a last
/// line that is empty is not counted, so a text ending in a line break has no
/// empty last entry. Add appends a line with a break of its own when the text is
/// empty or ends in a break, and a break then the line otherwise.
///
/// Between BeginUpdate and EndUpdate the list works on a copy of the lines taken
/// once, and the editor is rewritten once when the last EndUpdate comes, if
/// anything changed: a batch of many lines costs one read and one write. A line
/// put or added with a line break inside splits only when the editor is written.
class MemoLines : public LineList {
public:
    explicit MemoLines(QPlainTextEdit& memo) : memo_(memo) {}

    std::int32_t Count() const override;
    /// Line i whole, without its line break, code unit for code unit.
    Text Get(std::int32_t i) const override;
    /// Replaces line i, keeping its line break.
    void Put(std::int32_t i, Text s) override;
    void Add(Text s) override;
    void Delete(std::int32_t i) override;
    void Exchange(std::int32_t i, std::int32_t j) override;
    void Clear() override;
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    bool Updating() const { return updates_ > 0; }
    void Load();
    void Own();
    void Store();
    void EndLikeTheEditor();

    QPlainTextEdit& memo_;
    int updates_ = 0;
    // The copy while updating: the text as read, with a view of each line in
    // it, until the first change gives the lines strings of their own (a list
    // that is only read never needs them). endsWithBreak_ tells whether the
    // text ends in a line break, which decides how Add joins the next line.
    QString text_;
    std::vector<QStringView> views_;
    StringList lines_;
    bool own_ = false;
    bool endsWithBreak_ = true;
    bool changed_ = false;
};

/// Holds a line list's updates back for the life of a scope, so that the editor
/// is written once even when an error leaves the scope early.
class LinesUpdate {
public:
    explicit LinesUpdate(LineList& lines) : lines_(lines) { lines_.BeginUpdate(); }
    ~LinesUpdate() { lines_.EndUpdate(); }
    LinesUpdate(const LinesUpdate&) = delete;
    LinesUpdate& operator=(const LinesUpdate&) = delete;

private:
    LineList& lines_;
};

} // namespace quillmark

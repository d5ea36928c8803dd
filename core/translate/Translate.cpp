// The classic translator: one Pascal line at a time, by substring search.
//
// Read it in this order:
//   TranslateLines   the batch: which lines are routine headers, the "//"
//                    comment carried across, "{...}" sections cut out;
//   Prototype        one header: routine word, name, parameter section,
//                    result type, written straight into the output line;
//   ReadGroup        one parameter group, every form (GroupReader.cpp);
//   MapType          the type table.
// Each fast path is one named call, with the plain step it replaces beside it:
//   PassedOver / AddUnchanged (the line lists)   for reading and copying a line that cannot be a header;
//   ReadPlainGroup (PlainGroup.cpp)              for ReadGroup, on the usual forms;
//   StartsWithLower, MapTypeView (FoldedMatch.h) for lower-casing and comparing;
//   simd:: kernels (core/simd/)                  for unit-by-unit loops.
// The 8- and 16-bit limits are checked where the plain step would check them.
// Tested by: tests/translate (tables, and DifferentialTest against the plain
// transcription in tests/reference), tests/translate/FastPathTest.cpp (each
// fast path against its plain step), tests/simd, and fuzz/FuzzTranslate.cpp.

#include "core/translate/Translate.h"

#include <algorithm>
#include <cstdint>

#include "core/TarnStrings/TarnStrings.h"
#include "core/text/Checked.h"
#include "core/translate/FoldedMatch.h"
#include "core/translate/GroupReader.h"
#include "core/translate/LineBuilder.h"
#include "core/translate/PlainGroup.h"

namespace quillmark {

using namespace std::string_view_literals;
using namespace translate;

namespace {

constexpr TextView kProcedure = u"procedure"sv;
constexpr TextView kFunction = u"function"sv;
static_assert(kProcedure.size() >= 4 && kFunction.size() >= 4, "StartsWithLower takes four units at a time");

// A line of 255 units or fewer holds no "//" past the 8-bit limit, so one
// that cannot begin a header goes over unchanged without any search. Cutting
// brace sections keeps what stands before the first one, so a header's first
// unit above U+0020 begins a section or a routine word, in either case.
constexpr PassOverRule kNoHeader{0xFF, u"{pPfF"sv};
static_assert(kProcedure[0] == u'p' && kFunction[0] == u'f');

// One parameter of the prototype, named name, with its group's C type and
// marks, after ", " unless it is the first. The names and an unmapped type
// are written in lower case.
void PutParameter(Builder& out, bool first, const GroupFields& group, TextView type, bool typeMapped, TextView name)
{
    out.Room(2 + 6 + type.size() + 2 + name.size());
    if (!first) out.Put(u", "sv);
    if (group.isConst) out.Put(u"const "sv);
    if (group.lowered || typeMapped) {
        out.Put(type);
    } else {
        out.PutLower(type);
    }
    out.Put(u' ');
    if (group.starred) out.Put(u'*');
    if (group.lowered) {
        out.Put(name);
    } else {
        out.PutLower(name);
    }
}

// Calls each(piece) for the pieces of text between separators, as SplitToList
// would list them: none for the empty text, count + 1 for count separators.
template <typename Each> void ForEachPiece(TextView text, char16_t separator, Each each)
{
    if (text.empty()) return;
    for (std::size_t start = 0;;) {
        const std::size_t p = FindUnit(text, separator, start);
        each(text.substr(start, p == TextView::npos ? TextView::npos : p - start));
        if (p == TextView::npos) return;
        start = p + 1;
    }
}

// RangeError when text has more than 256 pieces; a text of 255 units or
// fewer cannot, and is not scanned.
void CheckPieceCount(TextView text, char16_t separator)
{
    if (text.size() <= 0xFF) return;
    std::int64_t separators = 0;
    for (std::size_t p = FindUnit(text, separator); p != TextView::npos; p = FindUnit(text, separator, p + 1))
        ++separators;
    StoreByte(separators);
}

} // namespace

Text MapType(TextView t)
{
    return Text(MapTypeView(t));
}

void ParseParameterGroup(TextView text, TPar& par)
{
    Group group;
    ReadGroup(text, group);
    par.Name.assign(group.Name());
    par.TypeName.assign(group.TypeName());
    par.IsVar = group.isVar;
    par.IsConst = group.isConst;
    par.IsPointer = group.isPointer;
    par.IsArray = group.isArray;
    par.IsString = group.isString;
    par.Dims = std::move(group.dims);
}

namespace {

// The working texts of a header, kept from header to header so that a batch
// reuses their storage.
struct Scratch {
    Group group;
    Text cut;
    Text result;
};

// Writes the prototype of one header into out.
void Prototype(TextView line, Scratch& scratch, Builder& out)
{
    TextView s = TrimView(line);
    const bool isFunction = StartsWithLower(s, kFunction);
    s.remove_prefix(std::min(s.size(), isFunction ? kFunction.size() : kProcedure.size()));
    s = TrimView(s);

    const std::uint8_t open = StoreByte(Pos(u"("sv, s));
    const std::size_t close = open > 0 ? FindUnit(s, u')', open) : TextView::npos;
    const TextView inner = close == TextView::npos ? TextView() : s.substr(open, close - open);

    // The header without its first parenthesised section: what stands before
    // the section and what follows it. They are joined into one text only
    // where a piece of the header spans the two.
    TextView before = s;
    TextView after;
    if (close != TextView::npos) {
        before = s.substr(0, open - 1u);
        after = s.substr(close + 1);
    }
    auto joined = [&]() -> TextView {
        if (after.empty()) return before;
        Text& cut = scratch.cut;
        cut.assign(before).append(after);
        return cut;
    };

    // The parameters go straight into the line as they are read; an error
    // leaves it unused.
    std::int32_t colon = 0;
    if (isFunction) {
        TextView name;
        TextView result;
        // The usual function: its colon after the section, with nothing but
        // blanks between the two.
        const std::size_t colonAfter =
            FindUnit(before, u':') == TextView::npos ? FindUnit(after, u':') : TextView::npos;
        if (colonAfter != TextView::npos && TrimView(after.substr(0, colonAfter)).empty()) {
            colon = AddInt(Length(before), Length(after.substr(0, colonAfter + 1)));
            name = TrimView(before);
            result = TrimView(after.substr(colonAfter + 1));
        } else {
            const TextView rest = joined();
            colon = Pos(u":"sv, rest);
            if (colon > 0) {
                name = TrimView(rest.substr(0, static_cast<std::size_t>(colon) - 1));
                result = TrimView(rest.substr(static_cast<std::size_t>(colon)));
            }
        }
        if (colon > 0) {
            if (FindUnit(result, u';') != TextView::npos) {
                Text& kept = scratch.result;
                Builder without(kept);
                without.PutWithout(result, u';');
                without.Finish();
                result = kept;
            }
        }
        const TextView type = MapTypeView(result);
        out.Room(type.size() + 1 + name.size() + 1);
        out.Put(type);
        out.Put(u' ');
        out.Put(name);
    } else {
        // The two pieces trimmed as one text would be.
        TextView first = TrimLeftView(before);
        TextView second = first.empty() ? TrimLeftView(after) : after;
        second = TrimRightView(second);
        if (second.empty()) first = TrimRightView(first);
        out.Room(5);
        out.Put(u"void "sv);
        out.PutWithout(first, u';');
        out.PutWithout(second, u';');
    }
    out.Room(1);
    out.Put(u'(');

    std::uint8_t count = 0;
    Group& group = scratch.group;
    // The group index and the name index are 8 bits wide: checked before the
    // pieces are read, where a text is long enough to hold more than 256.
    CheckPieceCount(inner, u';');
    ForEachPiece(inner, u';', [&](TextView text) {
        const TextView trimmed = TrimView(text);
        GroupFields fields;
        if (!ReadPlainGroup(trimmed, fields)) {
            ReadGroup(trimmed, group);
            fields = GroupFields{group.Name(), group.TypeName(), group.isConst, group.Starred(), true};
        }
        // Every name of a group has the group's type.
        const TextView type = MapTypeView(fields.type);
        const bool typeMapped = type.data() != fields.type.data();
        auto put = [&](TextView name) {
            IncByte(count);
            PutParameter(out, count == 1, fields, type, typeMapped, name);
        };
        // The names are trimmed, so a single one is put as it stands; an
        // empty one too, though it is no piece.
        if (fields.names.empty()) return put(fields.names);
        CheckPieceCount(fields.names, u',');
        ForEachPiece(fields.names, u',', [&](TextView name) { put(TrimView(name)); });
    });
    StoreByte(colon); // the colon's position is kept in 8 bits too, checked once the parameters are read

    out.Room(6);
    if (count == 0) out.Put(u"void"sv);
    out.Put(u");"sv);
}

} // namespace

void TranslateHeader(TextView line, LineSink& output)
{
    Scratch scratch;
    Text text;
    Builder out(text);
    Prototype(line, scratch, out);
    out.Finish();
    output.Add(std::move(text));
}

void TranslateLines(const LineSource& input, LineSink& output)
{
    output.Clear();
    const std::int32_t n = input.Count();
    if (n == 0) return;
    const std::uint16_t last = StoreWord(SubInt(n, 1));
    // Each line is read into the same text and added from it, and each
    // prototype built in the same text, so a sink that recycles storage
    // makes the batch allocate nothing line by line.
    Text line;
    Text strippedCopy;
    Text proto;
    Scratch scratch;
    const auto end = static_cast<std::int32_t>(last) + 1;
    for (std::int32_t i = 0; i < end; ++i) {
        // Most lines go out as they stand; where the input can tell so
        // without reading them, a run of them goes at once.
        const std::int32_t run = input.PassedOver(i, end, kNoHeader);
        if (run > i) {
            output.AddUnchanged(input, i, run);
            i = run;
            if (i == end) break;
        }
        input.GetInto(i, line);
        if (kNoHeader.PassesOver(line)) {
            output.AddRecycling(line);
            continue;
        }
        TextView work = TrimView(line);
        // The first "//", and whether a "{" stands before it, in one scan.
        auto isSlashes = [&work](std::size_t at) {
            return work[at] == u'/' && at + 1 < work.size() && work[at + 1] == u'/';
        };
        bool brace = false;
        std::size_t slashes = FindEitherUnit(work, u'/', u'{');
        while (slashes != TextView::npos && !isSlashes(slashes)) {
            if (work[slashes] == u'{') {
                brace = true;
                // Past a brace only the "//" is looked for.
                slashes = FindUnit(work, u'/', slashes + 1);
                while (slashes != TextView::npos && !isSlashes(slashes)) slashes = FindUnit(work, u'/', slashes + 1);
                break;
            }
            slashes = FindEitherUnit(work, u'/', u'{', slashes + 1);
        }
        const std::uint8_t p = StoreByte(slashes == TextView::npos ? 0 : static_cast<std::int64_t>(slashes) + 1);
        TextView comment;
        if (p > 0) {
            // The comment goes whole to the prototype; only what stands before it is translated.
            comment = work.substr(p - 1u);
            work = TrimView(work.substr(0, p - 1u));
        }
        // Most lines hold no brace; they need no stripped copy.
        TextView stripped = work;
        if (brace) {
            RemoveBetween(work, u"{"sv, u"}"sv, true, strippedCopy);
            stripped = strippedCopy;
        }
        if (StartsWithLower(stripped, kProcedure) || StartsWithLower(stripped, kFunction)) {
            // The prototype goes out with its comment in one line, as
            // appending it and then writing it back with the comment would.
            Builder out(proto);
            Prototype(stripped, scratch, out);
            out.Room(1 + comment.size());
            out.Put(u' ');
            out.Put(comment);
            out.Finish();
            output.AddRecycling(proto);
        } else {
            output.AddRecycling(line);
        }
    }
}

} // namespace quillmark

// One header for several targets. Each target's header is made alone, with
// its printed blocks kept (CHeader::blocks); as each run ends, its blocks of
// each kind are merged by their keys in the first target's order (Merger,
// BlockMerge), and a block of another target that the first lacks, or has
// out of that target's own order, follows the block that precedes it in its
// own header. So a C compiler of any one target reads, after the
// preprocessor, that target's header in its own order. The diagnostics are
// merged the same way as each run finds them (DiagnosticMerger), with the
// whole diagnostic as the key. Then the header is printed from the merge.

#include "core/cheader/MultiTarget.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "core/cheader/Decimal.h"

namespace quillmark::cheader {
namespace {

/// Whether two texts are the same, compared as bytes: the comparison a
/// merge makes of every block and diagnostic of every target, which a
/// character-by-character compare of UTF-16 text makes slow.
bool SameText(TextView a, TextView b)
{
    return a.size() == b.size() &&
           (a.empty() || a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

/// More targets than there are rows of distinct C tests.
constexpr std::size_t kMaxTargets = 8;

/// Copies of texts, one after another in large chunks that are never moved:
/// what the merge keeps of each run, held in few blocks of the heap rather
/// than in one of its own each, which the later runs would have to work around.
class TextStore {
public:
    TextView Keep(TextView text)
    {
        if (text.empty()) return {};
        if (room_ < text.size()) {
            room_ = std::max<std::size_t>(1 << 16, text.size());
            chunks_.emplace_back(new char16_t[room_]); // not cleared: each is written before it is read
            free_ = chunks_.back().get();
        }
        char16_t* const at = free_;
        std::copy(text.begin(), text.end(), at);
        free_ += text.size();
        room_ -= text.size();
        return {at, text.size()};
    }

private:
    std::vector<std::unique_ptr<char16_t[]>> chunks_;
    char16_t* free_ = nullptr; // where the last chunk's room begins
    std::size_t room_ = 0;
};

/// A block as the merge holds it: its texts in a TextStore.
struct Block {
    TextView key;
    TextView text;
};

/// A merged item (a HeaderBlock, a Diagnostic): each target's, null where
/// the target lacks it.
template <typename T> struct Entry {
    const T* key; // the first target's that has it
    std::array<const T*, kMaxTargets> of{};
};

/// Each target's items merged into one sequence that keeps every target's
/// order, items being one where same says so: the first target's items
/// (Begin(0), Add each), then each other target's in turn, matched as they
/// come. An item matches an entry only past the last one its target matched;
/// else (given twice, or out of the order so far) it is an entry of its own,
/// where it stands.
template <typename T, typename Same, typename Hash> class Merger {
public:
    Merger(Same same, Hash hash) : same_(same), hash_(hash) {}

    void Begin(std::size_t target)
    {
        End();
        t_ = target;
        last_ = 0;
    }
    /// Whether item matches an entry, which then has own (or, when own is
    /// null, its key) as the target's.
    bool Match(const T& item, const T* own)
    {
        std::size_t match = SIZE_MAX;
        // Mostly the next entry is the one, or one a little further: the
        // targets' headers differ little. Only past that is one looked up.
        for (std::size_t i = last_; i < entries_.size() && i < last_ + 8; ++i)
            if (same_(*entries_[i].key, item)) {
                match = i;
                break;
            }
        if (match == SIZE_MAX && last_ < entries_.size()) {
            if (byHash_.empty()) {
                byHash_.reserve(entries_.size());
                for (std::size_t i = 0; i < entries_.size(); ++i) byHash_.emplace_back(hash_(*entries_[i].key), i);
                std::sort(byHash_.begin(), byHash_.end());
            }
            const std::size_t h = hash_(item);
            for (auto i =
                     std::lower_bound(byHash_.begin(), byHash_.end(), std::pair<std::size_t, std::size_t>(h, last_));
                 i != byHash_.end() && i->first == h; ++i)
                if (same_(*entries_[i->second].key, item)) {
                    match = i->second;
                    break;
                }
        }
        if (match == SIZE_MAX) return false;
        // Marked where it stands: the entries move only for the items that matched none, at End.
        entries_[match].of[t_] = own ? own : entries_[match].key;
        last_ = match + 1;
        return true;
    }
    /// An item that matched no entry, or any of the first target's.
    void Add(const T* item)
    {
        Entry<T> e{item, {}};
        e.of[t_] = item;
        if (t_ == 0)
            entries_.push_back(e);
        else
            added_.emplace_back(last_, e); // before the entry past the last one matched
    }
    void Add(const T& item, const T* own)
    {
        if (t_ == 0 || !Match(item, own)) Add(own);
    }
    std::vector<Entry<T>> Take()
    {
        End();
        return std::move(entries_);
    }
    /// Each entry to f, the target's items merged: where f moves an item,
    /// it points the entry at the item where it now is.
    template <typename F> void Settle(F f)
    {
        End();
        for (Entry<T>& e : entries_) f(e);
    }

private:
    void End()
    {
        if (t_ == SIZE_MAX) return;
        if (!added_.empty()) {
            // The new entries, each before the entry it was found before, in one pass.
            std::vector<Entry<T>> merged;
            merged.reserve(entries_.size() + added_.size());
            std::size_t i = 0;
            for (const auto& [before, e] : added_) {
                for (; i < before; ++i) merged.push_back(entries_[i]);
                merged.push_back(e);
            }
            for (; i < entries_.size(); ++i) merged.push_back(entries_[i]);
            entries_ = std::move(merged);
            added_.clear();
        }
        byHash_.clear();
        t_ = SIZE_MAX;
    }

    Same same_;
    Hash hash_;
    std::vector<Entry<T>> entries_;
    std::vector<std::pair<std::size_t, Entry<T>>> added_;     // this target's new entries, by the entry they precede
    std::vector<std::pair<std::size_t, std::size_t>> byHash_; // each entry's hash and index, by hash
    std::size_t t_ = SIZE_MAX;                                // the target being added
    std::size_t last_ = 0;                                    // the entry past the last one the target matched
};

/// The test that holds on any of the targets (by index) in which; with
/// elsewhere, also where that macro is defined when the first target is one.
Text TestOf(const std::vector<const TargetFacts*>& facts, const std::vector<std::size_t>& which,
            TextView elsewhere = {})
{
    const bool orElsewhere = !elsewhere.empty() && which.front() == 0;
    if (which.size() == 1 && !orElsewhere) return Text(facts[which[0]]->cGuard);
    Text test;
    for (const std::size_t t : which) {
        if (!test.empty()) test += u" || ";
        test += u'(' + Text(facts[t]->cGuard) + u')';
    }
    if (orElsewhere) test += u" || defined(" + Text(elsewhere) + u')';
    return test;
}

TextView WithoutBlankLead(TextView text)
{
    TextView v = text;
    while (!v.empty() && v.front() == u'\n') v.remove_prefix(1);
    return v;
}

/// The test of each set of targets (by their bits) that has a variant,
/// made once: a header repeats the few there are at every variant.
class Tests {
public:
    Tests(const std::vector<const TargetFacts*>& facts, TextView elsewhere) : facts_(facts), elsewhere_(elsewhere) {}

    const Text& Of(std::uint8_t targets)
    {
        Text& test = made_[targets];
        if (test.empty()) {
            std::vector<std::size_t> which;
            for (std::size_t t = 0; t < facts_.size(); ++t)
                if (targets & (1U << t)) which.push_back(t);
            test = TestOf(facts_, which, elsewhere_);
        }
        return test;
    }

private:
    const std::vector<const TargetFacts*>& facts_;
    TextView elsewhere_;
    std::array<Text, 1U << kMaxTargets> made_;
};

/// An entry: its text once where every target has it alike; else each text
/// under the test of the targets that have it so.
void PrintEntry(const Entry<Block>& e, std::size_t n, Tests& tests, Text& out)
{
    bool alike = e.of[0] != nullptr;
    for (std::size_t t = 1; alike && t < n; ++t)
        alike = e.of[t] && SameText(WithoutBlankLead(e.of[t]->text), WithoutBlankLead(e.of[0]->text));
    if (alike) {
        out += e.of[0]->text;
        return;
    }
    // Each variant's text and the targets that have it, in the order of the first target that has it.
    std::array<TextView, kMaxTargets> texts;
    std::array<std::uint8_t, kMaxTargets> sets{};
    std::size_t variants = 0;
    TextView first;
    bool any = false;
    bool blankLead = false;
    for (std::size_t t = 0; t < n; ++t) {
        if (!e.of[t]) continue;
        if (!any) first = e.of[t]->text;
        any = true;
        const TextView v = WithoutBlankLead(e.of[t]->text);
        blankLead = blankLead || v.size() != e.of[t]->text.size();
        std::size_t same = 0;
        while (same < variants && !SameText(texts[same], v)) ++same;
        if (same == variants) texts[variants++] = v;
        sets[same] = static_cast<std::uint8_t>(sets[same] | (1U << t));
    }
    if (variants == 1 && sets[0] == (1U << n) - 1) {
        out += first;
        return;
    }
    if (blankLead) out += u'\n';
    for (std::size_t i = 0; i < variants; ++i) {
        out += i == 0 ? u"#if " : u"#elif ";
        out += tests.Of(sets[i]);
        out += u'\n';
        out += texts[i];
    }
    out += u"#endif\n";
}

// As lambdas, so that the merger's many comparisons are inlined rather than called through a pointer.
constexpr auto kSameBlock = [](const Block& a, const Block& b) { return SameText(a.key, b.key); };
constexpr auto kBlockHash = [](const Block& a) { return std::hash<TextView>()(a.key); };
using BlockMerger = Merger<Block, decltype(kSameBlock), decltype(kBlockHash)>;

/// Each target's blocks of every part but the checks, merged as its run
/// ends: the first target's kept, a later target's block that is the
/// first's to the byte taken as the first's, and only the others kept, all
/// in a TextStore, so that no run's blocks are held to the end.
class BlockMerge {
public:
    BlockMerge() : parts_(HeaderBlock::Checks, BlockMerger(kSameBlock, kBlockHash)) {}

    /// The blocks of target t, which need not outlive the call.
    void Add(std::size_t t, const std::vector<HeaderBlock>& blocks)
    {
        std::deque<Block> run; // views of the run's blocks, until kept
        for (BlockMerger& m : parts_) m.Begin(t);
        for (const HeaderBlock& b : blocks)
            if (b.part < HeaderBlock::Checks) {
                run.push_back({b.key, b.text});
                parts_[b.part].Add(run.back(), &run.back());
            }
        for (BlockMerger& m : parts_)
            m.Settle([this, t](Entry<Block>& e) {
                const Block* own = e.of[t];
                if (!own) return;
                if (t > 0 && e.of[0] && SameText(own->text, e.of[0]->text)) {
                    e.of[t] = e.of[0];
                    return;
                }
                kept_.push_back({texts_.Keep(own->key), texts_.Keep(own->text)});
                if (e.key == own) e.key = &kept_.back();
                e.of[t] = &kept_.back();
            });
    }
    /// Appends the merged text of one kind of part: nothing when no target has one.
    void Print(HeaderBlock::Part part, std::size_t n, Tests& tests, Text& out)
    {
        for (const Entry<Block>& e : parts_[part].Take()) PrintEntry(e, n, tests, out);
    }

private:
    std::vector<BlockMerger> parts_; // by part
    std::deque<Block> kept_;         // the first target's blocks, and the later targets' that are not the first's
    TextStore texts_;
};

bool SameDiagnostic(const Diagnostic& a, const Diagnostic& b)
{
    return a.line == b.line && a.column == b.column && a.severity == b.severity && a.kind == b.kind &&
           a.leftOut == b.leftOut && SameText(a.reason, b.reason) && SameText(a.file, b.file);
}

std::uint32_t HashOf(const Diagnostic& d)
{
    // Where it stands, its kind and its length: two diagnostics that differ
    // mostly differ in these already, and SameDiagnostic decides the rest,
    // without a pass over every reason's text.
    const std::uint64_t h = (d.line * 0x9E3779B97F4A7C15ULL) ^ (d.column * 0xC2B2AE3D27D4EB4FULL) ^
                            (static_cast<std::uint64_t>(d.kind) << 11) ^ d.reason.size();
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

/// The diagnostics of every target merged as each run gives them, in the
/// order Merger keeps for blocks: the first target's as they come, each
/// later target's matched against those so far (an entry past the last one
/// it matched), and kept only where it matches none. A unit draws tens of
/// thousands of them, nearly all alike on every target; so each is kept as
/// it comes, while it is still in the cache, as a small entry that holds its
/// hash and what is compared, its texts copied one after another into large
/// chunks. A later target then reads them in order, rather than a diagnostic
/// here and its reason somewhere else in a heap that a whole run has used
/// since; and no run holds its diagnostics to its end.
class DiagnosticMerger {
public:
    struct Entry {
        TextView file; // in texts_, as the reason
        TextView reason;
        std::size_t line;
        std::size_t column;
        std::uint32_t hash;
        std::uint8_t targets; // a bit for each target that gives it
        Severity severity;
        WarningKind kind;
        bool leftOut;
    };

    /// Room for the diagnostics a unit of that many code units mostly draws at
    /// most (one in 64 code units; the generated test unit draws one in 120):
    /// a vector that grows copies all it holds, each time.
    explicit DiagnosticMerger(std::size_t units) { entries_.reserve(units / 64); }

    void Begin(std::size_t target)
    {
        End();
        bit_ = static_cast<std::uint8_t>(1U << target);
        last_ = 0;
    }
    void Add(const Diagnostic& d)
    {
        const std::uint32_t h = HashOf(d);
        if (bit_ == 1) {
            entries_.push_back(EntryOf(d, h));
            return;
        }
        const std::size_t match = Find(d, h);
        if (match == kNone) {
            added_.emplace_back(last_, EntryOf(d, h)); // before the entry past the last one matched
            return;
        }
        entries_[match].targets |= bit_;
        last_ = match + 1;
    }
    std::vector<Entry> Take()
    {
        End();
        return std::move(entries_);
    }

private:
    static constexpr std::size_t kNone = SIZE_MAX;

    Entry EntryOf(const Diagnostic& d, std::uint32_t h)
    {
        return {texts_.Keep(d.file), texts_.Keep(d.reason), d.line, d.column, h, bit_, d.severity, d.kind, d.leftOut};
    }
    static bool Same(const Entry& e, const Diagnostic& d)
    {
        return e.line == d.line && e.column == d.column && e.severity == d.severity && e.kind == d.kind &&
               e.leftOut == d.leftOut && SameText(e.reason, d.reason) && SameText(e.file, d.file);
    }

    /// The first entry past the last one matched that is the same as d.
    std::size_t Find(const Diagnostic& d, std::uint32_t h)
    {
        // Mostly the next entry is the one, or one a little further: the targets differ little.
        const std::size_t near = std::min(entries_.size(), last_ + 8);
        for (std::size_t i = last_; i < near; ++i)
            if (entries_[i].hash == h && Same(entries_[i], d)) return i;
        if (near == entries_.size()) return kNone;
        if (heads_.empty()) Index();
        // A bucket's entries in their order, so the first past last_ that is the same is the one.
        for (std::uint32_t i = heads_[h & (heads_.size() - 1)]; i != kEnd; i = next_[i])
            if (i >= near && entries_[i].hash == h && Same(entries_[i], d)) return i;
        return kNone;
    }
    /// Each entry into its bucket by hash, once a target at most (only a target that misses wants it).
    void Index()
    {
        std::size_t buckets = 16;
        while (buckets < 2 * entries_.size()) buckets *= 2;
        heads_.assign(buckets, kEnd);
        next_.resize(entries_.size());
        for (std::size_t i = entries_.size(); i-- > 0;) {
            std::uint32_t& head = heads_[entries_[i].hash & (buckets - 1)];
            next_[i] = head;
            head = static_cast<std::uint32_t>(i);
        }
    }
    void End()
    {
        if (!added_.empty()) {
            // The new entries, each before the entry it was found before, in one pass.
            std::vector<Entry> merged;
            merged.reserve(entries_.size() + added_.size());
            std::size_t i = 0;
            for (const auto& [before, e] : added_) {
                merged.insert(merged.end(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                              entries_.begin() + static_cast<std::ptrdiff_t>(before));
                i = before;
                merged.push_back(e);
            }
            merged.insert(merged.end(), entries_.begin() + static_cast<std::ptrdiff_t>(i), entries_.end());
            entries_ = std::move(merged);
            added_.clear();
        }
        heads_.clear();
    }

    static constexpr std::uint32_t kEnd = UINT32_MAX;
    std::vector<Entry> entries_;
    TextStore texts_;                                  // every entry's file and reason
    std::vector<std::pair<std::size_t, Entry>> added_; // this target's new entries, by the entry they precede
    std::vector<std::uint32_t> heads_;                 // each bucket's first entry, by index
    std::vector<std::uint32_t> next_;                  // each entry's next in its bucket
    std::uint8_t bit_ = 0;
    std::size_t last_ = 0; // the entry past the last one the target matched
};

/// The names of the targets (by index) in which, for a diagnostic's lead.
Text NamesOf(const std::vector<const TargetFacts*>& facts, const std::vector<std::size_t>& which)
{
    Text names;
    for (const std::size_t t : which) {
        if (!names.empty()) names += u", ";
        names.append(facts[t]->name.begin(), facts[t]->name.end()); // ASCII
    }
    return names;
}

} // namespace

CHeader TranslateUnitToMultiTargetHeader(TextView unit, const CHeaderOptions& options, std::span<const Target> targets)
{
    const std::size_t n = std::min(targets.size(), kMaxTargets);
    std::vector<const TargetFacts*> facts;
    for (std::size_t t = 0; t < n; ++t) facts.push_back(&FactsOf(targets[t]));
    // The diagnostics, each as its run finds it: the first run's kept, each
    // later run's matched, and kept only where it matches none.
    DiagnosticMerger said(unit.size());
    std::vector<CHeader> headers;
    headers.reserve(n);
    BlockMerge blocks;
    std::vector<Text> checks;  // each target's layout checks, under its own test already
    bool prototypes = false;   // of any target
    Text opening;              // the first target's header as far as its guard's #ifndef line
    std::size_t firstSize = 0; // the first target's whole header, for the reserve
    for (std::size_t t = 0; t < n; ++t) {
        CHeaderOptions one = options;
        one.target = targets[t];
        one.blocks = true;
        said.Begin(t);
        one.warn = [&said](const Diagnostic& d) { said.Add(d); };
        headers.push_back(TranslateUnitToCHeader(unit, one));
        Text& text = headers.back().text;
        if (t == 0) {
            // Of its text, the first line and the guard serve; the blocks hold the rest.
            for (const HeaderBlock& b : headers.back().blocks) firstSize += b.text.size();
            opening = text.substr(0, text.find(u"\n#define ") + 1);
        }
        Text().swap(text); // its blocks hold all of it that serves
        std::vector<HeaderBlock>& own = headers.back().blocks;
        for (HeaderBlock& b : own) {
            if (b.part == HeaderBlock::Checks) checks.push_back(std::move(b.text));
            prototypes = prototypes || b.part == HeaderBlock::Prototype;
        }
        blocks.Add(t, own);
        std::vector<HeaderBlock>().swap(own);
    }

    CHeader result;
    {
        const std::vector<DiagnosticMerger::Entry> diagnostics = said.Take();
        const auto all = static_cast<std::uint8_t>((1U << n) - 1);
        std::array<Text, 1U << kMaxTargets> leads; // "windows64, unix: ", by the targets' bits, as first wanted
        if (!options.warn) result.warnings.reserve(diagnostics.size());
        Diagnostic passed; // to options.warn, its texts' storage used again
        for (const DiagnosticMerger::Entry& e : diagnostics) {
            TextView lead;
            if (e.targets != all) {
                Text& names = leads[e.targets];
                if (names.empty()) {
                    std::vector<std::size_t> which;
                    for (std::size_t t = 0; t < n; ++t)
                        if (e.targets & (1U << t)) which.push_back(t);
                    names = NamesOf(facts, which) + u": ";
                }
                lead = names;
            }
            if (!options.warn) {
                // Made where it stays, each text made once at its size.
                Diagnostic& d = result.warnings.emplace_back();
                if (!e.file.empty()) d.file = Text(e.file);
                d.line = e.line;
                d.column = e.column;
                d.severity = e.severity;
                d.kind = e.kind;
                d.leftOut = e.leftOut;
                if (lead.empty()) {
                    d.reason = Text(e.reason);
                } else {
                    d.reason.reserve(lead.size() + e.reason.size());
                    d.reason.append(lead).append(e.reason);
                }
                continue;
            }
            passed.file.assign(e.file);
            passed.line = e.line;
            passed.column = e.column;
            passed.severity = e.severity;
            passed.kind = e.kind;
            passed.leftOut = e.leftOut;
            passed.reason.assign(lead).append(e.reason);
            options.warn(passed);
        }
    }

    for (std::size_t t = 0; t < n; ++t) {
        if (!headers[t].error) continue;
        result.error = headers[t].error;
        bool alike = true;
        for (const CHeader& h : headers) alike = alike && h.error && SameDiagnostic(*h.error, *result.error);
        if (!alike) result.error->reason = NamesOf(facts, {t}) + u": " + result.error->reason;
        return result;
    }

    const CHeader& first = headers.front();
    result.declarations = first.declarations;
    result.prototypes = first.prototypes;
    result.typeDeclarations = first.typeDeclarations;
    result.types = first.types;
    result.exports = first.exports;
    result.libraryName = first.libraryName;

    // The line that says what made it, and the include guard, the unit's: alike on every target.
    const TextView text = opening;
    const std::size_t generated = text.find(u'\n') + 1;
    const std::size_t at = text.find(u"#ifndef ") + 8;
    const TextView guard = text.substr(at, text.find(u'\n', at) - at);
    Text& out = result.text;
    out += text.substr(0, generated);
    out += u"#ifndef " + Text(guard) + u"\n#define " + Text(guard) + u"\n\n";
    std::vector<std::size_t> all(n);
    for (std::size_t t = 0; t < n; ++t) all[t] = t;
    // Other targets' compilers would read the types and calls without a word,
    // and get them wrong; where QUILLMARK_ANY_TARGET lets one read on, it
    // reads the first target's.
    const Text elsewhere = Text(guard) + u"_ELSEWHERE";
    out += u"#if !(" + TestOf(facts, all) + u")\n#ifndef QUILLMARK_ANY_TARGET\n#error \"made for ";
    for (std::size_t t = 0; t < n; ++t) {
        if (t > 0) out += t + 1 == n ? u" and " : u", ";
        out += NamesOf(facts, {t}) + u" (" + Text(facts[t]->made) + u')';
    }
    out += u"; define QUILLMARK_ANY_TARGET to read it elsewhere as for " + NamesOf(facts, {0}) + u"\"\n#endif\n";
    out += u"#define " + elsewhere + u"\n#endif\n\n";
    Tests tests(facts, elsewhere);
    blocks.Print(HeaderBlock::NotFollowed, n, tests, out);
    std::size_t before = out.size();
    blocks.Print(HeaderBlock::Include, n, tests, out);
    if (out.size() != before) out += u'\n';
    blocks.Print(HeaderBlock::Conventions, n, tests, out);
    blocks.Print(HeaderBlock::SdkDeclarations, n, tests, out);
    out += u"#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
    out.reserve(firstSize + firstSize / 2);
    before = out.size();
    blocks.Print(HeaderBlock::Declaration, n, tests, out);
    if (out.size() != before && prototypes) out += u'\n';
    blocks.Print(HeaderBlock::Prototype, n, tests, out);
    if (out.size() != before) out += u'\n';
    out += u"#ifdef __cplusplus\n}\n#endif\n\n";
    for (const Text& c : checks) out += c;
    out += u"#endif /* " + Text(guard) + u" */\n";
    return result;
}

} // namespace quillmark::cheader

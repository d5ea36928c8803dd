// Read it from Make, which takes the unit's declarations in order; a type's
// dependencies are made first through Ensure, as they are met while it is
// spelled. Spell gives the model's type of a type expression with its C size
// and alignment. A record goes through Nodes, its fields as a tree (fields,
// nested records, variant parts as unions of branches), which StructLayout
// turns into members laid out as the Pascal record is. Write hands the items
// made to the C writer.

#include "core/cheader/resolve/Types.h"

#include <functional>

#include "core/cheader/Decimal.h"
#include "core/cheader/Names.h"
#include "core/cheader/Nesting.h"
#include "core/cheader/resolve/BuiltIns.h"
#include "core/cheader/resolve/Scope.h"
#include "core/cheader/resolve/SdkDeclarations.h"
#include "core/cheader/resolve/SdkNames.h"
#include "core/cheader/resolve/StructLayout.h"
#include "core/cheader/write/c/CNames.h"
#include "core/cheader/write/c/CTypeDecls.h"

namespace quillmark::cheader {

struct TypeMaker::Spelled {
    model::Type type;
    bool known = false; // size and align hold C's layout, the same as Pascal's size
    std::uint64_t size = 0;
    std::uint32_t align = 1;
    Text problem; // no C form
    Text note;    // written as bytes: why, for the warning
    Text bytesOf; // Bytes, or an array of them: the Pascal type they hold
};

namespace {

TextView Of(TextView source, Span s)
{
    return source.substr(s.begin, s.end - s.begin);
}

/// The model's type of a built-in the scope found, pointers more; Integer
/// and PInteger where the mode makes Integer SmallInt (Free Pascal's default,
/// fpc, tp and macpas modes) the 16-bit one.
model::Type ModelBuiltIn(const TypeLookup& found, const TargetFacts& target, const Switches& switches, CharModel chars,
                         int pointers)
{
    model::Type t = ModelOfBuiltIn(found, target, chars, pointers);
    if (found.row && found.modeInteger && target.layout.modes[static_cast<std::size_t>(switches.mode)].integerSize == 2)
        t.primitive.size = 2;
    return t;
}

/// A type of another's name: a unit's, the SDK's, or one no unit read declares.
model::Type NamedType(Text name, model::Type::Origin origin, std::uint8_t pointers = 0)
{
    model::Type t;
    t.kind = model::Type::Kind::Named;
    t.name = std::move(name);
    t.origin = origin;
    t.pointers = pointers;
    return t;
}

/// An object reference of a class's name, pointers more.
model::Type HandleType(Text name, std::uint8_t pointers = 0)
{
    model::Type t;
    t.kind = model::Type::Kind::Handle;
    t.name = std::move(name);
    t.pointers = pointers;
    return t;
}

/// An integer of the size, which no built-in names.
model::Type IntegerType(std::uint64_t size, bool isSigned)
{
    model::Type t;
    t.primitive.kind = model::Primitive::Kind::Integer;
    t.primitive.size = static_cast<std::uint8_t>(size);
    t.primitive.isSigned = isSigned;
    return t;
}

/// An untyped pointer.
model::Type VoidPointer()
{
    model::Type t;
    t.pointers = 1;
    return t;
}

/// Which character Char is where it is written: the mode's (WideChar in Free Pascal's delphiunicode).
CharModel CharsOf(const TargetFacts& target, const Switches& switches)
{
    return target.layout.modes[static_cast<std::size_t>(switches.mode)].charSize == 2 ? CharModel::Wide
                                                                                      : CharModel::Ansi;
}

/// A declared type's name as its declaration spells it: C tells "TFoo" from "tfoo".
Text Spelling(const LayoutModel::Declared& d)
{
    return Text(Of(d.source, d.definition->name));
}

/// The fields a record's layout lists: the fixed ones, the tag, every variant's.
std::size_t FieldCount(const TypeExpr& record)
{
    std::size_t n = record.fields.size() + (record.tag.name.Empty() ? 0 : 1);
    for (const Variant& v : record.variants) n += FieldCount(v.body);
    return n;
}

/// The value of a string constant: literals, characters and their sums; false for anything else.
/// The expression of a string constant a name stands for, with the text it is
/// in; null for any other name.
using NamedString = std::function<const Expr*(TextView name, TextView& source)>;

bool StringOf(TextView source, const Expr& e, Text& out, const NamedString& named, int depth = 0)
{
    if (depth > kMaxNesting) return false;
    if (e.kind == Expr::String) {
        out += StringValue(Of(source, e.text));
        return true;
    }
    if (e.kind == Expr::Character && e.number <= 0xFFFF) {
        out += static_cast<char16_t>(e.number);
        return true;
    }
    if (e.kind == Expr::Name) {
        TextView in;
        const Expr* value = named(Of(source, e.text), in);
        return value && StringOf(in, *value, out, named, depth + 1);
    }
    if (e.kind == Expr::Binary && e.op == u'+')
        return StringOf(source, e.operands[0], out, named, depth + 1) &&
               StringOf(source, e.operands[1], out, named, depth + 1);
    return false;
}

/// A string, or characters, strings and string constants joined by "+",
/// which Pascal joins as a string ('a' + 'b' is 'ab'); a character alone is a character.
bool HasString(TextView source, const Expr& e, const NamedString& named, int depth = 0)
{
    if (depth > kMaxNesting) return false;
    if (e.kind == Expr::String) return true;
    if (e.kind == Expr::Name) {
        TextView in;
        const Expr* value = named(Of(source, e.text), in);
        return value && HasString(in, *value, named, depth + 1);
    }
    const auto part = [&](const Expr& o) {
        return o.kind == Expr::Character || HasString(source, o, named, depth + 1);
    };
    return e.kind == Expr::Binary && e.op == u'+' && part(e.operands[0]) && part(e.operands[1]);
}

/// A unit of a UTF-16 surrogate pair without its partner, which no UTF-8 C source can hold.
bool HasLoneSurrogate(TextView s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}

/// What C makes of a type, as the SDK's table letters it (SdkTypeFact::kind):
/// 'i', 'p', 'r', 's' (a struct or a union), 'a'; 0 where it cannot be told
/// here (a unit's alias of a scalar, bytes), when only sizes are compared.
char CKindOf(const model::Type& type, bool win64)
{
    using K = model::Type::Kind;
    if (type.pointers > 0 || type.kind == K::Function || type.kind == K::Handle) return 'p';
    switch (type.kind) {
    case K::Primitive:
        switch (type.primitive.kind) {
        case model::Primitive::Kind::Float:
            return 'r';
        case model::Primitive::Kind::Guid:
            return 's';
        case model::Primitive::Kind::Handle:
            return 'p';
        case model::Primitive::Kind::Void:
            return 0;
        default:
            return 'i';
        }
    case K::Array:
        return 'a';
    case K::Record:
        return 's';
    case K::Enum:
        return 'i';
    case K::Set:
        return type.size <= 8 ? 'i' : 's';
    case K::Named:
        if (type.origin == model::Type::Origin::Sdk)
            if (const std::optional<SdkName> sdk = FindSdkName(type.name, win64)) {
                const char k = sdk->type.kind;
                return k == 'u' ? 's' : k;
            }
        return 0;
    default:
        return 0;
    }
}

char CKindOf(const model::TypeDeclaration& d, bool win64)
{
    using Form = model::TypeDeclaration::Form;
    switch (d.form) {
    case Form::Record:
    case Form::RecordAsBytes:
        return 's';
    case Form::Function:
        return 'p';
    case Form::Enum:
        return 'i';
    case Form::Set:
        return d.size <= 8 ? 'i' : 's';
    case Form::Opaque:
        return 0;
    case Form::Alias:
        return d.type.dims.empty() ? CKindOf(d.type, win64) : 'a';
    }
    return 0;
}

Text CKindName(char kind)
{
    switch (kind) {
    case 'i':
        return u"an integer";
    case 'p':
        return u"a pointer";
    case 'r':
        return u"a real";
    case 's':
        return u"a struct";
    case 'u':
        return u"a union";
    case 'a':
        return u"an array";
    case 'f':
        return u"a function";
    default:
        return u"a type";
    }
}

} // namespace

TypeMaker::TypeMaker(const TargetFacts& target, LayoutModel& model, const Scope& scope, std::size_t unit,
                     PrototypeMaker& signatures, Warn warn)
    : target_(target), model_(model), scope_(scope), unit_(unit), signatures_(signatures), warn_(std::move(warn)),
      writer_(target)
{
}

void TypeMaker::AddType(const TypeDeclaration& t, const LayoutModel::Declared& d)
{
    Item item;
    item.source = d.source;
    item.name = t.name;
    item.offset = t.offset;
    item.lead = t.lead;
    item.definition = d.definition;
    item.switches = d.switches;
    types_.emplace(FoldName(Of(d.source, t.name)), items_.size());
    items_.push_back(std::move(item));
}

void TypeMaker::AddConstant(TextView source, const ConstantDeclaration& c,
                            const std::optional<LayoutModel::DeclaredConstant>& d)
{
    Item item;
    item.constant = true;
    item.source = source;
    item.name = c.name;
    item.offset = c.offset;
    item.lead = c.lead;
    if (d) {
        item.constantDefinition = d->definition;
        item.switches = d->switches;
    }
    constantItems_.emplace(FoldName(Of(source, c.name)), items_.size());
    items_.push_back(std::move(item));
}

Text TypeMaker::Hidden(const LayoutModel::Declared& d, TextView qualifier, TextView name) const
{
    if (!model_.NameTaken(qualifier, name, unit_)) return {};
    return u"'" + Text(qualifier) + u"." + Text(name) + u"' is " + Spelling(d) +
           u" in C, which another type of that name takes";
}

bool TypeMaker::IsSdkName(TextView name) const
{
    return sdkNames_.count(FoldName(name)) != 0;
}

const std::size_t* TypeMaker::ItemOf(const Context& c, const LayoutModel::Declared& d, TextView name)
{
    return d.source.data() == c.source.data() ? ItemOf(name) : nullptr;
}

std::size_t* TypeMaker::ItemOf(TextView name)
{
    const auto found = types_.find(FoldName(name));
    return found == types_.end() ? nullptr : &found->second;
}

Text TypeMaker::Ensure(TextView name)
{
    const std::size_t* index = ItemOf(name);
    if (!index) return {};
    if (items_[*index].state == State::Busy) return u"'" + Text(name) + u"' depends on itself";
    while (next_ <= *index) Make(next_++);
    Make(*index);
    return items_[*index].problem;
}

Text TypeMaker::Ensure(TextView name, std::size_t unit)
{
    if (unit == unit_) return Ensure(name);
    if (unit == static_cast<std::size_t>(-1)) {
        DeclareSystem(name);
        return {};
    }
    return used_ ? used_(name, unit) : Text();
}

void TypeMaker::DeclareSystem(TextView spelling)
{
    if (!system_.emplace(spelling).second) return;
    // Each header that names it declares it, under a guard a writer gives it.
    model::Item m;
    m.kind = model::Item::Kind::Type;
    m.unit = model::kSystemUnit;
    m.name = Text(spelling);
    m.shared = true;
    SdkFacts(m);
    Add(std::move(m));
}

Text TypeMaker::Outside(TextView name)
{
    const TypeLookup found = scope_.Resolve(unit_, name, target_.target, CharModel::Ansi);
    if (found.kind == TypeLookup::Declared) return Ensure(name, found.unit);
    if (found.kind == TypeLookup::Handle) return Ensure(found.type.base, found.unit);
    if (found.kind == TypeLookup::Builtin && found.type.declared) DeclareSystem(found.type.base);
    return {};
}

void TypeMaker::Finish()
{
    while (next_ < items_.size()) Make(next_++);
}

void TypeMaker::Make(std::size_t index)
{
    Item& item = items_[index];
    if (item.state != State::New) return;
    item.state = State::Busy;
    ++making_;
    if (item.constant)
        MakeConstant(item);
    else
        MakeType(item, index);
    items_[index].state = State::Done;
    // Once the declarations a type needed first are made with it, the C writer takes them all, in order.
    if (--making_ == 0) Write();
}

TypeMaker::Spelled TypeMaker::SpellNamed(const Context& c, const TypeExpr& t)
{
    Spelled s;
    const TextView name = Of(c.source, t.name);
    const TextView qualifier = Of(c.source, t.qualifier);
    // Laid out where it is written, so that Integer takes the {$mode} in force.
    const TypeLayout layout = model_.Lay(c.source, t, c.switches, unit_);
    // An interface is counted: C may hold one under a name of its own (an
    // alias's typedef), not in a record or an array, which Pascal counts too.
    const bool alias = items_[c.item].definition && &t == &items_[c.item].definition->type;
    if (const std::optional<LayoutModel::Declared> d = model_.Find(qualifier, name, unit_)) {
        if (!(s.problem = Hidden(*d, qualifier, name)).empty()) return s;
        const std::size_t* index = ItemOf(c, *d, name);
        if (d->definition->type.kind == TypeExpr::Class) {
            const ObjectKind k = ObjectKindOf(d->source, d->definition->type);
            if (k != ObjectKind::Class && k != ObjectKind::ClassReference && !(alias && k == ObjectKind::Interface)) {
                s.problem = u"type " + Text(name) + u" has no C form" +
                            (k == ObjectKind::Interface ? u" here (an interface is counted)" : u"");
                return s;
            }
            // An object reference: a pointer to the opaque struct its declaration gives.
            if (const Text why = index ? Ensure(name) : Outside(name); !why.empty()) {
                s.problem = u"type " + Text(name) + u" is not in the header";
                return s;
            }
            s.type = HandleType(Text(name));
            s.known = true;
            s.size = s.align = target_.pointerSize;
            return s;
        }
        if (index && (*index == c.item || items_[*index].state == State::Busy)) {
            s.problem = u"'" + Text(name) + u"' contains itself";
            return s;
        }
        if (!(index ? Ensure(name) : Outside(name)).empty()) {
            s.problem = u"type " + Text(name) + u" is not in the header";
            return s;
        }
        s.type = NamedType(Spelling(*d), model::Type::Origin::Unit);
        if (layout.Valid()) {
            s.known = true;
            s.size = layout.layout.size;
            s.align = index && items_[*index].cAlign != 0 ? items_[*index].cAlign : layout.layout.align;
        }
        return s;
    }
    const CharModel chars = CharsOf(target_, c.switches);
    const TypeLookup found = scope_.Resolve(unit_, qualifier, name, target_.target, chars);
    // string under {$H-} is a ShortString too.
    const bool shortString =
        SameWord(name, u"shortstring") ||
        (SameWord(name, u"string") && found.kind == TypeLookup::Managed &&
         !LongStrings(target_.layout.modes[static_cast<std::size_t>(c.switches.mode)], c.switches.longStrings));
    if (found.kind == TypeLookup::Managed && !shortString) {
        s.problem = u"type " + Text(name) + u" has no C form";
        return s;
    }
    if (found.kind == TypeLookup::Handle) {
        if (found.type.interfaceRef && !alias) {
            s.problem = u"type " + Text(name) + u" has no C form here (an interface is counted)";
            return s;
        }
        DeclareSystem(found.type.base);
        s.type = HandleType(found.type.base);
        s.known = true;
        s.size = s.align = target_.pointerSize;
        return s;
    }
    if (found.kind == TypeLookup::Builtin) {
        if (found.type.declared) DeclareSystem(found.type.base);
        s.type = ModelBuiltIn(found, target_, c.switches, chars, 0);
        if (!layout.Valid()) return s; // a ctypes name: C's own
        const std::uint64_t cSize = CSizeOf(found.type, target_);
        s.known = true;
        s.size = layout.layout.size;
        s.align = layout.layout.align;
        // C aligns its long double by its own data model: 4 where Free Pascal gives 16 (32-bit Windows).
        if (found.type.stars == 0 && found.type.base == u"long double") s.align = target_.c.longDoubleAlign;
        if (cSize == 0 || cSize == layout.layout.size) return s;
        // Integer in a mode that makes it 16-bit: the integer of its size.
        if (layout.ordinal && found.type.stars == 0 && s.size <= 8) {
            s.type = IntegerType(s.size, layout.ordinal->low < 0);
            return s;
        }
    } else if (found.sdk && layout.Valid()) {
        // The SDK's DWORD or BOOL: its own name, the size of Pascal's.
        s.type = NamedType(Text(name), model::Type::Origin::Sdk);
        s.known = true;
        s.size = layout.layout.size;
        s.align = layout.layout.align;
        return s;
    } else if (found.kind == TypeLookup::Unknown) {
        s.problem = UnknownName(c, name);
        return s;
    } else if (!layout.Valid()) {
        // A name only a unit that was not read may declare: written as it stands, if C can spell it.
        if (!IsIdentifier(name)) {
            s.problem = u"type " + Text(name) + u" is no C name";
            return s;
        }
        s.type = NamedType(Text(name), model::Type::Origin::Foreign);
        return s;
    }
    // Pascal's type has no C type of its size here (Extended, Real48): bytes.
    s.type.kind = model::Type::Kind::Bytes;
    s.type.size = layout.layout.size;
    s.known = true;
    s.size = layout.layout.size;
    s.align = 1;
    s.note = Text(name) + u": " + Decimal(layout.layout.size) + u" bytes";
    s.bytesOf = Text(name);
    return s;
}

Text TypeMaker::UnknownName(const Context& c, TextView name)
{
    const char16_t* at = name.data();
    if (unknownAt_ == TextView::npos && at >= c.source.data() && at <= c.source.data() + c.source.size())
        unknownAt_ = static_cast<std::size_t>(at - c.source.data());
    return u"unknown type '" + Text(name) + u"'";
}

TypeMaker::Spelled TypeMaker::SpellPointer(const Context& c, TextView name, TextView qualifier)
{
    Spelled s;
    s.known = true;
    s.size = s.align = target_.pointerSize;
    if (const std::optional<LayoutModel::Declared> d = model_.Find(qualifier, name, unit_)) {
        const TypeExpr::Kind kind = d->definition->type.kind;
        if (!(s.problem = Hidden(*d, qualifier, name)).empty()) return s;
        const std::size_t* index = ItemOf(c, *d, name);
        if (kind == TypeExpr::Class) {
            // A pointer to an object reference; an object or a helper has no C form.
            if (!IsObjectHandle(ObjectKindOf(d->source, d->definition->type))) {
                s.problem = u"a pointer to " + Text(name) + u", which has no C form";
                return s;
            }
            if (!(index ? Ensure(name) : Outside(name)).empty()) {
                s.problem = u"type " + Text(name) + u" is not in the header";
                return s;
            }
            s.type = HandleType(Text(name), 1);
            return s;
        }
        // A record needs nothing of itself before: its struct's tag is enough.
        if (kind == TypeExpr::Record) {
            const bool before = !index || items_[*index].state == State::Done;
            s.type = NamedType(Spelling(*d), model::Type::Origin::Unit, 1);
            s.type.tagOnly = !before;
            if ((index && items_[*index].state == State::Done && !items_[*index].problem.empty()) ||
                (!index && !Outside(name).empty()))
                s.problem = u"type " + Text(name) + u" is not in the header";
            return s;
        }
        if (index && (*index == c.item || items_[*index].state == State::Busy)) {
            s.type = VoidPointer();
            s.note = u"^" + Text(name);
            s.type.pointsTo = Text(name);
            return s;
        }
        if (!(index ? Ensure(name) : Outside(name)).empty()) {
            s.problem = u"type " + Text(name) + u" is not in the header";
            return s;
        }
        s.type = NamedType(Spelling(*d), model::Type::Origin::Unit, 1);
        return s;
    }
    const CharModel chars = CharsOf(target_, c.switches);
    const TypeLookup found = scope_.Resolve(unit_, qualifier, name, target_.target, chars);
    if (found.kind == TypeLookup::Builtin || found.kind == TypeLookup::Handle) {
        if (found.type.declared) DeclareSystem(found.type.base);
        s.type = found.kind == TypeLookup::Handle
                     ? HandleType(found.type.base, static_cast<std::uint8_t>(found.type.stars))
                     : ModelBuiltIn(found, target_, c.switches, chars, 1);
    } else if (found.kind == TypeLookup::Managed) {
        s.type = VoidPointer();
        s.note = u"^" + Text(name);
        s.type.pointsTo = Text(name);
    } else if (found.kind == TypeLookup::Unknown) {
        s.problem = UnknownName(c, name);
    } else if (!IsIdentifier(name)) {
        s.problem = u"type " + Text(name) + u" is no C name";
    } else {
        s.type = NamedType(Text(name), model::Type::Origin::Foreign, 1);
    }
    return s;
}

TypeMaker::Spelled TypeMaker::SpellSignature(const Context& c, const TypeExpr& t, TextView name)
{
    Spelled s;
    if (t.ofObject || t.reference) {
        s.problem =
            t.ofObject ? u"a method pointer (of object) has no C form" : u"a reference to a routine has no C form";
        return s;
    }
    const ProceduralSignature& signature = *t.signature;
    Text reason;
    Text convention;
    std::optional<model::Signature> m =
        signatures_.MakeSignature(c.source, signature.routine, signature.List(), name, reason, convention);
    if (!m) {
        s.problem = std::move(reason);
        return s;
    }
    s.type.kind = model::Type::Kind::Function;
    s.type.signature = std::make_shared<const model::Signature>(std::move(*m));
    s.known = true;
    s.size = s.align = target_.pointerSize;
    return s;
}

TypeMaker::Spelled TypeMaker::Spell(const Context& c, const TypeExpr& t)
{
    Spelled s;
    // A type spelled inside another, or made first because another names it, is one level.
    const NestingLevel level(depth_);
    if (level.Deep()) {
        s.problem = u"a type nested too deeply";
        return s;
    }
    switch (t.kind) {
    case TypeExpr::Named:
        return SpellNamed(c, t);
    case TypeExpr::Pointer:
        return SpellPointer(c, Of(c.source, t.name), Of(c.source, t.qualifier));
    case TypeExpr::Procedural:
        return SpellSignature(c, t, Of(c.source, items_[c.item].name));
    case TypeExpr::Class:
        s.problem = u"a class type has no C form";
        return s;
    case TypeExpr::Invalid:
        s.problem = t.problem.empty() ? Text(u"a type that cannot be read") : t.problem;
        return s;
    default:
        break;
    }
    const TypeLayout layout = model_.Lay(c.source, t, c.switches, unit_);
    if (!layout.Valid()) {
        s.problem = layout.problem;
        return s;
    }
    if (layout.managed) {
        s.problem = u"a type with no C form: " + Text(Of(c.source, t.text));
        return s;
    }
    s.known = true;
    s.size = layout.layout.size;
    s.align = layout.layout.align;
    switch (t.kind) {
    case TypeExpr::Enum: {
        const bool isSigned = layout.ordinal && layout.ordinal->low < 0;
        s.type = IntegerType(s.size, isSigned);
        s.type.kind = model::Type::Kind::Enum;
        Text problem;
        const std::vector<std::int64_t>* values = model_.EnumeratorValues(c.source, t, c.switches, problem, unit_);
        if (!values) {
            s.problem = std::move(problem);
            return s;
        }
        std::vector<std::pair<Text, std::int64_t>> enumerators;
        enumerators.reserve(t.enumerators.size());
        for (std::size_t i = 0; i < t.enumerators.size(); ++i) {
            const TextView name = Of(c.source, t.enumerators[i].name);
            if (!IsIdentifier(CNameFor(name))) {
                s.problem = u"enumerator " + CNameFor(name) + u": no C name";
                return s;
            }
            enumerators.emplace_back(Text(name), (*values)[i]);
        }
        s.type.enumerators = enumerators;
        enums_.push_back(std::move(enumerators));
        enumsSdk_.push_back(EnumerationSdkGuard(enums_.back()));
        return s;
    }
    case TypeExpr::Subrange:
        s.type = IntegerType(s.size, layout.ordinal && layout.ordinal->low < 0);
        return s;
    case TypeExpr::Set:
        // Held in an integer of its size where there is one, else in its bytes.
        s.type.kind = model::Type::Kind::Set;
        s.type.size = s.size;
        s.align = s.size == 1 || s.size == 2 || s.size == 4 || s.size == 8 ? static_cast<std::uint32_t>(s.size) : 1;
        return s;
    case TypeExpr::ShortString:
        // Its length byte and its characters, as bytes.
        s.type.kind = model::Type::Kind::Array;
        s.type.element.push_back(IntegerType(1, false));
        s.type.dims.push_back(s.size);
        return s;
    case TypeExpr::Array: {
        Spelled element = Spell(c, t.parts.back());
        if (!element.problem.empty()) return element;
        if (element.type.kind == model::Type::Kind::Function) {
            s.problem = u"an array of procedural type";
            return s;
        }
        std::vector<std::uint64_t> dims;
        for (std::size_t i = 0; i + 1 < t.parts.size(); ++i) {
            const TypeLayout index = model_.Lay(c.source, t.parts[i], c.switches, unit_);
            if (!index.Valid() || !index.ordinal) {
                s.problem = index.Valid() ? Text(u"an array index of a type that is not ordinal") : index.problem;
                return s;
            }
            dims.push_back(static_cast<std::uint64_t>(index.ordinal->high - index.ordinal->low) + 1);
        }
        model::Type array;
        array.kind = model::Type::Kind::Array;
        array.dims = std::move(dims);
        array.element.push_back(std::move(element.type));
        element.type = std::move(array);
        element.size = s.size;
        element.known = element.known && s.known;
        return element;
    }
    case TypeExpr::Record: {
        unsigned pack = 0;
        std::uint32_t align = 1;
        Text problem;
        if (!Members(c, t, layout, s.type.members, pack, align, problem, nullptr)) {
            s.problem = std::move(problem);
            return s;
        }
        if (pack != 0) {
            // A record in a record takes the packing of the one around it.
            s.problem = u"a record in place whose layout needs a #pragma pack of its own";
            return s;
        }
        s.type.kind = model::Type::Kind::Record;
        s.type.size = s.size;
        s.align = align;
        return s;
    }
    default:
        break;
    }
    s.problem = u"a type with no C form: " + Text(Of(c.source, t.text));
    return s;
}

std::vector<FieldNode> TypeMaker::Nodes(const Context& c, const TypeExpr& record, const TypeLayout& layout,
                                        std::size_t& field, Text& problem)
{
    std::vector<FieldNode> nodes;
    const NestingLevel level(depth_);
    if (level.Deep()) {
        problem = u"a record nested too deeply";
        return nodes;
    }
    const auto leaf = [&](Span name, const TypeExpr& type, Span lead, Span trail) {
        if (field >= layout.fields.size()) {
            problem = u"a record whose fields cannot be laid out";
            return;
        }
        const FieldLayout& f = layout.fields[field++];
        FieldNode n;
        n.offset = f.offset;
        n.size = f.layout.size;
        n.name = Text(Of(c.source, name));
        n.member.name = n.name;
        // The messages name the field as the header would.
        const Text cName = writer_.FieldName(n.name);
        if (!IsIdentifier(cName)) {
            problem = u"field " + cName + u": no C name";
            return;
        }
        n.member.lead = CommentLines(c.source, lead);
        n.member.trail = CommentText(c.source, trail);
        if (type.kind == TypeExpr::Record) {
            const TypeLayout inner = model_.Lay(c.source, type, c.switches, unit_);
            std::size_t innerField = 0;
            n.kind = FieldNode::Record;
            n.children = Nodes(c, type, inner, innerField, problem);
            nodes.push_back(std::move(n));
            return;
        }
        Spelled s = Spell(c, type);
        if (!s.problem.empty()) {
            problem = u"field " + cName + u": " + s.problem;
            return;
        }
        if (!s.note.empty()) {
            warn_(items_[c.item].offset, WarningKind::NoCType,
                  Text(Of(c.source, items_[c.item].name)) + u"." + cName + u": " + s.note +
                      u", which no C type of that size is here; written as bytes",
                  false);
            n.member.bytesOf = std::move(s.bytesOf);
        }
        n.align = s.known ? s.align : f.layout.align;
        n.member.type = std::move(s.type);
        nodes.push_back(std::move(n));
    };
    for (const Field& f : record.fields) {
        leaf(f.name, record.parts[f.type], f.lead, f.trail);
        if (!problem.empty()) return nodes;
    }
    if (!record.hasVariantPart) return nodes;
    if (!record.tag.name.Empty()) leaf(record.tag.name, record.parts[record.tag.type], {}, {});
    FieldNode u;
    u.kind = FieldNode::Union;
    for (const Variant& v : record.variants) {
        FieldNode branch;
        branch.kind = FieldNode::Branch;
        branch.children = Nodes(c, v.body, layout, field, problem);
        if (!problem.empty()) return nodes;
        u.children.push_back(std::move(branch));
    }
    nodes.push_back(std::move(u));
    return nodes;
}

bool TypeMaker::Members(const Context& c, const TypeExpr& record, const TypeLayout& layout,
                        std::vector<model::Member>& members, unsigned& pack, std::uint32_t& align, Text& problem,
                        std::vector<FieldNode>* kept)
{
    std::size_t field = 0;
    std::vector<FieldNode> local;
    std::vector<FieldNode>& nodes = kept ? *kept : local;
    nodes = Nodes(c, record, layout, field, problem);
    if (!problem.empty()) return false;
    ChooseMembers(nodes, layout.layout.size, layout.layout.align, members, pack, align);
    return true;
}

void TypeMaker::MakeType(Item& item, std::size_t index)
{
    // The enums spelled on the way are the type's; a type made first on the way keeps its own.
    std::vector<std::vector<std::pair<Text, std::int64_t>>> outer = std::move(enums_);
    std::vector<std::optional<Text>> outerSdk = std::move(enumsSdk_);
    enums_.clear();
    enumsSdk_.clear();
    MakeTypeFor(item, index);
    enums_ = std::move(outer);
    enumsSdk_ = std::move(outerSdk);
}

void TypeMaker::MakeTypeFor(Item& item, std::size_t index)
{
    const TextView name = Of(item.source, item.name);
    unknownAt_ = TextView::npos;
    const auto leaveOut = [&](Text why) {
        // At the unknown name where that is why, else at the declaration.
        const std::size_t at = unknownAt_ != TextView::npos ? unknownAt_ : item.offset;
        warn_(at, WarningKind::LeftOut, u"type " + Text(name) + u": " + why, true);
        item.problem = std::move(why);
    };
    const TypeExpr& t = item.definition->type;
    const std::size_t first = types_.at(FoldName(name));
    // A class declared forward, then in full: the one opaque struct serves both.
    if (first != index && t.kind == TypeExpr::Class && items_[first].definition &&
        items_[first].definition->type.kind == TypeExpr::Class && items_[first].problem.empty()) {
        ++written_;
        return;
    }
    if (first != index) return leaveOut(u"a second declaration of the name");
    if (!IsIdentifier(name)) return leaveOut(u"no C name");
    // On the Windows targets a type may take the form of the SDK's struct tags (_FILETIME), as the SDK does.
    if (IsReservedInC(name, target_.windowsSdk)) return leaveOut(u"a name C reserves");
    if (t.kind == TypeExpr::Class) {
        const ObjectKind k = ObjectKindOf(item.source, t);
        if (k == ObjectKind::Object) return leaveOut(u"an object type has no C form");
        if (k == ObjectKind::Helper) return leaveOut(u"a helper is no type of values");
        if (k == ObjectKind::DispInterface) return leaveOut(u"a dispinterface has no C form");
        // An object reference: a handle to a struct of its name that nobody defines.
        model::Item m = ModelItem(item, model::Item::Kind::Type);
        m.type.form = model::TypeDeclaration::Form::Opaque;
        Add(std::move(m));
        ++written_;
        return;
    }
    const Context c{item.source, *item.switches, index};
    // DWORD = Windows.DWORD, TRec = UnitA.TRec: the type of the same name
    // that the SDK or the used unit's header declares (that of a unit that
    // was not found too), which a typedef of the name by itself would only
    // declare again.
    const TextView qualifier = Of(c.source, t.qualifier);
    if (t.kind == TypeExpr::Named && !qualifier.empty() && FoldName(Of(c.source, t.name)) == FoldName(name)) {
        std::size_t named = 0;
        const Scope::Qualified via = scope_.Qualify(unit_, qualifier, named);
        const std::optional<LayoutModel::Declared> other = model_.Find(qualifier, name, unit_);
        const std::optional<SdkName> sdk =
            target_.windowsSdk ? FindSdkName(name, target_.pointerSize == 8) : std::optional<SdkName>();
        if (via == Scope::Qualified::BuiltIn && target_.windowsSdk &&
            (FindSdkDeclaration(name) || (sdk && (sdk->kinds & kSdkType)))) {
            // The SDK's own: where its headers are included it needs no declaration of the header's.
            sdkNames_.insert(FoldName(name));
            model::Item m = ModelItem(item, model::Item::Kind::Type);
            m.sdkOwn = true;
            m.type.type = NamedType(Text(name), model::Type::Origin::Sdk);
            Add(std::move(m));
            ++written_;
            return;
        }
        const std::optional<KnownUnit> known = FindKnownUnit(qualifier);
        if (via == Scope::Qualified::BuiltIn && target_.windowsSdk && known && (known->includes & kIncludeWindows)) {
            // _LIST_ENTRY = Windows._LIST_ENTRY: the SDK's struct or union tag, which C names through a
            // typedef of it (incomplete where there is no <windows.h>, as the SDK's layout is not known here).
            if (sdk && (sdk->kinds & kSdkTag) && !(sdk->kinds & kSdkEnum)) {
                model::Item m = ModelItem(item, model::Item::Kind::Type);
                m.type.type = NamedType(Text(name), model::Type::Origin::Sdk);
                m.type.type.tagOnly = true;
                m.type.type.unionTag = (sdk->kinds & kSdkUnion) != 0;
                Add(std::move(m));
                ++written_;
                return;
            }
            // TLargeInteger = Windows.TLargeInteger: a name of the Windows unit's own that the SDK does not
            // declare and no table here knows; a typedef of itself would be no declaration at all.
            if (!model_.Of(name, unit_).Valid())
                return leaveOut(u"Windows." + Text(name) + u" is no name of <windows.h>, and its type is not known");
        }
        if ((via == Scope::Qualified::Unit && other && other->source.data() != c.source.data()) ||
            via == Scope::Qualified::Missing) {
            ++written_;
            return;
        }
    }
    const TypeLayout& layout = model_.Of(name, unit_);
    // A layout that fails for an unknown name is written as C lays it out; any other failure has no C form.
    const bool unknown = !layout.Valid() && layout.problem.starts_with(u"unknown type");
    if (!layout.Valid() && !unknown) return leaveOut(layout.problem);

    using Form = model::TypeDeclaration::Form;
    model::Item m = ModelItem(item, model::Item::Kind::Type);
    m.trail = CommentText(item.source, item.definition->trail);
    std::uint32_t cAlign = layout.layout.align;
    bool checked = layout.Valid();
    std::vector<FieldNode> nodes;
    if (t.kind == TypeExpr::Record && !unknown) {
        Text problem;
        if (!Members(c, t, layout, m.type.members, m.type.pack, cAlign, problem, &nodes)) return leaveOut(problem);
        m.type.form = Form::Record;
    } else if (t.kind == TypeExpr::Record) {
        // Fields of unknown types: C's own layout, unchecked.
        TypeLayout none;
        none.fields.resize(FieldCount(t));
        Text problem;
        std::size_t field = 0;
        const std::vector<FieldNode> plain = Nodes(c, t, none, field, problem);
        if (!problem.empty()) return leaveOut(problem);
        PlainMembers(plain, m.type.members);
        m.type.form = Form::Record;
        checked = false;
    } else {
        Spelled s = Spell(c, t);
        if (!s.problem.empty()) return leaveOut(s.problem);
        if (!s.note.empty()) {
            warn_(item.offset, WarningKind::NoCType,
                  Text(name) + u": " + s.note + u", which no C type of that size is here; written as bytes", false);
            m.type.bytesOf = std::move(s.bytesOf);
        }
        if (s.type.kind == model::Type::Kind::Function)
            m.type.form = Form::Function;
        else if (s.known)
            cAlign = s.align;
        m.type.type = std::move(s.type);
        checked = checked && s.known;
    }
    item.cAlign = cAlign;
    if (t.kind == TypeExpr::Enum && !enums_.empty()) {
        // Its own enumerators, the one enum spelled on the way.
        m.type.form = Form::Enum;
        m.type.enumerators = std::move(enums_.front());
        enums_.erase(enums_.begin());
    } else if (t.kind == TypeExpr::Set) {
        m.type.form = Form::Set;
        m.type.setBase = layout.setBase;
    }
    m.type.enumsInPlace = std::move(enums_);
    enums_.clear();
    m.type.enumsSdk = std::move(enumsSdk_);
    enumsSdk_.clear();
    m.type.size = layout.layout.size;
    m.type.align = cAlign;
    m.type.laidOut = checked;
    if (checked) {
        FieldOffsets(nodes, m.type.offsets);
    }
    if (Text differs = SdkMeansOther(m, layout); !differs.empty()) return leaveOut(std::move(differs));
    Add(std::move(m));
    ++written_;
}

void TypeMaker::Write()
{
    // In the order they were made: an enumerator's name is its type's only where an earlier one took it.
    for (const model::Item& m : made_) {
        if (m.kind == model::Item::Kind::Constant) {
            out_.push_back(writer_.Constant(m));
            continue;
        }
        if (m.type.laidOut) checks_.push_back(writer_.Check(m));
        writer_.Declare(m, out_);
    }
    // Written, an item is the header's text: a unit of thousands of constants keeps none of them twice.
    made_.clear();
}

void TypeMaker::Add(model::Item item)
{
    item.id = nextId_++;
    made_.push_back(std::move(item));
}

model::Item TypeMaker::ModelItem(const Item& item, model::Item::Kind kind) const
{
    model::Item m;
    m.kind = kind;
    m.unit = unit_;
    m.name = Text(Of(item.source, item.name));
    m.position.offset = item.offset;
    m.lead = CommentLines(item.source, item.lead);
    SdkFacts(m);
    return m;
}

std::optional<Text> TypeMaker::EnumerationSdkGuard(const std::vector<std::pair<Text, std::int64_t>>& enumerators) const
{
    if (!target_.windowsSdk) return std::nullopt;
    // By its C name: one the SDK's macros would rewrite is renamed, and then no name of the SDK's.
    constexpr unsigned kinds = kSdkEnumerator | kSdkValueMacro | kSdkRenamingMacro | kSdkType | kSdkFunction;
    for (const auto& e : enumerators)
        if (const std::optional<SdkName> sdk = FindSdkName(CNameFor(e.first), target_.pointerSize == 8);
            sdk && (sdk->kinds & kinds))
            return sdk->guard;
    return std::nullopt;
}

void TypeMaker::SdkFacts(model::Item& m) const
{
    if (!target_.windowsSdk) return;
    const std::optional<SdkName> sdk = FindSdkName(m.name, target_.pointerSize == 8);
    constexpr unsigned kMacros = kSdkValueMacro | kSdkRenamingMacro;
    if (m.kind == model::Item::Kind::Constant) {
        // A constant the SDK defines too gives way to it; one named as a macro that renames (MessageBox:
        // MessageBoxW) would mean another thing there, so it has a name of its own.
        m.sdkRenamed = sdk && (sdk->kinds & kSdkRenamingMacro);
        m.sdkAgain = sdk && !m.sdkRenamed && (sdk->kinds & kMacros);
        if (m.sdkAgain) m.sdkGuard = sdk->guard;
        return;
    }
    // The SDK's headers declare the name too, or a struct of that name would be taken for their tag.
    m.sdkDeclaresToo = FindSdkDeclaration(m.name).has_value();
    m.sdkTag = IsSdkTag(m.name);
    if (!sdk) return;
    m.sdkAgain = (sdk->kinds & (kSdkType | kMacros)) != 0;
    m.sdkTagToo = (sdk->kinds & kSdkTag) != 0;
    m.sdkUnion = (sdk->kinds & kSdkUnion) != 0;
    m.sdkGuard = sdk->guard;
}

Text TypeMaker::SdkMeansOther(const model::Item& m, const TypeLayout& layout) const
{
    // A header gives way to the SDK's declaration of a name, which must then mean what the unit's does: a
    // pointer taken for a struct (IUnknown = Pointer) would pass another thing without a word. Left out in a
    // header without <windows.h> too, as its C user may have included <windows.h> before it.
    if (!target_.windowsSdk || !layout.Valid()) return {};
    const bool win64 = target_.pointerSize == 8;
    const std::optional<SdkName> sdk = FindSdkName(m.name, win64);
    if (!sdk || sdk->type.kind == 0) return {};
    const bool record = m.type.form == model::TypeDeclaration::Form::Record;
    // A tag alone is another name space in C: only a struct gives way to it.
    if (!(sdk->kinds & kSdkType) && !((sdk->kinds & kSdkTag) && record)) return {};
    char ours = CKindOf(m.type, win64);
    if (ours == 0) // another of the unit's types: what its layout says, if that tells
        ours = layout.shape == Shape::Record  ? 's'
               : layout.shape == Shape::Array ? 'a'
               : layout.shape == Shape::Set   ? (m.type.size <= 8 ? 'i' : 's')
                                              : '\0';
    const auto folded = [](char k) { return k == 'u' ? 's' : k; };
    const char theirs = sdk->type.kind;
    const bool sameKind = ours == 0 || folded(ours) == folded(theirs);
    // Not the alignment: a struct of the same size is passed alike, and where one of the unit's records holds it
    // off the SDK's alignment (shellapi's packed 32-bit structs) that record's layout checks say so.
    if (sameKind && sdk->type.size == m.type.size) return {};
    const auto meaning = [](char kind, std::uint64_t size) {
        if (kind == 'f') return Text(u"a function type"); // no size, and a pointer where a parameter names it
        return CKindName(kind) + u" of " + Decimal(size) + (size == 1 ? u" byte" : u" bytes");
    };
    return meaning(ours, m.type.size) + u" here, but <windows.h>'s " + m.name + u" is " +
           meaning(theirs, sdk->type.size) + u", which stands for it wherever <windows.h> is included";
}

void TypeMaker::MakeConstant(Item& item)
{
    const TextView name = Of(item.source, item.name);
    const auto leaveOut = [&](Text why) {
        warn_(item.offset, WarningKind::LeftOut, u"constant " + Text(name) + u": " + why, true);
        item.problem = std::move(why);
    };
    const ConstantDefinition* k = item.constantDefinition;
    if (!k) return leaveOut(u"cannot be read");
    if (k->type) return leaveOut(u"a typed constant is a variable of the unit, which C cannot reach");
    if (!IsIdentifier(name)) return leaveOut(u"no C name");
    if (IsReservedInC(name)) return leaveOut(u"a name C reserves");
    // A #define of the SDK's type name would rename the type in every declaration after it.
    if (target_.windowsSdk && (FindSdkDeclaration(name) || IsSdkTag(name)))
        return leaveOut(u"the name of a type of <windows.h>");
    const Expr& e = k->value;
    model::Item m = ModelItem(item, model::Item::Kind::Constant);
    model::Value& value = m.constant.value;
    // A name in a string expression is a string constant of the unit's, made before it.
    const NamedString named = [this](TextView n, TextView& in) -> const Expr* {
        const auto i = constantItems_.find(FoldName(n));
        const Item* it = i != constantItems_.end() ? &items_[i->second] : nullptr;
        if (!it || !it->constant || !it->constantDefinition || it->constantDefinition->type) return nullptr;
        in = it->source;
        return &it->constantDefinition->value;
    };
    if (HasString(item.source, e, named) || (e.kind == Expr::Character && e.number > 0x7E)) {
        Text text;
        if (!StringOf(item.source, e, text, named)) return leaveOut(u"a string expression C cannot write");
        if (HasLoneSurrogate(text))
            return leaveOut(u"a string with half of a UTF-16 surrogate pair, which C cannot write");
        value.kind = model::Value::Kind::String;
        value.text = std::move(text);
    } else if (e.kind == Expr::Character) {
        value.kind = model::Value::Kind::Character;
        value.integer = static_cast<std::int64_t>(e.number);
    } else if (e.kind == Expr::Number && !e.integral) {
        value.kind = model::Value::Kind::Real;
        value.text = Text(Of(item.source, e.text));
    } else {
        Text problem;
        const std::optional<std::int64_t> v = model_.Value(item.source, e, *item.switches, problem, unit_);
        if (!v) return leaveOut(problem);
        value.kind = model::Value::Kind::Integer;
        value.integer = *v;
        value.hex = e.kind == Expr::Number && item.source[e.text.begin] == u'$';
    }
    Add(std::move(m));
    ++written_;
}

} // namespace quillmark::cheader

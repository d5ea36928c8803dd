// The printer of the C form: a declaration's lead comment, itself, its
// trailing comment; then the frame around the body (PrintHeader), or its
// pieces as blocks for a header of several targets (AppendFrameBlocks).

#include "core/cheader/write/c/Writer.h"

#include "core/cheader/CHeader.h"
#include "core/cheader/Decimal.h"

namespace quillmark::cheader {
namespace {

/// A comment's text with what would end or nest a C comment, or splice a line, made harmless;
/// a control character (NUL, a line break) is a space, as NotForComments says.
Text Harmless(TextView s)
{
    Text out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += NotForComments(s[i]) ? u' ' : s[i];
        const char16_t next = i + 1 < s.size() ? s[i + 1] : 0;
        if ((s[i] == u'*' && next == u'/') || (s[i] == u'/' && next == u'*') || (s[i] == u'?' && next == u'?'))
            out += u' ';
    }
    if (!out.empty() && out.back() == u'\\') out += u' ';
    return out;
}

void PrintType(const CDeclType& t, Text& out)
{
    if (t.isConst) out += u"const ";
    out += t.base;
    out += u' ';
    out.append(static_cast<std::size_t>(t.stars), u'*');
}

void PrintLead(const std::vector<Text>& lead, TextView indent, Text& body)
{
    if (lead.empty()) return;
    if (lead.size() == 1) {
        body += Text(indent) + u"/* " + Harmless(lead[0]) + u" */\n";
        return;
    }
    body += Text(indent) + u"/*\n";
    for (const Text& l : lead) body += Text(indent) + (l.empty() ? u" *" : u" * " + Harmless(l)) + u"\n";
    body += Text(indent) + u" */\n";
}

void PrintTrail(const Text& trail, Text& body)
{
    if (!trail.empty()) body += u" /* " + Harmless(trail) + u" */";
}

void PrintDims(const std::vector<std::uint64_t>& dims, Text& out)
{
    for (std::uint64_t d : dims) out += u'[' + Decimal(d) + u']';
}

void PrintParameters(const std::vector<CParameter>& parameters, bool varargs, Text& out)
{
    out += u'(';
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const CParameter& c = parameters[i];
        if (i > 0) out += u", ";
        PrintType(c.type, out);
        out += c.name;
        if (!c.note.empty()) out += u" /* " + Harmless(c.note) + u" */";
    }
    if (parameters.empty()) out += u"void";
    if (varargs) out += u", ...";
    out += u')';
}

/// result (convention *name)(parameters)
void PrintFunctionPointer(const CDeclType& result, const Text& convention, const Text& name,
                          const std::vector<CParameter>& parameters, bool varargs, Text& out)
{
    PrintType(result, out);
    out += u'(';
    if (!convention.empty()) out += convention + u' ';
    out += u'*' + name + u')';
    PrintParameters(parameters, varargs, out);
}

void PrintMembers(const std::vector<CMember>& members, std::size_t depth, Text& body)
{
    const Text indent(depth * 4, u' ');
    for (const CMember& m : members) {
        PrintLead(m.lead, indent, body);
        body += indent;
        switch (m.kind) {
        case CMember::Field:
            PrintType(m.type, body);
            body += m.name;
            PrintDims(m.dims, body);
            break;
        case CMember::FunctionPointer:
            PrintFunctionPointer(m.type, m.convention, m.name, m.function, m.varargs, body);
            break;
        case CMember::Union:
        case CMember::Struct:
            body += m.kind == CMember::Union ? u"union {\n" : u"struct {\n";
            PrintMembers(m.members, depth + 1, body);
            body += indent + u'}';
            if (!m.name.empty()) body += u' ' + m.name;
            PrintDims(m.dims, body);
            break;
        }
        body += u';';
        PrintTrail(m.trail, body);
        body += u'\n';
    }
}

} // namespace

namespace {

void PrintDeclaration(const CTypeDecl& d, Text& body)
{
    switch (d.kind) {
    case CTypeDecl::Struct:
        if (d.pack != 0) body += u"#pragma pack(push, " + Decimal(d.pack) + u")\n";
        body += u"typedef struct " + d.name + u" {\n";
        PrintMembers(d.members, 1, body);
        body += u"} " + d.name + u';';
        PrintTrail(d.trail, body);
        body += u'\n';
        if (d.pack != 0) body += u"#pragma pack(pop)\n";
        return;
    case CTypeDecl::Typedef:
        body += u"typedef ";
        if (!d.members.empty()) {
            body += u"struct " + d.name + u" {\n";
            PrintMembers(d.members, 1, body);
            body += u"} ";
        } else {
            PrintType(d.type, body);
        }
        body += d.name;
        PrintDims(d.dims, body);
        body += u';';
        break;
    case CTypeDecl::FunctionPointer:
        body += u"typedef ";
        PrintFunctionPointer(d.type, d.convention, d.name, d.parameters, d.varargs, body);
        body += u';';
        break;
    case CTypeDecl::Forward:
        body += u"typedef struct " + d.name + u' ' + d.name + u';';
        break;
    case CTypeDecl::Enumerators:
        body += u"enum {";
        for (std::size_t i = 0; i < d.values.size(); ++i) {
            body += i == 0 ? u" " : u", ";
            body += d.values[i].first;
            if (!d.values[i].second.empty()) body += u" = " + d.values[i].second;
        }
        body += u" };";
        break;
    case CTypeDecl::Define:
        body += u"#define " + d.name + u' ' + (d.values.empty() ? Text() : d.values[0].second);
        break;
    }
    PrintTrail(d.trail, body);
    body += u'\n';
}

} // namespace

void PrintTypeDecl(const CTypeDecl& d, Text& body)
{
    if (!d.lead.empty() && !body.empty()) body += u'\n';
    PrintLead(d.lead, {}, body);
    using Guard = CTypeDecl::Guard;
    // QUILLMARK_NO_WINDOWS_H: the header's user, or the header itself where
    // the compiler has no <windows.h>, defines it (PrintHeader).
    if (d.guard == Guard::WithoutSdk || d.guard == Guard::SdkTag) body += u"#if defined(QUILLMARK_NO_WINDOWS_H)\n";
    if (d.guard == Guard::Undefined) body += u"#if !defined(" + d.name + u")\n";
    PrintDeclaration(d, body);
    if (d.guard == Guard::SdkTag) body += u"#else\ntypedef struct " + d.name + u' ' + d.name + u";\n";
    if (d.guard != Guard::None) body += u"#endif\n";
}

void PrintPrototype(const CPrototype& p, Text& body)
{
    if (!p.lead.empty() && !body.empty()) body += u'\n';
    PrintLead(p.lead, {}, body);
    PrintType(p.result, body);
    if (!p.convention.empty()) body += p.convention + u' ';
    body += p.name;
    PrintParameters(p.parameters, p.varargs, body);
    body += u';';
    PrintTrail(p.trail, body);
    body += u'\n';
}

namespace {

void PrintWindowsInclude(const CHeaderFrame& frame, Text& out)
{
    // As much of it as the Windows unit declares: a unit that re-declares
    // the rest (shellapi's records, winsock's) meets no second definition.
    // Without it the header declares the SDK's types it names itself, below.
    out += u"#if !defined(QUILLMARK_NO_WINDOWS_H) && defined(__has_include)\n"
           u"#if !__has_include(<windows.h>)\n#define QUILLMARK_NO_WINDOWS_H\n#endif\n#endif\n"
           u"#ifndef QUILLMARK_NO_WINDOWS_H\n"
           u"#ifndef WIN32_LEAN_AND_MEAN\n#define WIN32_LEAN_AND_MEAN\n#include <windows.h>\n"
           u"#undef WIN32_LEAN_AND_MEAN\n#else\n#include <windows.h>\n#endif\n";
    for (const Text& header : frame.sdkHeaders) out += u"#include <" + header + u">\n";
    out += u"#endif\n";
}

void PrintNotFollowed(const CHeaderFrame& frame, Text& out)
{
    out += u"/* Used units were not followed:";
    for (std::size_t i = 0; i < frame.notFollowed.size(); ++i)
        out += (i == 0 ? u" " : u", ") + Harmless(frame.notFollowed[i]);
    out += u". Their types are named as the unit names them. */\n\n";
}

constexpr TextView kConventions =
    u"/* Calling conventions are the platform's own where a compiler lacks their keywords. */\n"
    u"#if !defined(_WIN32)\n#ifndef __stdcall\n#define __stdcall\n#endif\n"
    u"#ifndef __cdecl\n#define __cdecl\n#endif\n#endif\n\n";

void PrintSdkDeclarations(const CHeaderFrame& frame, Text& out)
{
    // Each under a guard of its own, as the headers of several units may declare it.
    out += u"/* Without <windows.h>, the SDK's types this header names, laid out and passed as the SDK's. */\n"
           u"#ifdef QUILLMARK_NO_WINDOWS_H\n";
    for (const auto& [name, declaration] : frame.sdkDeclarations) {
        for (const TextView directive : {u"#ifndef QUILLMARK_SDK_", u"#define QUILLMARK_SDK_"}) {
            out += directive;
            out += name;
            out += u'\n';
        }
        out += declaration;
        out += u"\n#endif\n";
    }
    out += u"#endif\n\n";
}

void PrintChecks(const CHeaderFrame& frame, Text& out)
{
    out += u"/* Each type's size and field offsets as the unit's compiler lays them out. */\n";
    out += u"#if !defined(__cplusplus) && " + frame.checkGuard + u"\n";
    for (const CLayoutCheck& c : frame.checks) {
        out += u"_Static_assert(sizeof(" + c.type + u") == " + Decimal(c.size) + u", \"" + c.type + u": size\");\n";
        for (const auto& [field, offset] : c.offsets) {
            out += u"_Static_assert(offsetof(" + c.type + u", " + field + u") == " + Decimal(offset);
            out += u", \"" + c.type + u"." + field + u": offset\");\n";
        }
    }
    out += u"#endif\n\n";
}

} // namespace

Text PrintHeader(const CHeaderFrame& frame, TextView body)
{
    Text out;
    out.reserve(body.size() + 512);
    // What made it, and from what: no date, so that the same input gives the same header.
    out += u"/* Generated by Quillmark " QUILLMARK_VERSION;
    if (!frame.sourceName.empty()) out += u" from " + Harmless(frame.sourceName);
    out += u". Do not edit: generate it again from the Pascal. */\n";
    out += u"#ifndef " + frame.guard + u"\n#define " + frame.guard + u"\n\n";
    if (!frame.targetGuard.empty()) {
        // Another target's compiler would read the types and calls without a word, and get them wrong.
        out += u"#if !(" + frame.targetGuard + u") && !defined(QUILLMARK_ANY_TARGET)\n";
        out += u"#error \"made for " + frame.target + u" (" + frame.targetMade +
               u"); define QUILLMARK_ANY_TARGET to read it elsewhere\"\n#endif\n\n";
    }
    if (!frame.notFollowed.empty()) PrintNotFollowed(frame, out);
    if (frame.includes & kIncludeStddef) out += u"#include <stddef.h>\n";
    if (frame.includes & kIncludeStdint) out += u"#include <stdint.h>\n";
    if (frame.includes & kIncludeWindows) PrintWindowsInclude(frame, out);
    for (const Text& unit : frame.unitHeaders) out += u"#include \"" + unit + u"\"\n";
    if (frame.includes || !frame.unitHeaders.empty()) out += u"\n";
    if (frame.conventions) out += kConventions;
    if (!frame.sdkDeclarations.empty()) PrintSdkDeclarations(frame, out);
    out += u"#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
    out += body;
    if (!body.empty()) out += u"\n";
    out += u"#ifdef __cplusplus\n}\n#endif\n\n";
    if (!frame.checks.empty()) PrintChecks(frame, out);
    out += u"#endif /* " + frame.guard + u" */\n";
    return out;
}

void AppendFrameBlocks(const CHeaderFrame& frame, std::vector<HeaderBlock>& blocks)
{
    const auto add = [&blocks](HeaderBlock::Part part, Text key, Text text) {
        blocks.push_back({part, std::move(key), std::move(text)});
    };
    if (!frame.notFollowed.empty()) {
        Text text;
        PrintNotFollowed(frame, text);
        add(HeaderBlock::NotFollowed, u"not followed", std::move(text));
    }
    if (frame.includes & kIncludeStddef) add(HeaderBlock::Include, u"<stddef.h>", u"#include <stddef.h>\n");
    if (frame.includes & kIncludeStdint) add(HeaderBlock::Include, u"<stdint.h>", u"#include <stdint.h>\n");
    if (frame.includes & kIncludeWindows) {
        Text text;
        PrintWindowsInclude(frame, text);
        add(HeaderBlock::Include, u"<windows.h>", std::move(text));
    }
    for (const Text& unit : frame.unitHeaders) {
        Text line = u"#include \"" + unit + u"\"\n";
        add(HeaderBlock::Include, line, line);
    }
    if (frame.conventions) add(HeaderBlock::Conventions, u"conventions", Text(kConventions));
    if (!frame.sdkDeclarations.empty()) {
        Text text;
        PrintSdkDeclarations(frame, text);
        add(HeaderBlock::SdkDeclarations, u"sdk", std::move(text));
    }
    if (!frame.checks.empty()) {
        Text text;
        PrintChecks(frame, text);
        add(HeaderBlock::Checks, u"checks", std::move(text));
    }
}

} // namespace quillmark::cheader

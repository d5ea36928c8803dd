// Read ChooseMembers first: Fits is C's layout rules over the tree, Plain
// and Padded the two ways of writing it.

#include "core/cheader/resolve/StructLayout.h"

#include <algorithm>

namespace quillmark::cheader {
namespace {

std::uint64_t AlignUp(std::uint64_t value, std::uint32_t align)
{
    return align <= 1 ? value : (value + align - 1) / align * align;
}

/// Bytes with no name, that put the next member on its offset; a writer names them.
model::Member Padding(std::uint64_t bytes)
{
    model::Member pad;
    pad.type.kind = model::Type::Kind::Bytes;
    pad.type.size = bytes;
    return pad;
}

/// How C lays out nodes under #pragma pack(pack) (0: none) from offset on;
/// false where a field would not land on its Pascal offset.
bool Fits(const std::vector<FieldNode>& nodes, unsigned pack, std::uint64_t& offset, std::uint32_t& align);

std::uint32_t Capped(std::uint32_t align, unsigned pack)
{
    return pack == 0 ? align : std::min<std::uint32_t>(align, pack);
}

/// The C alignment of a run of nodes under a pack.
std::uint32_t AlignOf(const std::vector<FieldNode>& nodes, unsigned pack)
{
    std::uint32_t align = 1;
    for (const FieldNode& n : nodes) {
        if (n.kind == FieldNode::Leaf) {
            align = std::max(align, Capped(n.align, pack));
        } else {
            align = std::max(align, AlignOf(n.children, pack));
        }
    }
    return align;
}

bool Fits(const std::vector<FieldNode>& nodes, unsigned pack, std::uint64_t& offset, std::uint32_t& align)
{
    for (const FieldNode& n : nodes) {
        switch (n.kind) {
        case FieldNode::Leaf: {
            const std::uint32_t a = Capped(n.align, pack);
            offset = AlignUp(offset, a);
            if (offset != n.offset) return false;
            offset += n.size;
            align = std::max(align, a);
            break;
        }
        case FieldNode::Record: {
            std::uint64_t end = 0;
            std::uint32_t inner = 1;
            if (!Fits(n.children, pack, end, inner) || AlignUp(end, inner) != n.size) return false;
            offset = AlignUp(offset, inner);
            if (offset != n.offset) return false;
            offset += n.size;
            align = std::max(align, inner);
            break;
        }
        case FieldNode::Union: {
            const std::uint32_t a = AlignOf(n.children, pack);
            const std::uint64_t start = AlignUp(offset, a);
            std::uint64_t end = start;
            for (const FieldNode& branch : n.children) {
                std::uint64_t at = start;
                std::uint32_t inner = 1;
                if (!Fits(branch.children, pack, at, inner)) return false;
                end = std::max(end, start + AlignUp(at - start, inner));
            }
            offset = start + AlignUp(end - start, a);
            align = std::max(align, a);
            break;
        }
        case FieldNode::Branch:
            if (!Fits(n.children, pack, offset, align)) return false;
            break;
        }
    }
    return true;
}

void Plain(const std::vector<FieldNode>& nodes, std::vector<model::Member>& out);

/// A union's branch: its one member as it stands, or an anonymous struct of its members.
void PlainBranch(std::vector<model::Member> members, std::vector<model::Member>& out)
{
    if (members.size() == 1) {
        out.push_back(std::move(members[0]));
        return;
    }
    model::Member s;
    s.kind = model::Member::Kind::Record;
    s.members = std::move(members);
    out.push_back(std::move(s));
}

/// The members as C lays them out by itself.
void Plain(const std::vector<FieldNode>& nodes, std::vector<model::Member>& out)
{
    for (const FieldNode& n : nodes) {
        if (n.kind == FieldNode::Leaf) {
            out.push_back(n.member);
        } else if (n.kind == FieldNode::Record) {
            model::Member s = n.member;
            s.kind = model::Member::Kind::Record;
            Plain(n.children, s.members);
            out.push_back(std::move(s));
        } else if (n.kind == FieldNode::Union) {
            model::Member u;
            u.kind = model::Member::Kind::Union;
            for (const FieldNode& branch : n.children) {
                std::vector<model::Member> members;
                Plain(branch.children, members);
                PlainBranch(std::move(members), u.members);
            }
            out.push_back(std::move(u));
        }
    }
}

/// The members packed to 1, each preceded by the padding that puts it on its
/// Pascal offset; offset runs from the record's start.
void Padded(const std::vector<FieldNode>& nodes, std::uint64_t& offset, std::vector<model::Member>& out)
{
    for (const FieldNode& n : nodes) {
        if (n.kind == FieldNode::Leaf || n.kind == FieldNode::Record) {
            if (n.offset > offset) out.push_back(Padding(n.offset - offset));
            if (n.kind == FieldNode::Leaf) {
                out.push_back(n.member);
            } else {
                model::Member s = n.member;
                s.kind = model::Member::Kind::Record;
                std::uint64_t inner = 0;
                Padded(n.children, inner, s.members);
                if (n.size > inner) s.members.push_back(Padding(n.size - inner));
                out.push_back(std::move(s));
            }
            offset = std::max(offset, n.offset + n.size);
        } else if (n.kind == FieldNode::Union) {
            model::Member u;
            u.kind = model::Member::Kind::Union;
            std::uint64_t end = offset;
            for (const FieldNode& branch : n.children) {
                std::uint64_t at = offset;
                std::vector<model::Member> members;
                Padded(branch.children, at, members);
                PlainBranch(std::move(members), u.members);
                end = std::max(end, at);
            }
            out.push_back(std::move(u));
            offset = end;
        }
    }
}

} // namespace

bool ChooseMembers(const std::vector<FieldNode>& nodes, std::uint64_t size, std::uint32_t alignment,
                   std::vector<model::Member>& members, unsigned& pack, std::uint32_t& align)
{
    // C's own layout, then each pack, must give every offset, the size and the alignment.
    for (const unsigned p : {0U, 1U, 2U, 4U, 8U, 16U}) {
        std::uint64_t end = 0;
        std::uint32_t a = 1;
        if (!Fits(nodes, p, end, a) || AlignUp(end, a) != size || a != alignment) continue;
        pack = p;
        align = a;
        Plain(nodes, members);
        return false;
    }
    std::uint64_t end = 0;
    Padded(nodes, end, members);
    if (end < size) members.push_back(Padding(size - end));
    pack = 1;
    align = 1;
    return true;
}

void PlainMembers(const std::vector<FieldNode>& nodes, std::vector<model::Member>& out)
{
    Plain(nodes, out);
}

void FieldOffsets(const std::vector<FieldNode>& nodes, std::vector<std::pair<Text, std::uint64_t>>& offsets)
{
    for (const FieldNode& n : nodes) {
        if (n.kind == FieldNode::Leaf || n.kind == FieldNode::Record)
            offsets.emplace_back(n.name, n.offset);
        else
            FieldOffsets(n.children, offsets);
    }
}

} // namespace quillmark::cheader

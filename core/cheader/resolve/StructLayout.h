#pragma once

// A record's fields as the model's members, in a form the target's C lays
// out exactly where the Pascal compiler put them. The fields come as a tree
// of FieldNodes with their Pascal offsets; ChooseMembers tries C's own
// layout, then each pack, and when neither puts every field on its Pascal
// offset, with Pascal's size and alignment, packs the record to 1 and pads it
// explicitly with members of bytes that have no name.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/cheader/model/Model.h"

namespace quillmark::cheader {

/// A field of a record: a leaf, a nested record, or a variant part (a union
/// of branches, each a run of nodes).
struct FieldNode {
    enum Kind : std::uint8_t { Leaf, Record, Union, Branch } kind = Leaf;
    Text name;                // Leaf, Record: as declared
    model::Member member;     // Leaf: the field; Record: its comments
    std::uint64_t offset = 0; // Leaf, Record: Pascal's, from the record's start
    std::uint64_t size = 0;   // Leaf, Record
    std::uint32_t align = 1;  // Leaf: C's
    std::vector<FieldNode> children;
};

/// The members of a record with Pascal's layout (size and alignment given),
/// the pack they need (0 for none) and the record's C alignment. True when
/// they are packed to 1 with explicit padding (members of bytes).
bool ChooseMembers(const std::vector<FieldNode>& nodes, std::uint64_t size, std::uint32_t alignment,
                   std::vector<model::Member>& members, unsigned& pack, std::uint32_t& align);

/// The members as C lays them out by itself, for a record whose layout is not known.
void PlainMembers(const std::vector<FieldNode>& nodes, std::vector<model::Member>& out);

/// The leaves' names as declared and their offsets, for the layout checks; a nested record's fields are its own.
void FieldOffsets(const std::vector<FieldNode>& nodes, std::vector<std::pair<Text, std::uint64_t>>& offsets);

} // namespace quillmark::cheader

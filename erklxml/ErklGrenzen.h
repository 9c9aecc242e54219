#pragma once

#include <cstdint>

namespace tavik::erklxml {

// An element of either dialect carries a handful of attributes and
// namespace declarations. The parser checks each attribute against the
// others and looks each prefix up among every declaration in scope, so far
// more of either would cost time in the square of their number.
inline constexpr uint32_t READER_MAX_ATTRIBUTE = 64;
inline constexpr uint32_t READER_MAX_NAMENSRAEUME = 64;
// The longest value of the field catalogue has 999 characters, the longest
// text of the header data (a certificate) 2997; a value or text far beyond
// that is refused before anyone copies it. Counted in the parser's
// characters after entity replacement: the handler checks it, on every
// value and text of the data block as the parser hands them over.
inline constexpr uint64_t READER_MAX_WERT_LAENGE = 1u << 16;
// The same bound on the undecoded input, where a character may take a
// reference of up to ten characters or four bytes: the look before the
// parse checks it on the texts of the data block, which the handler
// gathers whole, so that such a text is refused where the input passes the
// bound, before the parser reads on to its end. What the parser holds
// whole elsewhere (a value, a comment, an instruction, a section, a start
// tag's values, the document type declaration) its budget bounds
// (ParserSpeicher).
inline constexpr uint64_t READER_MAX_ROH_LAENGE = 16 * READER_MAX_WERT_LAENGE;
// Element and attribute names of the dialects are short.
inline constexpr uint64_t READER_MAX_NAME_LAENGE = 1024;

// A declaration nests a handful of levels; the parser's prefix lookup costs
// time in proportion to the depth at every element, so a document nested
// deeper than this is refused.
inline constexpr int32_t READER_MAX_TIEFE = 256;
// How many expansions of internal entities a document may make in all.
inline constexpr unsigned READER_MAX_ENTITY_EXPANSIONEN = 100;
// What the references to the document's own entities may bring in, all
// together over the document, in the parser's units with every reference
// within replaced, whatever the document's size: the parser's budget holds
// what it makes of one reference at a time, not the values and texts that
// an entity's markup makes, which cost as written ones do and which the
// reader keeps. References to the five predefined entities and character
// references bring in nothing of the document's.
inline constexpr uint64_t READER_MAX_VERWEIS_ZEICHEN = uint64_t{2} << 20;
// The look keeps every entity that the internal subset declares, with the
// names its text refers to; the parser keeps some hundred bytes of each.
// A subset of 2 MiB could declare a hundred thousand small ones, which the
// parser's budget would hold: more than this many are refused.
inline constexpr uint64_t READER_MAX_ENTITAETEN = 16384;

} // namespace tavik::erklxml

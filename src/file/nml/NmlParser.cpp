// The nml parser. It scans bytes once, left to right, with the pending
// statement text R held as a span of the input (every byte from the first one
// that is not skipped up to the ';', '{' or '}' that ends the statement), and
// keeps the open elements on an explicit stack, so the nesting limit, not the
// machine stack, bounds how deep a document may go. The scan of a statement
// also notes its first blank and the commas after it, so an attribute is
// built from those positions without scanning its text again (the same rule
// as NmlAttribute::setFromText, which the tests compare).

#include "file/nml/NmlElement.h"

#include "util/text/StringUtil.h"
#include "GameLib/GameLib.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What a byte does while a statement is pending.
enum : unsigned char { Ordinary = 0, Stop = 1, Lead = 2, Blank = 3, Comma = 4 };

struct ByteClasses {
  unsigned char classOf[256];
  // Skipped between statements: blank, TAB, CR, LF and ';' (an empty
  // statement).
  bool skipped[256];
  constexpr ByteClasses() : classOf(), skipped() {
    skipped[static_cast<unsigned char>(' ')] = true;
    skipped[static_cast<unsigned char>('\t')] = true;
    skipped[static_cast<unsigned char>('\r')] = true;
    skipped[static_cast<unsigned char>('\n')] = true;
    skipped[static_cast<unsigned char>(';')] = true;
    for (int c = 0x80; c < 256; ++c) {
      classOf[c] = Lead;
    }
    classOf[0] = Stop;
    classOf[static_cast<unsigned char>(';')] = Stop;
    classOf[static_cast<unsigned char>('{')] = Stop;
    classOf[static_cast<unsigned char>('}')] = Stop;
    classOf[static_cast<unsigned char>(' ')] = Blank;
    classOf[static_cast<unsigned char>(',')] = Comma;
  }
};
constexpr ByteClasses byteClasses;

// StringUtil::trimView and unquoteView, with their common cases inline: a
// text that ends with a blank or begins with '"' takes the full rule.
inline std::string_view trimmed(const char* begin, const char* end) {
  while (begin < end && *begin == ' ') {
    ++begin;
  }
  const std::string_view text(begin, static_cast<std::size_t>(end - begin));
  return (begin < end && end[-1] == ' ') ? StringUtil::trimView(text) : text;
}

inline std::string_view unquoted(std::string_view text) {
  return (text.size() >= 2 && text[0] == '"') ? StringUtil::unquoteView(text) : text;
}

} // namespace

class NmlParser {
public:
  NmlParser(const char* text, bool strict, const MyString& sourceName)
    : mText(reinterpret_cast<const unsigned char*>(text)), mStrict(strict), mSourceName(sourceName) {}

  int run(NmlElement* base, int position);
  // Set when run failed.
  const NmlSyntaxError& error() const { return mError; }

private:
  struct Frame {
    NmlElement* element;
    int open; // where the element's '{' stands (the start position for the base)
  };

  // Records the failure; halts when strict (naming the check's own line),
  // else returns -1. offset counts from the scanned bytes' start.
  int fail(int checkLine, const char* check, const char* problem, int offset);
  // The attribute of the statement [start, end) whose first blank is at
  // blank (-1: none); mCommaCount and mLastComma tell the commas after that
  // blank.
  void addAttribute(NmlElement* element, int start, int blank, int end);
  // Scans a statement from q (a character boundary) to the byte that ends
  // it; notes the first blank in blank (unless already set) and counts the
  // commas after that blank, noting the last.
  const unsigned char* scanStatement(const unsigned char* q, const unsigned char*& blank);
  // One character of a statement: the next position, or null at the end.
  const unsigned char* scanCharacter(const unsigned char* q, const unsigned char*& blank);
  // The position of the first byte from p on that is not skipped between
  // statements.
  int skipBlanks(int p) const;
  // The document position of the scanned byte p (see NmlArena): known for a
  // document kept in its arena only.
  std::uint32_t positionOf(int p) const {
    if (!mCopied) {
      return nmlNoPosition;
    }
    const std::uint64_t position = std::uint64_t(mPositionStart) + static_cast<std::uint64_t>(p);
    return position >= nmlNoPosition ? nmlNoPosition : static_cast<std::uint32_t>(position);
  }

  const unsigned char* mText;
  bool mStrict;
  const MyString& mSourceName;
  // The bytes scanned: a whole document's copy in its arena, which the
  // attributes' value texts point into and which 16 zero bytes follow (so
  // sixteen bytes may be read from any position up to its NUL), or the
  // caller's text, whose attributes copy their texts.
  const unsigned char* mBytes = nullptr;
  bool mCopied = false;
  int mOrigin = 0; // the position in the caller's text of mBytes[0]
  std::uint32_t mPositionStart = 0; // the document position of mBytes[0]
  int mCommaCount = 0;
  int mLastComma = -1;
  NmlSyntaxError mError;
};

inline const unsigned char* NmlParser::scanCharacter(const unsigned char* q, const unsigned char*& blank) {
  switch (byteClasses.classOf[*q]) {
  case Ordinary:
    return q + 1;
  case Lead:
    // The second byte of a character never acts, unless it is the end.
    return q + (q[1] != 0 ? 2 : 1);
  case Blank:
    if (blank == nullptr) {
      blank = q;
    }
    return q + 1;
  case Comma:
    if (blank != nullptr) {
      ++mCommaCount;
      mLastComma = static_cast<int>(q - mBytes);
    }
    return q + 1;
  default:
    return nullptr;
  }
}

[[gnu::always_inline]] inline const unsigned char* NmlParser::scanStatement(const unsigned char* q,
                                                                            const unsigned char*& blank) {
#if defined(__SSE2__)
  if (mCopied) {
    // Sixteen bytes at a time while they are one-byte characters (the
    // padding after the copy's NUL makes every load safe).
    const __m128i semicolon = _mm_set1_epi8(';');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i nul = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i comma = _mm_set1_epi8(',');
    for (;;) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      const unsigned stops = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, semicolon), _mm_cmpeq_epi8(v, open)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(v, nul)))));
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      // The bytes before the first one of 0x80 or above are whole characters.
      const unsigned plain = high ? (high & (0u - high)) - 1 : 0xFFFFu;
      const unsigned plainStops = stops & plain;
      const unsigned inside = plainStops ? (plainStops & (0u - plainStops)) - 1 : plain;
      const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space))) & inside;
      unsigned commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma))) & inside;
      if (blank == nullptr && blanks != 0) {
        const int first = __builtin_ctz(blanks);
        blank = q + first;
        commas &= ~((2u << first) - 1);
      }
      if (blank != nullptr && commas != 0) {
        mLastComma = static_cast<int>(q - mBytes) + 31 - __builtin_clz(commas);
        do {
          ++mCommaCount;
          commas &= commas - 1;
        } while (commas != 0);
      }
      if (plainStops != 0) {
        return q + __builtin_ctz(plainStops);
      }
      if (high == 0) {
        q += 16;
        continue;
      }
      // A run of two-byte characters, one by one (a second byte may be
      // anything but the end).
      q += __builtin_ctz(high);
      while (*q >= 0x80) {
        q += q[1] != 0 ? 2 : 1;
      }
    }
  }
#endif
  for (;;) {
    const unsigned char* next = scanCharacter(q, blank);
    if (next == nullptr) {
      return q;
    }
    q = next;
  }
}

[[gnu::always_inline]] inline int NmlParser::skipBlanks(int p) const {
#if defined(__SSE2__)
  if (mCopied) {
    for (;;) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mBytes + p));
      const __m128i blanks = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                       _mm_cmpeq_epi8(v, _mm_set1_epi8(';'))));
      const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xFFFFu;
      if (others != 0) {
        return p + __builtin_ctz(others);
      }
      p += 16;
    }
  }
#endif
  while (byteClasses.skipped[mBytes[p]]) {
    ++p;
  }
  return p;
}

void NmlParser::addAttribute(NmlElement* element, int start, int blank, int end) {
  const char* text = reinterpret_cast<const char*>(mBytes);
  const int nameEnd = blank < 0 ? end : blank;
  NmlAttribute* attribute = element->newAttribute(unquoted(trimmed(text + start, text + nameEnd)), positionOf(start));
  if (blank >= 0) {
    int rest = blank;
    while (rest < end && text[rest] == ' ') {
      ++rest;
    }
    // setValues' rule, whose pieces the attribute cuts when they are read: a
    // piece before each comma, and the rest when it is not empty.
    if (rest < end) {
      const int lastStart = mCommaCount == 0 ? rest : mLastComma + 1;
      const int count = mCommaCount + (lastStart < end ? 1 : 0);
      const std::string_view values(text + rest, static_cast<std::size_t>(end - rest));
      if (mCopied) {
        attribute->shareRawText(values, count, mCommaCount == 0);
      } else {
        attribute->setRawText(values, count, mCommaCount == 0);
      }
    }
  }
  if (element->mAttributeIndex) {
    element->indexAttribute(attribute);
  }
}

namespace {

// The bytes of the character at text[i]: a byte of 0x80 or above takes the
// next one with it (a line break too), as the parser reads.
std::size_t characterBytes(std::string_view text, std::size_t i) {
  return (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() && text[i + 1] != '\0') ? 2 : 1;
}

} // namespace

NmlPlace nmlPlaceAt(std::string_view text, std::size_t offset) {
  NmlPlace place{1, 1};
  const std::size_t end = std::min(offset, text.size());
  for (std::size_t i = 0; i < end;) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
      ++i;
      continue;
    }
    i += characterBytes(text, i);
    ++place.column;
  }
  return place;
}

std::vector<std::uint32_t> nmlLineStarts(std::string_view text) {
  std::vector<std::uint32_t> starts{0};
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      ++i;
      starts.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    i += characterBytes(text, i);
  }
  return starts;
}

NmlPlace nmlPlaceAt(std::string_view text, std::size_t offset, const std::vector<std::uint32_t>& lineStarts) {
  const std::size_t end = std::min(offset, text.size());
  // The last line that starts at or before the offset.
  const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), end) - 1;
  NmlPlace place{static_cast<int>(line - lineStarts.begin()) + 1, 1};
  for (std::size_t i = *line; i < end; i += characterBytes(text, i)) {
    ++place.column;
  }
  return place;
}

int NmlParser::fail(int checkLine, const char* check, const char* problem, int offset) {
  offset += mOrigin;
  mError.check = check;
  mError.problem = problem;
  mError.byte = offset;
  const std::string_view text(reinterpret_cast<const char*>(mText));
  const NmlPlace place = nmlPlaceAt(text, static_cast<std::size_t>(offset));
  mError.line = place.line;
  mError.column = place.column;
  mError.utf8Text = StringUtil::looksLikeUtf8(text);
  if (!mStrict) {
    return -1;
  }
  GameLib::halt(__FILE__, checkLine, describeSyntaxError(mError, mSourceName).c_str());
}

namespace {
static_assert(nmlMaxDepth == 256, "the nesting problem names the limit");
const char* const nestingProblem = "elements nested deeper than 256 levels";
} // namespace

int NmlParser::run(NmlElement* base, int position) {
  if (position < 0) {
    return fail(__LINE__, "0", "the parse starts before the text", 0);
  }
  int baseDepth = 0;
  for (const NmlElement* e = base->parent(); e; e = e->parent()) {
    ++baseDepth;
  }
  const bool baseIsChild = base->parent() != nullptr;
  // A whole document is copied once into its arena. A parse into a child
  // stops at its closing brace, somewhere in the text: it scans the
  // caller's text, and its attributes copy their own.
  const char* text = reinterpret_cast<const char*>(mText) + position;
  if (baseIsChild) {
    mBytes = reinterpret_cast<const unsigned char*>(text);
  } else {
    mBytes = reinterpret_cast<const unsigned char*>(base->arena().keep(text, std::strlen(text), 16));
    mCopied = true;
    mPositionStart = base->arena().lastSourceStart();
  }
  mOrigin = position;

  std::vector<Frame> stack;
  stack.reserve(16);
  stack.push_back({base, 0});
  NmlElement* current = base;
  const unsigned char* s = mBytes;
  int p = 0;

  for (;;) {
    // Between statements (R empty). Runs of blanks, line ends and empty
    // statements first.
    p = skipBlanks(p);
    const unsigned char c = s[p];
    switch (c) {
    case '/':
      if (s[p + 1] == '/') {
        // A comment, up to its LF; two-byte characters are skipped whole.
        p += 2;
        while (s[p] && s[p] != '\n') {
          p += (s[p] >= 0x80 && s[p + 1]) ? 2 : 1;
        }
        continue;
      }
      break; // a statement that begins with '/'
    case '{': {
      // An element with an empty name.
      const int depth = baseDepth + static_cast<int>(stack.size());
      if (depth > nmlMaxDepth) {
        return fail(__LINE__, "0 && \"nesting too deep\"", nestingProblem, p);
      }
      current = current->newChild(std::string_view(), positionOf(p));
      stack.push_back({current, p});
      ++p;
      continue;
    }
    case '}':
      if (stack.size() > 1) {
        stack.pop_back();
        current = stack.back().element;
        ++p;
        continue;
      }
      if (baseIsChild) {
        return p + mOrigin;
      }
      return fail(__LINE__, "0", "a stray '}' that closes no element", p);
    case 0:
      if (stack.size() > 1 || baseIsChild) {
        return fail(__LINE__, "0 && \"must close tag\"",
                    "the element that opens here has no '}' before the end of the text", stack.back().open);
      }
      return p + mOrigin;
    default:
      break;
    }

    // A statement: R runs from start up to the byte that ends it.
    const int start = p;
    const unsigned char* blank = nullptr;
    mCommaCount = 0;
    mLastComma = -1;
    const unsigned char* q = scanStatement(s + p, blank);
    p = static_cast<int>(q - s);
    const unsigned char end = s[p];
    if (end == ';') {
      addAttribute(current, start, blank ? static_cast<int>(blank - s) : -1, p);
      ++p;
    } else if (end == '{') {
      const int depth = baseDepth + static_cast<int>(stack.size());
      if (depth > nmlMaxDepth) {
        return fail(__LINE__, "0 && \"nesting too deep\"", nestingProblem, p);
      }
      const char* bytes = reinterpret_cast<const char*>(s);
      current = current->newChild(unquoted(trimmed(bytes + start, bytes + p)), positionOf(start));
      stack.push_back({current, p});
      ++p;
    } else {
      // '}' or the end of the text with a statement still pending.
      return fail(__LINE__, "0 && \" command needs semicolon \"",
                  end == '}' ? "the statement that begins here has no ';' before the '}' after it"
                             : "the statement that begins here has no ';' before the end of the text",
                  start);
    }
  }
}

int NmlElement::parse(const char* text, int position, bool strict, const char* sourceName) {
  const MyString name = sourceName ? MyString(sourceName) : this->sourceName();
  NmlParser parser(text, strict, name);
  return parser.run(this, position);
}

bool NmlElement::parseText(const char* text, NmlSyntaxError* error) {
  const MyString name = sourceName();
  NmlParser parser(text, false, name);
  if (parser.run(this, 0) >= 0) {
    return true;
  }
  if (error) {
    *error = parser.error();
  }
  return false;
}

const char* const nmlUtf8Note = "; the file is UTF-8 text, but data files are cp932 (Shift_JIS): save it as cp932";

std::string describeSyntaxError(const NmlSyntaxError& error, std::string_view fileName) {
  std::string text;
  if (!fileName.empty()) {
    text.append(fileName);
    text += ", line ";
  } else {
    text += "line ";
  }
  text += std::to_string(error.line) + ", column " + std::to_string(error.column) + ": " + error.problem +
          " (check: " + error.check + ", byte " + std::to_string(error.byte) + ")";
  if (error.utf8Text) {
    text += nmlUtf8Note;
  }
  return text;
}

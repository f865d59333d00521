/*
 * Checks the Nml text format from parsing to writing. NmlElement::parse builds a tree of elements
 * and attributes, appending to what the element already holds, and the tests read it back by name,
 * by cursor or in document order. An error either halts with a message (strict) or returns -1 and
 * can fill an NmlSyntaxError (lenient), and one table of broken texts drives both ways. Later
 * tests write trees out and parse the result again, to show what survives the trip.
 */
#include "file/NmlTestSupport.h"
#include "file/nml/NmlElement.h"
#include "util/text/Cp932.h"

#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Test sources are compiled to cp932: "ソ" is 0x83 0x5C and "表" 0x95 0x5C
// (second byte '\'), "ボ" is 0x83 0x7B ('{'), "マ" is 0x83 0x7D ('}').

using QmTest::valuesOf;

// Looks the attribute up by name and hands it to the QmTest overload. The attribute must exist, as
// the result is dereferenced at once.
std::vector<MyString> valuesOf(const NmlElement& e, const char* name) { return valuesOf(*e.attribute(name)); }

TEST(NmlParseTest, AttributeStatements) {
  NmlElement root;
  // Empty statements add nothing, which leaves five attributes. Blanks around a value are dropped,
  // a comma just before the ';' adds no empty value, and quotes around a whole value are removed.
  ASSERT_TRUE(root.parseText("a 1,2;b;c   ;;  ;d  x , y ,;e \"q\",\"r s\";"));
  EXPECT_EQ(valuesOf(root, "a"), (std::vector<MyString>{"1", "2"}));
  EXPECT_EQ(root.attribute("b")->valueCount(), 0);
  EXPECT_EQ(root.attribute("c")->valueCount(), 0);
  EXPECT_EQ(valuesOf(root, "d"), (std::vector<MyString>{"x", "y"}));
  EXPECT_EQ(valuesOf(root, "e"), (std::vector<MyString>{"q", "r s"}));
  EXPECT_EQ(root.totalAttributeCount(), 5);
}

TEST(NmlParseTest, WhitespaceInsideAStatementIsText) {
  NmlElement root;
  // A TAB does not separate name and values; a comma between quotes splits.
  ASSERT_TRUE(root.parseText("n\t1;q \"a,b\";"));
  EXPECT_EQ(root.attributeCount("n\t1"), 1);
  EXPECT_EQ(root.attribute("n\t1")->valueCount(), 0);
  // The comma splits first, so each half holds a single quote. Only a pair around one value is
  // removed, and both quotes stay as text.
  EXPECT_EQ(valuesOf(root, "q"), (std::vector<MyString>{"\"a", "b\""}));
}

TEST(NmlParseTest, CommentsOnlyBetweenStatements) {
  NmlElement root;
  // "//" opens a comment only where a statement could begin, blanks before it allowed. Inside the
  // x statement it is part of the value, and a single '/' begins an ordinary name.
  ASSERT_TRUE(root.parseText("// a; b{\r\nx 1 // not a comment;\n  //y 2;\n/z 3;"));
  EXPECT_EQ(valuesOf(root, "x"), (std::vector<MyString>{"1 // not a comment"}));
  EXPECT_EQ(root.attributeCount("y"), 0);
  EXPECT_EQ(root.attributeCount("a"), 0);
  EXPECT_EQ(valuesOf(root, "/z"), (std::vector<MyString>{"3"}));
}

TEST(NmlParseTest, ElementsAndTheirNames) {
  NmlElement root;
  const char* text = "a{b 1;}{x 1;}\"two words\"{}  sp {k;}";
  // For an element without a parent, success returns the number of bytes read, here the whole
  // text. The "{x 1;}" that follows a '}' directly has no name of its own and is found under "".
  EXPECT_EQ(root.parse(text, 0, false), static_cast<int>(std::strlen(text)));
  ASSERT_EQ(root.childCount("a"), 1);
  EXPECT_EQ(root.child("a")->attribute("b")->getInt(), 1);
  EXPECT_EQ(root.child("a")->parent(), &root);
  ASSERT_EQ(root.childCount(""), 1);
  EXPECT_EQ(root.child("")->attribute("x")->getInt(), 1);
  EXPECT_EQ(root.childCount("two words"), 1);
  EXPECT_EQ(root.childCount("sp"), 1);
  EXPECT_EQ(root.name(), "root");
  // Document order over all children.
  std::vector<MyString> names;
  for (const NmlElement* c = root.firstChild(); c; c = c->nextInDocument()) {
    names.push_back(c->name());
  }
  EXPECT_EQ(names, (std::vector<MyString>{"a", "", "two words", "sp"}));
}

TEST(NmlParseTest, ParsingAppendsAndAChildStopsAtItsBrace) {
  NmlElement root;
  ASSERT_TRUE(root.parseText("a 1;"));
  // The second parse adds to the tree of the first, so both a attributes remain, and the cursor
  // visits them in the order they were read.
  ASSERT_TRUE(root.parseText("a 2;m{}"));
  EXPECT_EQ(root.attributeCount("a"), 2);
  auto cursor = root.attributes("a");
  EXPECT_EQ(cursor->getInt(), 1);
  ++cursor;
  EXPECT_EQ(cursor->getInt(), 2);
  ++cursor;
  EXPECT_FALSE(cursor);

  // An element with a parent parses up to its closing '}'.
  NmlElement* m = root.child("m");
  // The result is the offset of the closing '}': "k 1;" fills bytes 0 to 3, so it is 4. What
  // follows the brace is left for the caller.
  EXPECT_EQ(m->parse("k 1;} rest", 0, false), 4);
  EXPECT_EQ(m->attribute("k")->getInt(), 1);
}

// One broken text with the parts of its expected message. The column counts from 1 and in
// characters, so it can differ from the byte offset after a two-byte character.
struct ErrorCase {
  const char* text;
  const char* check;
  const char* problem;
  int column;
};

const char* const noSemicolonBeforeBrace = "the statement that begins here has no ';' before the '}' after it";
const char* const noSemicolonAtEnd = "the statement that begins here has no ';' before the end of the text";
const char* const notClosed = "the element that opens here has no '}' before the end of the text";

// A missing ';' is placed where its statement begins, and a missing '}' at the '{' left open. In
// "a{b{c 1;}" the one '}' closes b, so the error points at the brace of a, column 2, and not at
// b's in column 4.
const ErrorCase errorCases[] = {
    {"a 1", "0 && \" command needs semicolon \"", noSemicolonAtEnd, 1},
    {"a{", "0 && \"must close tag\"", notClosed, 2},
    {"a 1;}", "0", "a stray '}' that closes no element", 5},
    {"a{b 1}", "0 && \" command needs semicolon \"", noSemicolonBeforeBrace, 3},
    {"a{b{c 1;}", "0 && \"must close tag\"", notClosed, 2},
    {"表 1;}"_sj, "0", "a stray '}' that closes no element", 5}, // a two-byte character is one column
    {"x 表"_sj, "0 && \" command needs semicolon \"", noSemicolonAtEnd, 1},
    // A lone first byte at the end takes nothing with it: the text ends.
    {"x \x81", "0 && \" command needs semicolon \"", noSemicolonAtEnd, 1},
};

// "src/file/nml/NmlParser.cpp:N : FILE, line L, column C: PROBLEM (check: CHECK, byte B)"
TEST(NmlParseTest, StrictErrorsHaltWithTheProblemPlaceAndCheckText) {
  for (const ErrorCase& c : errorCases) {
    const std::string message = QmTest::haltMessageOf([&] {
      NmlElement root;
      root.parse(c.text, 0, true, "arc/data/test.txt");
    });
    // rfind with position 0 tests only the start of the message. The line number after the colon
    // is left out, so that edits to the parser do not break the test.
    EXPECT_EQ(message.rfind("src/file/nml/NmlParser.cpp:", 0), 0u) << message;
    // The text stops before the byte offset, which the table does not hold;
    // ErrorsNameTheLineAndColumn checks offsets.
    const std::string expected = std::string(" : arc/data/test.txt, line 1, column ") + std::to_string(c.column) +
                                 ": " + c.problem + " (check: " + c.check + ", byte ";
    EXPECT_NE(message.find(expected), std::string::npos) << c.text << " -> " << message;
  }
}

TEST(NmlParseTest, LenientErrorsReturnMinusOneAndKeepWhatWasBuilt) {
  for (const ErrorCase& c : errorCases) {
    NmlElement root;
    EXPECT_EQ(root.parse(c.text, 0, false), -1) << c.text;
    // This second parse runs on the tree the failed one left behind, and must fail just the same.
    EXPECT_FALSE(root.parseText(c.text)) << c.text;
  }
  NmlElement root;
  // Both the finished attribute and the child that was still open stay in the tree, so a caller
  // that gets -1 must not take the tree for empty.
  EXPECT_EQ(root.parse("a 1;b{c 2;", 0, false), -1);
  EXPECT_EQ(root.attribute("a")->getInt(), 1);
  EXPECT_EQ(root.child("b")->attribute("c")->getInt(), 2);
}

TEST(NmlParseTest, ErrorsNameTheLineAndColumn) {
  const std::string message = QmTest::haltMessageOf([] {
    NmlElement root;
    root.parse("a 1;\r\nb 2;\r\n  c 3\r\n}", 0, true, "f.txt");
  });
  EXPECT_NE(message.find(" : f.txt, line 3, column 3: "), std::string::npos) << message;
  EXPECT_NE(message.find(", byte 14)"), std::string::npos) << message;

  const std::string unclosed = QmTest::haltMessageOf([] {
    NmlElement root;
    root.parse("a{\n b{\n}\n", 0, true, "f.txt");
  });
  EXPECT_NE(unclosed.find(" : f.txt, line 1, column 2: the element that opens here"), std::string::npos) << unclosed;

  // The lenient parse tells the same, without halting.
  NmlElement root;
  NmlSyntaxError error;
  EXPECT_FALSE(root.parseText("a 1;\n  b 2;\n}", &error));
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.column, 1);
  EXPECT_EQ(error.byte, 12);
  EXPECT_STREQ(error.check, "0");
  EXPECT_EQ(describeSyntaxError(error, ""), "line 3, column 1: a stray '}' that closes no element (check: 0, byte 12)");
}

// A data file saved by an editor as UTF-8: its characters pair up the wrong
// way for the parser and may swallow a ';'. The message tells what the file
// is; cp932 and ASCII texts get no such note.
TEST(NmlParseTest, AUtf8TextIsNamedInTheError) {
  const std::string note = "; the file is UTF-8 text, but data files are cp932 (Shift_JIS): save it as cp932";
  struct Case {
    const char* label;
    std::string text;
    bool utf8;
  };
  // Every text here must fail to parse, as the note only appears in an error. In the first, the
  // parser pairs E3 with 83 and 8D with the ';', so no ';' is left before the '}'. The second
  // literal is split because the 'a' would otherwise be read as a further digit of the \xBF
  // escape.
  const Case cases[] = {
      {"Utf8Text", "member{name \xE3\x83\x8D;}", true}, // "ネ": its last byte takes the ';'
      {"ByteOrderMark",
       "\xEF\xBB\xBF"
       "a 1",
       true},
      {"Cp932Text", "member{name ネ}"_sj, false},
      {"Ascii", "a 1", false},
      {"NotUtf8Either", "a \xE3\x83", false},
  };
  for (const Case& c : cases) {
    const std::string message = QmTest::haltMessageOf([&] {
      NmlElement root;
      root.parse(c.text.c_str(), 0, true, "arc/data/test.txt");
    });
    // An empty message would mean that the text parsed, and the check for the note would then tell
    // nothing.
    ASSERT_NE(message, "") << c.label;
    // Tests that the message ends with the note. The size is compared first, since the unsigned
    // subtraction would wrap for a shorter message and compare would throw.
    EXPECT_EQ(message.size() > note.size() && message.compare(message.size() - note.size(), note.size(), note) == 0,
              c.utf8)
        << c.label << ": " << message;
    NmlSyntaxError error;
    NmlElement root;
    EXPECT_FALSE(root.parseText(c.text.c_str(), &error));
    EXPECT_EQ(error.utf8Text, c.utf8) << c.label;
  }
  const std::string message = QmTest::haltMessageOf([] {
    NmlElement root;
    root.parse("member{name \xE3\x83\x8D;}", 0, true, "arc/data/test.txt");
  });
  // Compares the whole message after the source position; the 3 skips the " : ". "member{" is 7
  // bytes long, so the statement begins at byte 7, column 8.
  EXPECT_EQ(message.substr(message.find(" : ") + 3),
            "arc/data/test.txt, line 1, column 8: the statement that begins here has no ';' before the '}' after it "
            "(check: 0 && \" command needs semicolon \", byte 7)" +
                note);
}

// Builds depth elements inside one another with an attribute in the innermost: nested(2) is "e{e{v
// 1;}}". The braces balance, so a failed parse can only come from the depth.
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += "e{";
  }
  text += "v 1;";
  for (int i = 0; i < depth; ++i) {
    text += "}";
  }
  return text;
}

TEST(NmlParseTest, NestingIsLimited) {
  NmlElement ok;
  // The limit itself is still allowed; one level more, below, is refused.
  ASSERT_TRUE(ok.parseText(nested(nmlMaxDepth).c_str()));
  const NmlElement* e = &ok;
  for (int i = 0; i < nmlMaxDepth; ++i) {
    e = e->child("e");
  }
  EXPECT_EQ(e->attribute("v")->getInt(), 1);

  NmlElement tooDeep;
  EXPECT_FALSE(tooDeep.parseText(nested(nmlMaxDepth + 1).c_str()));
  const std::string message = QmTest::haltMessageOf([] {
    NmlElement root;
    root.parse(nested(nmlMaxDepth + 1).c_str(), 0, true, "deep.txt");
  });
  EXPECT_NE(message.find("nesting too deep"), std::string::npos) << message;
  EXPECT_NE(message.find("deep.txt"), std::string::npos) << message;

  // Far deeper input fails the same way, without using the machine stack.
  NmlElement huge;
  EXPECT_FALSE(huge.parseText(std::string(1000000, '{').c_str()));

  // The limit counts from the document root, also when a child parses.
  NmlElement root;
  NmlElement* inner = &root;
  for (int i = 0; i < nmlMaxDepth; ++i) {
    inner = inner->addChild("e");
  }
  // The inner element already sits at the limit. Opening x would go one deeper and fails, while an
  // attribute adds no level and parses, ending at the '}' at offset 4.
  EXPECT_EQ(inner->parse("x{}}", 0, false), -1);
  EXPECT_EQ(inner->parse("x 1;}", 0, false), 4);
}

TEST(NmlParseTest, SecondBytesNeverActAsStructure) {
  NmlElement root;
  // ソ/表 end in '\', ボ in '{', マ in '}'. None of them may open or close an
  // element, and "\x81;" keeps its ';' as a second byte.
  ASSERT_TRUE(root.parseText("ソ 表,ボ;名ボ{マ マ,ソ;}x \x81;;y 1;"_sj));
  EXPECT_EQ(valuesOf(root, "ソ"_sj), (std::vector<MyString>{"表"_sj, "ボ"_sj}));
  ASSERT_EQ(root.childCount("名ボ"_sj), 1);
  EXPECT_EQ(valuesOf(*root.child("名ボ"_sj), "マ"_sj), (std::vector<MyString>{"マ"_sj, "ソ"_sj}));
  EXPECT_EQ(valuesOf(root, "x"), (std::vector<MyString>{"\x81;"}));
  EXPECT_EQ(root.attribute("y")->getInt(), 1);

  // In a comment too: "// ボ" does not open anything and ends at the LF.
  NmlElement commented;
  ASSERT_TRUE(commented.parseText("// ボマ\nz 表;"_sj));
  EXPECT_EQ(valuesOf(commented, "z"), (std::vector<MyString>{"表"_sj}));
}

TEST(NmlParseTest, WriteCompactAndPretty) {
  NmlElement root;
  ASSERT_TRUE(root.parseText("x 1,2;c{y 3;}"));
  MyString out;
  // The element written is the root, so its name and braces are left out. Each write replaces what
  // out held before, which lets the next one reuse it.
  NmlElement::write(out, root, false);
  EXPECT_EQ(out, "x 1,2;c{y 3;}");
  NmlElement::write(out, root, true);
  EXPECT_EQ(out, "x 1,2;\r\nc{\r\n\ty 3;\r\n}\r\n");

  NmlElement deeper;
  ASSERT_TRUE(deeper.parseText("a{b{c;}d 1;}"));
  NmlElement::write(out, deeper, true);
  // Attributes are written before child elements, so d moves ahead of b although it came after it
  // in the text. The order within each kind is kept, but not the order between them.
  EXPECT_EQ(out, "a{\r\n\td 1;\r\n\tb{\r\n\t\tc;\r\n\t}\r\n}\r\n");

  // A child written alone shows its own name and braces.
  NmlElement::write(out, *deeper.child("a"), false);
  EXPECT_EQ(out, "a{d 1;b{c;}}");
}

// Writes a tree, parses the text back and compares the two trees.
void expectSameTree(const NmlElement& a, const NmlElement& b) {
  // A failed ASSERT leaves this call only; the callers go on with their siblings. The counts must
  // be asserted before the loops, because these test x alone and would follow y past its end if b
  // had fewer nodes.
  ASSERT_EQ(a.name(), b.name());
  ASSERT_EQ(a.totalAttributeCount(), b.totalAttributeCount());
  ASSERT_EQ(a.totalChildCount(), b.totalChildCount());
  for (const NmlAttribute *x = a.firstAttribute(), *y = b.firstAttribute(); x;
       x = x->nextInDocument(), y = y->nextInDocument()) {
    EXPECT_EQ(x->name(), y->name());
    EXPECT_EQ(valuesOf(*x), valuesOf(*y));
  }
  for (const NmlElement *x = a.firstChild(), *y = b.firstChild(); x; x = x->nextInDocument(), y = y->nextInDocument()) {
    expectSameTree(*x, *y);
  }
}

TEST(NmlParseTest, WriteThenParseGivesTheSameTree) {
  // The tree gathers the awkward cases that must survive: characters whose second byte is '\', '{'
  // or '}', an empty value between two others, an attribute without values, and two children of
  // one name, the second of them empty.
  NmlElement built;
  built.addIntAttribute("windowSize", 2);
  built.addTextAttribute("name", "ネロ表ソ"_sj);
  NmlAttribute* list = built.addAttribute("list");
  list->addValue("ボ"_sj);
  list->addValue("");
  list->addIntValue(-7);
  built.addAttribute("flag");
  NmlElement* key = built.addChild("key1");
  key->addIntAttribute("attack", 3);
  key->addChild("マ"_sj)->addTextAttribute("x", "a b");
  built.addChild("key1");

  for (bool pretty : {false, true}) {
    MyString text;
    NmlElement::write(text, built, pretty);
    NmlElement parsed;
    ASSERT_TRUE(parsed.parseText(text.c_str())) << text;
    expectSameTree(built, parsed);
    // Elements of the same name are neither merged nor dropped, even when one has no content.
    EXPECT_EQ(parsed.childCount("key1"), 2);
  }
}

TEST(NmlParseTest, ValuesThatDoNotSurviveAWrite) {
  NmlElement built;
  // The writer puts values out as they are, without escapes. The comma then separates two values,
  // and the quotes are taken as the pair around a value and removed.
  built.addTextAttribute("a", "x,y");
  built.addTextAttribute("b", "\"q\"");
  MyString text;
  NmlElement::write(text, built, false);
  NmlElement parsed;
  ASSERT_TRUE(parsed.parseText(text.c_str()));
  EXPECT_EQ(valuesOf(parsed, "a"), (std::vector<MyString>{"x", "y"}));
  EXPECT_EQ(valuesOf(parsed, "b"), (std::vector<MyString>{"q"}));

  // A ';' in a value cuts the statement in two; a '{' opens an element that
  // is never closed, which a lenient re-parse exposes.
  NmlElement cut;
  // The text reads as the statement "c x" and a second one, "y", so the parse succeeds and the
  // change goes unnoticed unless the caller looks for it.
  cut.addTextAttribute("c", "x;y");
  NmlElement::write(text, cut, false);
  NmlElement twoStatements;
  ASSERT_TRUE(twoStatements.parseText(text.c_str()));
  EXPECT_EQ(twoStatements.attributeCount("y"), 1);
  NmlElement broken;
  broken.addTextAttribute("c", "x{y");
  NmlElement::write(text, broken, false);
  NmlElement reparsed;
  EXPECT_FALSE(reparsed.parseText(text.c_str()));
}

TEST(NmlParseTest, ClearAndInitEmpty) {
  NmlElement root;
  ASSERT_TRUE(root.parseText("a 1;b{c;}"));
  // clear() empties the tree but keeps the name "root", and the element can be parsed into again.
  // initEmpty() below takes away the name as well.
  root.clear();
  EXPECT_EQ(root.name(), "root");
  EXPECT_EQ(root.attributeCount("a"), 0);
  EXPECT_EQ(root.childCount("b"), 0);
  EXPECT_EQ(root.firstChild(), nullptr);
  ASSERT_TRUE(root.parseText("a 2;"));
  EXPECT_EQ(root.attribute("a")->getInt(), 2);
  root.initEmpty();
  EXPECT_EQ(root.name(), "");
  EXPECT_EQ(root.totalAttributeCount(), 0);
}

TEST(NmlParseTest, ManyNodesSpanSeveralPoolBlocks) {
  std::string text;
  for (int i = 0; i < 100; ++i) {
    // Elements and attributes alternate, so that each kind has to be chained past nodes of the
    // other.
    text += "m{v " + std::to_string(i) + ";}a " + std::to_string(i) + ";";
  }
  NmlElement root;
  ASSERT_TRUE(root.parseText(text.c_str()));
  ASSERT_EQ(root.childCount("m"), 100);
  int expected = 0;
  // The cursor's index counts from 0 among the children of this name, so it must match both the
  // loop count and the number stored in v.
  for (auto c = root.children("m"); c; ++c, ++expected) {
    EXPECT_EQ(c.index(), expected);
    EXPECT_EQ(c->attribute("v")->getInt(), expected);
  }
  int order = 0;
  // Walks the root's own attributes only. If it entered the m elements too, their v attributes
  // would spoil the count of 100 checked after the loop.
  for (const NmlAttribute* a = root.firstAttribute(); a; a = a->nextInDocument(), ++order) {
    EXPECT_EQ(a->getInt(), order);
  }
  EXPECT_EQ(order, 100);
}

} // namespace

/*
 * Checks the two layers that turn list files into records. ListFile follows the includes and
 * gathers the member elements in one numbered order; Database reads them into records on first use
 * and finds them by name or index. The tests write small lists to disk and look them up. Where a
 * broken list halts the loader, haltMessageOf catches the message so that its text can be
 * compared; a missing file is tested by letting a child process exit.
 */
#include "file/list/Database.h"

#include "data/DataTestSupport.h"
#include "file/list/ListFile.h"
#include "support/HaltCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QmTest::writeDiskFile;

struct Record {
  std::string name;
  // No list here holds -1, so this value would show a record that was never read.
  int value = -1;
  void read(const NmlElement& member) {
    // The count is asked first because one list has a member without a name; its record keeps the
    // empty string.
    if (member.attributeCount("name") > 0) {
      name = member.attribute("name")->value(0)->c_str();
    }
    value = member.attribute("value")->getInt();
  }
};

class DatabaseTest : public QmTest::GameServicesTest {};

TEST_F(DatabaseTest, IncludesNestRelativeToTheirOwnFolder) {
  // The include stands between members, yet the three members of this list take indexes 0 to 2
  // before it is followed. So c gets 3, d gets 4 and e gets 5.
  writeDiskFile("arc/data/list.txt", "member{name a; value 1;}\r\n"
                                     "include{file sub/more.txt;}\r\n"
                                     "member{name b; value 2;}\r\n"
                                     "member{value 3;}\r\n");
  writeDiskFile("arc/data/sub/more.txt", "member{name c; value 4;}\r\n"
                                         "include{file deeper.txt;}\r\n");
  // Relative to arc/data/sub/, not to the top list's folder.
  writeDiskFile("arc/data/sub/deeper.txt", "member{name d; value 5;}\r\ninclude{path arc/other.txt;}\r\n");
  // Asked for with path instead of file, so it is found from the game folder although the
  // including list lies in arc/data/sub/.
  writeDiskFile("arc/other.txt", "member{name e; value 6;}\r\n");

  ListFile list;
  list.load("arc/data/list.txt");
  EXPECT_EQ(list.count(), 6);
  EXPECT_STREQ(ListFile::memberName(*list.member(3)), "c"); // own members first
  EXPECT_STREQ(ListFile::memberName(*list.member(5)), "e");
  EXPECT_EQ(list.member(6), nullptr);
  EXPECT_EQ(ListFile::memberName(*list.member(2)), nullptr);

  Database<Record> db("arc/data/list.txt");
  EXPECT_FALSE(db.isLoaded());
  ASSERT_NE(db.get("d"), nullptr); // loads on first use
  EXPECT_TRUE(db.isLoaded());
  EXPECT_EQ(db.get("d")->value, 5);
  EXPECT_EQ(db.count(), 6);
  EXPECT_EQ(db.at(2).value, 3);     // a member without a name is read...
  EXPECT_EQ(db.nameOf(2), nullptr); // ...but has no name
  EXPECT_EQ(db.get("zz"), nullptr);
  // An unknown name gives null, but at() with an index past the end halts: six members end at
  // index 5. The message has to name both the list and the index.
  const std::string message = QmTest::haltMessageOf([&] { db.at(6); });
  EXPECT_NE(message.find("arc/data/list.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("6"), std::string::npos) << message;
}

TEST_F(DatabaseTest, LaterMemberOfANameWinsAndPathChangesReload) {
  // Both records stay in the database, value 1 at index 0 and value 2 at index 1. Only the lookup
  // by name prefers the later one.
  writeDiskFile("one.txt", "member{name x; value 1;}\r\nmember{name x; value 2;}\r\n");
  writeDiskFile("two.txt", "member{name x; value 9;}\r\n");
  Database<Record> db("one.txt");
  EXPECT_EQ(db.get("x")->value, 2);
  EXPECT_EQ(db.indexOf("x"), 1);
  EXPECT_STREQ(db.nameOf(0), "x"); // the earlier index still reports it
  EXPECT_EQ(db.at(0).value, 1);

  const Record* before = db.get("x");
  // Setting the path it already has keeps the loaded records, so pointers to them stay good. A
  // different path drops the records, and the next lookup reads the new list.
  db.setPath("one.txt");
  EXPECT_TRUE(db.isLoaded());
  EXPECT_EQ(db.get("x"), before);
  db.setPath("two.txt");
  EXPECT_FALSE(db.isLoaded());
  EXPECT_EQ(db.get("x")->value, 9);
}

// The reader lambda below captures nothing, so it reaches the database and passes out its result
// through these two. The first must be set before any lookup starts the load.
Database<Record>* selfLookupList = nullptr;
const Record* seenDuringLoad = nullptr;

TEST_F(DatabaseTest, LookupsDuringTheLoadGetStableRecords) {
  writeDiskFile("self.txt", "member{name first; value 1;}\r\nmember{name second; value 2;}\r\n");
  Database<Record> db("self.txt", [](Record& record, const NmlElement& member) {
    record.read(member);
    if (record.name == "first") {
      seenDuringLoad = selfLookupList->get("second"); // not read yet, but in place
    }
  });
  selfLookupList = &db;
  // This starts the load. While "first" is being read, "second" already has its final place but
  // not yet its value. The pointer taken then must equal the later one and show 2, which fails if
  // records move during the load.
  EXPECT_EQ(db.count(), 2);
  EXPECT_EQ(seenDuringLoad, db.get("second"));
  EXPECT_EQ(seenDuringLoad->value, 2);
}

TEST_F(DatabaseTest, IncludeCyclesAndDepthHalt) {
  writeDiskFile("a.txt", "include{file b.txt;}\r\n");
  writeDiskFile("b.txt", "include{path a.txt;}\r\n");
  ListFile list;
  std::string message = QmTest::haltMessageOf([&] { list.load("a.txt"); });
  EXPECT_NE(message.find(" : b.txt, line 1, column 1: element \"root/include\": the list includes itself: a.txt -> "
                         "b.txt -> a.txt"),
            std::string::npos)
      << message;

  // The last list, deep39.txt, includes a deep40.txt that is not written. The depth limit has to
  // stop the chain before that file is asked for.
  for (int i = 0; i < 40; ++i) {
    writeDiskFile("deep" + std::to_string(i) + ".txt", "include{file deep" + std::to_string(i + 1) + ".txt;}\r\n");
  }
  ListFile deep;
  message = QmTest::haltMessageOf([&] { deep.load("deep0.txt"); });
  EXPECT_NE(message.find("deeper than 32"), std::string::npos) << message;

  writeDiskFile("bad.txt", "include{name x;}\r\n");
  ListFile bad;
  message = QmTest::haltMessageOf([&] { bad.load("bad.txt"); });
  EXPECT_NE(message.find("file"), std::string::npos) << message;
}

// Once the records are read, each key no reader read is said with its file
// and line, in the includes too; a list read with nobody listening says
// nothing.
TEST_F(DatabaseTest, KeysNoReaderReadAreSaidWithTheirFileAndLine) {
  writeDiskFile("keys.txt", "member{name a; value 1;}\r\n"
                            "member{name b; valeu 2; value 3;}\r\n"
                            "include{path more.txt; file ignored.txt;}\r\n");
  writeDiskFile("more.txt", "member{name c; value 4; value 5;}\r\nversion 2;\r\n");
  QmTest::DebugLines debug;
  Database<Record> db("keys.txt");
  EXPECT_EQ(db.count(), 3);
  // The lines come list by list, and in more.txt the root's own attribute comes before the one
  // inside its member, though it stands on a later line. An include with both path and file uses
  // path, which leaves file unread.
  const std::vector<std::string> expected = {
      "keys.txt, line 2, column 16: attribute \"valeu\" of member \"b\" (element \"root/member\"): never read, so "
      "it changes nothing (a misspelt key, or one that does not apply here)",
      "keys.txt, line 3, column 24: attribute \"file\" of element \"root/include\": never read, so it changes nothing "
      "(a misspelt key, or one that does not apply here)",
      "more.txt, line 2, column 1: attribute \"version\" of element \"root\": never read, so it changes nothing (a "
      "misspelt key, or one that does not apply here)",
      "more.txt, line 1, column 25: attribute \"value\" of member \"c\" (element \"root/member\"): never read, so it "
      "changes nothing (only the first \"value\" here is read)",
  };
  EXPECT_EQ(debug.lines(), expected);
}

// A missing include names the include that asked for it.
TEST_F(DatabaseTest, AMissingIncludeNamesTheIncludingList) {
  writeDiskFile("top.txt", "member{name a; value 1;}\r\ninclude{file gone.txt;}\r\n");
  // In this style the child process runs the test again from its start, so it writes top.txt too.
  // The expected text is a regular expression: its parentheses are escaped, and [^,]* leaves the
  // folder open.
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the loader is a thread
  EXPECT_EXIT(
      {
        ListFile list;
        list.load("top.txt");
      },
      ::testing::ExitedWithCode(3),
      "can't open file! \\( gone.txt \\): looked for it as a loose file in the game folder [^,]*, asked for by top.txt, line 2, "
      "column 1: element \"root/include\"");
}

} // namespace

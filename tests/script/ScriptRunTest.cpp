// Small scripts run frame by frame by a ScriptRunner on the recording
// backend, each checked for the variables, windows, scene objects,
// fade and talk it leaves.

#include "script/ScriptTestSupport.h"
#include "util/text/Cp932.h"

#include "render/container/Batch.h"
#include "render/container/Container.h"
#include "render/container/Model.h"
#include "render/container/SceneSet.h"
#include "data/DataTestSupport.h"
#include "script/ScriptCommands.h"
#include "script/talk/TalkScene.h"

#include <filesystem>
#include <functional>
#include <vector>

using namespace ScriptTest;

namespace {

// A script, the files it runs, the keys held in some frames, the frame in
// which the runner reports the script done (0: still running after the
// frames given) and the campaign() variables it leaves.
struct Case {
  const char* name;
  std::string script;
  std::map<std::string, std::string> files;
  // Keyed by frame number, counted from 1. A key is down only in the frames that list it.
  std::map<int, std::vector<int>> keys;
  int doneAt;
  std::map<std::string, int> variables;
};

class ScriptRun : public ScriptFixture {
protected:
  // Runs the case for doneAt frames (or 60 when it never ends) and checks it.
  void run(const Case& c) {
    // Puts the case's name on each failure below, since all rows of a table share the same check
    // lines.
    SCOPED_TRACE(c.name);
    write("case.txt", c.script);
    for (const auto& [path, text] : c.files) {
      write(path, text);
    }
    ScriptRunner runner("case.txt");
    // A case that expects 0 gets 60 frames and passes only if none of them reports done. Otherwise
    // the loop allows just the expected number: finishing earlier stops it with a smaller doneAt,
    // finishing later leaves 0, and both fail the comparison.
    const int frames = c.doneAt > 0 ? c.doneAt : 60;
    int doneAt = 0;
    for (int i = 1; i <= frames && doneAt == 0; ++i) {
      const auto keys = c.keys.find(i);
      // Releasing everything first makes a listed key a press of one frame. Rows that press twice
      // leave a frame between, such as 10 and 12, so that the second is a new press.
      Testing::setKeysDown({});
      if (keys != c.keys.end()) {
        for (int key : keys->second) {
          Testing::setKey(key, true);
        }
      }
      renderer().beginFrame();
      // Must follow the key changes above and come before the script's step: a waitKey row that
      // presses its button in frame 4 expects to be done in frame 4.
      input().update();
      if (runner.update(campaign())) {
        doneAt = i;
      }
      renderer().flushQueues();
    }
    EXPECT_EQ(doneAt, c.doneAt);
    for (const auto& [name, value] : c.variables) {
      EXPECT_EQ(variable(name.c_str()), value) << name;
    }
  }
};

TEST_F(ScriptRun, ControlCommands) {
  // Expressions are worked out from left to right, without precedence: 2+3*4 is (2+3)*4 = 20. An
  // increase without a value adds 1, giving money 21, and the second increase adds 21*2 to a
  // loseCount of 0, giving 42. A sleep counts the frame it starts in as its first, so sleep 30
  // started in frame 1 is done in frame 30, and sleep 1 costs no extra frame.
  const Case cases[] = {
      {"an empty script finishes at its first step", "", {}, {}, 1, {}},
      {"let and increase",
       "let{name money;value 2+3*4;}increase{name money;}increase{name loseCount;value int(money)*2;}",
       {},
       {},
       1,
       {{"money", 21}, {"loseCount", 42}}},
      {"a one-branch if by expression or by a bare statement",
       "let{name money;value 5;}if{expression int(money)>3;let{name answer;value 1;}}"
       "if{int(money)==0;let{name answer;value 2;}}",
       {},
       {},
       1,
       {{"answer", 1}}},
      {"break leaves only its branch; the command after the if runs in the same frame",
       "let{name money;value 5;}if{int(money)>9{let{name answer;value 1;}}"
       "int(money)>2{let{name answer;value 2;}break{}let{name answer;value 3;}}else{let{name answer;value 4;}}}"
       "let{name loseCount;value 9;}",
       {},
       {},
       1,
       {{"answer", 2}, {"loseCount", 9}}},
      {"an if with two attributes has no branch: the commands after it run",
       "if{expression 1;int(money)==0;let{name answer;value 1;}}let{name loseCount;value 2;}",
       {},
       {},
       1,
       {{"answer", 0}, {"loseCount", 2}}},
      {"else when no condition holds",
       "if{int(money)>0{let{name answer;value 1;}}else{let{name answer;value 4;}}}",
       {},
       {},
       1,
       {{"answer", 4}}},
      {"end in a run file ends the calling script",
       "run{path sub.txt;}let{name answer;value 9;}",
       {{"sub.txt", "let{name answer;value 3;}end{}let{name answer;value 5;}"}},
       {},
       1,
       {{"answer", 3}}},
      {"break in a run file goes on after the run",
       "run{path sub.txt;}let{name loseCount;value 2;}",
       {{"sub.txt", "break{}let{name answer;value 1;}"}},
       {},
       1,
       {{"answer", 0}, {"loseCount", 2}}},
      {"sleep 30 lets the next command run in its 30th frame",
       "sleep{value 30;}let{name answer;value 1;}",
       {},
       {},
       30,
       {{"answer", 1}}},
      {"sleep 0 and 1 finish at once",
       "sleep{value 0;}sleep{value 1;}let{name answer;value 1;}",
       {},
       {},
       1,
       {{"answer", 1}}},
      {"a yield as the last command finishes in the next frame", "talk{}", {}, {}, 2, {}},
      {"waitKey finishes when a listed button is pressed", "waitKey{key 5;key 4;}", {}, {{4, {keyDecide}}}, 4, {}},
      {"waitKey without a key never finishes", "waitKey{}", {}, {{3, {keyDecide}}}, 0, {}},
      {"a message holds the script until decide closes it",
       "message{こんにちは;}let{name answer;value 1;}"_sj,
       {},
       {{4, {keyDecide}}},
       5,
       {{"answer", 1}}},
  };
  for (const Case& c : cases) {
    // The rows share one campaign. Without the reset, a row that expects answer 0 would see the
    // value an earlier row left.
    campaign().setNewGameDefaults();
    run(c);
  }
}

TEST_F(ScriptRun, WindowsAnswerThroughTheVariableAnswer) {
  // Windows ignore input while they open (8 frames).
  const Case cases[] = {
      {"confirm: はい is 0"_sj,
       "confirm{caption 進みますか？;}let{name money;value 1;}"_sj,
       {},
       {{10, {keyDecide}}},
       11,
       {{"answer", 0}, {"money", 1}}},
      {"confirm: いいえ is 1"_sj,
       "confirm{caption 進みますか？;}"_sj,
       {},
       {{10, {keyDown}}, {12, {keyDecide}}},
       13,
       {{"answer", 1}}},
      {"dialog: a line whose condition is 0 is left out; the answer is the line's value",
       "dialog{line 10,一;line 20,二,int(money)>0;line 30,三;}"_sj,
       {},
       {{10, {keyDown}}, {12, {keyDecide}}},
       13,
       {{"answer", 30}}},
      {"numberDialog: up adds one to the value; cancel keeps it open",
       "numberDialog{min 0;max 9;value 5;}",
       {},
       {{2, {keyUp}}, {4, {keyCancel}}, {6, {keyDecide}}},
       6,
       {{"answer", 6}}},
  };
  for (const Case& c : cases) {
    campaign().setNewGameDefaults();
    // Confirm's first choice stores 0, which is also the new-game value of answer. Starting from
    // -1 shows that the window really wrote it. This has to come after the defaults, which would
    // set it back to 0.
    campaign().answerRef() = -1;
    run(c);
  }
}

TEST_F(ScriptRun, ADialogShowsTheLinesWhoseConditionHolds) {
  write("case.txt", "dialog{line 10,一;line 20,二,int(money)>0;line 30,三;}"_sj);
  ScriptRunner runner("case.txt");
  // Nine frames take the window past its opening, so the tenth, checked below, draws the complete
  // list.
  for (int i = 0; i < 9; ++i) {
    frame(runner);
  }
  // Called only to discard what the first nine frames drew; the next call then returns the texts
  // of the tenth frame alone.
  drawnTexts();
  frame(runner);
  const std::vector<std::string> texts = drawnTexts();
  EXPECT_EQ(texts, (std::vector<std::string>{"一"_sj, "三"_sj}));
}

// With nothing to choose it would wait for ever: no window opens, answer is
// left alone and the next command runs in the same frame.
TEST_F(ScriptRun, ADialogWhoseEveryLineIsHiddenIsPassedOver) {
  // Has to exist before the runner, so that a line reported while the script is loaded is
  // collected as well as one reported while it runs.
  QmTest::DebugLines lines;
  // With -1 in place, a dialog that wrote 0 as its answer would be noticed.
  campaign().answerRef() = -1;
  // Both kinds of hiding are covered: an expression that is false because money is 0, and a
  // literal 0.
  write("case.txt", "dialog{line 10,一,int(money)>0;line 20,二,0;}let{name loseCount;value 1;}"_sj);
  ScriptRunner runner("case.txt");
  EXPECT_TRUE(frame(runner));
  EXPECT_EQ(variable("answer"), -1);
  EXPECT_EQ(variable("loseCount"), 1);
  EXPECT_TRUE(drawnTexts().empty());
  // Counts the lines that name both the file and the command, so the check fails on a missing
  // report as well as on a repeated one.
  int reported = 0;
  for (const std::string& line : lines.lines()) {
    reported += line.find("case.txt") != std::string::npos && line.find("dialog") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(reported, 1);
}

TEST_F(ScriptRun, SaveDialogSavesUntilTheQuestionIsAnsweredYes) {
  write("case.txt", "saveDialog{}let{name answer;value 7;}");
  ScriptRunner runner("case.txt");
  // Runs n frames with the keys down in the last one only, and returns what that last frame
  // reported. A call with n = 2 is therefore one released frame followed by one press, and n = 10
  // gives a window nine frames to open before the press.
  const auto frames = [&](int n, std::initializer_list<int> keys = {}) {
    bool done = false;
    for (int i = 0; i < n; ++i) {
      done = frame(runner, i == n - 1 ? keys : std::initializer_list<int>{});
    }
    return done;
  };
  frames(10, {keyDecide});
  EXPECT_TRUE(std::filesystem::exists(SaveFile::path(0)));
  // Moves from slot 0 to slot 1. The save did not close the list, so no new opening has to be
  // waited for.
  frames(2, {keyDown});
  frames(2, {keyDecide});
  EXPECT_TRUE(std::filesystem::exists(SaveFile::path(1))) << "a second save into the next slot";
  frames(2, {keyCancel});
  // The question opens; いいえ goes back to the list, which saves again.
  frames(10, {keyDown});
  frames(2, {keyDecide});
  // One down is enough to reach slot 2, because the list comes back with the cursor still on slot
  // 1.
  frames(2, {keyDown});
  frames(2, {keyDecide});
  EXPECT_TRUE(std::filesystem::exists(SaveFile::path(2)));
  frames(2, {keyCancel});
  // はい is selected when the question opens, so decide alone accepts it."
  EXPECT_TRUE(frames(10, {keyDecide})) << "はい ends it and the next command runs at once"_sj;
  EXPECT_EQ(variable("answer"), 7);
}

TEST_F(ScriptRun, LogMusicAndFades) {
  write("case.txt", "log{渡しを越えた;}log{}changeBGM{name 湿原;}fadeOut{}"_sj);
  ScriptRunner runner("case.txt");
  EXPECT_EQ(runner.script().fade().value(), 0.f) << "a loaded script brightens from black";
  EXPECT_TRUE(frame(runner));
  // The empty log command adds an entry of its own with an empty text, so there are two entries
  // and not one.
  ASSERT_EQ(campaign().log().count(), 2);
  EXPECT_EQ(*campaign().log().first()->value, "渡しを越えた"_sj);
  EXPECT_EQ(*campaign().log().last()->value, "");
  EXPECT_EQ(campaign().flags().findString("BGM"), "湿原"_sj);
  // Only the target is checked, because fadeOut starts the fade without holding the script: the
  // run was done in its first frame.
  EXPECT_EQ(runner.script().fade().target(), 0.f);
  EXPECT_TRUE(Script().fade().value() == 1.f) << "a new script starts fully visible";
}

TEST_F(ScriptRun, FadeInBrightensAgainAfterAFadeOut) {
  write("case.txt", "fadeOut{}sleep{value 40;}fadeIn{}sleep{value 40;}");
  ScriptRunner runner("case.txt");
  frame(runner);
  EXPECT_EQ(runner.script().fade().target(), 0.f);
  // The first sleep starts in frame 1 and lets fadeIn run in frame 40. This loop covers frames 2
  // to 39, the last ones with the target still at 0.
  for (int i = 2; i < 40; ++i) {
    frame(runner);
  }
  EXPECT_EQ(runner.script().fade().value(), 0.f);
  frame(runner);
  EXPECT_EQ(runner.script().fade().target(), 1.f);
  // The second sleep keeps the script running meanwhile; 32 frames are enough for the fade to
  // climb from 0 to 1.
  for (int i = 0; i < 32; ++i) {
    frame(runner);
  }
  EXPECT_EQ(runner.script().fade().value(), 1.f);
}

// The script's own scene: a container added by name, an object showing one
// of its models for good, one for three frames, and the first removed by
// name. Each frame draws the scene, then moves its clock on, then steps the
// script.
TEST_F(ScriptRun, SceneCommandsAddObjectsOfAContainerAndRemoveThemByName) {
  write("scene.txt", "batch{name q;rect 0,0,1,1;size 2,2,1;}model{name m;batch{name q;}}\n");
  // Both objects are added in frame 1, where the first sleep also counts its first step. That
  // sleep ends in frame 5, which removes object a.
  write("case.txt", "sceneAddContainer{name c;path scene.txt;}sceneAddObject{name a;model c,m;}"
                    "sceneAddObject{name b;model c,m;time 3;}sleep{value 5;}sceneDestroyObject{name a;}"
                    "sleep{value 2;}");
  ScriptRunner runner("case.txt");
  const SceneSet& scene = runner.script().scene();
  std::vector<int> objects;
  std::vector<int> drawn;
  for (int i = 0; i < 6; ++i) {
    frame(runner);
    objects.push_back(scene.objectCount());
    int draws = 0;
    if (const Container* container = scene.findContainer("c")) {
      // The buffer's serial number singles out the draws of this model, so that other draws of the
      // frame are not counted.
      const unsigned buffer = container->model("m")->batches()[0]->mesh().vertexBuffer.serial();
      for (const GameLib::Graphics::CallRecord& r :
           GameLib::Graphics::Recording::callsOf(GameLib::Graphics::Call::DRAW_INDEXED)) {
        draws += r.state.vertexBuffer == buffer;
      }
    }
    drawn.push_back(draws);
    // Emptied after each frame, so that every entry of drawn counts one frame only.
    GameLib::Graphics::Recording::clear();
  }
  // Removing the objects leaves their container in the scene.
  ASSERT_EQ(scene.containerCount(), 1);
  // Object b is drawn in frames 2, 3 and 4 and expires when the clock moves on in frame 4, so that
  // frame still has two draws but ends with one object. Frame 5 draws object a and then destroys
  // it: one draw, no object left. Nothing is drawn in frame 1, because drawing comes before the
  // script's step.
  EXPECT_EQ(objects, (std::vector<int>{2, 2, 2, 1, 0, 0}));
  EXPECT_EQ(drawn, (std::vector<int>{0, 2, 2, 2, 1, 0}));
}

// initializeTalk takes the charas off; the telop stays.
TEST_F(ScriptRun, InitializeTalkClearsTheTalkScene) {
  write("case.txt", "talk{createChara{face ネロ通常;position left,0,0;}"_sj
                    "createTelop{message 字幕;position bottom;hold false;wait false;}}"_sj
                    "sleep{value 5;}initializeTalk{}let{name money;value 1;}sleep{value 5;}"_sj);
  ScriptRunner runner("case.txt");
  int charasBefore = 0;
  for (int i = 0; i < 60 && variable("money") == 0; ++i) {
    // Read before the frame runs, so that after the loop it holds the count from just before
    // initializeTalk. The let behind that command sets money in the same frame, which ends the
    // loop; 60 frames is the bound if it never does.
    charasBefore = runner.talk().charaCount();
    frame(runner);
  }
  ASSERT_EQ(variable("money"), 1);
  EXPECT_EQ(charasBefore, 1);
  EXPECT_EQ(runner.talk().charaCount(), 0);
  EXPECT_EQ(runner.talk().telopCount(), 1);
}

TEST_F(ScriptRun, WhileAMessageWindowIsPendingTheTalkIsDrawnButNotUpdated) {
  write("case.txt", "talk{createTelop{message 字幕;position bottom;hold false;wait false;}}message{一;}"_sj);
  ScriptRunner runner("case.txt");
  for (int i = 0; i < 3; ++i) {
    frame(runner);
  }
  // Frame 3 opened the window; the telop has shown one character.
  ASSERT_EQ(runner.script().dialogs().count(), 1);
  ASSERT_EQ(runner.talk().telopCount(), 1);
  EXPECT_EQ(runner.talk().telop(0).shown(), 1);
  drawnTexts();
  // Taken while the fade is still climbing: a loaded script starts at 0 and only three frames have
  // passed.
  const float fadeBefore = runner.script().fade().value();
  frame(runner);
  frame(runner);
  EXPECT_EQ(runner.talk().telop(0).shown(), 1);
  EXPECT_GT(runner.script().fade().value(), fadeBefore) << "the fade goes on";
  int telopDraws = 0;
  for (const std::string& text : drawnTexts()) {
    // One character of the telop is shown, so its drawn text is 字 alone. One draw in each of the
    // two frames makes 2, which shows that the talk is still drawn while its text stands still.
    telopDraws += text == "字"_sj;
  }
  EXPECT_EQ(telopDraws, 2);
}

TEST_F(ScriptRun, ThePrologueOfTheSampleGameRunsToItsEnd) {
  ScriptRunner runner(Campaign::prologuePath);
  // Makes sure that the 1 found after the run was set by the prologue and not there from the
  // start.
  ASSERT_EQ(variable("donePrologue"), 0);
  // The limit keeps a prologue that gets stuck from running for ever; reaching it fails the next
  // check.
  const int frames = runToDone(runner, 3000, true);
  EXPECT_LT(frames, 3000);
  EXPECT_EQ(variable("donePrologue"), 1);
  EXPECT_EQ(campaign().flags().findString("BGM"), "湿原"_sj);
  EXPECT_EQ(runner.talk().charaCount(), 0) << "the speakers leave at the end";
}

// An element that is no command ends its block there, as if the block had
// run out, and the builder says so once.
TEST_F(ScriptRun, AnElementThatIsNoCommandEndsItsBlock) {
  QmTest::DebugLines lines;
  write("case.txt", "let{name money;value 1;}increase{name money;}lett{name answer;value 2;}"
                    "let{name loseCount;value 3;}");
  ScriptRunner runner("case.txt");
  EXPECT_TRUE(frame(runner));
  // The two commands before the misspelt one still ran: 1, then increased to 2.
  EXPECT_EQ(variable("money"), 2);
  EXPECT_EQ(variable("answer"), 0);
  EXPECT_EQ(variable("loseCount"), 0);
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_NE(lines.lines()[0].find("case.txt"), std::string::npos) << lines.lines()[0];
  EXPECT_NE(lines.lines()[0].find("\"lett\""), std::string::npos) << lines.lines()[0];

  // Inside an if branch only the branch ends.
  write("case.txt", "if{int(money)>0;nothing{}let{name answer;value 4;}}let{name loseCount;value 5;}");
  // The campaign is kept from the first script, so money is still 2 and the branch is taken.
  ScriptRunner branch("case.txt");
  EXPECT_TRUE(frame(branch));
  EXPECT_EQ(variable("answer"), 0);
  EXPECT_EQ(variable("loseCount"), 5);
}

// --- Data errors ---

TEST_F(ScriptRun, DataErrorsHaltNamingTheScriptAndTheName) {
  struct Error {
    const char* script;
    // Every one of these must occur somewhere in the halt message, in any order.
    std::vector<std::string> mentions;
  };
  const Error errors[] = {
      {"shop{}", {"case.txt", "shop", "not registered"}},
      {"let{name undeclared;value 1;}", {"case.txt", "let", "undeclared"}},
      {"increase{name undeclared;}", {"case.txt", "increase", "undeclared"}},
      {"waitKey{key 18;}", {"case.txt", "waitKey", "18"}},
      {"dialog{line 1;}", {"case.txt", "dialog", "line"}},
      {"run{path self.txt;}", {"self.txt", "deeper than 32"}},
      {"let{name answer;}", {"case.txt", "value"}},
  };
  // A file that runs itself would nest without end; it is the depth limit that has to stop it.
  write("self.txt", "run{path self.txt;}");
  for (const Error& e : errors) {
    SCOPED_TRACE(e.script);
    write("case.txt", e.script);
    // Creating the runner and stepping it both happen inside the catch, so an error counts whether
    // it halts while the script is loaded or while it runs.
    const std::string message = QmTest::haltMessageOf([&] {
      ScriptRunner runner("case.txt");
      frame(runner);
    });
    ASSERT_FALSE(message.empty());
    for (const std::string& mention : e.mentions) {
      EXPECT_NE(message.find(mention), std::string::npos) << message;
    }
  }
}

// What an author reads: the file, the line and column of the command (or
// of its attribute), the command and the problem.
TEST_F(ScriptRun, DataErrorsNameTheLineOfTheCommand) {
  struct Error {
    const char* script;
    std::string expected;
  };
  // Lines and columns count from 1. In the waitKey row, "waitKey{" fills columns 1 to 8 and "key
  // 1;" columns 9 to 14, so the faulty key is at 15. For an expression in an attribute the
  // position is that of the attribute: "value" in the first int(nothing) row starts at column 17.
  const Error errors[] = {
      {"let{name answer;value 1;}\n  let{name undeclared;value 1;}",
       "case.txt, line 2, column 3: command \"let\": no integer variable \"undeclared\" is declared"},
      {"waitKey{key 1;key 18;}", "case.txt, line 1, column 15: attribute \"key\" of element \"root/waitKey\": key 18 "
                                 "is no button (0 to 17)"},
      {"dialog{line 1;}", "case.txt, line 1, column 8: attribute \"line\" of element \"root/dialog\": a dialog line "
                          "needs an id and a text"},
      {"let{name answer;value int(nothing);}",
       "case.txt, line 1, column 17: expression \"int(nothing)\": no integer variable \"nothing\" is declared"},
      {"if{\n  int(nowhere)>0{end{}}\n}",
       "case.txt, line 2, column 3: expression \"int(nowhere)>0\": no integer variable \"nowhere\" is declared"},
  };
  for (const Error& e : errors) {
    write("case.txt", e.script);
    const std::string message = QmTest::haltMessageOf([&] {
      ScriptRunner runner("case.txt");
      frame(runner);
    });
    // Drops everything up to the first " : " and compares the rest word for word, so a change to a
    // message's wording needs a change here.
    EXPECT_EQ(message.substr(message.find(" : ") + 3), e.expected) << e.script;
  }
}

TEST_F(ScriptRun, RunToEndHaltsOnACommandThatWaits) {
  write("case.txt", "sleep{value 40;}let{name answer;value 1;}");
  Script script;
  script.load("case.txt");
  // One call takes all 40 steps of the sleep at once, with no frames drawn between them.
  script.runToEnd(&campaign(), &campaign().flags(), nullptr);
  EXPECT_EQ(variable("answer"), 1) << "sleep counts its steps";
  // The campaign is attached only for the length of the run; afterwards the script holds no
  // pointer to it.
  EXPECT_EQ(script.campaign(), nullptr);

  // A block that ran to its end starts again, and so does the file a run
  // command loaded.
  write("main.txt", "run{path sub.txt;}");
  write("sub.txt", "increase{name loseCount;}");
  Script twice;
  twice.load("main.txt");
  twice.runToEnd(&campaign(), &campaign().flags(), nullptr);
  // Each run adds 1, so a script or loaded file that stayed at its end would leave loseCount at 1.
  twice.runToEnd(&campaign(), &campaign().flags(), nullptr);
  EXPECT_EQ(variable("loseCount"), 2);

  write("wait.txt", "waitKey{key 4;}");
  Script waiting;
  waiting.load("wait.txt");
  // No key can arrive inside runToEnd, so waitKey would wait for ever. The halt message has to
  // name the file and the step limit.
  const std::string message =
      QmTest::haltMessageOf([&] { waiting.runToEnd(&campaign(), &campaign().flags(), nullptr); });
  EXPECT_NE(message.find("wait.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("100000"), std::string::npos) << message;
}

// --- The factory's table ---

class PlainScreen : public ScriptStuff::CommandScreen {
public:
  // Counts in the command that opens it, so the number outlives the screen.
  explicit PlainScreen(int* opened) { ++*opened; }
  // True on the third update, which tells the command that the screen is finished.
  bool update(Script&) override { return ++mFrames >= 3; }

private:
  int mFrames = 0;
};

class PlainScreenCommand : public ScriptStuff::ScreenCommand {
public:
  int opened = 0;

protected:
  ScriptStuff::CommandScreen* openScreen(Script&) override { return new PlainScreen(&opened); }
};

TEST(ScriptCommandTable, AScreenCommandWaitsWhileItsScreenIsOpenAndOpensANewOneWhenRunAgain) {
  Script script;
  PlainScreenCommand command;
  // The first execute both opens the screen and updates it, so the three calls are updates 1, 2
  // and 3, and the third one finishes.
  EXPECT_EQ(command.execute(script), SCRIPT_WAIT);
  EXPECT_EQ(command.execute(script), SCRIPT_WAIT);
  EXPECT_EQ(command.execute(script), SCRIPT_NEXT);
  EXPECT_EQ(command.opened, 1);
  // The new screen counts its updates from 0 again, so the command waits once more.
  EXPECT_EQ(command.execute(script), SCRIPT_WAIT);
  EXPECT_EQ(command.opened, 2);
}

TEST(ScriptCommandTable, OnlyTheCommandsOfHigherLayersCanBeRegistered) {
  for (const char* name : {"reset", "shop", "develop", "let", "createEnemy", "getArticle"}) {
    EXPECT_TRUE(ScriptStuff::isCommandName(name)) << name;
  }
  EXPECT_TRUE(ScriptStuff::isRegistered("let"));
  // Being a command name and having a builder are separate: createEnemy is known by name, but
  // nothing has been registered for it here.
  EXPECT_FALSE(ScriptStuff::isRegistered("createEnemy")) << "the battle layer builds it";
  // The name let already has its builder, so registering it must halt; the function passed in is
  // only a placeholder that returns null.
  const std::string message = QmTest::haltMessageOf([] {
    ScriptStuff::registerCommand("let", [](const NmlElement&, const ScriptStuff::BuildContext&) {
      return static_cast<ScriptStuff::Command*>(nullptr);
    });
  });
  EXPECT_NE(message.find("let"), std::string::npos) << message;
}

} // namespace

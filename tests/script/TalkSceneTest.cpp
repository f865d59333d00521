// The talk scene: balloon placement, the typewriter, the queue of talk
// commands, faces and guides.

#include "script/ScriptTestSupport.h"
#include "util/text/Cp932.h"

#include "file/nml/NmlElement.h"
#include "script/talk/BalloonPlacement.h"
#include "script/talk/TalkCommands.h"
#include "script/talk/TalkGuide.h"
#include "script/talk/TalkScene.h"

using GameLib::Math::Vector2;
using Math::Rectangle;
using namespace ScriptTest;

namespace {

// --- Placement ---

// The balloon lies in the area and overlaps nothing occupied.
::testing::AssertionResult fitsFreely(const Vector2& centre, const Vector2& size, const Rectangle& area,
                                      const std::vector<Rectangle>& occupied) {
  const Rectangle r = TalkStuff::centredRectangle(centre, size);
  // The comparisons are strict, so a balloon flush with the area's edge still fits.
  if (r.min.x < area.min.x || r.min.y < area.min.y || r.max.x > area.max.x || r.max.y > area.max.y) {
    return ::testing::AssertionFailure() << "outside the area";
  }
  for (const Rectangle& o : occupied) {
    // Sharing an edge does not count as overlapping: the second balloon of the crowded screen
    // starts at y -100, just where the first one ends.
    if (Rectangle::overlap(r, o) == Rectangle::overlapping) {
      return ::testing::AssertionFailure() << "over (" << o.min.x << ", " << o.min.y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(BalloonPlacement, TwoBalloonsOnACrowdedScreenTakeTheFreeSpaceNearestTheirSpeakers) {
  const Rectangle screen(-400.f, -300.f, 400.f, 300.f);
  // Two faces at the bottom corners and a caption band across the middle
  // leave a strip between the faces and the screen above the band.
  std::vector<Rectangle> occupied = {
      Rectangle(-401.f, -300.f, -145.f, -44.f),
      Rectangle(145.f, -300.f, 401.f, -44.f),
      Rectangle(-400.f, -40.f, 400.f, 40.f),
  };
  // The strip runs from x -145 to 145 and is 290 wide, so a balloon 280 wide can have its centre
  // between -5 and 5. The anchor's x of -188 is therefore pulled to -5, while its y of -130 fits
  // as it is.
  const Vector2 size(280.f, 60.f);
  // The left speaker: the strip between the faces, level with the anchor.
  const Vector2 first = TalkStuff::placeBalloon(screen, occupied, size, Vector2(-188.f, -130.f));
  EXPECT_EQ(first, Vector2(-5.f, -130.f));
  EXPECT_TRUE(fitsFreely(first, size, screen, occupied));
  occupied.push_back(TalkStuff::centredRectangle(first, size));
  // The right speaker: the strip's rest above and below the first balloon
  // are equally near; the later free rectangle (above) wins.
  const Vector2 second = TalkStuff::placeBalloon(screen, occupied, size, Vector2(188.f, -130.f));
  // The first balloon covers y -160 to -100. Above it, 60 units remain up to the band at -40,
  // which just holds a centre at -70; below it, the nearest centre is -190. Both are 60 away from
  // the anchor's -130.
  EXPECT_EQ(second, Vector2(5.f, -70.f));
  EXPECT_TRUE(fitsFreely(second, size, screen, occupied));
}

TEST(BalloonPlacement, AThirdBalloonWithoutRoomIsCentredAtTheOrigin) {
  const Rectangle band(-400.f, 140.f, 400.f, 300.f);
  const Vector2 size(380.f, 70.f);
  // A post splits the band; the anchor lies midway: the later strip wins.
  std::vector<Rectangle> occupied = {Rectangle(-10.f, 140.f, 10.f, 300.f)};
  // The post leaves strips 390 wide for a balloon of 380. The nearest centres are x -200 on the
  // left and 200 on the right, equally far from the anchor at 0.
  const Vector2 first = TalkStuff::placeBalloon(band, occupied, size, Vector2(0.f, 200.f));
  EXPECT_EQ(first, Vector2(200.f, 200.f));
  occupied.push_back(TalkStuff::centredRectangle(first, size));
  const Vector2 second = TalkStuff::placeBalloon(band, occupied, size, Vector2(-300.f, 260.f));
  // In the left strip the centre can lie between x -210 and -200, so -300 is pulled to -210. The y
  // of 260 stays, as the balloon then ends at 295, inside the band.
  EXPECT_EQ(second, Vector2(-210.f, 260.f));
  EXPECT_TRUE(fitsFreely(second, size, band, occupied));
  occupied.push_back(TalkStuff::centredRectangle(second, size));
  // A caption over the lower half: what is left is too low or too narrow.
  occupied.push_back(Rectangle(-400.f, 140.f, 400.f, 230.f));
  // Above the caption, the right strip is free from y 235 to 300, which is 65 of the 70 needed,
  // and the left one from 295. The origin is a fallback outside the band, so this result is not
  // put through fitsFreely.
  EXPECT_EQ(TalkStuff::placeBalloon(band, occupied, size, Vector2(0.f, 200.f)), Vector2(0.f, 0.f));
}

// --- The typewriter ---

TEST(TalkText, OneCharacterAFrameAFirstPressShowsAllASecondFinishes) {
  // Ten characters, five of them two-byte.
  const MyString text = "あいうえおabcde"_sj;
  // One update of the text: whether decide is pressed, and the shown count and finished state
  // expected after it.
  struct Step {
    bool press;
    int shown;
    bool finished;
  };
  // The press at update 4 jumps the count from 3 to 10. The count is not capped at the text's
  // length: it runs on to 11 and 12 while the text waits, so code that reads it must allow for
  // values past the end.
  const std::vector<Step> steps = {{false, 1, false}, {false, 2, false},  {false, 3, false},
                                   {true, 10, false}, {false, 11, false}, {true, 12, true}};
  TalkStuff::Text t(text, TalkStuff::Text::balloonColor, Vector2(), false, true);
  EXPECT_EQ(t.characterCount(), 10);
  // Width goes by cp932 bytes, not characters: five two-byte and five one-byte characters make 15
  // columns of 13.
  EXPECT_EQ(t.size(), Vector2(15.f * 13.f, 26.f));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(t.update(steps[i].press), steps[i].finished);
    EXPECT_EQ(t.shown(), steps[i].shown);
  }
  // Left alone, the text is revealed by frame 10 and then waits.
  TalkStuff::Text alone(text, 0, Vector2(), false, true);
  for (int i = 0; i < 200; ++i) {
    ASSERT_FALSE(alone.update(false));
  }
  EXPECT_TRUE(alone.update(true));
}

TEST(TalkText, AnAutoTextFinishesAtItsUpdate131AndInputDoesNotSpeedItUp) {
  // The last two arguments are auto and wait. With auto set, the 130 presses below are ignored,
  // and the update that finishes the text has no press at all.
  TalkStuff::Text t("0123456789", 0, Vector2(), true, true);
  for (int i = 1; i <= 130; ++i) {
    ASSERT_FALSE(t.update(true)) << i;
  }
  EXPECT_TRUE(t.update(false));
  // With neither auto nor wait, the text is finished at its first update, without a press and long
  // before ten characters could have been typed out.
  TalkStuff::Text noWait("0123456789", 0, Vector2(), false, false);
  EXPECT_TRUE(noWait.update(false));
  TalkStuff::Text empty("", 0, Vector2(), false, true);
  EXPECT_FALSE(empty.update(false));
  EXPECT_TRUE(empty.update(true)) << "no character: the next press finishes it";
}

// --- The scene on the recording backend ---

class TalkRun : public ScriptFixture {
protected:
  // A command list from talk commands written as nml (cp932).
  std::unique_ptr<TalkStuff::CommandList> commands(const std::string& text) {
    // The lists all go through this one file name, which is also the name the halt messages are
    // searched for.
    write("talk.txt", text);
    NmlElement document;
    document.load("talk.txt");
    return std::make_unique<TalkStuff::CommandList>(document);
  }
  // One frame of the scene: input, draw, update.
  int step(TalkScene& scene, std::initializer_list<int> keys = {}) {
    Testing::setKeysDown(keys);
    renderer().beginFrame();
    input().update();
    // Drawing comes before the update, so a frame shows the state the previous update left behind.
    scene.draw();
    // A result of 1 lets the scene's owner go on, because the scene is idle or active; 0 makes it
    // wait.
    const int result = scene.update();
    renderer().flush();
    return result;
  }
};

TEST_F(TalkRun, ACharaSpeaksAndLeavesInTheFrameItsMessageIsConfirmed) {
  TalkScene scene;
  EXPECT_EQ(step(scene), 1) << "nothing queued, nothing shown";
  const auto list = commands("createChara{face ネロ通常;position right,2,1;}"_sj
                             "createMessage{chara ネロ笑;message 渡しへ行こう;}removeChara{chara ネロ;}"_sj);
  scene.enqueue(*list);
  EXPECT_EQ(step(scene), 0);
  ASSERT_EQ(scene.charaCount(), 1);
  const TalkChara& nero = scene.chara(0);
  EXPECT_EQ(nero.name(), "ネロ"_sj);
  // The right-hand base is x 273 and a slot is 56 wide, counted towards the centre: 273 - 2 * 56 =
  // 161. The third value of the position is the drawing order.
  EXPECT_EQ(nero.position(), Vector2(161.f, -127.f));
  EXPECT_EQ(nero.order, 1);
  EXPECT_FALSE(nero.reverse) << "reverse defaults to x < 0";
  ASSERT_EQ(nero.balloons().size(), 1u);
  // The message's chara attribute holds a face name. The face's own chara, ネロ, finds the speaker,
  // whereas removeChara takes the chara's name directly.
  EXPECT_EQ(nero.portrait().latest()->name, "ネロ笑"_sj) << "the message changes the face";
  // The balloon opens in 8 frames, then the 6 characters show.
  int updates = 0;
  // The frame that created the balloon has already run and is not part of this count.
  while (scene.chara(0).balloons()[0]->text().shown() < 6) {
    ASSERT_EQ(step(scene), 0);
    ASSERT_LT(++updates, 100);
  }
  EXPECT_EQ(updates, 8 + 6);
  // All six characters are out, so a single press finishes the text instead of revealing it. The
  // scene still answers 0 in this frame.
  EXPECT_EQ(step(scene, {keyDecide}), 0);
  EXPECT_TRUE(scene.chara(0).balloons()[0]->text().isFinished());
  // The chara goes in the frame in which its appear animation has ended too.
  int frames = 0;
  while (scene.charaCount() > 0) {
    ASSERT_EQ(step(scene), 0);
    ASSERT_LT(++frames, 16);
  }
  EXPECT_EQ(step(scene), 1);
}

TEST_F(TalkRun, MessagesThatDoNotHoldShareAFrameUnlessWaitUpdateSplitsThem) {
  TalkScene scene;
  const auto list =
      commands("createChara{face ネロ通常;position left,0,0;}createChara{face マベ通常;position right,0,0;}"_sj
               "createMessage{chara ネロ通常;message 一;hold false;wait false;}waitUpdate{}"_sj
               "createMessage{chara マベ通常;message 二;hold false;wait false;}"_sj);
  scene.enqueue(*list);
  // This frame runs both createChara commands and the first message, then stops at waitUpdate,
  // which is why マベ exists but has no balloon yet.
  step(scene);
  EXPECT_EQ(scene.findChara("ネロ"_sj)->balloons().size(), 1u);
  EXPECT_EQ(scene.findChara("マベ"_sj)->balloons().size(), 0u);
  EXPECT_TRUE(scene.findChara("ネロ"_sj)->reverse);
  // The second runs once the charas' appear animations are done; a balloon
  // that does not wait never holds the queue, even while it opens.
  int frames = 0;
  // The limit keeps a stuck queue from hanging the test; the exact count is checked after the
  // loop.
  while (scene.findChara("マベ"_sj)->balloons().empty() && frames < 100) {
    step(scene);
    ++frames;
  }
  EXPECT_EQ(frames, 16);
  // The queue is empty and no balloon waits, so the scene reports 1 although the second balloon is
  // still opening.
  EXPECT_EQ(step(scene), 1);
  EXPECT_LT(scene.findChara("マベ"_sj)->balloons()[0]->opening(), TalkStuff::Balloon::openingFrames);
}

TEST_F(TalkRun, AnActiveSceneLetsItsOwnerGoOnWhileItPlays) {
  TalkScene scene;
  const auto list = commands("setActive{value true;}createTelop{message 待つ;position bottom;}"_sj);
  scene.enqueue(*list);
  // setActive ends the frame's share of the queue: the telop is still queued here and appears in
  // the next step.
  EXPECT_EQ(step(scene), 1);
  EXPECT_TRUE(scene.isActive());
  EXPECT_EQ(scene.queuedCount(), 1);
  EXPECT_EQ(step(scene), 1);
  EXPECT_EQ(scene.telopCount(), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(step(scene), 1);
  }
  // Without auto or a press the telop stays unfinished. The results of 1 above therefore come from
  // the scene being active, not from it having run out of work.
  EXPECT_FALSE(scene.telop(0).isFinished());
}

TEST_F(TalkRun, TelopsHoldTheQueueAndReplaceEachOther) {
  TalkScene scene;
  const auto list = commands("createTelop{message 一番;position bottom;auto true;}"_sj
                             "createTelop{message 二番;position center;hold false;}"_sj);
  scene.enqueue(*list);
  step(scene);
  ASSERT_EQ(scene.telopCount(), 1);
  EXPECT_EQ(scene.telop(0).position(), Vector2(-320.f, -236.f));
  // No key is pressed in these frames, so it is auto alone that ends the first telop and lets the
  // queue move on to the second.
  for (int i = 0; i < 132; ++i) {
    step(scene);
  }
  // The count stays at 1 because the new telop takes the old one's place even though it sits at
  // another position.
  ASSERT_EQ(scene.telopCount(), 1);
  EXPECT_EQ(scene.telop(0).text(), "二番"_sj);
  EXPECT_EQ(scene.telop(0).position(), Vector2(-320.f, 64.f));
}

TEST_F(TalkRun, ClearKeepsTheTelopsAndTheMargin) {
  TalkScene scene;
  const auto list = commands("createMargin{}createChara{face マベ通常;position 10,20,0;}"_sj
                             "createTelop{message 字幕;position bottom;hold false;}"_sj);
  scene.enqueue(*list);
  step(scene);
  ASSERT_NE(scene.margin(), nullptr);
  // The target is set at once, while the margin's frame moves towards it over the following steps.
  EXPECT_EQ(scene.margin()->target, 16);
  scene.clear();
  EXPECT_EQ(scene.charaCount(), 0);
  EXPECT_EQ(scene.telopCount(), 1);
  ASSERT_NE(scene.margin(), nullptr);
  // More steps than the 16 needed, to show that the frame stops at the target.
  for (int i = 0; i < 20; ++i) {
    step(scene);
  }
  EXPECT_EQ(scene.margin()->frame, 16);
  scene.removeMargin();
  step(scene);
  EXPECT_EQ(scene.margin()->frame, 15) << "the margin plays back out";
}

TEST_F(TalkRun, CharasOfEqualOrderAreDrawnInTheOrderOfTheirCreation) {
  TalkScene scene;
  // The orders are 2, 1 and 2 in creation sequence, so マベ comes first and 店主 stays ahead of ネロ,
  // which was created later with the same order.
  const auto list = commands("createChara{face 店主;position 0,0,2;}createChara{face マベ通常;position 0,0,1;}"_sj
                             "createChara{face ネロ通常;position 0,0,2;}"_sj);
  scene.enqueue(*list);
  step(scene);
  std::vector<std::string> order;
  for (const auto& [number, chara] : scene.drawOrder()) {
    order.push_back(chara->name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"マベ"_sj, "店主"_sj, "ネロ"_sj}));
}

TEST_F(TalkRun, CommandsOnACharaNotOnStageDoNothing) {
  TalkScene scene;
  // An unknown chara name is simply passed over when the command runs, whereas an unknown face
  // name halts while the list is being built. The message below names a real face, but its chara
  // is created one command later, so the message is dropped and not kept for it.
  const auto list = commands("setCharaPosition{chara 誰;position left,1,0;}addCharaPosition{chara 誰;x 4;}"_sj
                             "setCharaReverse{chara 誰;reverse true;}releaseMessage{chara 誰;}"_sj
                             "setFace{face ネロ笑;}addAnimation{chara 誰;animation shake;}"_sj
                             "releaseAnimation{chara 誰;}removeChara{chara 誰;}"_sj
                             "createMessage{chara マベ通常;message 独り言;hold false;}"_sj
                             "createChara{face マベ通常;position right,0,0;}"_sj);
  scene.enqueue(*list);
  EXPECT_EQ(step(scene), 0);
  ASSERT_EQ(scene.charaCount(), 1);
  EXPECT_TRUE(scene.chara(0).balloons().empty());
}

TEST_F(TalkRun, ACharaGlidesToANewPositionAndTurns) {
  TalkScene scene;
  const auto list =
      commands("createChara{face マベ通常;position right,0,0;}"_sj
               "setCharaPosition{chara マベ;position bottomLeft,1,3;}addCharaPosition{chara マベ;x 10;}"_sj
               "setCharaReverse{chara マベ;reverse true;}"_sj);
  scene.enqueue(*list);
  step(scene);
  const TalkChara& mabe = scene.chara(0);
  // The left base is x -273; one slot of 56 inwards gives -217, and the 10 that addCharaPosition
  // adds to the target gives -207. All four commands run in the first frame, so the glide heads
  // straight for the final target.
  EXPECT_EQ(mabe.target(), Vector2(56.f - 273.f + 10.f, -300.f));
  EXPECT_EQ(mabe.order, 3);
  EXPECT_TRUE(mabe.reverse);
  EXPECT_NE(mabe.position(), mabe.target()) << "it glides";
  for (int i = 0; i < 16; ++i) {
    step(scene);
  }
  EXPECT_EQ(mabe.position(), mabe.target());
}

TEST_F(TalkRun, UnknownFacesAnimationsAndTelopPositionsHaltNamingTheFileAndTheName) {
  struct Error {
    std::string text;
    std::string name;
  };
  const Error errors[] = {
      {"createChara{face 誰か;position left,0,0;}"_sj, "誰か"_sj},
      {"createMessage{chara 誰か;message 何;}"_sj, "誰か"_sj},
      {"addAnimation{chara ネロ;animation 踊り;}"_sj, "踊り"_sj},
      {"createTelop{message 何;position top;}"_sj, "top"},
      {"createChara{face ネロ通常;position left,0;}"_sj, "position"},
  };
  for (const Error& e : errors) {
    SCOPED_TRACE(e.name);
    // The halt comes from building the list, so no scene is needed and a bad name shows up before
    // any command has run.
    const std::string message = QmTest::haltMessageOf([&] { commands(e.text); });
    EXPECT_NE(message.find("talk.txt"), std::string::npos) << message;
    EXPECT_NE(message.find(e.name), std::string::npos) << message;
  }
  const auto list = commands("waitUpdate{}dance{}waitUpdate{}");
  EXPECT_EQ(list->count(), 2) << "a child that is no talk command is left out";
}

TEST_F(TalkRun, BalloonsInAMarginGoToTheBandOfTheirSideAndClearIt) {
  TalkScene scene;
  const auto list = commands("createMargin{}createChara{face ネロ通常;position left,0,0;}"_sj
                             "createChara{face マベ通常;position right,0,0;}"_sj
                             "createMessage{chara ネロ通常;message 上の帯;hold false;}"_sj
                             "createMessage{chara マベ通常;message 下の帯;hold false;}"_sj
                             "createMessage{chara ネロ笑;message 次の行;hold false;releaseOldMessage false;}"_sj);
  // All six commands run in one frame, as none of the messages holds the queue.
  scene.enqueue(*list);
  step(scene);
  const TalkChara& nero = *scene.findChara("ネロ"_sj);
  const TalkChara& mabe = *scene.findChara("マベ"_sj);
  // The last message asks to keep the older one with releaseOldMessage false, yet one balloon is
  // left: in a margin the band decides.
  ASSERT_EQ(nero.balloons().size(), 1u) << "the second balloon in the band took the first one's place";
  ASSERT_EQ(mabe.balloons().size(), 1u);
  // A balloon's offset is relative to its chara, so the chara's target is added to get the
  // balloon's centre on the screen.
  const Vector2 upper = nero.target() + nero.balloons()[0]->offset;
  const Vector2 lower = mabe.target() + mabe.balloons()[0]->offset;
  // The left chara speaks in the upper band, from y 140 up, and the right one in the lower, from
  // -140 down. Half the height is taken off or added because the whole balloon must clear the
  // middle, not just its centre.
  EXPECT_GE(upper.y - nero.balloons()[0]->size().y / 2, 140.f);
  EXPECT_LE(lower.y + mabe.balloons()[0]->size().y / 2, -140.f);
  EXPECT_EQ(nero.balloons()[0]->text().text(), "次の行"_sj);
}

// --- Faces ---

TEST_F(TalkRun, FaceDefinitionsDefaultTheirCharaAndFileToTheirName) {
  FaceManager& faces = services.require<FaceManager>();
  const FaceDefinition* keeper = faces.findFace("店主"_sj);
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->chara, "店主"_sj);
  // The file defaults to the face's name under arc/face and carries no extension.
  EXPECT_EQ(keeper->file, "arc/face/店主"_sj);
  ASSERT_NE(keeper->form, nullptr);
  EXPECT_EQ(keeper->form->size, 256.f);
  EXPECT_NE(keeper->form->batch, nullptr);
  const FaceDefinition* laughing = faces.findFace("ネロ笑"_sj);
  ASSERT_NE(laughing, nullptr);
  // This face names its chara explicitly, so several faces can belong to ネロ, while its file still
  // falls back to the face's own name.
  EXPECT_EQ(laughing->chara, "ネロ"_sj);
  EXPECT_EQ(laughing->file, "arc/face/ネロ笑"_sj);
  EXPECT_NE(faces.findAnimation("appear").get(), nullptr);
}

TEST_F(TalkRun, ABatchTheContainerLacksHaltsNamingTheListAndTheName) {
  // The fixture has already created the face manager, but the replaced list still takes effect
  // because the lists are read no earlier than findFace.
  write("arc/face/form.txt", "member{name 標準;batch 標準;size 256;}member{name 大;batch 無い;size 300;}"_sj);
  const std::string message = QmTest::haltMessageOf([&] { services.require<FaceManager>().findFace("店主"_sj); });
  // The part up to the first " : " is cut off and the rest must match exactly. The column counts
  // characters, not cp932 bytes: the second batch attribute starts at character 49 but at byte 54.
  EXPECT_EQ(
      message.substr(message.find(" : ") + 3),
      "arc/face/form.txt, line 1, column 49: attribute \"batch\" of member \"大\" (element \"root/member\"): the "_sj
      "batch \"無い\" is not in arc/face/batch.txt"_sj);
}

TEST_F(TalkRun, AFormTheListLacksHaltsNamingTheListAndTheName) {
  write("arc/face/face.txt", "member{name 店主;form 小;}"_sj);
  const std::string message = QmTest::haltMessageOf([&] { services.require<FaceManager>().findFace("店主"_sj); });
  EXPECT_EQ(
      message.substr(message.find(" : ") + 3),
      "arc/face/face.txt, line 1, column 16: attribute \"form\" of member \"店主\" (element \"root/member\"): the "_sj
      "form \"小\" is not in arc/face/form.txt"_sj);
}

// A portrait's picture found nowhere: the loader's halt names the face
// list's line that asked for it.
TEST_F(TalkRun, AMissingFacePictureNamesTheListLineThatAskedForIt) {
  // A plain fork carries over just the calling thread, so the child would have no loader; the
  // threadsafe style runs the test again from its start in a new process.
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the loader is a thread
  write("arc/face/face.txt", "member{name 店主;file gone;form 標準;}"_sj);
  // The wait keeps the child alive until the loader has halted with code 3. The expected text is a
  // regular expression, hence the escaped brackets around the path.
  EXPECT_EXIT(
      {
        FaceManager& faces = services.require<FaceManager>();
        FacePortrait portrait;
        faces.setFace(portrait, *faces.findFace("店主"_sj));
        portrait.entry(0).texture->wait();
      },
      ::testing::ExitedWithCode(3),
      reinterpret_cast<const char*>(u8"can't open file! \\( arc/face/gone.tga \\): .*, asked for by "
                                    u8"arc/face/face.txt, line 1, column 16: attribute \"file\" of member \"店主\""));
}

TEST_F(TalkRun, APortraitKeepsItsFaceUntilTheLatestRequestedPictureIsReady) {
  FaceManager& faces = services.require<FaceManager>();
  FacePortrait portrait;
  faces.setFace(portrait, *faces.findFace("ネロ通常"_sj));
  faces.setFace(portrait, *faces.findFace("マベ通常"_sj));
  faces.setFace(portrait, *faces.findFace("ネロ笑"_sj));
  // Three faces were requested but two entries remain: the newest request replaces the pending
  // one, and マベ通常 is dropped without being shown.
  ASSERT_EQ(portrait.count(), 2);
  EXPECT_EQ(portrait.entry(0).face->name, "ネロ通常"_sj);
  EXPECT_EQ(portrait.entry(1).face->name, "ネロ笑"_sj);
  portrait.entry(0).texture->wait();
  portrait.entry(1).texture->wait();
  // Having the pictures ready is not enough: the old entry goes when the portrait is drawn.
  faces.drawFace(portrait, DrawState());
  ASSERT_EQ(portrait.count(), 1);
  EXPECT_EQ(portrait.entry(0).face->name, "ネロ笑"_sj);
}

// --- Guides ---

TEST_F(TalkRun, AGuidePlaysItsBlocksOnCue) {
  write("guide.txt", "ready{waitUpdate{}waitUpdate{}}doBuy{waitUpdate{}}doBuy{waitUpdate{}waitUpdate{}waitUpdate{}}");
  TalkGuide guide;
  guide.load("guide.txt");
  EXPECT_EQ(guide.blockCount(), 3) << "both blocks of one name stay";
  guide.playBlock("ready");
  guide.playBlock("ready");
  // Playing a block appends its commands to the queue, so two plays of a block of two give 4. No
  // frame is run in this test, so nothing leaves the queue.
  EXPECT_EQ(guide.scene().queuedCount(), 4);
  guide.playBlock("none");
  EXPECT_EQ(guide.scene().queuedCount(), 4);
  guide.playBlock("doBuy");
  // The later doBuy adds its three commands, 4 + 3 = 7; the earlier one would have given 5.
  EXPECT_EQ(guide.scene().queuedCount(), 7) << "the later block of a name plays";
}

TEST_F(TalkRun, TheSampleGuidesHaveTheBlocksTheirScreensPlay) {
  TalkGuide shop;
  shop.load("arc/data/script/shopGuide.txt");
  for (const std::string& name : std::vector<std::string>{"ready", "buy", "重複"_sj, "invalid", "doBuy"}) {
    EXPECT_TRUE(shop.hasBlock(name)) << name;
  }
  TalkGuide make;
  make.load("arc/data/script/makeGuide.txt");
  for (const char* name : {"ready", "alreadyMade", "invalid", "success"}) {
    EXPECT_TRUE(make.hasBlock(name)) << name;
  }
  // The development screen waits for its guide: the blocks play out.
  make.playBlock("ready");
  // The three blocks queue up behind one another and play as one sequence.
  make.playBlock("invalid");
  make.playBlock("success");
  int frames = 0;
  for (; frames < 500; ++frames) {
    // Decide is down on odd frames and up on even ones, so messages that wait are confirmed by
    // separate presses.
    const int result = frames % 2 ? step(make.scene(), {keyDecide}) : step(make.scene());
    if (result == 1) {
      break;
    }
  }
  // Reaching 500 would mean that the scene never reported 1 and its owner would still be waiting.
  EXPECT_LT(frames, 500);
  EXPECT_EQ(make.scene().queuedCount(), 0);
}

} // namespace

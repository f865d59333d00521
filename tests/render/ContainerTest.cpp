/*
 * Writes small container files as text into the test's working folder, loads them, and checks the
 * names, includes, meshes, shared resources and halt messages that result. A file has to be
 * written before the load that reads it. The earlier tests hold what Container::create returns,
 * while the last two load through Container handles and FoldingContainer members, where use counts
 * and load timing matter. Content errors are caught with haltMessageOf, which gives the message
 * back as text; a file that cannot be found ends the process, so that case runs in a child
 * process. Vertices and draws are read back from the recording backend.
 */
#include "render/container/Container.h"
#include "render/container/FoldingContainer.h"

#include "file/list/Database.h"
#include "render/ContainerTestSupport.h"
#include "render/RenderTestSupport.h"
#include "render/container/GeometryCache.h"
#include "render/container/Model.h"

#include <gtest/gtest.h>

#include <string>

using ContainerTest::ContainerFixture;
using GameLib::Graphics::Recording;
using QmTest::haltMessageOf;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ContainerFixture, FirstDefinitionOfANameWinsAndNestedNamesReferToIt) {
  write("first.txt", "materials{name a;blendMode 2;}\n"
                     "materials{name a;blendMode 3;}\n"
                     "batch{name b;rect 0,0,1,1;materials{name a;blendMode 4;}}\n"
                     "model{name m;materials{name a;}batch{name b;}batch{name b;}}\n"
                     "model{name m;time 99;}\n"
                     "model{batch{rect 0,0,1,1;}}\n");
  SharedPtr<ContainerImpl> c = Container::create("first.txt");
  ASSERT_NE(c->materials("a"), nullptr);
  EXPECT_EQ(c->materials("a")->blendMode, 2);
  EXPECT_EQ(c->materialList().count(), 1); // neither the second "a" nor the batch's was read
  EXPECT_EQ(c->batch("b")->materials(), c->materials("a"));
  const Model* m = c->model("m");
  ASSERT_NE(m, nullptr);
  // The second model "m" with time 99 was ignored as a whole. Had its attributes been merged into
  // the first, the length would not be 0.
  EXPECT_EQ(m->length(), 0.f);
  ASSERT_EQ(m->batches().size(), 2u);
  // Both batch{name b;} elements lead to the one top-level batch, so the model's list holds the
  // same pointer twice.
  EXPECT_EQ(m->batches()[0], m->batches()[1]);
  EXPECT_EQ(m->materials()[0], c->materials("a"));
  // The anonymous model and its batch are entries that cannot be looked up.
  EXPECT_EQ(c->models().count(), 2);
  // The two are "b" and the unnamed batch of the last model; the references inside "m" add no
  // entries.
  EXPECT_EQ(c->batches().count(), 2);
}

// Names cross an include in two ways. An extern inside the include element lists what the parent
// takes from the child, and an extern at the top of the child lists what the child may use of its
// parent. A name on neither list stays private, as "hidden" does, and a listed name that nobody
// defines, as "absent", simply gives null.
TEST_F(ContainerFixture, IncludesShareOnlyWhatTheirExternsName) {
  write("pics/parent.txt",
        std::string(ContainerTest::clockParts()) +
            "extern{model nothing;}\n" // a root's own extern changes nothing
            "model{name parentModel;materials{name fe;}materials{position 7,0,0;}batch{name q;}}\n"
            "include{file child.txt;extern{model childModel,absent;batch q;}}\n");
  write("pics/child.txt", "extern{model parentModel;}\n"
                          "model{name childModel;model{name parentModel;}}\n"
                          "model{name hidden;}\n");
  SharedPtr<ContainerImpl> c = Container::create("pics/parent.txt");
  EXPECT_EQ(c->model("nothing"), nullptr);
  EXPECT_EQ(c->models().count(), 2); // parentModel and the imported childModel
  ASSERT_EQ(c->childCount(), 1);
  const ContainerImpl& child = c->child(0);
  // "file" is looked up beside the including file, so child.txt becomes pics/child.txt.
  EXPECT_EQ(child.path(), "pics/child.txt");
  EXPECT_EQ(child.parent(), c.get());
  // The child gets the parent's own model, not a copy, hence the equal pointers.
  EXPECT_EQ(child.model("parentModel"), c->model("parentModel"));
  EXPECT_EQ(c->model("hidden"), nullptr);
  EXPECT_EQ(c->model("absent"), nullptr);
  // The parent's batch keeps winning against the child's (which has none).
  EXPECT_NE(c->batch("q"), nullptr);

  Model* childModel = c->model("childModel");
  ASSERT_NE(childModel, nullptr);
  EXPECT_EQ(&childModel->container(), &child);
  // childModel has no batch of its own. It draws the parent's parentModel, whose materials move it
  // to x = 7, and flushTags reports that x as the draw's tag. The 7 therefore proves that the name
  // was resolved across the include.
  childModel->draw(DrawState(), 0.f);
  EXPECT_EQ(flushTags(), std::vector<float>({7.f}));
}

TEST_F(ContainerFixture, IncludeCyclesAndDeepChainsHaltNamingTheFiles) {
  write("a.txt", "include{file b.txt;}\n");
  write("b.txt", "include{path a.txt;}\n");
  // The cycle is reported at the include that closes it, the one in b.txt, and the message lists
  // the whole chain from the root. One file uses "file" and the other "path", so both ways of
  // naming a file are covered.
  std::string message = haltMessageOf([] { Container::create("a.txt"); });
  EXPECT_TRUE(contains(message, " : b.txt, line 1, column 1: element \"root/include\": container include cycle: a.txt "
                                "-> b.txt -> a.txt"))
      << message;

  // Each file includes the next, and the chain is longer than the limit. The halt names
  // deep33.txt, the first file more than 32 includes below deep0.txt.
  for (int i = 0; i < 40; ++i) {
    write("deep" + std::to_string(i) + ".txt", "include{file deep" + std::to_string(i + 1) + ".txt;}\n");
  }
  write("deep40.txt", "");
  message = haltMessageOf([] { Container::create("deep0.txt"); });
  EXPECT_TRUE(contains(message, "too deep")) << message;
  EXPECT_TRUE(contains(message, "deep33.txt")) << message;

  // 32 levels are fine.
  for (int i = 0; i < 32; ++i) {
    // fine0 to fine31 each include the next, which puts fine32.txt exactly 32 includes below the
    // root, the deepest chain allowed.
    write("fine" + std::to_string(i) + ".txt", "include{file fine" + std::to_string(i + 1) + ".txt;}\n");
  }
  write("fine32.txt", "");
  EXPECT_EQ(haltMessageOf([] { Container::create("fine0.txt"); }), "");
}

// The text after the halt's "SOURCE:LINE : ".
std::string shown(const std::string& halt) {
  // Only the first " : " is cut at, so later colons in the message survive. A text without one
  // comes back whole, which keeps it readable when a comparison fails.
  const std::size_t colon = halt.find(" : ");
  return colon == std::string::npos ? halt : halt.substr(colon + 3);
}

TEST_F(ContainerFixture, MalformedContentHaltsNamingTheFileLineAndElement) {
  // Lines and columns count from 1 and point at the start of the element or attribute at fault. In
  // the third case "model{name a;circuit{" fills columns 1 to 21, so "frame" is at column 22.
  struct Case {
    const char* text;
    const char* expected; // after the file name
  } cases[] = {
      {"model{name a;next{name a;}}\n",
       ", line 1, column 1: the \"next\" chain of model \"a\" comes back to model \"a\""},
      {"model{name a;next{name b;next{name c;next{name a;}}}}\n",
       ", line 1, column 1: the \"next\" chain of model \"a\" comes back to model \"a\""},
      {"model{name a;circuit{frame{time 3;}}}\n",
       ", line 1, column 22: element \"root/model/circuit/frame\" of model \"a\" has no child \"model\""},
      {"model{name a;\ncircuit{frame{model{} time -1;}}}\n",
       ", line 2, column 23: attribute \"time\" of element \"root/model/circuit/frame\" of model \"a\": a frame time "
       "must not be negative"},
      {"model{name a;repeat 3;}\n",
       ", line 1, column 14: attribute \"repeat\" of model \"a\" (element \"root/model\") has 1 value; at least 2 are "
       "needed"},
      {"collision{name c;}\n",
       ", line 1, column 1: collision \"c\" (element \"root/collision\") has no child \"solid\""},
      {"include{}\n", ", line 1, column 1: element \"root/include\": an include needs \"path\" or \"file\""},
      {"batch{type triangle;parameter{vertex 0,0,0;}}\n",
       ", line 1, column 1: element \"root/batch\": a batch of type \"triangle\" needs exactly three \"vertex\" "
       "parameters"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A file of its own each time: the data-file cache keeps what it read.
    const std::string name = "bad" + std::to_string(n++) + ".txt";
    write(name, c.text);
    // The file name is put in front of the expected text, since it differs from case to case.
    EXPECT_EQ(shown(haltMessageOf([&] { Container::create(name.c_str()); })), name + c.expected) << c.text;
  }
}

TEST_F(ContainerFixture, TexturesReportTheirDeclaredSizeRoundedUp) {
  write("pics/tex.txt", "texture{name declared;file t;size 100,60;}\n"
                        "texture{name real;path pics/t;}\n"
                        "texture{name empty;}\n"
                        "batch{name b;texture{name declared;}rect 0,0,64,32;}\n"
                        "batch{name r;texture{name real;}rect 0,0,1,2;}\n"
                        "batch{name e;texture{name empty;}rect 0,0,1,1;}\n");
  // Needed before the load: "real" declares no size, so its texture coordinates depend on the size
  // of the picture itself.
  RenderTest::writeTga("pics/t.tga");
  SharedPtr<ContainerImpl> c = Container::create("pics/tex.txt");
  Texture* declared = c->texture("declared");
  // "file t" is taken relative to the container's folder and "path pics/t" from the root, so
  // "declared" and "real" both mean pics/t.tga.
  EXPECT_EQ(declared->fileName(), "pics/t.tga");
  EXPECT_EQ(declared->width(), 128);
  EXPECT_EQ(declared->height(), 64);
  // Texel coordinates over the declared size: 64 / 128 and 32 / 64.
  auto vertices = Recording::vertices(c->batch("b")->mesh().vertexBuffer);
  ASSERT_EQ(vertices.size(), 4u);
  // Vertex 2 carries the far edges of the rect in both u and v, so this one vertex checks both
  // divisions.
  EXPECT_FLOAT_EQ(vertices[2].u, 0.5f);
  EXPECT_FLOAT_EQ(vertices[2].v, 0.5f);
  // The real texture was waited for: a 2 x 2 image on a 2 x 2 surface.
  EXPECT_TRUE(c->texture("real")->isReady());
  vertices = Recording::vertices(c->batch("r")->mesh().vertexBuffer);
  // The rect 0,0,1,2 on the 2 x 2 surface gives 1 / 2 and 2 / 2.
  EXPECT_FLOAT_EQ(vertices[2].u, 0.5f);
  EXPECT_FLOAT_EQ(vertices[2].v, 1.f);
  // No file: nothing to wait for, one texel per unit.
  EXPECT_FALSE(c->texture("empty")->handle());
  vertices = Recording::vertices(c->batch("e")->mesh().vertexBuffer);
  EXPECT_FLOAT_EQ(vertices[2].u, 1.f);
  EXPECT_EQ(Texture::roundUpToPowerOfTwo(1), 1);
  // Sizes go up to the next power of two: 129 is just past 128, so it becomes 256, while 1 is one
  // already and stays.
  EXPECT_EQ(Texture::roundUpToPowerOfTwo(129), 256);
}

TEST_F(ContainerFixture, ABrokenTextureHaltsByNameAndNeverHangs) {
  RenderTest::writeBytes("broken.tga", "this is not a picture");
  write("waits.txt", "texture{name t;path broken;}\nbatch{texture{name t;}rect 0,0,1,1;}\n");
  // Without a declared size the batch has to wait for the picture, so the halt comes out of
  // Container::create itself.
  std::string message = haltMessageOf([] { Container::create("waits.txt"); });
  EXPECT_EQ(shown(message), "texture \"broken.tga\" is not a TGA file the game can read, asked for by waits.txt, line "
                            "1, column 1: texture \"t\" (element \"root/texture\")");

  // With a declared size the mesh is built at once; the first draws find
  // out that the file is broken.
  write("declared.txt", "texture{name t;path broken;size 8,8;}\nmodel{name m;batch{texture{name t;}rect 0,0,1,1;}}\n");
  SharedPtr<ContainerImpl> c = Container::create("declared.txt");
  message = haltMessageOf([&] {
    // The loader works on another thread, so the failure shows up after an unknown number of
    // draws; the sleep gives it time. The upper bound makes a halt that never comes a failed check
    // instead of an endless loop.
    for (int i = 0; i < 10000; ++i) {
      c->model("m")->draw(DrawState(), 0.f);
      services.find<SceneRenderer>()->flushQueues();
      GameLib::Threading::sleep(1);
    }
  });
  EXPECT_TRUE(contains(message, "broken.tga")) << message;
}

// A texture or an included container found nowhere: the loader's halt
// names the element that asked for it.
TEST_F(ContainerFixture, AMissingFileNamesTheElementThatAskedForIt) {
  // The default style only forks, and a fork copies just the calling thread, so the child would
  // have no loader. The threadsafe style starts the test program anew and runs this test up to the
  // death statement, writing the files again.
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the loader is a thread
  write("missing.txt", "model{name m;}\ntexture{name t;path gone;}\nbatch{texture{name t;}rect 0,0,1,1;}\n");
  // The expected text is a regular expression: the parentheses are escaped, and [^,]* stands for
  // the game folder, which is not the same in each run.
  EXPECT_EXIT(Container::create("missing.txt"), ::testing::ExitedWithCode(3),
              "can't open file! \\( gone.tga \\): looked for it as a loose file in the game folder [^,]*, asked for by missing.txt, "
              "line 2, column 1: texture \"t\" \\(element \"root/texture\"\\)");
  write("parts.txt", "include{file gone.txt;}\n");
  EXPECT_EXIT(Container::create("parts.txt"), ::testing::ExitedWithCode(3),
              "can't open file! \\( gone.txt \\): looked for it as a loose file in the game folder [^,]*, asked for by parts.txt, "
              "line 1, column 1: element \"root/include\"");
}

TEST_F(ContainerFixture, SmallMeshesShareTheirBuffersByContent) {
  const std::string text = "batch{name quad;rect 0,0,1,1;size 8,8,1;}\nbatch{name cube;type cube;size 8,8,8;}\n";
  write("one.txt", text);
  write("two.txt", text);
  GeometryCache& cache = services.find<ResourceManager>()->geometryCache();
  SharedPtr<ContainerImpl> one = Container::create("one.txt");
  SharedPtr<ContainerImpl> two = Container::create("two.txt");
  const Mesh& quadOne = one->batch("quad")->mesh();
  const Mesh& quadTwo = two->batch("quad")->mesh();
  EXPECT_TRUE(quadOne.vertexBuffer == quadTwo.vertexBuffer);
  EXPECT_TRUE(quadOne.indexBuffer == quadTwo.indexBuffer);
  // One use for each container's mesh.
  EXPECT_EQ(cache.useCount(quadOne.vertexBuffer), 2);
  EXPECT_EQ(cache.useCount(quadOne.indexBuffer), 2);
  // 24 vertices: private buffers, never compared.
  EXPECT_FALSE(one->batch("cube")->mesh().vertexBuffer == two->batch("cube")->mesh().vertexBuffer);
  // A use count of 0 means that the cache does not know the buffer, which is how a private buffer
  // shows.
  EXPECT_EQ(cache.useCount(one->batch("cube")->mesh().vertexBuffer), 0);
  EXPECT_EQ(cache.vertexEntryCount(), 1);

  // A plain handle copy is not a use. The count drops to 1 when the first container goes, and the
  // entries vanish with the second, even though this handle still exists.
  const GameLib::Graphics::VertexBuffer shared = quadTwo.vertexBuffer;
  one.reset();
  EXPECT_EQ(cache.useCount(shared), 1);
  EXPECT_TRUE(two->batch("quad")->mesh().vertexBuffer == shared);
  two.reset();
  EXPECT_EQ(cache.vertexEntryCount(), 0);
  EXPECT_EQ(cache.indexEntryCount(), 0);
}

TEST_F(ContainerFixture, HandlesShareOneContainerPerPathThroughTheCache) {
  write("shared.txt", "model{name m;}\n");
  ResourceCache<ContainerImpl>& cache = services.find<ResourceManager>()->containerCache();
  Container a;
  Container b;
  a.load("shared.txt");
  b.load("shared.txt");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.model("m"), nullptr);
  EXPECT_EQ(cache.useCount("shared.txt"), 2);
  a.release();
  EXPECT_TRUE(a.isEmpty());
  EXPECT_EQ(a.model("m"), nullptr);
  EXPECT_EQ(cache.useCount("shared.txt"), 1);
  // A bare pointer, so it adds no use and the release below can bring the count down to zero.
  ContainerImpl* kept = b.get();
  b.release();
  EXPECT_TRUE(cache.isIdle("shared.txt"));
  b.load("shared.txt"); // back from idle, not loaded again
  EXPECT_EQ(b.get(), kept);
}

TEST_F(ContainerFixture, FoldingContainersLoadAtOnceOrOnFirstUse) {
  write("arc/picture/foldingContainer/early.txt", "model{name stand;}\n");
  write("arc/picture/foldingContainer/late.txt", "model{name stand;}\n");
  write("other/free.txt", "model{name main;}\n");
  write("list.txt", "member{name early;file early;loadTiming atOnce;}\n"
                    "member{name late;file late;}\n"
                    "member{name free;path other/free.txt;file late;}\n");
  // Reading the list already loads the members marked atOnce; the others only learn their path.
  Database<FoldingContainer> list("list.txt");
  ASSERT_EQ(list.count(), 3);
  FoldingContainer& early = *list.get("early");
  FoldingContainer& late = *list.get("late");
  EXPECT_TRUE(early.isLoaded());
  EXPECT_FALSE(early.container().isEmpty());
  EXPECT_EQ(early.path(), "arc/picture/foldingContainer/early.txt");
  EXPECT_FALSE(late.isLoaded());
  // Asking for the container does not load it; asking for a model, as below, does.
  EXPECT_TRUE(late.container().isEmpty());
  EXPECT_EQ(list.get("free")->path(), "arc/picture/foldingContainer/late.txt"); // "file" wins

  EXPECT_NE(late.model("stand"), nullptr);
  EXPECT_TRUE(late.isLoaded());
  EXPECT_EQ(late.model("absent"), nullptr);

  // Reading the same member again does not reload it.
  ContainerImpl* before = early.container().get();
  NmlElement member;
  ASSERT_TRUE(member.parseText("name early;file early;loadTiming atOnce;"));
  early.read(member);
  EXPECT_EQ(early.container().get(), before);

  // Only the member that loads on first use is dropped here. The atOnce member ignores this call
  // and needs unload().
  late.unloadIfOnRequest();
  early.unloadIfOnRequest();
  EXPECT_FALSE(late.isLoaded());
  EXPECT_TRUE(late.container().isEmpty());
  EXPECT_TRUE(early.isLoaded());
  early.unload();
  EXPECT_TRUE(early.container().isEmpty());
}

} // namespace

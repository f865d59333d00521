#ifndef QM_FRONTEND_DEVELOPSCREEN_H
#define QM_FRONTEND_DEVELOPSCREEN_H

// Weapon development, opened by the script command "develop": articles made
// from others by the recipes of "arc/data/make.txt",
//   member{ name 強化ニードル;         the list key
//           article 強化ニードル;      the result (required)
//           materials 沼の甲羅,2;      consumed; repeatable
//           tool 工具箱; }             must be owned, not consumed; repeatable
// Every article named must be in "arc/data/article.txt" and every count at
// least 1, else the screen halts naming the file and the name. A material
// listed twice needs both counts at once.
//
// The screen: the recipe window ("開発"; a result never obtained shows as
// "素材不足" while its materials are short, else "？？？？？？？？"), beside
// it the materials (needed / in the bag) and tools of the recipe under the
// cursor, and the guide's talk from "arc/data/script/makeGuide.txt":
// "ready" on opening, "success", "invalid" (materials or tools missing) and
// "alreadyMade" (a unique result already owned). The list waits while the
// guide talks; a success shows "完成！" and the result until decide. Making
// consumes the materials from the bag and adds one result to it (both stay
// in the library). An empty recipe list shows the caption only.

#include "file/list/Database.h"
#include "frontend/ScreenGuide.h"
#include "widget/Dialogs.h"
#include "widget/Window.h"

#include <memory>
#include <vector>

class Article;
class Campaign;
class NmlElement;

struct MakeRecipe {
  struct Material {
    const Article* article = nullptr;
    int count = 0;
  };

  static constexpr const char* listPath = "arc/data/make.txt";
  enum Check : int { Makeable = 0, Missing = 1, AlreadyOwned = 2 };

  const Article* result = nullptr;
  std::vector<Material> materials;
  std::vector<const Article*> tools;

  static void read(MakeRecipe& recipe, const NmlElement& member);
  // 2 when the result is unique and owned, else 1 when the bag lacks a
  // material (equipped copies do not count) or no tool is owned (equipped
  // ones count), else 0.
  static int check(const Campaign& campaign, const MakeRecipe& recipe);
};

class DevelopScreen {
public:
  static constexpr const char* guidePath = "arc/data/script/makeGuide.txt";

  // Loads the recipes and opens the window; the guide plays "ready".
  DevelopScreen(Campaign& campaign, std::unique_ptr<ScreenGuide> guide);
  ~DevelopScreen();
  DevelopScreen(const DevelopScreen&) = delete;
  DevelopScreen& operator=(const DevelopScreen&) = delete;

  // One frame: 1 when the screen is left.
  int update(Campaign& campaign);
  // The recipe lines again (ids are recipe indexes; the cursor stays).
  void fillRecipes(Campaign& campaign);
  // From (x, y) in font 1: "消費するもの" and the materials, "必要なもの" and
  // the tools, framed.
  static void drawMaterials(const MakeRecipe& recipe, float x, float y, const Campaign& campaign);

  const Database<MakeRecipe>& recipes() const { return mRecipes; }
  const Window& recipeWindow() const { return mRecipeWindow; }
  const WindowList& messages() const { return mMessages; }

private:
  // Consumes the materials, adds the result and announces it.
  void make(Campaign& campaign, const MakeRecipe& recipe);

  Database<MakeRecipe> mRecipes{MakeRecipe::listPath, &MakeRecipe::read};
  Window mRecipeWindow;
  WindowList mMessages;
  std::unique_ptr<ScreenGuide> mGuide;
  bool mGuideTalking = false; // the guide had a line to play in the last frame
};

// What the script command "develop" does: each run opens a DevelopScreen
// with its guide and lasts until the player leaves it.
class DevelopCommand {
public:
  DevelopCommand();
  ~DevelopCommand();
  DevelopCommand(const DevelopCommand&) = delete;
  DevelopCommand& operator=(const DevelopCommand&) = delete;

  // One frame of a run: true when the screen was left (the script goes on).
  bool execute(Campaign& campaign);

private:
  std::unique_ptr<DevelopScreen> mScreen;
};

#endif

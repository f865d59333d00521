/*
 * Loads recipes that turn bag articles into a new one and runs the screen where the player picks
 * them. Recipes point into the article list held by SystemData, so that list has to be loaded
 * before them and stay in place while they are used. Each frame goes first to the guide, then to
 * an open notice, and only then to the recipe window. A choice is checked against the campaign
 * again before anything is consumed, and the lines are rebuilt after a success.
 */
#include "frontend/DevelopScreen.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"
#include "widget/SystemPictures.h"

#include "GameLib/GameLib.h"

#include <map>

namespace {

constexpr int fontIndex = 1;

// The first value of an attribute as an article of the list; a name the list
// lacks halts naming the recipe list and the name.
const Article& articleOf(const NmlAttribute& attribute) {
  // Only value 0 is read here, so the same lookup serves "article", "tool" and "materials", whose
  // value 1 is the count.
  const NmlValue* value = attribute.value(0);
  if (!value) {
    const MyString message = attribute.describe() + ": an article name is required";
    HALT(message.c_str());
  }
  Database<Article>& articles = Services::require<SystemData>().article;
  const Article* article = articles.get(value->text.c_str());
  if (!article) {
    const MyString message =
        attribute.describe() + ": the article \"" + value->text + "\" is not in " + articles.path();
    HALT(message.c_str());
  }
  return *article;
}

// The count each article of a recipe consumes, a material listed twice
// summed.
std::map<const Article*, long long> summedMaterials(const MakeRecipe& recipe) {
  // A new key starts at 0. Lines of 2 and 3 for one article give a single entry of 5, so a bag
  // holding 4 fails although it covers either line alone.
  std::map<const Article*, long long> sums;
  for (const MakeRecipe::Material& material : recipe.materials) {
    sums[material.article] += material.count;
  }
  return sums;
}

} // namespace

// --- MakeRecipe ---

void MakeRecipe::read(MakeRecipe& recipe, const NmlElement& member) {
  recipe.result = &articleOf(*member.attribute("article"));
  // The lists are emptied first, so reading into a recipe already filled does not append to its
  // old entries.
  recipe.materials.clear();
  for (auto attribute = member.attributes("materials"); attribute; ++attribute) {
    Material material;
    material.article = &articleOf(*attribute);
    material.count = attribute->getInt(1);
    // make() adds the negated count to the bag, so a negative count would hand out material and a
    // 0 would consume nothing.
    if (material.count < 1) {
      const MyString message =
          attribute->describe() + ": the material \"" + material.article->name() + "\" needs a count of 1 or more";
      HALT(message.c_str());
    }
    recipe.materials.push_back(material);
  }
  recipe.tools.clear();
  for (auto attribute = member.attributes("tool"); attribute; ++attribute) {
    recipe.tools.push_back(&articleOf(*attribute));
  }
}

// Ownership is tested first, so a unique result already owned gives AlreadyOwned even when
// materials are short too.
int MakeRecipe::check(const Campaign& campaign, const MakeRecipe& recipe) {
  if (recipe.result->isUnique() && campaign.ownedCount(*recipe.result) > 0) {
    return AlreadyOwned;
  }
  for (const auto& [article, count] : summedMaterials(recipe)) {
    if (campaign.bag().count(*article) < count) {
      return Missing;
    }
  }
  for (const Article* tool : recipe.tools) {
    if (campaign.ownedCount(*tool) == 0) {
      return Missing;
    }
  }
  return Makeable;
}

// --- DevelopScreen ---

DevelopScreen::DevelopScreen(Campaign& campaign, std::unique_ptr<ScreenGuide> guide) : mGuide(std::move(guide)) {
  // The recipes must be loaded before fillRecipes() walks them. The guide is used without a null
  // test, so the caller has to pass one.
  mRecipes.load(MakeRecipe::listPath);
  mRecipeWindow.setTitle("開発"_sj, fontIndex);
  mRecipeWindow.setTopLeft(-320.f, 240.f);
  fillRecipes(campaign);
  mGuide->playBlock("ready");
}

DevelopScreen::~DevelopScreen() = default;

void DevelopScreen::fillRecipes(Campaign& campaign) {
  mRecipeWindow.clear();
  for (int i = 0; i < mRecipes.count(); ++i) {
    const MakeRecipe& recipe = mRecipes.at(i);
    const Article& result = *recipe.result;
    // The name appears once the result has been collected, whether or not the recipe can be made
    // now.
    if (campaign.bag().isCollected(result)) {
      MyString line = result.name();
      if (!result.isUnique()) {
        StringUtil::padRight(line, 26);
        StringUtil::appendInt(line, campaign.ownedCount(result));
      }
      mRecipeWindow.addItem(line.c_str(), fontIndex, Window::itemColor, i);
    } else if (MakeRecipe::check(campaign, recipe) == MakeRecipe::Missing) {
      mRecipeWindow.addText(true, "素材不足"_sj, fontIndex, Window::disabledColor, i);
    } else {
      mRecipeWindow.addItem("？？？？？？？？"_sj, fontIndex, Window::itemColor, i);
    }
  }
  mRecipeWindow.fitRows(18);
}

void DevelopScreen::drawMaterials(const MakeRecipe& recipe, float x, float y, const Campaign& campaign) {
  TextWriter& text = Services::require<SceneRenderer>().textWriter();
  text.setCursor(x, y);
  text.setSize(fontIndex);
  if (!recipe.materials.empty()) {
    text.setColor(Window::captionColor);
    text.draw("消費するもの"_sj);
    text.setColor(Window::itemColor);
    for (const MakeRecipe::Material& material : recipe.materials) {
      if (!campaign.bag().isCollected(*material.article)) {
        text.draw("？？？？"_sj);
        continue;
      }
      MyString line = material.article->name();
      StringUtil::padRight(line, 26);
      StringUtil::appendInt(line, material.count);
      line += "/";
      StringUtil::appendInt(line, campaign.bag().count(*material.article));
      text.drawString(line);
    }
  }
  if (!recipe.tools.empty()) {
    text.setColor(Window::captionColor);
    text.draw("必要なもの"_sj);
    text.setColor(Window::itemColor);
    for (const Article* tool : recipe.tools) {
      text.drawString(tool->name());
    }
  }
  Services::require<SystemPictures>().frameParameter().drawViewBox();
}

// Tests nothing itself: call it only after check() gave Makeable. Subtracting line by line takes
// the same total that check() compared, such as 2 and then 3 for a sum of 5.
void DevelopScreen::make(Campaign& campaign, const MakeRecipe& recipe) {
  for (const MakeRecipe::Material& material : recipe.materials) {
    campaign.bag().add(-material.count, *material.article);
  }
  campaign.bag().add(1, *recipe.result);
  Window& message = mMessages.addNew();
  message.addLabel("完成！"_sj, 2, Window::itemColor);
  message.addLabel(recipe.result->name().c_str(), 2, Window::itemColor);
  message.setCentre(0.f, 0.f);
}

int DevelopScreen::update(Campaign& campaign) {
  const bool guideDone = mGuide->step();
  // True for one frame only, the first on which the guide is done after a frame on which it was
  // not.
  const bool lineEndedNow = guideDone && mGuideTalking;
  mGuideTalking = !guideDone;
  if (!guideDone) {
    return 0;
  }
  if (lineEndedNow && Services::require<InputState>().player(-1).isTriggered(InputButton::decide)) {
    // The decide press that ended the guide's line ends only that line: the
    // notice of a new article and the list take input from the next frame
    // on, so that the notice is seen before a press closes it.
    mRecipeWindow.draw();
    if (!mMessages.isEmpty()) {
      mMessages.first()->value->draw();
    }
    return 0;
  }
  if (!mMessages.isEmpty()) {
    mRecipeWindow.draw();
    mMessages.updateMessages();
    return 0;
  }
  const int result = mRecipeWindow.update(true, true);
  mRecipeWindow.draw();
  const int id = mRecipeWindow.selectedId();
  // The id is used as an index into the recipes, so it is range-checked before either at() call
  // below.
  const bool onRecipe = mRecipeWindow.hasCursor() && id >= 0 && id < mRecipes.count();
  if (onRecipe) {
    drawMaterials(mRecipes.at(id), mRecipeWindow.left(1.f) + framePadding().x, mRecipeWindow.top(0.f), campaign);
  }
  if (result == 1 && onRecipe) {
    const MakeRecipe& recipe = mRecipes.at(id);
    // The line text dates from the last fill and does not decide the outcome; the check uses the
    // bag as it is now.
    switch (MakeRecipe::check(campaign, recipe)) {
    case MakeRecipe::AlreadyOwned:
      mGuide->playBlock("alreadyMade");
      break;
    case MakeRecipe::Missing:
      mGuide->playBlock("invalid");
      break;
    default:
      make(campaign, recipe);
      // Refilled after make() so that the owned counts and the hidden names reflect the changed
      // bag. The notice is already queued, but update() serves the guide first, so it waits until
      // the "success" talk is over.
      fillRecipes(campaign);
      mGuide->playBlock("success");
      break;
    }
  }
  // A window result of 2 leaves the screen. It is reached only on frames when neither the guide
  // nor a notice held the input.
  return result == 2 ? 1 : 0;
}

// --- DevelopCommand ---

DevelopCommand::DevelopCommand() = default;

DevelopCommand::~DevelopCommand() = default;

bool DevelopCommand::execute(Campaign& campaign) {
  // The screen is built on the first frame of a run and kept between calls. Dropping it on leaving
  // makes the next run load the recipes and the guide afresh.
  if (!mScreen) {
    mScreen = std::make_unique<DevelopScreen>(campaign, ScreenGuide::load(DevelopScreen::guidePath));
  }
  if (mScreen->update(campaign) == 1) {
    mScreen.reset();
    return true;
  }
  return false;
}

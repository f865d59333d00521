/*
 * Sells articles from a list that a script command describes. ShopList::read resolves the names
 * and parses the conditions once; ShopCommand::execute builds a ShopScreen from that list on the
 * first frame of a run and destroys it when the player leaves. The screen's constructor evaluates
 * the conditions into mItems, and fillList turns these into lines whose ids are indexes into
 * mItems. update() follows the id back to the item, and a purchase changes the campaign and then
 * has the lines rebuilt from it.
 */
#include "frontend/ShopScreen.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Article.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"
#include "widget/InfoPanel.h"
#include "widget/SystemPictures.h"

#include "GameLib/GameLib.h"

#include <algorithm>

namespace {

constexpr unsigned unaffordableColor = 0xffff8080u;

// An absent attribute counts as true. Otherwise the attribute's location is stored before parsing,
// so the expression already knows its origin while parse runs.
void readCondition(Expression& expression, const NmlElement& child, const char* key) {
  if (child.attributeCount(key) == 0) {
    expression.setTrue();
  } else {
    expression.setOrigin(child.attribute(key)->location());
    expression.parse(RecordReading::requiredText(child, key));
  }
}

void appendRightAligned(MyString& text, int value, int width) {
  MyString digits;
  StringUtil::formatInt(false, width, digits, value);
  text += digits;
}

} // namespace

// --- ShopList ---

void ShopList::read(const NmlElement& element, const char* scriptPath) {
  // The three member vectors run parallel, indexed by the child's place in the element. assign
  // replaces whatever an earlier read left.
  const int n = element.childCount("article");
  mArticles.assign(static_cast<std::size_t>(n), nullptr);
  mVisible.assign(static_cast<std::size_t>(n), Expression());
  mOnSale.assign(static_cast<std::size_t>(n), Expression());
  Database<Article>& articles = Services::require<SystemData>().article;
  std::vector<int> positions(static_cast<std::size_t>(n));
  int i = 0;
  for (auto child = element.children("article"); child; ++child, ++i) {
    const MyString& name = RecordReading::requiredText(*child, "name");
    const std::size_t at = static_cast<std::size_t>(i);
    mArticles[at] = articles.get(name.c_str());
    if (!mArticles[at]) {
      // The script's path for a document that does not know its file.
      const NmlAttribute& key = *child->attribute("name");
      const MyString where =
          child->sourceName().empty() ? MyString(scriptPath) + ", " + key.describe() : key.describe();
      const MyString message = where + ": " + articles.path() + " has no article \"" + name + "\"";
      HALT(message.c_str());
    }
    positions[at] = articles.indexOf(name.c_str());
    readCondition(mVisible[at], *child, "visible");
    readCondition(mOnSale[at], *child, "onSale");
  }
  mOrder.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    mOrder[static_cast<std::size_t>(k)] = k;
  }
  // The last place first; of two children naming one article the later one
  // first, so that read from the end they keep their file order.
  std::sort(mOrder.begin(), mOrder.end(), [&](int a, int b) {
    // The index breaks ties because std::sort does not keep equal elements in order. Children at
    // list places 7, 2, 7 give the order 2, 0, 1, which read from the end is 1, 0, 2.
    const int pa = positions[static_cast<std::size_t>(a)];
    const int pb = positions[static_cast<std::size_t>(b)];
    return pa != pb ? pa > pb : a > b;
  });
}

// --- ShopScreen ---

ShopScreen::ShopScreen(const ShopList& list, Campaign& campaign, FlagTable& variables,
                       std::unique_ptr<ScreenGuide> guide)
  : mGuide(std::move(guide)) {
  const int n = list.count();
  for (int i = 0; i < n; ++i) {
    // Reads the order backwards: with three articles, i = 0 takes order()[2], the earliest place
    // in the article list.
    const int child = list.order()[static_cast<std::size_t>(n - 1 - i)];
    ShopItem item;
    item.article = &list.article(child);
    // "onSale" is evaluated only for a visible article. Visible but not on sale gives SoldOut; not
    // visible leaves the default Hidden.
    if (list.visible(child).evaluate(&campaign, &variables) != 0) {
      item.state = ShopItem::SoldOut;
      if (list.onSale(child).evaluate(&campaign, &variables) != 0) {
        item.state = ShopItem::OnSale;
      }
    }
    // Hidden items are stored too, so an item's index stays its shop position.
    mItems.push_back(item);
  }

  mStatusPanel.init(campaign, StatusPanel::MoneyLine);
  mStatusPanel.window().setTopLeft(-320.f, 240.f);

  mGuide->playBlock("ready");
  mGuide->playBlock("buy");

  mList = std::make_unique<Window>();
  mList->setTitle("雇う                   価格 所持"_sj, 0);
  fillList(campaign);
  const Window& panel = mStatusPanel.window();
  mList->setTopLeft(panel.left(0.f), panel.top(1.f) - framePadding().y);
}

ShopScreen::~ShopScreen() = default;

void ShopScreen::fillList(Campaign& campaign) {
  Window& list = *mList;
  list.clear();
  for (int i = 0; i < static_cast<int>(mItems.size()); ++i) {
    const ShopItem& item = mItems[static_cast<std::size_t>(i)];
    if (item.state == ShopItem::SoldOut) {
      list.addText(true, "   品切れ"_sj, 0, Window::disabledColor, i);
      continue;
    }
    // A hidden item gets no line, which leaves a gap in the ids; the other lines still match
    // mItems.
    if (item.state != ShopItem::OnSale) {
      continue;
    }
    const Article& article = *item.article;
    MyString line = "   ";
    StringUtil::appendColumn(line, article.name());
    appendRightAligned(line, article.price(), 5);
    const int owned = campaign.ownedCount(article);
    if (article.isUnique()) {
      if (owned > 0) {
        line += "  済 "_sj;
      }
    } else {
      appendRightAligned(line, owned, 5);
    }
    // Money equal to the price is enough, here as in update(). The colour does not block a
    // decision: update() compares again and plays "invalid".
    const unsigned color = campaign.money() < article.price() ? unaffordableColor : Window::itemColor;
    list.addText(true, line.c_str(), 0, color, i);
  }
  list.fitRows(15);
}

int ShopScreen::update(Campaign& campaign) {
  mStatusPanel.refresh();
  // The result is ignored, so the list takes input while the keeper is still talking.
  mGuide->step();

  Window& list = *mList;
  const int result = list.update(true, true);
  list.draw();
  const int id = list.selectedId();
  const ShopItem* item = list.hasCursor() && id >= 0 && id < static_cast<int>(mItems.size())
                             ? &mItems[static_cast<std::size_t>(id)]
                             : nullptr;
  if (item && item->state == ShopItem::OnSale) {
    InfoPanel::drawArticle(*item->article, list.left(1.f) + framePadding().x, list.top(0.f));
  }

  if (result == 1 && item && item->state == ShopItem::OnSale) {
    const Article& article = *item->article;
    int& money = campaign.moneyRef();
    // Ownership is tested before money, so a unique article already owned plays "重複" even when the
    // money is short too.
    if (article.isUnique() && campaign.ownedCount(article) > 0) {
      mGuide->playBlock("重複"_sj);
    } else if (money < article.price()) {
      mGuide->playBlock("invalid");
    } else {
      // Money and bag change before fillList, which reads both. With 1000 and a price of 600, the
      // rebuilt line shows one more owned and, with 400 left, the unaffordable colour.
      money -= article.price();
      campaign.bag().add(1, article);
      fillList(campaign);
      mGuide->playBlock("doBuy");
      SystemData::playSound("買いもの"_sj);
    }
  }
  if (result == 2) {
    // update() must not be called again after this 1, since it uses mList without a test;
    // execute() destroys the screen at once.
    mList.reset();
    return 1;
  }
  return 0;
}

// --- ShopCommand ---

ShopCommand::ShopCommand(const NmlElement& element, const char* scriptPath) { mList.read(element, scriptPath); }

ShopCommand::~ShopCommand() = default;

bool ShopCommand::execute(Campaign& campaign, FlagTable& variables) {
  // The variables are used only when the screen is built, so a change to them during a visit does
  // not alter the lines.
  if (!mScreen) {
    mScreen = std::make_unique<ShopScreen>(mList, campaign, variables, ScreenGuide::load(ShopScreen::guidePath));
  }
  if (mScreen->update(campaign) == 1) {
    mScreen.reset();
    return true;
  }
  return false;
}

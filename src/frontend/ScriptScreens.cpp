/*
 * Connects the shop and development screens to the script system as commands. Each command object
 * keeps its screen between calls and is executed again while it returns SCRIPT_WAIT; once the
 * screen reports its end, SCRIPT_NEXT lets the script go on. registerFrontEndScriptCommands must
 * run before a script using either name is built.
 */
#include "frontend/ScriptScreens.h"

#include "frontend/DevelopScreen.h"
#include "frontend/ShopScreen.h"
#include "script/ScriptCommands.h"

namespace {

using ScriptStuff::BuildContext;

class Shop final : public ScriptStuff::Command {
public:
  // The article list is read while the command is built, so an unknown article halts then and not
  // when the shop opens.
  Shop(const NmlElement& element, const BuildContext& context)
    : mPath(context.path), mShop(element, context.path.c_str()) {}
  int execute(Script& script) override {
    Campaign& campaign = script.requireCampaign(mPath, "shop");
    FlagTable& variables = script.requireVariables(mPath, "shop");
    return mShop.execute(campaign, variables) ? SCRIPT_NEXT : SCRIPT_WAIT;
  }

private:
  MyString mPath;
  ShopCommand mShop;
};

class Develop final : public ScriptStuff::Command {
public:
  Develop(const NmlElement&, const BuildContext& context) : mPath(context.path) {}
  int execute(Script& script) override {
    Campaign& campaign = script.requireCampaign(mPath, "develop");
    return mDevelop.execute(campaign) ? SCRIPT_NEXT : SCRIPT_WAIT;
  }

private:
  MyString mPath;
  DevelopCommand mDevelop;
};

} // namespace

void registerFrontEndScriptCommands() {
  // The declared return type makes the lambda yield the base pointer. The object comes from a
  // plain new, so the caller receives the only pointer to it.
  ScriptStuff::registerCommand("shop",
                               [](const NmlElement& element, const BuildContext& context) -> ScriptStuff::Command* {
                                 return new Shop(element, context);
                               });
  ScriptStuff::registerCommand("develop",
                               [](const NmlElement& element, const BuildContext& context) -> ScriptStuff::Command* {
                                 return new Develop(element, context);
                               });
}

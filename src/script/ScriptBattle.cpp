/*
 * Keeps the one finder, shared by the whole program, through which scripts reach a campaign's
 * battle.
 */
#include "script/ScriptBattle.h"

namespace {

ScriptBattle::Finder gFinder = nullptr;

} // namespace

ScriptBattle::Finder ScriptBattle::setFinder(Finder finder) {
  const Finder previous = gFinder;
  gFinder = finder;
  return previous;
}

ScriptBattle* ScriptBattle::of(Campaign* campaign) { return campaign && gFinder ? gFinder(*campaign) : nullptr; }

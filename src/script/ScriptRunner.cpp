/*
 * Both ways of loading empty the script and the talk scene before the script is filled, and each
 * update passes that scene, the campaign and its flags to the script.
 */
#include "script/ScriptRunner.h"

#include "data/campaign/Campaign.h"
#include "file/nml/NmlElement.h"

ScriptRunner::ScriptRunner() = default;

ScriptRunner::ScriptRunner(const char* path) { load(path); }

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::load(const char* path) {
  mPath = path;
  mScript.clear();
  mTalk.clear();
  mScript.load(path);
}

void ScriptRunner::loadElement(const NmlElement& element) {
  mPath = element.sourceName();
  mScript.clear();
  mTalk.clear();
  mScript.build(element);
}

bool ScriptRunner::update(Campaign& campaign) { return mScript.update(&campaign, &campaign.flags(), &mTalk) != 0; }

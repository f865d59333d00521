#include "script/ScriptRunner.h"

#include "GameLib/GameLib.h"

ScriptRunner::ScriptRunner() = default;

ScriptRunner::ScriptRunner(const char* path) { load(path); }

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::load(const char* path) {
  mPath = path;
  const std::string message = mPath + ": scripts cannot be run by this build yet";
  HALT(message.c_str());
}

bool ScriptRunner::update(Campaign&) { HALT("scripts cannot be run by this build yet"); }

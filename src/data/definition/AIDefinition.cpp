/*
 * Reads the AI of a computer-controlled character and answers which command is due at a given time
 * and how fast the character moves. A definition holds threads, each thread a command list, and a
 * command may hold a further list of its own, so reading recurses as deep as the data nests.
 * Command times are turned into running end times once a list is complete, and the lookup by time
 * depends on that.
 */
#include "data/definition/AIDefinition.h"

#include "data/definition/DefinitionReading.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"

#include "GameLib/GameLib.h"

#include <cstdint>
#include <string>

void AICommandList::read(const NmlElement& element) {
  mCommands.clear();
  for (auto c = element.children("command"); c; ++c) {
    mCommands.emplace_back();
    mCommands.back().read(*c);
  }
  // Running end times, wrapping in 32 bits as all integer arithmetic does.
  std::uint32_t end = 0;
  // Times 30, 20 and 10 become 30, 50 and 60, so the last one is also the length of the cycle.
  for (AICommand& command : mCommands) {
    end += static_cast<std::uint32_t>(command.time);
    command.time = static_cast<std::int32_t>(end);
  }
}

int AICommandList::length() const { return mCommands.empty() ? 0 : mCommands.back().time; }

// With end times 30, 50 and 60, t = 70 leaves 10 and gives the first command, while t = 30 gives
// the second, because an end time is exclusive.
const AICommand* AICommandList::at(int t) const {
  if (mCommands.empty()) {
    return nullptr;
  }
  if (mCommands.size() == 1) {
    return &mCommands.front();
  }
  const int total = length();
  // Guards the modulo below against division by zero.
  if (total == 0) {
    return &mCommands.front();
  }
  // Taken in 64 bits because the total can wrap to a negative number, and the lowest int modulo -1
  // would overflow in 32 bits.
  const int r = static_cast<int>(static_cast<std::int64_t>(t) % total);
  for (const AICommand& command : mCommands) {
    if (command.time > r) {
      return &command;
    }
  }
  // A positive total is above every remainder, so the loop finds a command; only a negative total
  // can lead here.
  return &mCommands.front();
}

AICommand::AICommand() { moveVector.setConstant(GameLib::Math::Vector2(1.f, 0.f)); }

void AICommand::read(const NmlElement& element) {
  time = RecordReading::optionalInt(element, "time", 0);
  if (element.childCount("arts") > 0) {
    arts.read(*element.child("arts"));
  }
  // moveVector and the two mode keys are looked at only when move is present; otherwise they keep
  // their defaults.
  if (element.attributeCount("move") > 0) {
    move = true;
    moveAngle = element.attribute("move")->getFloat(0);
    if (element.childCount("moveVector") > 0) {
      moveVector.read(*element.child("moveVector"));
    }
    // keepAttackLine wins when both keys are given.
    if (element.attributeCount("keepAttackLine") > 0) {
      mode = KeepAttackLine;
    } else if (element.attributeCount("keepAngle") > 0) {
      mode = KeepAngle;
    }
  }
  if (element.childCount("bindCommand") > 0) {
    const NmlElement& bind = *element.child("bindCommand");
    bindsCommands = true;
    boundList.read(bind);
    // Separate from the list's own length: at repeats a list shorter than this time.
    boundTime = bind.attribute("time")->getInt(0);
  }
}

void AIThread::read(const NmlElement& element) {
  const NmlAttribute* range = element.attribute("range");
  rangeMin = range->getFloat(0);
  rangeMax = range->getFloat(1);
  if (element.attributeCount("angle") > 0) {
    const NmlAttribute* angle = element.attribute("angle");
    // One value is a half-width: 45 gives -45 to 45. Without any value the range stays at -180 to
    // 180.
    if (angle->valueCount() == 1) {
      angleMax = angle->getFloat(0);
      angleMin = -angleMax;
    } else if (angle->valueCount() >= 2) {
      angleMin = angle->getFloat(0);
      angleMax = angle->getFloat(1);
    }
  }
  checkAttackLine = RecordReading::optionalBool(element, "checkAttackLine", false);
  commands.read(element);
}

void AIDefinition::read(const NmlElement& element) {
  threads.clear();
  if (element.childCount("action") > 0) {
    const NmlElement& action = *element.child("action");
    const int count = action.childCount("thread");
    // Checked before any thread is built, since a character has only eight frame counters for
    // them.
    if (count > threadCountMax) {
      const std::string message = action.describe() + ": the Shell \"" + DefinitionReading::memberNameOf(element) +
                                  "\" has " + std::to_string(count) + " threads; a character runs " +
                                  std::to_string(threadCountMax) + " at most";
      HALT(message.c_str());
    }
    for (auto t = action.children("thread"); t; ++t) {
      threads.emplace_back();
      threads.back().read(*t);
    }
  }
  const NmlAttribute* speedKey = element.attribute("speed");
  speed = speedKey->getFloat(0) * 1.5f;
  // Any other second word leaves speedConst as it was.
  if (speedKey->valueCount() == 2) {
    const MyString& word = speedKey->value(1)->text;
    if (word == "const") {
      speedConst = true;
    } else if (word == "notConst") {
      speedConst = false;
    }
  }
}

float AIDefinition::speedAt(int difficulty) const {
  if (speedConst || difficulty <= 1) {
    return speed;
  }
  // A stored speed of 3 gives 3.2 at difficulty 3.
  return speed + static_cast<float>(difficulty - 1) * 0.1f;
}

/*
 * Reads a motion either from its own content or as a copy of a named member of the motion list.
 * The copy is made at reading time, so the list has to be read before the records that refer to
 * it. Content is laid over the motion's present values, and readContent sets plain to false but
 * not back to true, so it counts on a fresh motion.
 */
#include "data/definition/Motion.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

namespace {

// An element whose only content is a "name" attribute.
bool isReference(const NmlElement& element) {
  return element.totalAttributeCount() == 1 && element.attributeCount("name") == 1 && element.totalChildCount() == 0;
}

// Reads the track of a child, or makes it the constant false without one;
// a track with segments makes the motion need a runner slot.
void readTrack(const NmlElement& element, const char* key, BoolTrack& track, bool& plain) {
  if (element.childCount(key) == 0) {
    track.setConstant(false);
    return;
  }
  track.read(*element.child(key));
  // A track without segments is constant and leaves plain alone.
  if (track.segmentCount() > 0) {
    plain = false;
  }
}

} // namespace

Motion::Motion() = default;

void Motion::read(const NmlElement& element) {
  if (!isReference(element)) {
    readContent(element);
    return;
  }
  const MyString& name = RecordReading::requiredText(element, "name");
  const Database<Motion>& list = Services::require<SystemData>().motion;
  if (const Motion* member = list.get(name.c_str())) {
    *this = *member;
  } else {
    *this = Motion();
    GameLib::cout << element.describe().c_str() << ": no motion \"" << name.c_str() << "\" in " << list.path()
                  << "; it plays nothing" << GameLib::endl;
  }
}

void Motion::readListMember(Motion& motion, const NmlElement& member) {
  if (isReference(member)) {
    motion = Motion();
    return;
  }
  motion.readContent(member);
}

void Motion::readContent(const NmlElement& element) {
  // Without a time nothing else in the element is read, and the motion stays as it is.
  if (element.attributeCount("time") == 0) {
    return;
  }
  const NmlAttribute* times = element.attribute("time");
  const int count = times->valueCount();
  if (count == 1) {
    const int t = times->getInt(0);
    for (int& d : time) {
      d = t;
    }
  } else if (count == 2) {
    // For 30,20 EASY and NORMAL last 30 frames and the three harder difficulties 20.
    time[0] = time[1] = times->getInt(0);
    time[2] = time[3] = time[4] = times->getInt(1);
  } else {
    const MyString message = times->describe() + ": one or two values (every difficulty, or EASY and NORMAL, then " +
                             "HARD and above) are expected, not " + std::to_string(count);
    HALT(message.c_str());
  }
  readTrack(element, "faint", faint, plain);
  readTrack(element, "invincible", invincible, plain);
  if (element.childCount("position") > 0) {
    position.read(*element.child("position"));
    // The spread is read only beside a position curve; elsewhere the key has no effect.
    if (element.attributeCount("randomAngle") > 0) {
      randomAngle = element.attribute("randomAngle")->getFloat(0);
    }
    plain = false;
  }
  if (element.childCount("rotate") > 0) {
    rotate.read(*element.child("rotate"));
    plain = false;
  }
}

/*
 * Reads a list of timed true/false segments and looks up the value at a given time, repeating the
 * list as a cycle. Without segments the stored constant answers.
 */
#include "render/animation/BoolTrack.h"

#include "file/nml/Nml.h"
#include "file/nml/NmlElement.h"

#include <cmath>

void BoolTrack::read(const NmlElement& element) {
  const int attributes = element.totalAttributeCount();
  if (attributes == 1) {
    setConstant(Nml::toBool(element.firstAttribute()->name()));
    return;
  }
  mSegments.resize(attributes);
  int i = 0;
  // Names repeat in a cycle, so attributes are taken in document order and not looked up by name.
  // One without a value gets length 0.
  for (const NmlAttribute* attribute = element.firstAttribute(); attribute; attribute = attribute->nextInDocument()) {
    Segment& segment = mSegments[i++];
    segment.value = Nml::toBool(attribute->name());
    segment.length = attribute->valueCount() > 0 ? attribute->getFloat(0) : 0.f;
  }
}

void BoolTrack::setConstant(bool value) {
  mSegments.clear();
  mDefault = value;
}

bool BoolTrack::at(float time) const {
  const int count = mSegments.count();
  if (count == 0) {
    return mDefault;
  }
  if (count == 1) {
    return mSegments[0].value;
  }
  float cycle = 0.f;
  for (const Segment& segment : mSegments) {
    cycle += segment.length;
  }
  // A cycle of length 0 (or not finite) leaves the time unwrapped.
  float t = time;
  if (cycle != 0.f && std::isfinite(cycle)) {
    t = std::fmod(time, cycle);
  }
  // With true for 10 and false for 20, time 42 wraps to 12; the first segment takes off 10, and 2
  // falls within the second, giving false.
  for (const Segment& segment : mSegments) {
    if (t < segment.length) {
      return segment.value;
    }
    t -= segment.length;
  }
  return mSegments[0].value;
}

/*
 * Reads a box frame's sizes and container path from a parameter file, and loads the container once
 * the size has been checked.
 */
#include "render/picture/FrameParameter.h"

#include "file/nml/NmlElement.h"
#include "render/container/ContainerReading.h"

#include "GameLib/GameLib.h"

void FrameParameter::read(const char* path) {
  NmlElement root;
  root.load(path);
  MyString containerPath;
  // "file" takes precedence over "path".
  if (root.attributeCount("file") != 0) {
    containerPath = ContainerReading::folderOf(path) + ContainerReading::text(root, "file");
  } else {
    containerPath = ContainerReading::text(root, "path");
  }
  const NmlAttribute* sizeKey = root.attribute("size");
  size.set(sizeKey->getFloat(0), sizeKey->getFloat(1));
  // The edges stretch by box size / size.
  if (!(size.x > 0.f) || !(size.y > 0.f)) {
    // The negated comparisons also catch NaN, which a test for size <= 0 would let through.
    GameLib::halt(__FILE__, __LINE__, (sizeKey->describe() + ": both sizes must be above 0").c_str());
  }
  const NmlAttribute* paddingKey = root.attribute("padding");
  padding.set(paddingKey->getFloat(0), paddingKey->getFloat(1));
  container.load(containerPath.c_str());
}

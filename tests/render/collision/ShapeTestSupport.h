/*
 * Helpers for shape tests: inline text is parsed into an element tree that the caller owns, and
 * points and message texts are then checked against it.
 */
#ifndef QM_TESTS_RENDER_COLLISION_SHAPETESTSUPPORT_H
#define QM_TESTS_RENDER_COLLISION_SHAPETESTSUPPORT_H

#include "file/nml/NmlElement.h"
#include "GameLib/Math/Vector2.h"

#include <gtest/gtest.h>

#include <string>

namespace ShapeTest {

inline constexpr const char* fixtureFile = "arc/picture/test/shapes.txt";

// Parses text into root (named as a data file for halt messages) and returns
// its first element.
inline const NmlElement& parse(NmlElement& root, const char* text) {
  root.setSourceName(fixtureFile);
  EXPECT_TRUE(root.parseText(text)) << text;
  const NmlElement* first = root.firstChild();
  EXPECT_NE(first, nullptr) << text;
  // EXPECT_NE does not end the test, so a text without elements yields root instead of a null
  // dereference. The caller's root must outlive the reference.
  return first ? *first : root;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline void expectNear(const GameLib::Math::Vector2& actual, const GameLib::Math::Vector2& expected,
                       const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

} // namespace ShapeTest

#endif

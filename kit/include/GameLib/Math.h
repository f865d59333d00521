#ifndef GAMELIB_MATH_H
#define GAMELIB_MATH_H

// The kit's maths: vectors, matrices, degree functions, the random generator.

#include "GameLib/Math/Functions.h"
#include "GameLib/Math/Matrix33.h"
#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Matrix44.h"
#include "GameLib/Math/Random.h"
#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"
#include "GameLib/Math/Vector4.h"

#endif

#include "script/talk/FaceManager.h"

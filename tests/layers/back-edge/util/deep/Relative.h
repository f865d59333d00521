#include "../../app/Application.h"

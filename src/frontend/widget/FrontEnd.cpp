#include "frontend/widget/FrontEnd.h"

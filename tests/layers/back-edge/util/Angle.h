#include <app/Application.h>

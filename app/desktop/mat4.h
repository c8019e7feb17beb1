#pragma once
// Moved to the engine, where the headless console lays the interface out too.

#include "engine/mat4.h"

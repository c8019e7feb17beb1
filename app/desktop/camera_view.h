#pragma once
// Moved to the engine, where the headless console lays the interface out too.

#include "engine/camera_view.h"
